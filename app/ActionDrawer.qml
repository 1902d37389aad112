// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Zorvala

// The side drawer: a bare column of the screen's three actions on the text, centred on the
// window's height at its left edge, over the toolkit's standard dimming. Erase and copy run
// their action first and close the drawer second; share does nothing. In a window too short
// for the column of regular buttons, the gaps between them shrink first, then the buttons,
// so that all three stay whole on the screen and under the pointer at any height.
Drawer {
    id: drawer

    required property MyHomePageState screenState
    // Each button is inset by this on all four sides, and the gaps between them are twice it;
    // in a short window less above and below, but never under 2.
    readonly property real buttonInset: 10
    readonly property real verticalInset: Math.max(2, Math.min(buttonInset,
                                                               (height - 3 * 56) / 6))
    readonly property real buttonSize: Math.max(0, Math.min(56, (height - 6 * verticalInset) / 3))

    width: buttonSize + 2 * buttonInset
    height: Overlay.overlay ? Overlay.overlay.height : 0
    padding: 0
    // Material 3 (Qt 6.5 on) pads a side drawer's top and bottom for its rounded corners.
    topPadding: 0
    bottomPadding: 0
    // Takes the keyboard while open: Escape closes it, Tab moves between the buttons.
    focus: true
    background: null

    // One button of the column: a press runs its action, then closes the drawer unless the
    // action keeps it open. Every press counts, one made while the drawer slides closed too.
    component DrawerAction: FloatingButton {
        id: action

        required property Drawer drawer
        property bool keepsDrawerOpen: false

        // The button's action, run on each press.
        signal triggered()

        function press() {
            action.triggered()
            if (!action.keepsDrawerOpen)
                action.drawer.close()
        }

        // A click leaves the keyboard where it was, so the pane being typed in gets it back
        // as the drawer closes; Tab still reaches the button.
        focusPolicy: Qt.TabFocus
        onClicked: action.press()

        // While the drawer slides closed, the button slides away from under the pointer: a
        // press where it stood still presses it. Over the button itself too: the toolkit's
        // button takes the second press of a double press for no click.
        MouseArea {
            objectName: "restingPlace"
            x: (1 - action.drawer.position) * action.drawer.width
            width: action.width
            height: action.height
            enabled: action.drawer.exit !== null && action.drawer.exit.running
            onClicked: action.press()
        }
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: drawer.buttonInset
        rightPadding: drawer.buttonInset
        topPadding: drawer.verticalInset
        bottomPadding: drawer.verticalInset
        spacing: 2 * drawer.verticalInset

        DrawerAction {
            objectName: "eraseButton"
            drawer: drawer
            diameter: drawer.buttonSize
            glyph: Icons.add
            Accessible.name: "Borrar"
            onTriggered: drawer.screenState.eraseText()
        }
        DrawerAction {
            objectName: "shareButton"
            drawer: drawer
            diameter: drawer.buttonSize
            glyph: Icons.share
            keepsDrawerOpen: true
            Accessible.name: "Compartir"
        }
        DrawerAction {
            objectName: "copyButton"
            drawer: drawer
            diameter: drawer.buttonSize
            glyph: Icons.copy
            Accessible.name: "Copiar"
            Accessible.description: "Copia el texto cirílico al portapapeles (Ctrl+Mayús+C)"
            onTriggered: drawer.screenState.copyTransliterated()
        }
    }
}
