// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "noticequeue.h"

#include <algorithm>

namespace zorvala {

// Moves between showing, sliding out and idle on two single-shot timers. show() starts the cycle
// only from idle; after that each timeout drives the next step until the queue is empty.
NoticeQueue::NoticeQueue(QObject *parent)
    : QObject(parent)
{
    m_displayTimer.setSingleShot(true);
    m_slideOutTimer.setSingleShot(true);
    connect(&m_displayTimer, &QTimer::timeout, this, &NoticeQueue::hideCurrent);
    connect(&m_slideOutTimer, &QTimer::timeout, this, &NoticeQueue::showNext);
}

void NoticeQueue::setDisplayTime(int milliseconds)
{
    m_displayTime = std::max(0, milliseconds);
}

void NoticeQueue::setTransitionTime(int milliseconds)
{
    milliseconds = std::max(0, milliseconds);
    if (milliseconds == m_transitionTime)
        return;
    m_transitionTime = milliseconds;
    emit transitionTimeChanged();
}

void NoticeQueue::show(const QString &text)
{
    m_waiting.enqueue(text);
    // m_shown is already false during the slide, so the timer check keeps new text off a bar still
    // leaving.
    if (!m_shown && !m_slideOutTimer.isActive())
        showNext();
}

void NoticeQueue::dismiss()
{
    if (m_shown)
        hideCurrent();
}

void NoticeQueue::showNext()
{
    if (m_waiting.isEmpty())
        return;
    const QString next = m_waiting.dequeue();
    if (next != m_text) {
        m_text = next;
        emit textChanged();
    }
    setShown(true);
    m_displayTimer.start(m_displayTime);
}

void NoticeQueue::hideCurrent()
{
    // After a dismiss with 100 ms left, this timer would otherwise fire mid-slide and restart the
    // 250 ms slide, delaying the next notice to 350 ms.
    m_displayTimer.stop();
    setShown(false);
    m_slideOutTimer.start(m_transitionTime);
}

void NoticeQueue::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

} // namespace zorvala
