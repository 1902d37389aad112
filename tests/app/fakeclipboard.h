// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A clipboard for tests: it keeps every text it is given and answers each write later, as
// the platform does, with the answer it is set to give; or, while holding, only when told.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>

#include "clipboard.h"

namespace zorvala::testing {

class FakeClipboard : public QObject, public Clipboard {
    Q_OBJECT

public:
    enum class Mode { Write, Fail, Hold };

    explicit FakeClipboard(Mode mode = Mode::Write)
        : m_mode(mode)
    {
    }

    // Every text handed to setText(), in order.
    const QStringList &texts() const { return m_texts; }
    // How many writes wait for their answer.
    int waiting() const { return static_cast<int>(m_waiting.size()); }

    void setText(const QString &text, Completion done) override
    {
        m_texts << text;
        m_waiting.push_back(std::move(done));
        if (m_mode != Mode::Hold)
            QTimer::singleShot(0, this, [this] { answerOldest(m_mode == Mode::Write); });
    }

    // Answers the oldest waiting write: written, or failed.
    void answerOldest(bool written)
    {
        if (m_waiting.empty())
            return;
        const Completion done = std::move(m_waiting.front());
        m_waiting.pop_front();
        done(written ? ClipboardAnswer{true, {}}
                     : ClipboardAnswer{false, QStringLiteral("the test clipboard refused it")});
        emit answered();
    }

signals:
    // After each answer, once its completion ran.
    void answered();

private:
    Mode m_mode;
    QStringList m_texts;
    std::deque<Completion> m_waiting;
};

} // namespace zorvala::testing
