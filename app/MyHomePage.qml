// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Zorvala

// The converter screen: the app bar, the Latin and Cyrillic panes side by side, and the
// footer bar with the author's credit and link.
Page {
    id: page

    readonly property MyHomePageState screenState: MyHomePageState {}
    // Each pane's box: half the window less the body's inset and the inner inset.
    readonly property real paneWidth: Math.max(0, width / 2 - 25)

    // Tab follows the reading order: the app bar, the body (the panes, the help button), then
    // the footer, which the page happens to make first.
    Component.onCompleted: TabOrder.placeAfter(footer, contentItem)

    // A closing popup gives the keyboard back to the button that opened it from the keyboard;
    // the focus ring shows there again.
    function showFocusAgain(opener: T.Control) {
        if (opener.activeFocus)
            opener.focusReason = Qt.TabFocusReason
    }

    background: Rectangle {
        color: MyApp.screenBackground
    }

    header: ToolBar {
        Material.background: MyApp.surface
        Material.foreground: MyApp.onSurface

        RowLayout {
            anchors.fill: parent
            spacing: 0

            IconToolButton {
                id: menuButton

                objectName: "menuButton"
                glyph: "\ue5d2"
                iconColor: MyApp.onSurface
                focusRingColor: MyApp.onSurface
                Accessible.name: "Menú"
                Accessible.description: "Abre las acciones: borrar, compartir y copiar"
                // A click leaves the keyboard with the pane, which gets it back when the
                // drawer closes.
                onClicked: drawer.open()
            }
            Label {
                objectName: "titleLabel"
                text: page.title
                color: MyApp.onSurface
                font.pixelSize: 20
                font.weight: Font.Medium
                elide: Label.ElideRight
                leftPadding: 16
                Layout.fillWidth: true
            }
        }
    }

    footer: FooterBar {
        objectName: "bottomBar"
    }

    Item {
        id: body

        objectName: "body"
        anchors.fill: parent

        Row {
            anchors.centerIn: parent
            leftPadding: 20
            rightPadding: 20
            spacing: 10

            OutlinedTextArea {
                id: latinField

                objectName: "latinField"
                label: "Latino"
                model: page.screenState.latinText
                width: page.paneWidth
                height: Math.max(0, body.height - 40)
            }
            OutlinedTextArea {
                id: cyrillicField

                objectName: "cyrillicField"
                label: "Cirílico"
                readOnly: true
                model: page.screenState.cyrillicText
                width: page.paneWidth
                height: Math.max(0, body.height - 40)
            }
        }
    }

    HelpButton {
        id: helpButton

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        // A notice pushes the button up rather than covering it.
        anchors.bottomMargin: 16 + noticeHost.raisedHeight
        onClicked: helpSheet.open()
    }

    NoticeBar {
        id: noticeHost

        objectName: "noticeHost"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        queue: page.screenState.notices
    }

    ActionDrawer {
        id: drawer

        objectName: "actionDrawer"
        screenState: page.screenState
        onClosed: page.showFocusAgain(menuButton)
    }

    HelpSheet {
        id: helpSheet

        onClosed: page.showFocusAgain(helpButton)
    }
}
