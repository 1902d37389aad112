// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvala

// A flat icon button of the app bar or a sheet: one icon (a glyph of Icons), no text.
// Icon-only: give it an accessible name. Tab reaches it and rings it; a click leaves the
// keyboard focus where it was. Space, Return and Enter press it.
ToolButton {
    id: button

    property string glyph
    property color iconColor: Material.foreground
    property color focusRingColor: MyApp.onBackground

    focusPolicy: Qt.TabFocus
    Keys.forwardTo: [pressKeys]
    // An assistive tool's press (AT-SPI's "Press") clicks the button: the toolkit's own
    // answers it as done and, in Qt 6.4, does nothing.
    Accessible.onPressAction: button.clicked()

    contentItem: Icon {
        glyph: button.glyph
        color: button.iconColor
    }

    FocusRing {
        control: button
        diameter: Math.min(button.width, button.height) - 8
        border.color: button.focusRingColor
    }
    PressKeys {
        id: pressKeys

        button: button
    }
}
