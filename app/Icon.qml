// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Zorvala

// One icon of the icon font: a glyph named in Icons.
Text {
    property string glyph
    property real size: 24

    font.family: Icons.fontFamily
    font.pixelSize: size
    text: glyph
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
