// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Templates as T

// Return and Enter press a button as Space does: the toolkit's buttons take Space only. The
// button forwards its keys here (Keys.forwardTo); a held key presses once, not again on each
// repeat. Every other key goes on to the button.
Item {
    id: pressKeys

    required property T.AbstractButton button

    function press(event: KeyEvent) {
        if (!event.isAutoRepeat)
            pressKeys.button.clicked()
    }

    Keys.onReturnPressed: event => pressKeys.press(event)
    Keys.onEnterPressed: event => pressKeys.press(event)
}
