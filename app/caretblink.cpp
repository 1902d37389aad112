// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "caretblink.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace zorvala {

namespace {

// The desktop's flash time (a whole lit-and-dark cycle), read before it is turned off.
int desktopFlashTime()
{
    static const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    return flashTime;
}

int testInterval = 0;

} // namespace

CaretBlink::CaretBlink(QObject *parent)
    : QObject(parent)
    , m_interval(desktopFlashTime() / 2)
{
    if (testInterval > 0)
        m_interval = testInterval;
    // A flash time of 0 is the toolkit's "always lit": its text fields then keep no timer.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CaretBlink::setIntervalForTests(int milliseconds)
{
    testInterval = milliseconds;
}

} // namespace zorvala
