// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Zorvala

// The visible part of a scrolled text field, drawn once into a picture and shown from it until
// the text, the selection or the scrolling change, with the field's caret above it. The window
// draws it again for every blink of the caret, and a long paragraph would otherwise be laid out
// in glyphs again each time. It goes where the field's viewport is, and hides the field itself.
ShaderEffectSource {
    id: picture

    required property TextEdit editor
    required property Flickable flickable

    sourceItem: editor
    hideSource: true
    sourceRect: Qt.rect(flickable.contentX, flickable.contentY, width, height)
    // Pixel for pixel: the picture is as large as the part it shows.
    smooth: false
    clip: true

    TextCaret {
        editor: picture.editor
        x: picture.editor.cursorRectangle.x - picture.flickable.contentX
        y: picture.editor.cursorRectangle.y - picture.flickable.contentY
        height: picture.editor.cursorRectangle.height
    }
}
