// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvala

// The host of the screen's transient notices: a full-width bar that slides up from the
// bottom edge while the queue shows a notice and slides back down when it hides. A downward
// swipe of more than half its height dismisses it.
Item {
    id: host

    required property NoticeQueue queue
    // How much of the bar is up on the screen, for what must stay clear of it.
    readonly property real raisedHeight: bar.visible ? bar.height - bar.y : 0

    implicitHeight: bar.height
    clip: true

    Rectangle {
        id: bar

        // How far the user has dragged the bar down, while dragging.
        readonly property real dragOffset: swipe.active ? Math.max(0, swipe.translation.y) : 0

        objectName: "noticeBar"
        width: host.width
        height: 48
        y: host.queue.shown ? dragOffset : height
        visible: y < height
        color: MyApp.noticeBackground
        // The notice bar's default text style is the inverse of the dark window's: the light
        // theme's text colour on the bar.
        Material.theme: Material.Light
        Accessible.role: Accessible.AlertMessage
        Accessible.name: host.queue.text

        Behavior on y {
            enabled: !swipe.active
            NumberAnimation { duration: host.queue.transitionTime; easing.type: Easing.OutCubic }
        }

        DragHandler {
            id: swipe

            // How far down the drag went, read while it lasts: Qt 6.8 clears the translation
            // before it reports the end of the drag.
            property real lastDown: 0

            target: null
            xAxis.enabled: false
            onTranslationChanged: if (active) lastDown = translation.y
            onActiveChanged: {
                if (active)
                    lastDown = 0
                else if (lastDown > bar.height / 2)
                    host.queue.dismiss()
            }
        }

        Label {
            objectName: "noticeText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: host.queue.text
            color: Material.primaryTextColor
            font.pixelSize: 16
            elide: Label.ElideRight
        }
    }
}
