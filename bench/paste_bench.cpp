// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One large paste into the left pane, in the app and in a bare window of two Material
// TextAreas (only the left one filled, as a window without the conversion would be): the peak
// resident memory, the time the window is busy with the paste, the processor it uses while
// idle afterwards, and the resident memory before the paste and after the text is erased.
//
// usage: paste_bench [--text FILE] [--mib N] [--lines] [--only app|bare] [--repetitions N]
//        (run it on an X server: ./dev bench starts it under xvfb-run)
//
// The pasted text is FILE (the benchmark prose) repeated to N MiB (default: FILE once), its
// line breaks turned into spaces (one paragraph) unless --lines. Each measurement runs in a
// fresh process of its own, so that one peak does not hide the next.
#include <QClipboard>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "application.h"
#include "barewindow.h"
#include "windowfixture.h"

using zorvala::testing::AppWindow;

namespace {

constexpr int windowWidth = 1600;
constexpr int windowHeight = 1000;
constexpr int idleSeconds = 10;
// The window has settled once it uses under this share of a core over settleWindowMs.
constexpr double settledLoad = 0.75;
constexpr int settleWindowMs = 1000;
constexpr int settleSampleMs = 50;
// How long after an erasure its memory is read: the window has drawn a few frames by then.
constexpr int afterEraseMs = 1000;

double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Resident memory once freed blocks have gone back to the system.
qint64 residentKiB()
{
    malloc_trim(0);
    return zorvala::testing::processMemoryKiB("VmRSS");
}

void waitForFrame(QQuickWindow *window)
{
    QSignalSpy frame(window, &QQuickWindow::frameSwapped);
    window->update();
    frame.wait(1'800'000);
}

QString benchText(const QString &path, int mebibytes, bool lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString prose = QString::fromUtf8(file.readAll());
    QString text = prose;
    if (mebibytes > 0) {
        const qsizetype units = qsizetype(mebibytes) << 20;
        text.clear();
        text.reserve(units);
        while (text.size() < units)
            text += prose.left(units - text.size());
    }
    if (!lines)
        text.replace(u'\n', u' ');
    return text;
}

struct Figures {
    double beforeMiB = 0;
    double peakMiB = 0;
    double afterEraseMiB = 0;
    double afterCyclesMiB = 0;
    double firstFrameMs = 0;
    double busyMs = 0;
    double busyCpuMs = 0;
    double idlePercent = 0;
    qsizetype pasted = 0;
};

// Waits until the window has settled, from now on; returns the wall and processor time from
// `start` to where the settled second began (now, if that is the next second).
std::pair<double, double> waitUntilSettled(const QElapsedTimer &start, double cpuStart)
{
    struct Sample {
        double wallMs;
        double cpuMs;
    };
    std::vector<Sample> samples{
        {double(start.nsecsElapsed()) / 1e6, (processorSeconds() - cpuStart) * 1000}};
    for (;;) {
        QTest::qWait(settleSampleMs);
        samples.push_back(
            {double(start.nsecsElapsed()) / 1e6, (processorSeconds() - cpuStart) * 1000});
        const Sample &now = samples.back();
        const auto from = std::find_if(samples.begin(), samples.end(),
            [&](const Sample &sample) { return now.wallMs - sample.wallMs <= settleWindowMs; });
        if (from == samples.begin() || now.wallMs - (from - 1)->wallMs < settleWindowMs)
            continue;
        const Sample &begin = *(from - 1);
        if (now.cpuMs - begin.cpuMs < settledLoad * (now.wallMs - begin.wallMs))
            return {begin.wallMs, begin.cpuMs};
    }
}

void erase(AppWindow *app, QQuickItem *left)
{
    if (app)
        app->state()->eraseText();
    else
        QMetaObject::invokeMethod(left, "clear");
    QTest::qWait(afterEraseMs);
}

// One process: show the window, paste, idle, erase (and paste and erase again for each further
// cycle); print the figures.
int runChild(const QString &way, const QString &text, int cycles)
{
    std::unique_ptr<AppWindow> app;
    std::unique_ptr<QQmlApplicationEngine> bare;
    QQuickWindow *window = nullptr;
    QQuickItem *left = nullptr;
    if (way == QLatin1String("app")) {
        app = std::make_unique<AppWindow>();
        if (!app->isReady())
            return 1;
        app->resize(windowWidth, windowHeight);
        window = app->window();
        left = app->latinArea();
    } else {
        bare = std::make_unique<QQmlApplicationEngine>();
        bare->loadData(zorvala::bench::bareWindowQml);
        window = bare->rootObjects().isEmpty()
            ? nullptr
            : qobject_cast<QQuickWindow *>(bare->rootObjects().constFirst());
        if (!window)
            return 1;
        window->resize(windowWidth, windowHeight);
        window->requestActivate();
        if (!QTest::qWaitForWindowExposed(window) || !QTest::qWaitForWindowActive(window))
            return 1;
        left = zorvala::testing::findItem(window->contentItem(), QStringLiteral("area0"));
        if (!left)
            return 1;
    }
    left->forceActiveFocus();
    waitForFrame(window);
    QGuiApplication::clipboard()->setText(text);
    Figures figures;
    figures.beforeMiB = double(residentKiB()) / 1024;

    QElapsedTimer clock;
    clock.start();
    const double cpuStart = processorSeconds();
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    waitForFrame(window);
    figures.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    std::tie(figures.busyMs, figures.busyCpuMs) = waitUntilSettled(clock, cpuStart);
    figures.pasted = left->property("length").toInt();

    const double idleStart = processorSeconds();
    QTest::qWait(idleSeconds * 1000);
    figures.idlePercent = (processorSeconds() - idleStart) * 100 / idleSeconds;
    figures.peakMiB = double(zorvala::testing::processMemoryKiB("VmHWM")) / 1024;

    erase(app.get(), left);
    figures.afterEraseMiB = double(residentKiB()) / 1024;
    for (int cycle = 1; cycle < cycles; ++cycle) {
        QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        waitForFrame(window);
        waitUntilSettled(clock, cpuStart);
        erase(app.get(), left);
    }
    figures.afterCyclesMiB = double(residentKiB()) / 1024;

    std::printf("FIGURES %.1f %.1f %.1f %.1f %.0f %.0f %.0f %.1f %lld\n", figures.beforeMiB,
        figures.peakMiB, figures.afterEraseMiB, figures.afterCyclesMiB, figures.firstFrameMs,
        figures.busyMs, figures.busyCpuMs, figures.idlePercent,
        static_cast<long long>(figures.pasted));
    return 0;
}

std::optional<Figures> runWay(const QString &way, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        QStringList{QStringLiteral("--child"), way} + arguments);
    if (!child.waitForFinished(3'600'000) || child.exitCode() != 0)
        return std::nullopt;
    const QRegularExpressionMatch match = QRegularExpression(
        QStringLiteral("FIGURES (\\S+) (\\S+) (\\S+) (\\S+) (\\S+) (\\S+) (\\S+) (\\S+) (\\d+)"))
                                              .match(QString::fromLatin1(
                                                  child.readAllStandardOutput()));
    if (!match.hasMatch())
        return std::nullopt;
    Figures figures;
    figures.beforeMiB = match.captured(1).toDouble();
    figures.peakMiB = match.captured(2).toDouble();
    figures.afterEraseMiB = match.captured(3).toDouble();
    figures.afterCyclesMiB = match.captured(4).toDouble();
    figures.firstFrameMs = match.captured(5).toDouble();
    figures.busyMs = match.captured(6).toDouble();
    figures.busyCpuMs = match.captured(7).toDouble();
    figures.idlePercent = match.captured(8).toDouble();
    figures.pasted = match.captured(9).toLongLong();
    return figures;
}

void printFigures(const char *name, const Figures &figures)
{
    std::printf("%-5s %9lld %8.1f %8.1f %8.1f %8.1f %8.0f %8.0f %8.0f %7.1f%%\n", name,
        static_cast<long long>(figures.pasted), figures.beforeMiB, figures.peakMiB,
        figures.afterEraseMiB, figures.afterCyclesMiB, figures.firstFrameMs, figures.busyMs,
        figures.busyCpuMs, figures.idlePercent);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    zorvala::prepareApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("One large paste: the app against a bare window of two TextAreas."));
    parser.addOptions({
        {"text", "The prose to paste.", "file", QStringLiteral(ZORVALA_BENCH_TEXT)},
        {"mib", "Repeat the prose to this many MiB (0: the prose once).", "n", "0"},
        {"lines", "Keep the line breaks (default: one paragraph)."},
        {"only", "Only this window: app or bare.", "way"},
        {"repetitions", "Processes per window; the last one's figures are printed.", "n", "1"},
        {"cycles", "Pastes and erasures in each process (memory after the last).", "n", "3"},
        {"child", "Internal: one measurement in this process.", "way"},
    });
    parser.addHelpOption();
    parser.process(application);
    const QString text
        = benchText(parser.value("text"), parser.value("mib").toInt(), parser.isSet("lines"));
    if (text.isEmpty()) {
        std::fprintf(stderr, "paste_bench: cannot read %s\n", qPrintable(parser.value("text")));
        return 1;
    }
    if (parser.isSet("child"))
        return runChild(parser.value("child"), text, std::max(1, parser.value("cycles").toInt()));

    QStringList arguments{QStringLiteral("--text"), parser.value("text"), QStringLiteral("--mib"),
        parser.value("mib"), QStringLiteral("--cycles"), parser.value("cycles")};
    if (parser.isSet("lines"))
        arguments << QStringLiteral("--lines");
    std::printf("Paste of %lld units (%s) into the left pane, window %dx%d; idle over %d s after\n",
        static_cast<long long>(text.size()),
        parser.isSet("lines") ? "with its line breaks" : "one paragraph", windowWidth, windowHeight,
        idleSeconds);
    std::printf("%-5s %9s %8s %8s %8s %8s %8s %8s %8s %8s\n", "", "pasted", "before", "peak",
        "erased", "cycles", "frame", "busy", "busy cpu", "idle");
    std::printf("%-5s %9s %8s %8s %8s %8s %8s %8s %8s %8s\n", "", "units", "MiB", "MiB", "MiB",
        qPrintable(QStringLiteral("x%1 MiB").arg(parser.value("cycles"))), "ms", "ms", "ms", "cpu");
    std::optional<Figures> appFigures, bareFigures;
    const int repetitions = std::max(1, parser.value("repetitions").toInt());
    for (int i = 0; i < repetitions; ++i) {
        for (const char *way : {"app", "bare"}) {
            if (parser.isSet("only") && parser.value("only") != QLatin1String(way))
                continue;
            const std::optional<Figures> figures = runWay(QLatin1String(way), arguments);
            if (!figures) {
                std::fprintf(stderr, "paste_bench: the %s window's run failed\n", way);
                return 1;
            }
            printFigures(way, *figures);
            (QLatin1String(way) == QLatin1String("app") ? appFigures : bareFigures) = figures;
        }
    }
    if (appFigures && bareFigures) {
        std::printf("app / bare: peak memory %.2fx, busy %.2fx (processor %.2fx; first frame "
                    "%.2fx), idle processor %.2fx (goals: at most 2x, 2x, 1x)\n",
            appFigures->peakMiB / bareFigures->peakMiB, appFigures->busyMs / bareFigures->busyMs,
            appFigures->busyCpuMs / bareFigures->busyCpuMs,
            appFigures->firstFrameMs / bareFigures->firstFrameMs,
            appFigures->idlePercent / std::max(0.1, bareFigures->idlePercent));
    }
    return 0;
}
