// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How the panes' carets blink. The panes draw their caret themselves (TextCaret.qml), above a
// picture of their text, at the rate the desktop asks for; the toolkit's own blinking is turned
// off for the whole program once the first caret exists, since each of its blinks would have
// the window drawn once more for a caret that is not its own.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zorvala {

class CaretBlink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // How long the caret stays lit, then dark, in milliseconds; 0 for a caret that does not
    // blink.
    Q_PROPERTY(int interval READ interval CONSTANT)

public:
    explicit CaretBlink(QObject *parent = nullptr);

    int interval() const { return m_interval; }

    /// Only useful for tests: carets made from now on blink every `milliseconds` (lit that
    /// long, then dark that long) instead of at the desktop's rate, so that a test sees blinks
    /// without waiting for the desktop's; 0 goes back to the desktop's rate.
    static void setIntervalForTests(int milliseconds);

private:
    int m_interval = 0;
};

} // namespace zorvala
