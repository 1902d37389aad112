// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvala

// A circular floating button, of regular size unless told, showing one icon (a glyph of Icons), in
// the theme's floating-button colours. Icon-only: give it an accessible name. Tab rings it;
// Space, Return and Enter press it.
RoundButton {
    id: button

    property string glyph
    property bool mirrorIcon: false
    // The circle's size: the regular 56, or less where a column of them must fit.
    property real diameter: 56

    width: button.diameter
    height: button.diameter
    padding: 0
    // The full 56 is the circle: no margin around it, unlike the toolkit's round button.
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    Material.background: MyApp.secondary
    Material.foreground: MyApp.onSecondary
    Material.elevation: 6
    Keys.forwardTo: [pressKeys]
    // An assistive tool's press (AT-SPI's "Press") clicks the button: the toolkit's own
    // answers it as done and, in Qt 6.4, does nothing.
    Accessible.onPressAction: button.clicked()

    contentItem: Icon {
        glyph: button.glyph
        size: 24 * button.diameter / 56
        color: MyApp.onSecondary
        transform: Scale {
            origin.x: button.contentItem.width / 2
            xScale: button.mirrorIcon && button.mirrored ? -1 : 1
        }
    }

    FocusRing {
        control: button
    }
    PressKeys {
        id: pressKeys

        button: button
    }
}
