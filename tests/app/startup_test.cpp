// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real executable, started as a user starts it, with an opener that throws during the
// start-up registration: one diagnostic line, then a window that works (typing converts, the
// panes copy, the footer link's request fails on the opener that is left and nothing else
// happens). Driven from outside through the X server, with xdotool.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "authorsite.h"
#include "testmain.h"

namespace {

// The application's start-up with the URL openers of a test, and the program that ships.
const QString seamedProgram = QStringLiteral(ZORVALA_THROWING_OPENER_PROGRAM);
const QString shippedProgram = QStringLiteral(ZORVALA_SHIPPED_PROGRAM);
const QString failureVariable = QStringLiteral("ZORVALA_TEST_OPENER_FAILURE");
const QString failureText = QStringLiteral("the test opener could not load its platform library");

// Runs xdotool to the end; whether it succeeded, and what it printed.
bool xdotool(const QStringList &arguments, QString *output = nullptr)
{
    QProcess tool;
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
        m_process.setProcessEnvironment(environment);
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
            [this] { m_diagnostics += QString::fromLocal8Bit(m_process.readAllStandardError()); });
        m_process.start(program, {});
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
    QProcess &process() { return m_process; }

    // The lines written to the diagnostic output so far that contain `text`.
    QStringList diagnosticsWith(const QString &text) const
    {
        return m_diagnostics.split(u'\n').filter(text);
    }

    // Waits for the window to be mapped and reads its place and size.
    bool findWindow()
    {
        QString geometry;
        if (!xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                         QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                         QString::number(m_process.processId())},
                &m_window)
            || !xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                            m_window = m_window.section(u'\n', 0, 0)},
                &geometry))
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
            QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
            QStringLiteral("1")});
    }
    bool type(const QString &text)
    {
        return xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }
    bool keys(const char *chord) { return xdotool({QStringLiteral("key"), QLatin1String(chord)}); }

private:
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
};

ZORVALA_TEST(StartupTest);

#include "startup_test.moc"
