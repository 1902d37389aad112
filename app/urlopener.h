// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening an address outside the application, through one process-wide URL opener that the
// start-up installs for the running operating system.
#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <memory>

namespace zorvala {

// How an address is to be opened. The defaults open it outside the application.
struct LaunchOptions {
    bool useEmbeddedWebView = false;
    bool enableJavaScript = false;
    bool enableDomStorage = false;
    bool universalLinksOnly = false;
    QHash<QString, QString> headers;
    // Where a platform offers an in-app browser view: whether to use it.
    bool useInAppBrowserView = false;
    friend bool operator==(const LaunchOptions &, const LaunchOptions &) = default;
};

// The asynchronous answer of an opener: whether it opened the address, or the platform's
// error when it failed (then `opened` is false).
struct LaunchAnswer {
    bool opened = false;
    QString error;
    // Not opened, and the desktop's own opener has already said why on the diagnostic output.
    bool reportedByOpener = false;
};

class UrlOpener {
public:
    using AnswerCallback = std::function<void(const LaunchAnswer &)>;

    virtual ~UrlOpener() = default;
    // Starts opening `address`; `answer` runs later, on the thread that asked.
    virtual void open(const QString &address, const LaunchOptions &options, AnswerCallback answer)
        = 0;

    // The process-wide opener: the installed one, or a default that opens nothing.
    static UrlOpener &instance();
    // Installs `opener` as the process-wide opener and hands back the one it replaces. For
    // tests: install a double here, and put the previous opener back afterwards.
    static std::unique_ptr<UrlOpener> install(std::unique_ptr<UrlOpener> opener);
};

// Hands the address to the desktop's handler for its scheme through QDesktopServices, whose
// answer is whether the platform took the request.
class DesktopUrlOpener : public UrlOpener {
public:
    void open(const QString &address, const LaunchOptions &options, AnswerCallback answer) override;
};

// Runs the desktop's xdg-open on the address (found on PATH), with the application's output
// channels, and answers once it has finished: opened when it exits with status 0; otherwise
// not opened, reported by the opener (xdg-open writes its own message) when it exits with
// another status, and with an error when it cannot start or crashes.
class XdgOpenUrlOpener : public UrlOpener {
public:
    void open(const QString &address, const LaunchOptions &options, AnswerCallback answer) override;
};

// The text of an error raised while opening or installing: what() of a standard exception,
// "unknown error" for anything else.
QString exceptionText(const std::exception_ptr &error);

enum class OperatingSystem { Android, IOS, Linux, MacOS, Windows };
inline constexpr std::array<OperatingSystem, 5> operatingSystemsInOrder{OperatingSystem::Android,
    OperatingSystem::IOS, OperatingSystem::Linux, OperatingSystem::MacOS, OperatingSystem::Windows};

// One system's opener implementation: a name for the diagnostic line, and how to make it.
struct OpenerPlugin {
    QString name;
    std::function<std::unique_ptr<UrlOpener>()> create;
};

struct UrlOpenerRegistry {
    // Whether the process runs on that system (the build's target, in the real registry).
    std::function<bool(OperatingSystem)> isRunningOn;
    // The implementation for each system, in the order of OperatingSystem.
    std::array<OpenerPlugin, 5> plugins;
    // Installs an implementation as the process-wide opener.
    std::function<void(std::unique_ptr<UrlOpener>)> install = &UrlOpener::install;
};

// Tests the systems in order and installs the implementation of the first that matches;
// on no match, installs nothing. If creating or installing throws, writes one line naming
// the implementation and the error to the diagnostic output and rethrows the same exception.
void registerUrlOpener(const UrlOpenerRegistry &registry);

// The registry of this build: Linux uses XdgOpenUrlOpener, the other systems
// DesktopUrlOpener.
UrlOpenerRegistry platformUrlOpeners();

} // namespace zorvala
