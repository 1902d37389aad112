// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// For tests: a URL opener that records every request and answers as it is told to, later,
// the way a real opener answers; and the installation of an opener for one test's length.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "urlopener.h"

namespace zorvala::testing {

class RecordingUrlOpener : public UrlOpener {
public:
    enum class Behaviour { Opens, DoesNotOpen, DoesNotOpenAndSaysWhy, AnswersWithError, Throws };
    struct Request {
        QString address;
        LaunchOptions options;
    };

    explicit RecordingUrlOpener(Behaviour behaviour = Behaviour::Opens)
        : m_behaviour(behaviour)
    {
    }

    void open(const QString &address, const LaunchOptions &options, AnswerCallback answer) override
    {
        requests.push_back({address, options});
        if (m_behaviour == Behaviour::Throws)
            throw std::runtime_error("the platform refused the request");
        const LaunchAnswer given = m_behaviour == Behaviour::Opens ? LaunchAnswer{true, {}}
            : m_behaviour == Behaviour::DoesNotOpen                ? LaunchAnswer{false, {}}
            : m_behaviour == Behaviour::DoesNotOpenAndSaysWhy
            ? LaunchAnswer{false, {}, true}
            : LaunchAnswer{false, QStringLiteral("no handler for the scheme")};
        // Bound to m_context, so an answer still pending when the opener goes is dropped.
        QTimer::singleShot(0, &m_context, [this, answer = std::move(answer), given] {
            answer(given);
            ++answered;
        });
    }

    std::vector<Request> requests;
    int answered = 0;

private:
    Behaviour m_behaviour;
    QObject m_context;
};

// Installs an opener as the process-wide one while alive, then puts the previous one back.
template <typename Opener> class InstalledOpener {
public:
    template <typename... Args> explicit InstalledOpener(Args &&...args)
    {
        auto opener = std::make_unique<Opener>(std::forward<Args>(args)...);
        m_opener = opener.get();
        m_previous = UrlOpener::install(std::move(opener));
    }
    ~InstalledOpener() { UrlOpener::install(std::move(m_previous)); }
    InstalledOpener(const InstalledOpener &) = delete;
    InstalledOpener &operator=(const InstalledOpener &) = delete;

    Opener *operator->() const { return m_opener; }

private:
    Opener *m_opener = nullptr;
    std::unique_ptr<UrlOpener> m_previous;
};

} // namespace zorvala::testing

Q_DECLARE_METATYPE(zorvala::testing::RecordingUrlOpener::Behaviour)
