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
    property alias model: binding.model
    readonly property alias menu: menu
    readonly property bool focused: area.activeFocus
    readonly property bool labelFloating: focused || area.length > 0 || area.preeditText.length > 0

    // The compact layout's spacing.
    readonly property real horizontalPadding: 12
    readonly property real verticalPadding: 14
    readonly property real labelGap: 4
    readonly property real floatingScale: 0.75
    readonly property real caretMargin: 20

    // Scrolls the field so the caret keeps a margin to the edges of the visible area.
    function keepCaretVisible() {
        const flickable = scroll.contentItem as Flickable
        const caret = area.cursorRectangle
        const top = caret.y - caretMargin
        const bottom = caret.y + caret.height + caretMargin
        if (top < flickable.contentY)
            flickable.contentY = Math.max(0, top)
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(Math.max(0, flickable.contentHeight - flickable.height),
                                          bottom - flickable.height)
    }

    function openMenu() {
        // The menu takes focus; the selection it acts on must survive that.
        area.persistentSelection = true
        menu.popup()
    }

    ScrollView {
        id: scroll

        anchors.fill: parent
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        TextArea {
            id: area

            objectName: "textArea"
            background: null
            leftPadding: field.horizontalPadding
            rightPadding: field.horizontalPadding
            topPadding: field.verticalPadding
            bottomPadding: field.verticalPadding
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            color: MyApp.paneText
            font.pixelSize: 20
            readOnly: field.readOnly
            selectByMouse: true
            selectByKeyboard: true
            Accessible.name: field.label
            Accessible.readOnly: field.readOnly
            // Tab and Shift+Tab take the keyboard to the next and the previous control rather
            // than typing a tab, so the keyboard never gets stuck in a pane.
            Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(
                                       Qt.BacktabFocusReason)
            onPressAndHold: field.openMenu()
            onCursorRectangleChanged: if (activeFocus) field.keepCaretVisible()

            TextFieldBinding {
                id: binding

                editor: area
                undoable: !field.readOnly
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: field.openMenu()
            }
        }
    }

    Canvas {
        id: outline

        readonly property real lineWidth: field.focused ? 2 : 1
        readonly property color lineColor: field.focused ? field.Material.accentColor
                                                         : field.Material.hintTextColor
        readonly property real gapStart: field.horizontalPadding - field.labelGap
        property real gapWidth: field.labelFloating
                                ? label.implicitWidth * field.floatingScale + 2 * field.labelGap : 0

        anchors.fill: parent
        onLineWidthChanged: requestPaint()
        onLineColorChanged: requestPaint()
        onGapWidthChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const inset = lineWidth / 2
            const left = inset, top = inset
            const right = width - inset, bottom = height - inset
            const radius = 5
            ctx.lineWidth = lineWidth
            ctx.strokeStyle = lineColor
            ctx.beginPath()
            ctx.moveTo(gapStart + gapWidth, top)
            ctx.arcTo(right, top, right, bottom, radius)
            ctx.arcTo(right, bottom, left, bottom, radius)
            ctx.arcTo(left, bottom, left, top, radius)
            ctx.arcTo(left, top, right, top, radius)
            ctx.lineTo(gapStart, top)
            ctx.stroke()
        }

        Behavior on gapWidth {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
    }

    Text {
        id: label

        objectName: "label"
        text: field.label
        font.pixelSize: 18
        color: field.focused ? field.Material.accentColor : field.Material.hintTextColor
        transformOrigin: Item.TopLeft
        x: field.horizontalPadding
        y: field.labelFloating ? -implicitHeight * field.floatingScale / 2
                               : field.verticalPadding + (area.font.pixelSize - font.pixelSize) / 2
        scale: field.labelFloating ? field.floatingScale : 1
        Accessible.ignored: true

        Behavior on y {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
        Behavior on scale {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
    }

    SelectionMenu {
        id: menu

        editor: area
        editable: !field.readOnly
        onClosed: {
            area.persistentSelection = false
            area.forceActiveFocus()
        }
    }
}
