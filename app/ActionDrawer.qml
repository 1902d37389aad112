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

    Column {
        anchors.verticalCenter: parent.verticalCenter
        padding: drawer.buttonInset
        spacing: 2 * drawer.buttonInset

        FloatingButton {
            objectName: "eraseButton"
            glyph: "\ue145"
            Accessible.name: "Borrar"
            onClicked: {
                drawer.screenState.eraseText()
                drawer.close()
            }
        }
        FloatingButton {
            objectName: "shareButton"
            glyph: "\ue80d"
            Accessible.name: "Compartir"
        }
        FloatingButton {
            objectName: "copyButton"
            glyph: "\ue14d"
            Accessible.name: "Copiar"
            onClicked: {
                drawer.screenState.copyTransliterated()
                drawer.close()
            }
        }
    }
}
