// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import Zorvala

// The side drawer: a bare column of the screen's three actions on the text, centred on the
// window's height at its left edge, over the toolkit's standard dimming. Erase and copy run
// their action first and close the drawer second; share does nothing.
Drawer {
    id: drawer

    required property MyHomePageState screenState
    // Each button is inset by this on all four sides.
    readonly property real buttonInset: 10

    width: 56 + 2 * buttonInset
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
        padding: drawer.buttonInset
        spacing: 2 * drawer.buttonInset

        DrawerAction {
            objectName: "eraseButton"
            drawer: drawer
            glyph: Icons.add
            Accessible.name: "Borrar"
            onTriggered: drawer.screenState.eraseText()
        }
        DrawerAction {
            objectName: "shareButton"
            drawer: drawer
            glyph: Icons.share
            keepsDrawerOpen: true
            Accessible.name: "Compartir"
        }
        DrawerAction {
            objectName: "copyButton"
            drawer: drawer
            glyph: Icons.copy
            Accessible.name: "Copiar"
            Accessible.description: "Copia el texto cirílico al portapapeles (Ctrl+Mayús+C)"
            onTriggered: drawer.screenState.copyTransliterated()
        }
    }
}
