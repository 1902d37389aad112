// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvala

// The text-editing menu of a field: cut, copy, paste and select all, or only copy and select
// all for a read-only field. The texts are the toolkit's own, in English.
Menu {
    id: menu

    required property TextView editor
    property bool editable: true
    // Asked as the menu opens, not followed: the clipboard's owner, another program, may take
    // up to about a second to answer.
    property bool clipboardHasText: false

    // Never wider than the window, so that it opens whole at the pointer in a narrow one.
    width: Math.min(implicitWidth, Overlay.overlay ? Overlay.overlay.width : implicitWidth)
    onAboutToShow: menu.clipboardHasText = menu.editable && menu.editor.canPaste()

    // The style's panel with a shadow of its own (RaisedShadow) in place of the style's
    // layer, fitted to its shadow at elevation 8 (Material 3, from Qt 6.5, lifts a menu less,
    // and its corners are rounded by one pixel more: the menu looks as on Qt 6.4 on both).
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: menu.Material.menuItemHeight
        radius: 3
        color: menu.Material.dialogColor

        RaisedShadow {
            anchors.fill: parent
            anchors.margins: -extent
            z: -1
            extent: 21
            radius: 3
            steps: [
                {grow: 15.43, down: 3.95, alpha: 0.0078},
                {grow: 10.5, down: 5.02, alpha: 0.0179},
                {grow: 7.3, down: 6.09, alpha: 0.0236},
                {grow: 4.41, down: 6.03, alpha: 0.0373},
                {grow: -2.45, down: 6.9, alpha: 0.0861},
                {grow: -6.55, down: 13.91, alpha: 0.0643}
            ]
        }
    }

    MenuItem {
        id: cutItem
        objectName: "cutItem"
        text: "Cut"
        // The ends, not the selected text: a binding on a string keeps its copy of a long
        // selection until the script engine collects it.
        enabled: menu.editor.selectionEnd > menu.editor.selectionStart
        onTriggered: menu.editor.cut()
    }
    MenuItem {
        objectName: "copyItem"
        text: "Copy"
        enabled: menu.editor.selectionEnd > menu.editor.selectionStart
        onTriggered: menu.editor.copy()
    }
    MenuItem {
        id: pasteItem
        objectName: "pasteItem"
        text: "Paste"
        enabled: menu.clipboardHasText
        onTriggered: menu.editor.paste()
    }
    MenuItem {
        objectName: "selectAllItem"
        text: "Select All"
        enabled: menu.editor.length > 0
        onTriggered: menu.editor.selectAll()
    }

    Component.onCompleted: {
        if (!editable) {
            removeItem(cutItem)
            removeItem(pasteItem)
        }
    }
}
