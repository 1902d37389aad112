// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick

// One glyph of the embedded Material icon font.
Text {
    property string glyph
    property real size: 24

    FontLoader {
        id: iconFont
        source: "qrc:/Zorvala/fonts/MaterialIcons-Regular.ttf"
    }

    font.family: iconFont.font.family
    font.pixelSize: size
    text: glyph
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
