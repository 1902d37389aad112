// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "application.h"

#include <QGuiApplication>
#include <QLocale>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "applicationid.h"
#include "drivercaches.h"
#include "myapp.h"

namespace zorvala {
namespace {

// Without a display, the toolkit's platform plug-in cannot start, and QGuiApplication ends
// the process through qFatal: an abort, a core file and several lines that suggest
// reinstalling. While the application is being made, this handler holds the messages back;
// on that fatal message it writes one line of its own and exits with status 1, otherwise the
// messages held back go on to the usual handler once the application exists. The check for
// OpenGL holds back the platform's messages the same way (chooseTheRenderer).
class StartupMessages {
public:
    StartupMessages() { s_previous = qInstallMessageHandler(&handle); }
    ~StartupMessages()
    {
        qInstallMessageHandler(s_previous);
        const std::lock_guard lock(s_mutex);
        if (m_dropped) {
            s_held.clear();
            return;
        }
        for (const Held &message : s_held) {
            const QMessageLogContext context(message.file.constData(), message.line,
                message.function.constData(), message.category.constData());
            s_previous(message.type, context, message.text);
        }
        s_held.clear();
    }
    StartupMessages(const StartupMessages &) = delete;
    StartupMessages &operator=(const StartupMessages &) = delete;

    // The first message held back, trimmed (empty when there is none); the others are
    // dropped with it, rather than passed on, when the holder goes.
    QString dropAllButTheFirst()
    {
        const std::lock_guard lock(s_mutex);
        m_dropped = true;
        return s_held.empty() ? QString() : s_held.front().text.trimmed();
    }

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

    bool m_dropped = false;
    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline std::vector<Held> s_held;
};

// Under a limit on the address space (ulimit -v), glibc's malloc reserves 64 MiB of it for
// each of up to eight arenas per core, one per thread that allocates: with the GL driver's
// threads about 1.6 GiB, so that the driver's own allocations fail and it crashes, unchecked,
// below a limit of about 2 GiB. Two arenas bring a window drawn by llvmpipe to about 640 MiB.
// Without a limit the reservations cost nothing and malloc keeps its default.
void fitTheAddressSpaceLimit()
{
#if defined(__GLIBC__)
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        mallopt(M_ARENA_MAX, 2);
#endif
}

// Qt Quick draws with OpenGL unless told otherwise (QSG_RHI_BACKEND, QT_QUICK_BACKEND), and
// where no OpenGL context can be made (no GLX or EGL, a driver that does not load) the
// toolkit ends the process with qFatal once the window is shown. Makes one context first;
// when that fails, the window is drawn by the toolkit's software renderer instead, and one
// line says so, with the platform's first complaint as the reason (its other messages of the
// attempt are dropped). The software renderer draws no layers and no shader effects: the
// window's own shadows and panels are plain shapes, which it draws as OpenGL does.
void chooseTheRenderer()
{
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return;
    StartupMessages attempt;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (context.create() && context.makeCurrent(&surface)) {
        context.doneCurrent();
        return;
    }
    const QString reason = attempt.dropAllButTheFirst();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    std::fprintf(stderr, "%s: cannot draw with OpenGL (%s), drawing the window in software\n",
        qPrintable(windowClass.toString()),
        qPrintable(reason.isEmpty() ? QStringLiteral("no context could be made") : reason));
}

// When the display server goes away, the toolkit (on the GUI thread) and Xlib inside the GL
// driver (on the render thread) each end the process with exit(1) while the other threads
// still run: exit() then destroys the static objects of the toolkit and the driver under
// them, and the process often dies of a segmentation fault after the message. Once the
// window exists, an exit() ends the process at once, with the status it was given, before any
// of that runs; after the event loop has returned, the process ends as usual.
std::atomic<bool> s_windowRunning = false;

void endAtOnceWhileTheWindowRuns(int status, void *)
{
    if (s_windowRunning.load())
        _exit(status);
}

void endAtOnceOnExit()
{
    // Handlers run last-registered first, so these run before every static destructor
    // registered so far. Registered twice: the GUI thread and the render thread may call
    // exit() together, and each takes the next handler off the list. on_exit, unlike atexit,
    // hands the handler the status; it is glibc's.
#if defined(__GLIBC__)
    for (int i = 0; i < 2; ++i)
        on_exit(&endAtOnceWhileTheWindowRuns, nullptr);
#endif
}

} // namespace

void prepareProcess()
{
    // The program writes to no pipe of its own; its diagnostic output may be one whose reader
    // has gone (a launcher's log, `| head`), and a diagnostic line must not end it. The
    // programs it starts get the default back: QProcess restores SIGPIPE in the child (Qt 6.4
    // and 6.8 alike).
    std::signal(SIGPIPE, SIG_IGN);
    keepShaderCachesOffDisk();
    fitTheAddressSpaceLimit();
}

int runApplication(const char *programName, const UrlOpenerRegistry &openers)
{
    prepareProcess();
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
    chooseTheRenderer();
    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(mainWindowUrl());
    endAtOnceOnExit();
    s_windowRunning = true;
    const int status = app.exec();
    s_windowRunning = false;
    return status;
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
