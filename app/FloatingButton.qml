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
    // The circle, its hover and press tints as the style draws them, and a shadow of its own
    // (RaisedShadow) in place of the style's layers, fitted to its shadow at elevation 6:
    // within two levels of a channel on the window's background, nearly all pixels equal, and
    // within seven over the drawer's dimmed page. It stays the same while the button is
    // pressed, as that shadow did at the fixed elevation.
    background: Rectangle {
        radius: width / 2
        color: button.Material.background

        RaisedShadow {
            anchors.fill: parent
            anchors.margins: -extent
            z: -1
            extent: 30
            radius: button.width / 2
            steps: [
                {grow: 23.16, down: 4.54, alpha: 0.0094},
                {grow: 17.94, down: 3.27, alpha: 0.0118},
                {grow: 13.66, down: 3.14, alpha: 0.0146},
                {grow: 10.45, down: 3.26, alpha: 0.0166},
                {grow: 7.79, down: 3.32, alpha: 0.0169},
                {grow: 5.46, down: 3.33, alpha: 0.0196},
                {grow: 2.77, down: 3.63, alpha: 0.0235},
                {grow: -1.63, down: 5.17, alpha: 0.028}
            ]
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            visible: button.enabled && (button.hovered || button.visualFocus)
            color: button.Material.rippleColor
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            visible: button.down
            color: button.Material.rippleColor
        }
    }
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
