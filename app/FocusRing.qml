// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Templates as T
import Zorvala

// The keyboard focus of a round control: a ring just outside it while it has focus from the
// keyboard (Tab, Shift+Tab), not from a click. The style's own focus tint barely shows on the
// amber buttons and app bar.
Rectangle {
    required property T.Control control
    property real diameter: Math.min(control.width, control.height) + 8

    objectName: "focusRing"
    anchors.centerIn: parent
    width: diameter
    height: diameter
    radius: diameter / 2
    color: "transparent"
    border.width: 2
    border.color: MyApp.onBackground
    visible: control.visualFocus
}
