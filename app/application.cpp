// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "application.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

#include <cstdio>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <vector>

#include "applicationid.h"
#include "myapp.h"

namespace zorvala {
namespace {

// Without a display, the toolkit's platform plug-in cannot start, and QGuiApplication ends
// the process through qFatal: an abort, a core file and several lines that suggest
// reinstalling. While the application is being made, this handler holds the messages back;
// on that fatal message it writes one line of its own and exits with status 1, otherwise the
// messages held back go on to the usual handler once the application exists.
class StartupMessages {
public:
    StartupMessages() { s_previous = qInstallMessageHandler(&handle); }
    ~StartupMessages()
    {
        qInstallMessageHandler(s_previous);
        const std::lock_guard lock(s_mutex);
        for (const Held &message : s_held) {
            const QMessageLogContext context(message.file.constData(), message.line,
                message.function.constData(), message.category.constData());
            s_previous(message.type, context, message.text);
        }
        s_held.clear();
    }
    StartupMessages(const StartupMessages &) = delete;
    StartupMessages &operator=(const StartupMessages &) = delete;

private:
    struct Held {
        QtMsgType type;
        QByteArray file;
        int line;
        QByteArray function;
        QByteArray category;
        QString text;
    };

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        const std::lock_guard lock(s_mutex);
        if (type != QtFatalMsg) {
            s_held.push_back(
                {type, context.file, context.line, context.function, context.category, text});
            return;
        }
        // The platform's first complaint says best what went wrong (for the X11 platform:
        // "could not connect to display").
        const QString reason = s_held.empty() ? text : s_held.front().text;
        std::fprintf(stderr, "%s: cannot open the window, no display is available (%s)\n",
            qPrintable(windowClass.toString()), qPrintable(reason.trimmed()));
        _exit(1);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline std::vector<Held> s_held;
};

} // namespace

int runApplication(const char *programName, const UrlOpenerRegistry &openers)
{
    try {
        registerUrlOpener(openers);
    } catch (...) {
        // Already reported on the diagnostic output; the window works without the opener.
    }

    int argc = 1;
    char *argv[] = {const_cast<char *>(programName), nullptr};
    std::optional<StartupMessages> startupMessages(std::in_place);
    QGuiApplication app(argc, argv);
    startupMessages.reset();

    prepareApplication();
    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(mainWindowUrl());
    return app.exec();
}

void prepareApplication()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The window class on X11 follows the application's name, and the Wayland app id the
    // desktop file's name: both let the desktop match the window with its desktop entry,
    // whatever name the program was started under.
    QCoreApplication::setApplicationName(windowClass.toString());
    QGuiApplication::setDesktopFileName(desktopFileName.toString());
    const AppDescription description = MyApp::description();
    QGuiApplication::setApplicationDisplayName(description.title);
    QLocale::setDefault(description.supportedLocales.front());
}

QUrl mainWindowUrl()
{
    return QUrl(QStringLiteral("qrc:/Zorvala/Main.qml"));
}

} // namespace zorvala
