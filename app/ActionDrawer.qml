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
    // Takes the keyboard while open: Escape closes it, Tab moves between the buttons.
    focus: true
    background: null

    // One button of the column: a press runs its action, then closes the drawer unless the
    // action keeps it open.
    component DrawerAction: FloatingButton {
        id: action

        required property Drawer drawer
        property bool keepsDrawerOpen: false

        // The button's action, run on each press.
        signal triggered()

        onClicked: {
            action.triggered()
            if (!action.keepsDrawerOpen)
                action.drawer.close()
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
            onTriggered: drawer.screenState.copyTransliterated()
        }
    }
}
