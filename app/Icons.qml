// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

pragma Singleton

import QtQuick
import Zorvala

// The window's icons by name, as code points of the Material icon font, and that font, loaded
// here once for every icon from where IconFont says it is.
QtObject {
    id: icons

    readonly property string menu: "\ue5d2"
    readonly property string add: "\ue145"
    readonly property string share: "\ue80d"
    readonly property string copy: "\ue14d"
    readonly property string help: "\ue887"
    readonly property string close: "\ue5cd"

    readonly property string fontFamily: icons.fontLoader.font.family

    readonly property FontLoader fontLoader: FontLoader {
        source: IconFont.source
    }
}
