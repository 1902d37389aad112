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

    // Material 3 (Qt 6.5 on) lifts a menu less: it keeps its shadow.
    Material.elevation: 8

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
