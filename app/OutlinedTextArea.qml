// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvala

// A multi-line text field bound to a TextModel, with an outlined border and a label that sits
// inside the field while it is empty and unfocused, and floats into a gap in the top edge of
// the border otherwise. Tab leaves the field for the next control.
Item {
    id: field

    property string label
    property bool readOnly: false
    property alias model: area.model
    // Where the field announces a paste it refuses as too long; a field without one refuses
    // nothing.
    property alias notices: area.notices
    readonly property alias menu: menu
    readonly property bool focused: area.activeFocus
    readonly property bool labelFloating: focused || area.length > 0 || area.preeditText.length > 0

    // The compact layout's spacing.
    readonly property real horizontalPadding: 12
    readonly property real verticalPadding: 14
    readonly property real labelGap: 4
    readonly property real floatingScale: 0.75
    readonly property real caretMargin: 20
    // How far the floating label stands out above the box, in the border's gap.
    readonly property real labelOverhang: label.implicitHeight * floatingScale / 2

    function openMenu() {
        // The menu takes focus; the selection it acts on must survive that.
        area.persistentSelection = true
        // A menu still fading out ignores popup() on Qt 6.8: it opens again once it has closed.
        if (menu.visible && !menu.opened)
            menu.opensWhenClosed = true
        else
            menu.popup()
    }

    // The style's font for text fields, which the view takes at the panes' size.
    Label {
        id: styleFont

        visible: false
        font.pixelSize: 20
        Accessible.ignored: true
    }

    TextView {
        id: area

        objectName: "textArea"
        anchors.fill: parent
        // The text and the caret stay inside the box, however short it is.
        clip: true
        leftPadding: field.horizontalPadding
        rightPadding: field.horizontalPadding
        topPadding: field.verticalPadding
        bottomPadding: field.verticalPadding
        caretMargin: field.caretMargin
        font: styleFont.font
        color: MyApp.paneText
        selectionColor: field.Material.accentColor
        selectedTextColor: field.Material.primaryHighlightedTextColor
        caretColor: field.Material.accentColor
        readOnly: field.readOnly
        Accessible.role: Accessible.EditableText
        Accessible.name: field.label
        Accessible.readOnly: field.readOnly
        Accessible.multiLine: true
        // Tab and Shift+Tab take the keyboard to the next and the previous control rather
        // than typing a tab, so the keyboard never gets stuck in a pane.
        Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(
                                   Qt.BacktabFocusReason)
        onMenuRequested: field.openMenu()
    }

    ScrollBar {
        id: scrollBar

        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        orientation: Qt.Vertical
        size: area.height / Math.max(area.contentHeight, 1)
        position: area.contentY / Math.max(area.contentHeight, 1)
        active: area.activeFocus || hovered || pressed
        policy: area.contentHeight > area.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        onPositionChanged: if (pressed) area.contentY = position * area.contentHeight
    }

    // The outline: a border drawn by the scene graph (no picture of the field's size to
    // blend in every frame), with a gap in its top edge behind the floating label, cut by a
    // strip of the screen's colour.
    Rectangle {
        id: outline

        readonly property real lineWidth: field.focused ? 2 : 1
        readonly property color lineColor: field.focused ? field.Material.accentColor
                                                         : field.Material.hintTextColor
        readonly property real gapStart: field.horizontalPadding - field.labelGap
        property real gapWidth: field.labelFloating
                                ? label.implicitWidth * field.floatingScale + 2 * field.labelGap : 0

        anchors.fill: parent
        color: "transparent"
        radius: 5
        border.width: lineWidth
        border.color: lineColor

        Rectangle {
            x: outline.gapStart
            width: outline.gapWidth
            // Within the box, however short it is.
            height: Math.min(outline.lineWidth, outline.height)
            color: MyApp.screenBackground
        }

        Behavior on gapWidth {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
    }

    // The label's room: the box, and the floating label's part above it. A box too short or
    // too narrow for the label cuts it; a box of no height shows none of it.
    Item {
        y: -field.labelOverhang
        width: field.width
        height: field.height > 0 ? field.height + field.labelOverhang : 0
        clip: true

        Text {
            id: label

            objectName: "label"
            text: field.label
            font.pixelSize: 18
            color: field.focused ? field.Material.accentColor : field.Material.hintTextColor
            transformOrigin: Item.TopLeft
            x: field.horizontalPadding
            y: field.labelOverhang
               + (field.labelFloating ? -field.labelOverhang
                                      : field.verticalPadding
                                        + (styleFont.font.pixelSize - font.pixelSize) / 2)
            scale: field.labelFloating ? field.floatingScale : 1
            Accessible.ignored: true

            Behavior on y {
                NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
            }
            Behavior on scale {
                NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
            }
        }
    }

    SelectionMenu {
        id: menu

        // Asked to open while it was closing.
        property bool opensWhenClosed: false

        editor: area
        editable: !field.readOnly
        // As the menu starts to close, not once it has: keys typed while it fades out go to
        // the field (the toolkit hands the keyboard back only at the end).
        onAboutToHide: {
            area.persistentSelection = false
            area.forceActiveFocus()
        }
        onClosed: {
            if (opensWhenClosed) {
                opensWhenClosed = false
                field.openMenu()
            }
        }
    }
}
