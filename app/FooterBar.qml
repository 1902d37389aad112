// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvala

// The screen's bottom bar: the author's credit at the left end and the link to the author's
// page at the right end. It has no background: the screen's shows through. When the bar is
// too narrow for both, the credit gives way (elided) and the link keeps its room.
Item {
    id: bar

    implicitHeight: 20

    Label {
        id: credit

        objectName: "credit"
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, Math.max(0, bar.width - 10 - link.width))
        text: Footer.credit
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: MyApp.creditText
        font.pixelSize: 12
    }

    // A flat button exactly the size of its text, leading spaces included, so the whole text
    // box takes the tap and shows the style's hover, focus and press feedback. Tab focuses it
    // (a click does not, so the pane being typed in keeps the keyboard); Space, Return and
    // Enter activate it, and so does a screen reader's press.
    Button {
        id: link

        objectName: "link"
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: contentItem.implicitWidth
        implicitHeight: contentItem.implicitHeight
        width: Math.min(implicitWidth, Math.max(0, bar.width - 10))
        padding: 0
        // Material 3 (Qt 6.5 on) sets the button's side and vertical paddings one by one, which
        // padding: 0 alone does not undo.
        leftPadding: 0
        rightPadding: 0
        verticalPadding: 0
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        flat: true
        focusPolicy: Qt.TabFocus
        text: Footer.linkText
        Accessible.name: Footer.address
        Accessible.description: "Abre la página del autor en el navegador"
        Accessible.onPressAction: link.clicked()
        Keys.forwardTo: [linkPressKeys]
        onClicked: Footer.openAuthorSite()

        contentItem: Text {
            text: link.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: credit.font
            color: MyApp.linkText
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        PressKeys {
            id: linkPressKeys

            button: link
        }
    }
}
