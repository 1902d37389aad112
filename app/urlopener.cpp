// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "urlopener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "drivercaches.h"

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

// Whether a macro is defined: an undefined name stays itself when it is expanded.
#define ZORVALA_STRINGIFY(expanded) #expanded
#define ZORVALA_IS_DEFINED(name) (std::string_view(ZORVALA_STRINGIFY(name)) != #name)

// The systems this build targets. An Android build is also a Linux one: the registration
// tests the systems in order and takes the first that matches.
struct BuildTarget {
    OperatingSystem system;
    bool isTarget;
};
constexpr std::array<BuildTarget, 5> buildTargets{{
    {OperatingSystem::Android, ZORVALA_IS_DEFINED(Q_OS_ANDROID)},
    {OperatingSystem::IOS, ZORVALA_IS_DEFINED(Q_OS_IOS)},
    {OperatingSystem::Linux, ZORVALA_IS_DEFINED(Q_OS_LINUX)},
    {OperatingSystem::MacOS, ZORVALA_IS_DEFINED(Q_OS_MACOS)},
    {OperatingSystem::Windows, ZORVALA_IS_DEFINED(Q_OS_WIN)},
}};
static_assert(
    [] {
        for (std::size_t i = 0; i < buildTargets.size(); ++i) {
            if (buildTargets[i].system != operatingSystemsInOrder[i])
                return false;
        }
        return true;
    }(),
    "one row per system, in the order of the registration");

bool isBuildTarget(OperatingSystem system)
{
    for (const BuildTarget &target : buildTargets) {
        if (target.system == system)
            return target.isTarget;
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

void XdgOpenUrlOpener::open(const QString &address, const LaunchOptions &, AnswerCallback answer)
{
    // Owned by the application, so a request still running when the window closes is ended
    // with it; the process also goes once it has answered.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setProcessEnvironment(environmentForChildren());
    QObject::connect(process, &QProcess::finished, process,
        [process, answer](int exitCode, QProcess::ExitStatus status) {
            if (status == QProcess::CrashExit)
                answer({false, QStringLiteral("xdg-open crashed")});
            else
                answer({exitCode == 0, {}, exitCode != 0});
            process->deleteLater();
        });
    // Queued: the answer comes later even when the process cannot start at all.
    QObject::connect(
        process, &QProcess::errorOccurred, process,
        [process, answer](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            answer({false,
                QStringLiteral("xdg-open could not be started: %1").arg(process->errorString())});
            process->deleteLater();
        },
        Qt::QueuedConnection);
    process->start(QStringLiteral("xdg-open"), {address});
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
            {QStringLiteral("XdgOpenUrlOpener (Linux)"),
                [] { return std::make_unique<XdgOpenUrlOpener>(); }},
            desktop(QStringLiteral("DesktopUrlOpener (macOS)")),
            desktop(QStringLiteral("DesktopUrlOpener (Windows)")),
        },
    };
}

} // namespace zorvala
