// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "urlopener.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <exception>
#include <stdexcept>
#include <utility>

namespace zorvala {
namespace {

class NoUrlOpener : public UrlOpener {
public:
    void open(const QString &, const LaunchOptions &, AnswerCallback answer) override
    {
        QTimer::singleShot(0, [answer = std::move(answer)] {
            answer({false, QStringLiteral("no URL opener is installed for this platform")});
        });
    }
};

std::unique_ptr<UrlOpener> &installedOpener()
{
    static std::unique_ptr<UrlOpener> opener = std::make_unique<NoUrlOpener>();
    return opener;
}

bool isBuildTarget(OperatingSystem system)
{
    switch (system) {
    case OperatingSystem::Android:
#if defined(Q_OS_ANDROID)
        return true;
#else
        return false;
#endif
    case OperatingSystem::IOS:
#if defined(Q_OS_IOS)
        return true;
#else
        return false;
#endif
    case OperatingSystem::Linux:
#if defined(Q_OS_LINUX)
        return true;
#else
        return false;
#endif
    case OperatingSystem::MacOS:
#if defined(Q_OS_MACOS)
        return true;
#else
        return false;
#endif
    case OperatingSystem::Windows:
#if defined(Q_OS_WIN)
        return true;
#else
        return false;
#endif
    }
    return false;
}

} // namespace

QString exceptionText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

UrlOpener &UrlOpener::instance()
{
    return *installedOpener();
}

std::unique_ptr<UrlOpener> UrlOpener::install(std::unique_ptr<UrlOpener> opener)
{
    if (!opener)
        throw std::invalid_argument("no URL opener to install");
    return std::exchange(installedOpener(), std::move(opener));
}

void DesktopUrlOpener::open(const QString &address, const LaunchOptions &, AnswerCallback answer)
{
    // QDesktopServices hands the address to the desktop and returns whether it was taken; the
    // answer still comes later, as the caller expects of every opener.
    const bool opened = QDesktopServices::openUrl(QUrl(address));
    QTimer::singleShot(0, [answer = std::move(answer), opened] { answer({opened, {}}); });
}

void registerUrlOpener(const UrlOpenerRegistry &registry)
{
    for (std::size_t i = 0; i < operatingSystemsInOrder.size(); ++i) {
        if (!registry.isRunningOn(operatingSystemsInOrder[i]))
            continue;
        const OpenerPlugin &plugin = registry.plugins[i];
        try {
            registry.install(plugin.create());
        } catch (...) {
            qWarning().noquote() << QStringLiteral(
                "Zorvala: the URL opener plug-in '%1' could not be installed: %2. The "
                "application may not work as expected until that plug-in is removed from "
                "the build.")
                                        .arg(plugin.name, exceptionText(std::current_exception()));
            throw;
        }
        return;
    }
}

UrlOpenerRegistry platformUrlOpeners()
{
    const auto desktop = [](const QString &name) {
        return OpenerPlugin{name, [] { return std::make_unique<DesktopUrlOpener>(); }};
    };
    return {
        .isRunningOn = &isBuildTarget,
        .plugins = {
            desktop(QStringLiteral("DesktopUrlOpener (Android)")),
            desktop(QStringLiteral("DesktopUrlOpener (iOS)")),
            desktop(QStringLiteral("DesktopUrlOpener (Linux)")),
            desktop(QStringLiteral("DesktopUrlOpener (macOS)")),
            desktop(QStringLiteral("DesktopUrlOpener (Windows)")),
        },
    };
}

} // namespace zorvala
