// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real executable, started as a user starts it, with an opener that throws during the
// start-up registration: one diagnostic line, then a window that works (typing converts, the
// panes copy, the footer link's request fails on the opener that is left and nothing else
// happens). Driven from outside through the X server, with xdotool. Then the program in a
// hostile environment: a diagnostic output nobody reads, a home on a full disk, a limit on
// the address space, no OpenGL, and the X server going away under it.
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

#include "authorsite.h"
#include "testmain.h"

namespace {

// The application's start-up with the URL openers of a test, and the program that ships.
const QString seamedProgram = QStringLiteral(ZORVALA_THROWING_OPENER_PROGRAM);
const QString shippedProgram = QStringLiteral(ZORVALA_SHIPPED_PROGRAM);
const QString failureVariable = QStringLiteral("ZORVALA_TEST_OPENER_FAILURE");
const QString failureText = QStringLiteral("the test opener could not load its platform library");

// Runs xdotool to the end, on the test's display unless another is given; whether it
// succeeded, and what it printed.
bool xdotool(const QStringList &arguments, QString *output = nullptr, const QString &display = {})
{
    QProcess tool;
    if (!display.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        tool.setProcessEnvironment(environment);
    }
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(60'000) || tool.exitStatus() != QProcess::NormalExit
        || tool.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    return true;
}

// The application, started in its own process on this test's display.
class RunningApp {
public:
    explicit RunningApp(const QString &program, const QString &openerFailure = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!openerFailure.isEmpty())
            environment.insert(failureVariable, openerFailure);
        start(program, {}, environment);
    }
    // The program in `environment` (its DISPLAY is where xdotool drives it), with `inTheChild`
    // run in the child before the program starts (async-signal-safe calls only), or through
    // `program` as a wrapper given `arguments`.
    RunningApp(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment, const std::function<void()> &inTheChild = {})
    {
        if (inTheChild)
            m_process.setChildProcessModifier(inTheChild);
        start(program, arguments, environment);
    }
    ~RunningApp()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(30'000))
                m_process.kill();
        }
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString diagnostics() const { return m_diagnostics; }
    // For a failure's message: how the program ended, if it has, and what it wrote.
    QString howItEnded() const
    {
        QString ending = QStringLiteral("still running");
        if (m_process.state() == QProcess::NotRunning)
            ending = m_process.exitStatus() == QProcess::CrashExit
                ? QStringLiteral("killed by signal %1").arg(m_process.exitCode())
                : QStringLiteral("ended with status %1").arg(m_process.exitCode());
        return ending + QStringLiteral("; wrote: ") + m_diagnostics;
    }
    QProcess &process() { return m_process; }

    // The lines written to the diagnostic output so far that contain `text`.
    QStringList diagnosticsWith(const QString &text) const
    {
        return m_diagnostics.split(u'\n').filter(text);
    }

    // Waits for the window to be mapped, or for the program to end, and reads the window's
    // place and size.
    bool findWindow()
    {
        const QStringList search{QStringLiteral("search"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--pid"), QString::number(m_process.processId())};
        if (!QTest::qWaitFor(
                [&] { return !isRunning() || xdotool(search, &m_window, m_display); }, 60'000)
            || !isRunning())
            return false;
        QString geometry;
        if (!xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                         m_window = m_window.section(u'\n', 0, 0)},
                &geometry, m_display))
            return false;
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)")).match(geometry);
        if (!size.hasMatch())
            return false;
        m_size = QSize(size.captured(1).toInt(), size.captured(2).toInt());
        return true;
    }
    QSize size() const { return m_size; }

    // A click at a point of the window, then keys typed or pressed where the pointer is.
    bool clickAt(QPoint point)
    {
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window,
                           QString::number(point.x()), QString::number(point.y()),
                           QStringLiteral("click"), QStringLiteral("1")},
            nullptr, m_display);
    }
    bool type(const QString &text)
    {
        return xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text},
            nullptr, m_display);
    }
    bool keys(const char *chord)
    {
        return xdotool({QStringLiteral("key"), QLatin1String(chord)}, nullptr, m_display);
    }

private:
    void start(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment)
    {
        m_display = environment.value(QStringLiteral("DISPLAY"));
        m_process.setProcessEnvironment(environment);
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
            [this] { m_diagnostics += QString::fromLocal8Bit(m_process.readAllStandardError()); });
        m_process.start(program, arguments);
    }

    QString m_display;
    QProcess m_process;
    QString m_diagnostics;
    QString m_window;
    QSize m_size;
};

// Selects the right pane and copies it with its own keys, so the test then reads from the
// clipboard what the window shows; the clipboard is emptied first.
bool copyTheCyrillicPane(RunningApp &app)
{
    QGuiApplication::clipboard()->clear();
    return app.clickAt(QPoint(app.size().width() * 3 / 4, 200)) && app.keys("ctrl+a")
        && app.keys("ctrl+c");
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// Clicks into the Latin pane, types `latin` at its end and checks, through the clipboard, that
// the Cyrillic pane shows `cyrillic`.
bool typesAndConverts(RunningApp &app, const QString &latin, const QString &cyrillic)
{
    if (!app.clickAt(QPoint(app.size().width() / 4, 200)) || !app.keys("ctrl+End")
        || !app.type(latin) || !copyTheCyrillicPane(app))
        return false;
    return QTest::qWaitFor([&] { return clipboardText() == cyrillic; }, 20'000);
}

// Every file and folder below `folder`.
QStringList everythingIn(const QString &folder)
{
    QStringList found;
    QDirIterator entries(folder,
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (entries.hasNext())
        found << entries.next();
    return found;
}

// The environment of a start with its own home, cache and runtime folders in `root`.
QProcessEnvironment withHomeIn(const QString &root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/.cache"));
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        environment.remove(QLatin1String(name));
    return environment;
}

// An X server of the test's own, which the test can take away; its display name, once a
// client has reached it. It does not reset when its last client leaves (-noreset): an X
// server by default starts over then, and may turn away a client that comes meanwhile. In a
// Debian 13 root the app now and then could not connect, and ended before its window existed.
class OwnXServer {
public:
    OwnXServer()
    {
        m_server.start(QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QString number;
        while (m_server.waitForReadyRead(30'000)) {
            number += QString::fromLatin1(m_server.readAllStandardOutput());
            if (number.endsWith(u'\n'))
                break;
        }
        number = number.trimmed();
        QDeadlineTimer deadline(30'000);
        while (!number.isEmpty() && !deadline.hasExpired()) {
            QProcess probe;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DISPLAY"), u':' + number);
            environment.remove(QStringLiteral("XAUTHORITY"));
            probe.setProcessEnvironment(environment);
            probe.start(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
            if (probe.waitForFinished(10'000) && probe.exitStatus() == QProcess::NormalExit
                && probe.exitCode() == 0) {
                m_number = number;
                break;
            }
            QThread::msleep(100);
        }
    }
    ~OwnXServer() { goAway(); }
    QString display() const { return m_number.isEmpty() ? QString() : u':' + m_number; }
    void goAway()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(30'000))
            m_server.kill();
    }

private:
    QProcess m_server;
    QString m_number;
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void aThrowingOpenerAtStartIsReportedOnceAndTheWindowWorks()
    {
        RunningApp app(seamedProgram, failureText);
        QVERIFY(app.process().waitForStarted(30'000));
        const QString installFailure = QStringLiteral("could not be installed");
        QTRY_VERIFY_WITH_TIMEOUT(!app.diagnosticsWith(installFailure).isEmpty(), 30'000);
        QVERIFY(app.findWindow());
        QVERIFY(app.isRunning());

        // One line, naming the implementation and the error, with the warning about it.
        const QStringList lines = app.diagnosticsWith(installFailure);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(
            lines[0].contains(QStringLiteral("XdgOpenUrlOpener (Linux)")), qPrintable(lines[0]));
        QVERIFY2(lines[0].contains(failureText), qPrintable(lines[0]));
        QVERIFY2(
            lines[0].contains(QStringLiteral("may not work as expected")), qPrintable(lines[0]));

        // The window converts what is typed into it.
        QVERIFY(app.clickAt(QPoint(app.size().width() / 4, 200)));
        QVERIFY(app.type(QStringLiteral("privet")));
        QVERIFY(copyTheCyrillicPane(app));
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QStringLiteral("привет"), 20'000);

        // The footer link asks the opener that is left, the default one, which opens
        // nothing: one line about that address, and the window goes on.
        const QString address = zorvala::authorSiteAddress.toString();
        QVERIFY(app.clickAt(QPoint(app.size().width() - 15, app.size().height() - 10)));
        QTRY_COMPARE_WITH_TIMEOUT(app.diagnosticsWith(address).size(), 1, 20'000);
        QVERIFY2(app.diagnosticsWith(address)[0].contains(QStringLiteral("failed")),
            qPrintable(app.diagnosticsWith(address)[0]));
        QVERIFY(app.isRunning());
        QVERIFY(app.clickAt(QPoint(app.size().width() / 4, 200)));
        QVERIFY(app.keys("ctrl+End"));
        QVERIFY(app.type(QStringLiteral(" mir")));
        QVERIFY(copyTheCyrillicPane(app));
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QStringLiteral("привет мир"), 20'000);
        QCOMPARE(app.diagnosticsWith(installFailure).size(), 1);
    }

    // Without a display to open the window on, the program says so in one line and ends
    // with status 1, instead of aborting with a core file and advice to reinstall.
    void withoutADisplayOneLineAndExitStatusOne()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name :
            {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(QLatin1String(name));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(shippedProgram, {});
        QVERIFY(program.waitForFinished(60'000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QStringList lines = QString::fromLocal8Bit(program.readAllStandardError())
                                      .split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral("no display")), qPrintable(lines[0]));
    }

    // The program that ships has no such seam: the variable changes nothing, and the
    // program does not even hold its name.
    void theShippedProgramIgnoresTheSeam()
    {
        QFile shipped(shippedProgram);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QVERIFY(!shipped.readAll().contains(failureVariable.toLatin1()));
        QFile seamed(seamedProgram);
        QVERIFY(seamed.open(QIODevice::ReadOnly));
        QVERIFY(seamed.readAll().contains(failureVariable.toLatin1()));

        RunningApp app(shippedProgram, failureText);
        QVERIFY(app.process().waitForStarted(30'000));
        QVERIFY(app.findWindow());
        QVERIFY(app.clickAt(QPoint(app.size().width() / 4, 200)));
        QVERIFY(app.type(QStringLiteral("da")));
        QVERIFY(copyTheCyrillicPane(app));
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QStringLiteral("да"), 20'000);
        app.process().terminate();
        QVERIFY(app.process().waitForFinished(30'000));
        QCOMPARE(app.diagnosticsWith(QStringLiteral("could not be installed")), QStringList());
    }

    // A diagnostic output whose reader has gone (a launcher's log, `| head`): the toolkit's
    // warning at start (XDG_RUNTIME_DIR unset) and the line of a footer link that cannot
    // open (no xdg-open on PATH) go nowhere, and the window goes on with what was typed.
    void aDiagnosticOutputNobodyReadsEndsNothing()
    {
        int pipeEnds[2];
        QVERIFY(pipe2(pipeEnds, O_CLOEXEC) == 0);
        close(pipeEnds[0]);
        const int writeEnd = pipeEnds[1];
        QTemporaryDir emptyPath;
        QVERIFY(emptyPath.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("PATH"), emptyPath.path());
        RunningApp app(shippedProgram, {}, environment, [writeEnd] { dup2(writeEnd, 2); });
        close(writeEnd);
        QVERIFY(app.process().waitForStarted(30'000));
        QVERIFY2(app.findWindow(), qPrintable(app.howItEnded()));
        QVERIFY(typesAndConverts(app, QStringLiteral("privet"), QStringLiteral("привет")));

        QVERIFY(app.clickAt(QPoint(app.size().width() - 15, app.size().height() - 10)));
        QVERIFY(typesAndConverts(app, QStringLiteral(" mir"), QStringLiteral("привет мир")));
        QVERIFY2(app.isRunning(), qPrintable(app.howItEnded()));
    }

    // The window writes no file: neither the toolkit nor the GL driver keeps a cache of
    // compiled shaders in the home folder.
    void theWindowWritesNoFile()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        RunningApp app(shippedProgram, {}, withHomeIn(home.path()));
        QVERIFY(app.process().waitForStarted(30'000));
        QVERIFY2(app.findWindow(), qPrintable(app.howItEnded()));
        QVERIFY(typesAndConverts(app, QStringLiteral("da"), QStringLiteral("да")));
        app.process().terminate();
        QVERIFY(app.process().waitForFinished(30'000));
        QCOMPARE(everythingIn(home.path()), QStringList());
    }

    // A home, with its cache, on a full filesystem (a small tmpfs, filled, in a mount
    // namespace of the test's own): the window runs as if there were no disk.
    void aFullHomeFilesystemChangesNothing()
    {
        QProcess probe;
        probe.start(QStringLiteral("unshare"),
            {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                QStringLiteral("true")});
        if (!probe.waitForFinished(30'000) || probe.exitStatus() != QProcess::NormalExit
            || probe.exitCode() != 0)
            QSKIP("no user and mount namespaces here to mount a full filesystem in");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString mountAndFill = QStringLiteral(
            "mount -t tmpfs -o size=4m tmpfs \"$1\" && mkdir \"$1/.cache\" || exit 99; "
            "dd if=/dev/zero of=\"$1/filler\" bs=64k 2>/dev/null; exec \"$2\"");
        RunningApp app(QStringLiteral("unshare"),
            {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                QStringLiteral("sh"), QStringLiteral("-c"), mountAndFill, QStringLiteral("sh"),
                home.path(), shippedProgram},
            withHomeIn(home.path()));
        QVERIFY(app.process().waitForStarted(30'000));
        QVERIFY2(app.findWindow(), qPrintable(app.howItEnded()));
        QVERIFY(typesAndConverts(app, QStringLiteral("privet"), QStringLiteral("привет")));
        QVERIFY(typesAndConverts(app, QStringLiteral(" mir"), QStringLiteral("привет мир")));
        QVERIFY2(app.isRunning(), qPrintable(app.howItEnded()));
    }

    // Under a limit on the address space (ulimit -v) the window starts, draws and converts.
    void underAnAddressSpaceLimit_data()
    {
        QTest::addColumn<rlim_t>("limit");
        QTest::newRow("1 GiB") << rlim_t(1) * 1024 * 1024 * 1024;
        QTest::newRow("1.25 GiB") << rlim_t(5) * 256 * 1024 * 1024;
        QTest::newRow("1.5 GiB") << rlim_t(3) * 512 * 1024 * 1024;
    }
    void underAnAddressSpaceLimit()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer's shadow memory needs an address space without a limit");
#endif
        QFETCH(rlim_t, limit);
        RunningApp app(shippedProgram, {}, QProcessEnvironment::systemEnvironment(), [limit] {
            const rlimit addressSpace{limit, limit};
            setrlimit(RLIMIT_AS, &addressSpace);
        });
        QVERIFY(app.process().waitForStarted(30'000));
        QVERIFY2(app.findWindow(), qPrintable(app.howItEnded()));
        QVERIFY(typesAndConverts(app, QStringLiteral("privet"), QStringLiteral("привет")));
        QVERIFY2(app.isRunning(), qPrintable(app.howItEnded()));
    }

    // Where no OpenGL context can be made (here: the X11 platform without GLX or EGL), one
    // line says so and the toolkit's software renderer draws a window that works.
    void withoutOpenGLOneLineAndAWindowDrawnInSoftware()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        RunningApp app(shippedProgram, {}, environment);
        QVERIFY(app.process().waitForStarted(30'000));
        QVERIFY2(app.findWindow(), qPrintable(app.howItEnded()));
        QVERIFY(typesAndConverts(app, QStringLiteral("privet"), QStringLiteral("привет")));
        QVERIFY2(app.isRunning(), qPrintable(app.howItEnded()));
        const QStringList lines = app.diagnostics().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral("OpenGL"))
                && lines[0].contains(QStringLiteral("software")),
            qPrintable(lines[0]));
    }

    // The X server going away while the window draws: the connection's message, then the end
    // with status 1, never a crash, nor the destruction of the toolkit under its threads (a
    // race, so a few rounds).
    void theXServerGoingAwayEndsWithItsMessage_data()
    {
        QTest::addColumn<int>("round");
        for (int round = 1; round <= 6; ++round)
            QTest::addRow("round %d", round) << round;
    }
    void theXServerGoingAwayEndsWithItsMessage()
    {
        OwnXServer server;
        QVERIFY(!server.display().isEmpty());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), server.display());
        environment.remove(QStringLiteral("XAUTHORITY"));
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        RunningApp app(shippedProgram, {}, environment);
        QVERIFY(app.process().waitForStarted(30'000));
        QVERIFY2(app.findWindow(), qPrintable(app.howItEnded()));
        QVERIFY(app.clickAt(QPoint(app.size().width() / 4, 200)));
        QVERIFY(app.type(QStringLiteral("privet")));

        QProcess typing;
        typing.setProcessEnvironment(environment);
        typing.start(QStringLiteral("xdotool"),
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"),
                QStringLiteral("kak dela segodnya")});
        QVERIFY(typing.waitForStarted(30'000));
        server.goAway();
        QVERIFY(app.process().waitForFinished(60'000));
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 1);
        // The toolkit's message, or Xlib's (two lines) when the GL driver met the break first.
        const QRegularExpression connectionMessage(QStringLiteral(
            "X11 connection broke|^XIO: |^\\s+after \\d+ requests|X connection to .* broken"));
        const QStringList lines = app.diagnostics().split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines)
            QVERIFY2(connectionMessage.match(line).hasMatch(), qPrintable(app.diagnostics()));
        typing.waitForFinished(30'000);
    }
};

ZORVALA_TEST(StartupTest);

#include "startup_test.moc"
