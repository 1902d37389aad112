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

    // A closing popup gives the keyboard back to the screen as its closing motion starts: the
    // toolkit hands it back only once the motion has ended, and keys typed meanwhile were
    // lost. A button that opened the popup from the keyboard gets it, with its focus ring.
    function takeKeyboardBack(opener: T.Control) {
        page.forceActiveFocus()
        if (opener.activeFocus)
            opener.focusReason = Qt.TabFocusReason
    }

    // Drawn only when it differs from the window's own colour (the theme's background), which
    // is cleared before every frame: a rectangle of the window's size over it cost a software
    // renderer as much as the rest of the frame, on every key and every blink of the caret.
    background: Rectangle {
        visible: !Qt.colorEqual(color, MyApp.background)
        color: MyApp.screenBackground
    }
    // The toolkit's read-only text editor keeps Ctrl+Shift+C from the shortcut below and then
    // leaves the key press unused: from the Cyrillic pane it arrives here.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_C && event.modifiers === (Qt.ControlModifier | Qt.ShiftModifier)
                && !event.isAutoRepeat) {
            page.screenState.copyTransliterated()
            event.accepted = true
        }
    }

    // In a window shorter than the app bar and the footer together, the app bar gives way.
    header: ToolBar {
        id: appBar

        height: Math.min(implicitHeight, Math.max(0, page.height - bottomBar.height))
        clip: height < implicitHeight
        Material.background: MyApp.surface
        Material.foreground: MyApp.onSurface
        // The app bar keeps a shadow (Material 3, from Qt 6.5, draws it flat), a gradient of its
        // own: the style's elevation effect draws its shadow with a shader on every frame, a
        // sixth of each frame on a software renderer, for a shadow that never changes. It
        // follows the style's shadow at elevation 4: 8 px, from a quarter black at the bar.
        Material.elevation: 0
        background: Rectangle {
            implicitHeight: 48
            color: appBar.Material.toolBarColor

            Rectangle {
                anchors.top: parent.bottom
                width: parent.width
                height: 8
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: Qt.rgba(0, 0, 0, 0.3)
                    }
                    GradientStop {
                        position: 0.5
                        color: Qt.rgba(0, 0, 0, 0.08)
                    }
                    GradientStop {
                        position: 1
                        color: "transparent"
                    }
                }
            }
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            IconToolButton {
                id: menuButton

                objectName: "menuButton"
                glyph: Icons.menu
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
                // Clear of the help button when a short window lifts it into the app bar.
                Layout.rightMargin: helpButton.inAppBar ? 16 + helpButton.size : 0
            }
        }
    }

    footer: FooterBar {
        id: bottomBar

        objectName: "bottomBar"
    }

    // The screen's content above the app bar and the footer, so a short window can lift the
    // help button over the app bar's free right end; the body keeps the panes to their place.
    Binding {
        target: page.contentItem
        property: "z"
        value: 2
    }

    // The Ctrl+Shift+C key: the drawer's copy without the drawer, wherever the keyboard is,
    // a popup too. Ctrl+C copies a pane's selection, as in any text field.
    Shortcut {
        sequence: "Ctrl+Shift+C"
        context: Qt.ApplicationShortcut
        autoRepeat: false
        onActivated: page.screenState.copyTransliterated()
    }

    // The panes' place: in a short window they shrink to nothing rather than draw over the app
    // bar or the footer.
    Item {
        id: body

        objectName: "body"
        anchors.fill: parent
        clip: true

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
                notices: page.screenState.notices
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

    // In the body's lower right corner. A body too short for it lets it rise over the app
    // bar's free right end, never over the footer; only a window shorter than the button
    // above the footer makes it smaller. A window too narrow for it beside the Cyrillic pane's
    // text (where it would leave less of a line of that text free than it is wide) puts it
    // in the app bar's free right end too, off the panes' text, and one too narrow for it
    // beside the menu button makes it smaller.
    HelpButton {
        id: helpButton

        // The window's height above the footer, the most the button may take.
        readonly property real room: page.header.height + body.height
        // How much of a line of the Cyrillic pane's text the corner would leave free.
        readonly property real textBeside: page.width - 16 - helpButton.width
                                           - (page.width - 20 - page.paneWidth
                                              + cyrillicField.horizontalPadding)
        readonly property bool narrow: helpButton.textBeside < helpButton.width
        // The app bar's width right of the menu button, less the button's margin.
        readonly property real barRoom: page.width - 16 - menuButton.width
        readonly property real size: Math.max(0, Math.min(
            helpButton.width, helpButton.room,
            helpButton.narrow ? helpButton.barRoom : helpButton.width))
        // Where its lower edge would be: 16 up from the body's, and a notice pushes it up.
        readonly property real wantedBottom: helpButton.narrow
                                             ? -page.header.height
                                             : body.height - 16 - noticeHost.raisedHeight
        readonly property real lowerEdge: Math.min(
            body.height, Math.max(helpButton.wantedBottom, helpButton.size - page.header.height))
        readonly property bool inAppBar: helpButton.lowerEdge - helpButton.size < 0

        x: page.width - 16 - helpButton.width
        y: helpButton.lowerEdge - helpButton.height
        scale: helpButton.size / helpButton.width
        transformOrigin: Item.BottomRight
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
        onAboutToHide: page.takeKeyboardBack(menuButton)
    }

    HelpSheet {
        id: helpSheet

        onAboutToHide: page.takeKeyboardBack(helpButton)
    }
}
