// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls.Material
import Zorvala

// A text field's caret, drawn as the style draws it, for a field whose text is shown from a
// picture: it sits above the picture, outside the field, so that a blink leaves the picture
// as it is.
//
// It blinks by moving out of the item that clips it and back: the style's caret blinks by its
// opacity, and each such blink has the scene graph batch and upload again everything the
// window draws, which for a long text keeps a core busy in a window that does nothing.
Item {
    id: caret

    required property TextEdit editor
    property bool lit: true

    width: 2
    clip: true
    visible: editor.activeFocus && !editor.readOnly && editor.selectionStart === editor.selectionEnd

    function restart() {
        lit = true
        blink.restart()
    }

    Rectangle {
        // Dark, it waits beside its clipping parent: the window then draws nothing new.
        x: caret.lit ? 0 : -caret.width
        width: caret.width
        height: caret.height
        // The accent reaches the caret from the window as it reaches the field, which sets
        // none of its own; read here, it is also what qmllint sees the Material import used by.
        color: Material.accentColor
    }

    Connections {
        target: caret.editor

        // A moving caret stays lit.
        function onCursorPositionChanged() {
            caret.restart()
        }
    }

    Timer {
        id: blink

        running: caret.visible && interval > 0
        repeat: true
        interval: CaretBlink.interval
        onTriggered: caret.lit = !caret.lit
        onRunningChanged: caret.lit = true
    }
}
