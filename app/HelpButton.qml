// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Zorvala

// The floating button that opens the help sheet: the help icon, mirrored in right-to-left
// layouts, with no label or tooltip. A click leaves the keyboard focus where it was, so the
// pane being typed in has it back once the sheet closes; Tab still reaches the button.
FloatingButton {
    objectName: "helpButton"
    glyph: Icons.help
    mirrorIcon: true
    focusPolicy: Qt.TabFocus
    Accessible.name: "Ayuda"
}
