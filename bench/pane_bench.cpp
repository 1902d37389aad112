// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The panes under long texts, as a user meets them, the app beside the bare window (two
// Material TextAreas, bench/barewindow.h) in one run:
//
// - paste: a text put on the X clipboard by another program (xclip) and pasted with Ctrl+V
//   into the left pane: the time until the window answers, that is until the pasted text is
//   drawn (a frame after the paste has landed) and a key typed then is converted (the right
//   pane shows it) and drawn; the processor meanwhile; the peak resident memory. Beside it,
//   the clipboard's own transfer of the same text (`xclip -o`), timed in the same run. For the
//   20 MiB text also the resident memory before the paste and after erasing it, by the
//   drawer's erase button and by Ctrl+A, Delete. The texts: the benchmark prose repeated to
//   20 and 100 MiB (its lines kept), 1,249,000 lines of one CJK character, and the 1 MiB prose
//   as one paragraph.
// - session: in one window, keys typed into the empty left pane; the processor used idling
//   for a while with the caret blinking, empty, at 1 MiB and at 20 MiB; keys at the end of the
//   1 MiB text (a pane full of text); keys at 20 MiB with the caret at the start, the middle
//   and the end; and with 20 MiB in both panes, the time a
//   change of the window's width takes to settle.
//
// Every measurement runs in a fresh process (this program with --child), stopped after
// --timeout seconds; a window that has not finished a case by then is reported as not done and
// not asked again. The windows take turns in a shuffled order in every repetition, and the
// medians of the repetitions are compared. --before PROGRAM adds a third window: the app of
// another build of this benchmark (such as one of the branch point), run the same way.
//
// usage: pane_bench [--text FILE] [--only paste,session] [--cases LIST] [--repetitions N]
//                   [--timeout S] [--keys N] [--idle S] [--before PROGRAM]
//        (run it on an X server with xclip installed: ./dev bench starts it under xvfb-run)
#include <QAbstractTextDocumentLayout>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "application.h"
#include "barewindow.h"
#include "windowfixture.h"

using zorvala::testing::AppWindow;

namespace {

constexpr int cjkLines = 1249000;
// How long the resident memory is read after an erase: the window has drawn a few frames and
// freed what it frees by itself by then.
constexpr int afterEraseMs = 3000;
// The widths between which the window goes in the resize measurement.
constexpr int narrowWidth = 1000;
constexpr int wideWidth = 1400;
constexpr int windowHeight = 700;
// The process is sampled every sampleMs for waitUntilQuiet(), which waits for quietMs under
// quietLoad of a core.
constexpr int sampleMs = 20;
constexpr int quietMs = 500;
constexpr double quietLoad = 0.5;

QElapsedTimer &benchClock()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

double wallMs()
{
    return double(benchClock().nsecsElapsed()) / 1e6;
}

// The processor time of the whole process, every thread (the renderer's too), in ms.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double mib(qint64 kib)
{
    return double(kib) / 1024;
}

// The resident memory once the heap's free blocks have gone back to the system: what an erase
// leaves that is still in use. Read after the figure as the window leaves it.
double trimmedMib()
{
    malloc_trim(0);
    return mib(zorvala::testing::processMemoryKiB("VmRSS"));
}

// One figure, printed at once: a stopped child keeps what it had measured.
void figure(const char *name, double value)
{
    std::printf("FIG %s %.3f\n", name, value);
    std::fflush(stdout);
}

// --- The texts -------------------------------------------------------------------------------

QString readProse(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("pane_bench: cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// "proseN" (the prose repeated N times, its lines kept), "cjk" (the CJK lines), "paragraph"
// (the prose once, its line breaks turned into spaces).
QString caseText(const QString &name, const QString &prose)
{
    QString text;
    if (name == QLatin1String("cjk")) {
        text.reserve(qsizetype(cjkLines) * 2);
        for (int i = 0; i < cjkLines; ++i) {
            if (i > 0)
                text.append(QLatin1Char('\n'));
            text.append(QChar(0x4E2D));
        }
        return text;
    }
    if (name == QLatin1String("paragraph")) {
        text = prose;
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    }
    const qsizetype times = name.mid(5).toLongLong();
    text.reserve(times * prose.size());
    for (qsizetype i = 0; i < times; ++i)
        text.append(prose);
    return text;
}

struct PasteCase {
    const char *name;
    const char *what;
    bool bare; // whether the bare window is given it (it does not finish the others)
    bool memory; // whether the erasures follow
};
constexpr PasteCase pasteCases[] = {
    {"prose20", "20 MiB of prose lines", true, true},
    {"prose100", "100 MiB of prose lines", false, false},
    {"cjk", "1,249,000 CJK lines", false, false},
    {"paragraph", "1 MiB paragraph", true, false},
};

// --- One window under measurement ------------------------------------------------------------

// The app's window, loaded as the executable loads it, or the bare window; the left and the
// right pane of either.
class Panes {
public:
    bool open(bool app)
    {
        if (app) {
            m_app = std::make_unique<AppWindow>();
            if (!m_app->isReady())
                return false;
            m_window = m_app->window();
            m_left = m_app->latinArea();
            m_right = m_app->cyrillicArea();
        } else {
            m_bare = std::make_unique<QQmlApplicationEngine>();
            m_bare->loadData(zorvala::bench::bareWindowQml);
            m_window = m_bare->rootObjects().isEmpty()
                ? nullptr
                : qobject_cast<QQuickWindow *>(m_bare->rootObjects().constFirst());
            if (!m_window)
                return false;
            m_window->requestActivate();
            if (!QTest::qWaitForWindowExposed(m_window) || !QTest::qWaitForWindowActive(m_window))
                return false;
            m_left = zorvala::testing::findItem(m_window->contentItem(), QStringLiteral("area0"));
            m_right = zorvala::testing::findItem(m_window->contentItem(), QStringLiteral("area1"));
        }
        if (!m_left || !m_right)
            return false;
        QObject::connect(
            m_window, &QQuickWindow::afterSynchronizing, m_window,
            [this] {
                if (m_armed.load())
                    m_synchronised.store(true);
            },
            Qt::DirectConnection);
        QObject::connect(
            m_window, &QQuickWindow::frameSwapped, m_window,
            [this] {
                m_lastSwapMs.store(wallMs());
                if (!m_synchronised.load() || m_swappedMs.load() >= 0)
                    return;
                m_swappedCpuMs.store(cpuMs());
                m_swappedMs.store(wallMs());
            },
            Qt::DirectConnection);
        focusLeft();
        return true;
    }

    bool isApp() const { return m_app != nullptr; }
    AppWindow *app() const { return m_app.get(); }
    QQuickWindow *window() const { return m_window; }

    qsizetype leftLength() const
    {
        return m_app ? m_app->state()->latinText()->text().size()
                     : m_left->property("length").toLongLong();
    }
    // What the right pane holds: the conversion in the app, nothing that follows the left
    // pane in the bare window.
    const QString *rightText() const
    {
        return m_app ? &m_app->state()->cyrillicText()->text() : nullptr;
    }
    // The notice that refuses a paste, if one shows.
    bool pasteRefused() const
    {
        return m_app && m_app->state()->notices()->isShown()
            && m_app->state()->notices()->text().contains(QLatin1String("demasiado"));
    }

    // The app's left text (the conversion follows it); in the bare window, the text of both.
    void setTexts(const QString &text)
    {
        if (m_app) {
            m_app->state()->latinText()->setText(text);
        } else {
            m_left->setProperty("text", text);
            m_right->setProperty("text", text);
        }
    }
    void setCaret(qsizetype position)
    {
        if (m_app) {
            const int at = int(position);
            m_app->state()->latinText()->setSelection({at, at}, {});
        } else {
            m_left->setProperty("cursorPosition", int(position));
        }
    }
    void focusLeft()
    {
        m_left->forceActiveFocus();
        zorvala::testing::settle(m_window);
    }
    // The keyboard nowhere, so that no caret blinks.
    void focusNowhere() { zorvala::testing::takeKeyboardOut(m_window); }

    // The toolkit's text field lays out a long text in steps, on a timer, after a change;
    // this makes it finish now. A pane that is no such field has nothing to finish.
    void finishLayout() const
    {
        for (QQuickItem *pane : {m_left, m_right}) {
            const auto *document = pane->property("textDocument").value<QQuickTextDocument *>();
            if (document && document->textDocument()) {
                QTextDocument *text = document->textDocument();
                text->documentLayout()->blockBoundingRect(text->lastBlock());
            }
        }
    }

    // Waits for the first frame whose scene was taken from the items from now on and that has
    // been swapped; the wall clock and the processor time at its swap, or nothing within
    // `timeoutMs`.
    std::optional<std::pair<double, double>> nextFrame(int timeoutMs = 60000)
    {
        m_synchronised.store(false);
        m_swappedMs.store(-1);
        m_armed.store(true);
        m_window->update();
        const bool swapped = QTest::qWaitFor([this] { return m_swappedMs.load() >= 0; }, timeoutMs);
        m_armed.store(false);
        if (!swapped)
            return std::nullopt;
        return std::pair{m_swappedMs.load(), m_swappedCpuMs.load()};
    }
    double lastSwapMs() const { return m_lastSwapMs.load(); }

    // Lets the window finish what a change started: layout, scrolling, the frames after.
    void settleFully()
    {
        finishLayout();
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            zorvala::testing::settle(m_window);
        }
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_window, key, modifiers);
    }

private:
    std::unique_ptr<AppWindow> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_bare;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_left = nullptr;
    QQuickItem *m_right = nullptr;
    std::atomic<bool> m_armed = false;
    std::atomic<bool> m_synchronised = false;
    std::atomic<double> m_swappedMs = -1;
    std::atomic<double> m_swappedCpuMs = 0;
    std::atomic<double> m_lastSwapMs = 0;
};

// Waits until the process has been quiet for quietMs, at most `timeoutMs`: busy is the end of
// every sample after which the process has used over quietLoad of a core in the last
// `spanMs` (a span longer than a sample lets a caret's blink pass as quiet). Returns the wall
// clock at the last busy end (or at the start, if none was busy), or nothing if it never got
// quiet.
std::optional<double> waitUntilQuiet(int timeoutMs, int spanMs = 100)
{
    struct Sample {
        double wall;
        double cpu;
    };
    const double start = wallMs();
    double lastBusy = start;
    std::vector<Sample> samples{{start, cpuMs()}};
    while (wallMs() - lastBusy < quietMs) {
        if (wallMs() - start > timeoutMs)
            return std::nullopt;
        QTest::qWait(sampleMs);
        const Sample now{wallMs(), cpuMs()};
        samples.push_back(now);
        // The latest sample that began at least spanMs ago, or the first.
        auto from = samples.end() - 2;
        while (from != samples.begin() && now.wall - from->wall < spanMs)
            --from;
        if (now.cpu - from->cpu > quietLoad * (now.wall - from->wall))
            lastBusy = now.wall;
    }
    return lastBusy;
}

double idlePercent(int seconds)
{
    const double cpu = cpuMs();
    const double wall = wallMs();
    QTest::qWait(seconds * 1000);
    return (cpuMs() - cpu) * 100 / (wallMs() - wall);
}

// What the user types in every measurement: lower-case prose with two-letter sequences.
constexpr char typedKeys[] = "privet, kak dela? ochen' horosho, shhuka ";

// Types `count` keys, each timed from sending it until the first frame synchronised after it
// has been handled is swapped, with the processor time meanwhile; prints "KEY place ms cpu".
bool timeKeys(Panes &panes, const char *place, int count)
{
    static int typed = 0;
    for (int i = 0; i < count; ++i) {
        const char key = typedKeys[typed++ % (sizeof typedKeys - 1)];
        const double sentCpu = cpuMs();
        const double sent = wallMs();
        QTest::keyClick(panes.window(), key);
        panes.finishLayout();
        const std::optional<std::pair<double, double>> frame = panes.nextFrame(10000);
        if (!frame) {
            std::fprintf(stderr, "pane_bench: no frame after a key (%s)\n", place);
            return false;
        }
        std::printf("KEY %s %.3f %.3f\n", place, frame->first - sent, frame->second - sentCpu);
        std::fflush(stdout);
        panes.settleFully();
    }
    return true;
}

// --- The children ----------------------------------------------------------------------------

struct ChildOptions {
    QString prosePath;
    int keys = 30;
    int idleSeconds = 10;
    int timeoutMs = 60000;
    int maxMib = 20;
    qsizetype expected = 0;
    bool memory = false;
};

// Pastes what the clipboard's owner holds (`expected` units) into the left pane and types a
// key after it; with `memory`, erases it by the drawer's button (the app), pastes it again and
// erases it by Ctrl+A, Delete, reading the resident memory each time.
int childPaste(bool app, const ChildOptions &options)
{
    Panes panes;
    if (!panes.open(app))
        return 1;
    QTest::qWait(1000);
    figure("before_mib", mib(zorvala::testing::processMemoryKiB("VmRSS")));

    const double start = wallMs();
    const double startCpu = cpuMs();
    const auto paste = [&] {
        panes.key(Qt::Key_V, Qt::ControlModifier);
        return QTest::qWaitFor(
            [&] { return panes.leftLength() >= options.expected || panes.pasteRefused(); },
            options.timeoutMs);
    };
    if (!paste()) {
        std::fprintf(stderr, "pane_bench: the paste did not land\n");
        return 1;
    }
    if (panes.pasteRefused()) {
        figure("refused_ms", wallMs() - start);
        figure("peak_mib", mib(zorvala::testing::processMemoryKiB("VmHWM")));
        return 0;
    }
    figure("landed_ms", wallMs() - start);
    if (!panes.nextFrame())
        return 1;
    figure("drawn_ms", wallMs() - start);

    const qsizetype typed = options.expected + 1;
    panes.key(Qt::Key_A);
    // The right pane of the app shows the key's conversion, an а at the end.
    const bool answered = QTest::qWaitFor(
        [&] {
            const QString *right = panes.rightText();
            return panes.leftLength() == typed && (!right || right->endsWith(QChar(0x0430)));
        },
        options.timeoutMs);
    if (!answered) {
        std::fprintf(stderr, "pane_bench: the key after the paste did not arrive\n");
        return 1;
    }
    panes.finishLayout();
    const std::optional<std::pair<double, double>> frame = panes.nextFrame();
    if (!frame)
        return 1;
    figure("answer_ms", frame->first - start);
    figure("answer_cpu_ms", frame->second - startCpu);
    figure("peak_mib", mib(zorvala::testing::processMemoryKiB("VmHWM")));
    if (!options.memory)
        return 0;

    const std::optional<double> quiet = waitUntilQuiet(options.timeoutMs);
    if (!quiet)
        return 1;
    figure("quiet_ms", *quiet - start);
    figure("pasted_mib", mib(zorvala::testing::processMemoryKiB("VmRSS")));
    figure("idle_pasted_pct", idlePercent(options.idleSeconds));
    if (AppWindow *window = panes.app()) {
        window->click(window->item("menuButton"));
        if (!AppWindow::waitForPopup(window->drawer(), true))
            return 1;
        window->click(window->item("eraseButton"));
        if (!AppWindow::waitForPopup(window->drawer(), false) || panes.leftLength() != 0)
            return 1;
        QTest::qWait(afterEraseMs);
        figure("erased_drawer_mib", mib(zorvala::testing::processMemoryKiB("VmRSS")));
        figure("erased_drawer_trimmed_mib", trimmedMib());
        panes.focusLeft();
        if (!paste() || panes.pasteRefused())
            return 1;
        if (!waitUntilQuiet(options.timeoutMs))
            return 1;
    }
    panes.key(Qt::Key_A, Qt::ControlModifier);
    panes.key(Qt::Key_Delete);
    if (panes.leftLength() != 0)
        return 1;
    QTest::qWait(afterEraseMs);
    figure("erased_keys_mib", mib(zorvala::testing::processMemoryKiB("VmRSS")));
    figure("erased_keys_trimmed_mib", trimmedMib());
    figure("peak_all_mib", mib(zorvala::testing::processMemoryKiB("VmHWM")));
    return 0;
}

// Keys in the empty pane, idling at three sizes, keys in a full pane at 1 MiB and at 20 MiB at
// three caret places, and changes of the width with 20 MiB in both panes.
int childSession(bool app, const ChildOptions &options)
{
    Panes panes;
    if (!panes.open(app))
        return 1;
    QTest::qWait(500);
    if (!timeKeys(panes, "empty", options.keys))
        return 1;
    panes.key(Qt::Key_A, Qt::ControlModifier);
    panes.key(Qt::Key_Delete);
    panes.settleFully();
    if (!waitUntilQuiet(options.timeoutMs))
        return 1;
    figure("idle_empty_pct", idlePercent(options.idleSeconds));

    const QString prose = readProse(options.prosePath);
    for (const int size : {1, 20}) {
        if (size > options.maxMib)
            break;
        const QString text = caseText(QStringLiteral("prose%1").arg(size), prose);
        const double start = wallMs();
        panes.setTexts(text);
        panes.setCaret(text.size());
        panes.settleFully();
        figure(size == 1 ? "set_1mib_ms" : "set_20mib_ms", wallMs() - start);
        if (!waitUntilQuiet(options.timeoutMs))
            return 1;
        figure(size == 1 ? "idle_1mib_pct" : "idle_20mib_pct", idlePercent(options.idleSeconds));
        if (size != 20) {
            // Keys at the end of a text that fills the pane, as the 20 MiB one does: what a
            // full pane costs to draw, against which the longer text's keys show what its
            // length costs.
            if (!timeKeys(panes, "full", options.keys))
                return 1;
            continue;
        }

        struct Place {
            const char *name;
            qsizetype position;
        };
        const Place places[] = {{"start", 0}, {"middle", text.size() / 2}, {"end", -1}};
        for (const Place &place : places) {
            panes.setCaret(place.position < 0 ? panes.leftLength() : place.position);
            panes.settleFully();
            if (!waitUntilQuiet(options.timeoutMs))
                return 1;
            if (!timeKeys(panes, place.name, options.keys))
                return 1;
        }

        // With the keyboard out of the panes, each change of the width is timed until the
        // process is quiet again (the end of its last busy span: a frame that only moves a
        // caret passes as quiet).
        panes.focusNowhere();
        if (!waitUntilQuiet(options.timeoutMs))
            return 1;
        for (int i = 0; i < 4; ++i) {
            const int width = i % 2 ? narrowWidth : wideWidth;
            const double begin = wallMs();
            const double swapsBefore = panes.lastSwapMs();
            panes.window()->resize(width, windowHeight);
            const std::optional<double> quiet = waitUntilQuiet(options.timeoutMs);
            if (!quiet || panes.lastSwapMs() == swapsBefore) {
                std::fprintf(stderr, "pane_bench: the resize did not settle\n");
                return 1;
            }
            const double settled = *quiet;
            std::printf("RESIZE %.3f\n", settled - begin);
            std::fflush(stdout);
        }
    }
    return 0;
}

// --- The parent ------------------------------------------------------------------------------

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// What one child printed, and whether it finished.
struct ChildRun {
    QMap<QString, double> figures;
    QMap<QString, std::vector<double>> keyMs, keyCpuMs;
    std::vector<double> resizeMs;
    bool finished = false;
    bool timedOut = false;
    double killedPeakMib = 0;
};

ChildRun runChild(const QString &program, const QStringList &arguments, int timeoutS)
{
    ChildRun run;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    if (!child.waitForStarted())
        return run;
    if (!child.waitForFinished(timeoutS * 1000)) {
        run.timedOut = true;
        QFile status(QStringLiteral("/proc/%1/status").arg(child.processId()));
        if (status.open(QIODevice::ReadOnly)) {
            const QRegularExpressionMatch match
                = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB"))
                      .match(QString::fromLatin1(status.readAll()));
            if (match.hasMatch())
                run.killedPeakMib = mib(match.captured(1).toLongLong());
        }
        child.kill();
        child.waitForFinished();
    } else {
        run.finished = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }
    const QStringList lines
        = QString::fromLatin1(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList parts = line.split(u' ');
        if (parts.size() == 3 && parts[0] == QLatin1String("FIG")) {
            run.figures[parts[1]] = parts[2].toDouble();
        } else if (parts.size() == 4 && parts[0] == QLatin1String("KEY")) {
            run.keyMs[parts[1]].push_back(parts[2].toDouble());
            run.keyCpuMs[parts[1]].push_back(parts[3].toDouble());
        } else if (parts.size() == 2 && parts[0] == QLatin1String("RESIZE")) {
            run.resizeMs.push_back(parts[1].toDouble());
        }
    }
    return run;
}

// A window the parent measures: which program runs its children, and as what.
struct Way {
    QString name;
    QString program;
    QString window; // "app" or "bare"
};

// The medians over the repetitions of each figure of one window, with what did not finish.
struct Tally {
    QMap<QString, std::vector<double>> figures;
    QMap<QString, std::vector<double>> keyMs, keyCpuMs;
    std::vector<double> resizeMs;
    QStringList problems;
    bool stopped = false; // not asked again after a timeout or a failure

    void add(const ChildRun &run)
    {
        for (auto it = run.figures.begin(); it != run.figures.end(); ++it)
            figures[it.key()].push_back(it.value());
        for (auto it = run.keyMs.begin(); it != run.keyMs.end(); ++it)
            keyMs[it.key()].push_back(median(it.value()));
        for (auto it = run.keyCpuMs.begin(); it != run.keyCpuMs.end(); ++it)
            keyCpuMs[it.key()].push_back(median(it.value()));
        if (!run.resizeMs.empty())
            resizeMs.push_back(median(run.resizeMs));
    }
    std::optional<double> get(const char *name) const
    {
        const auto it = figures.find(QLatin1String(name));
        if (it == figures.end() || it->empty())
            return std::nullopt;
        return median(*it);
    }
};

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

QString cell(std::optional<double> value, const char *format = "%.0f")
{
    return value ? QString::asprintf(format, *value) : QStringLiteral("-");
}

QString ratioCell(std::optional<double> value, std::optional<double> base)
{
    if (!value || !base || *base <= 0)
        return QStringLiteral("-");
    return QString::asprintf("%.2fx", *value / *base);
}

// The X clipboard held by xclip, serving a file, for one paste case.
class ClipboardOwner {
public:
    bool start(const QString &path)
    {
        m_owner.setStandardOutputFile(QProcess::nullDevice());
        m_owner.setStandardErrorFile(QProcess::nullDevice());
        m_owner.start(QStringLiteral("xclip"),
            {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                QStringLiteral("-i"), path});
        if (!m_owner.waitForStarted())
            return false;
        // xclip owns the selection once it answers a request for its formats.
        return QTest::qWaitFor(
            [] {
                QProcess probe;
                probe.start(QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                        QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("TARGETS")});
                return probe.waitForFinished(2000) && probe.exitCode() == 0
                    && probe.readAllStandardOutput().contains("UTF8_STRING");
            },
            10000);
    }
    ~ClipboardOwner()
    {
        if (m_owner.state() != QProcess::NotRunning) {
            m_owner.kill();
            m_owner.waitForFinished();
        }
    }

    // The clipboard's own transfer of the text to another program: `xclip -o`, its output
    // thrown away, in ms.
    static std::optional<double> transferMs()
    {
        QProcess reader;
        reader.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        reader.start(QStringLiteral("xclip"),
            {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
        if (!reader.waitForFinished(120000) || reader.exitCode() != 0)
            return std::nullopt;
        return double(timer.nsecsElapsed()) / 1e6;
    }

private:
    QProcess m_owner;
};

struct ParentOptions {
    QString prosePath;
    QStringList parts;
    QStringList cases;
    int repetitions = 3;
    int timeoutS = 60;
    QStringList childArguments;
};

QStringList childArguments(const Way &way, const QString &what, const ParentOptions &options)
{
    return QStringList{QStringLiteral("--child"), way.window, QStringLiteral("--what"), what}
    + options.childArguments;
}

void runPastes(const std::vector<Way> &ways, const ParentOptions &options)
{
    const QString prose = readProse(options.prosePath);
    QTemporaryDir scratch;
    for (const PasteCase &pasteCase : pasteCases) {
        if (!options.cases.isEmpty() && !options.cases.contains(QLatin1String(pasteCase.name)))
            continue;
        const QString text = caseText(QLatin1String(pasteCase.name), prose);
        const QString path = scratch.filePath(QLatin1String(pasteCase.name));
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
                qFatal("pane_bench: cannot write %s", qPrintable(path));
        }
        ClipboardOwner owner;
        if (!owner.start(path)) {
            std::printf("\n%s: xclip did not take the clipboard\n", pasteCase.what);
            continue;
        }
        std::fprintf(stderr, "  paste, %s ...\n", pasteCase.what);
        std::vector<Tally> tallies(ways.size());
        std::vector<double> transfers;
        QStringList arguments{QStringLiteral("--expected"), QString::number(text.size())};
        if (pasteCase.memory)
            arguments << QStringLiteral("--memory");
        for (int repetition = 0; repetition < options.repetitions; ++repetition) {
            if (const std::optional<double> ms = ClipboardOwner::transferMs())
                transfers.push_back(*ms);
            std::vector<std::size_t> order(ways.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
            for (const std::size_t i : order) {
                Tally &tally = tallies[i];
                if (tally.stopped || (ways[i].window == QLatin1String("bare") && !pasteCase.bare))
                    continue;
                // A paste that is erased, pasted again and erased again takes more than one.
                // The bare window never gets that far.
                const bool again = pasteCase.memory && ways[i].window == QLatin1String("app");
                const int timeoutS = again ? options.timeoutS * 3 : options.timeoutS;
                const ChildRun run = runChild(ways[i].program,
                    childArguments(ways[i], QStringLiteral("paste"), options) + arguments,
                    timeoutS);
                tally.add(run);
                if (run.timedOut) {
                    tally.problems << QStringLiteral("not done in %1 s (peak %2 MiB by then)")
                                          .arg(timeoutS)
                                          .arg(run.killedPeakMib, 0, 'f', 0);
                    tally.stopped = true;
                } else if (!run.finished) {
                    tally.problems << QStringLiteral("failed");
                    tally.stopped = true;
                }
            }
        }

        const std::optional<double> transfer
            = transfers.empty() ? std::nullopt : std::optional(median(transfers));
        std::printf("\nPaste of %s (%lld units) through the X clipboard, medians of %d; the "
                    "clipboard's own transfer (xclip -o) %s ms\n",
            pasteCase.what, static_cast<long long>(text.size()), options.repetitions,
            qPrintable(cell(transfer)));
        std::printf("%-7s %10s %9s %9s %9s %9s %9s %10s  %s\n", "window", "answer ms", "- xclip",
            "landed ms", "drawn ms", "cpu ms", "peak MiB", "refused ms", "");
        for (std::size_t i = 0; i < ways.size(); ++i) {
            const Tally &tally = tallies[i];
            if (tally.figures.isEmpty() && tally.problems.isEmpty())
                continue;
            const std::optional<double> answer = tally.get("answer_ms");
            std::printf("%-7s %10s %9s %9s %9s %9s %9s %10s  %s\n", qPrintable(ways[i].name),
                qPrintable(cell(answer)),
                qPrintable(answer && transfer ? cell(*answer - *transfer) : QStringLiteral("-")),
                qPrintable(cell(tally.get("landed_ms"))), qPrintable(cell(tally.get("drawn_ms"))),
                qPrintable(cell(tally.get("answer_cpu_ms"))),
                qPrintable(cell(tally.get("peak_mib"), "%.1f")),
                qPrintable(cell(tally.get("refused_ms"))), qPrintable(tally.problems.join(u' ')));
        }
        if (pasteCase.memory) {
            std::printf("Resident memory (MiB) before the paste, once settled after it (quiet: ms "
                        "from the key), idle processor then, and %d s after erasing it by the "
                        "drawer's button and by Ctrl+A, Delete (then with the heap trimmed)\n",
                afterEraseMs / 1000);
            std::printf("%-7s %8s %8s %8s %8s %8s %8s %8s %8s %12s\n", "window", "before", "pasted",
                "quiet", "idle %", "drawer", "trimmed", "keys", "trimmed", "above before");
            for (std::size_t i = 0; i < ways.size(); ++i) {
                const Tally &tally = tallies[i];
                if (!tally.get("pasted_mib"))
                    continue;
                const std::optional<double> before = tally.get("before_mib");
                const auto above = [&](const char *name) {
                    const std::optional<double> after = tally.get(name);
                    return after && before ? cell(*after - *before) : QStringLiteral("-");
                };
                std::printf("%-7s %8s %8s %8s %8s %8s %8s %8s %8s %5s; %5s\n",
                    qPrintable(ways[i].name), qPrintable(cell(before, "%.1f")),
                    qPrintable(cell(tally.get("pasted_mib"), "%.1f")),
                    qPrintable(cell(tally.get("quiet_ms"))),
                    qPrintable(cell(tally.get("idle_pasted_pct"), "%.2f")),
                    qPrintable(cell(tally.get("erased_drawer_mib"), "%.1f")),
                    qPrintable(cell(tally.get("erased_drawer_trimmed_mib"), "%.1f")),
                    qPrintable(cell(tally.get("erased_keys_mib"), "%.1f")),
                    qPrintable(cell(tally.get("erased_keys_trimmed_mib"), "%.1f")),
                    qPrintable(above("erased_drawer_mib")), qPrintable(above("erased_keys_mib")));
            }
        }
        std::fflush(stdout);
    }
}

void runSessions(const std::vector<Way> &ways, const ParentOptions &options)
{
    std::vector<Tally> tallies(ways.size());
    std::fprintf(stderr, "  session ...\n");
    for (int repetition = 0; repetition < options.repetitions; ++repetition) {
        std::vector<std::size_t> order(ways.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
        for (const std::size_t i : order) {
            Tally &tally = tallies[i];
            // The bare window takes no 20 MiB here: with that in both of its areas it lays the
            // documents out whole again and again, for minutes, and is never quiet. Its idle
            // figure at 20 MiB comes from the paste of 20 MiB instead.
            QStringList arguments;
            if (ways[i].window == QLatin1String("bare") || tally.stopped)
                arguments << QStringLiteral("--max-mib") << QStringLiteral("1");
            const ChildRun run = runChild(ways[i].program,
                childArguments(ways[i], QStringLiteral("session"), options) + arguments,
                options.timeoutS * 10);
            tally.add(run);
            if (run.timedOut || !run.finished) {
                tally.problems << (run.timedOut ? QStringLiteral("a session was stopped after %1 s")
                                                      .arg(options.timeoutS * 10)
                                                : QStringLiteral("a session failed"));
                tally.stopped = true;
            }
        }
    }

    const auto keyCell = [](const Tally &tally, const char *place, bool cpu) {
        const auto &map = cpu ? tally.keyCpuMs : tally.keyMs;
        const auto it = map.find(QLatin1String(place));
        return it == map.end() ? std::optional<double>() : std::optional(median(*it));
    };
    std::printf("\nKeys, medians of the repetitions' medians (ms): latency, then processor "
                "time\n");
    std::printf("(1 MiB: at the end of the 1 MiB text, a pane full of text as at 20 MiB)\n");
    std::printf("%-7s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "window", "empty", "1 MiB",
        "start", "middle", "end", "empty", "1 MiB", "start", "middle", "end");
    for (std::size_t i = 0; i < ways.size(); ++i) {
        std::printf("%-7s", qPrintable(ways[i].name));
        for (const bool cpu : {false, true}) {
            for (const char *place : {"empty", "full", "start", "middle", "end"})
                std::printf(" %8s", qPrintable(cell(keyCell(tallies[i], place, cpu), "%.2f")));
        }
        std::printf("\n");
    }
    // The ratios need the bare window, which comes last.
    const std::size_t bare = ways.size() - 1;
    const std::size_t apps = ways.back().window == QLatin1String("bare") ? bare : 0;
    for (std::size_t i = 0; i < apps; ++i) {
        const Tally &tally = tallies[i];
        std::printf("%s: empty pane against the bare window: latency %s (at most 1.1x), "
                    "processor %s (at most 1.5x); at 20 MiB against its empty pane, latency "
                    "start %s, middle %s, end %s; processor start %s, middle %s, end %s (at "
                    "most 1.2x)\n",
            qPrintable(ways[i].name),
            qPrintable(
                ratioCell(keyCell(tally, "empty", false), keyCell(tallies[bare], "empty", false))),
            qPrintable(
                ratioCell(keyCell(tally, "empty", true), keyCell(tallies[bare], "empty", true))),
            qPrintable(ratioCell(keyCell(tally, "start", false), keyCell(tally, "empty", false))),
            qPrintable(ratioCell(keyCell(tally, "middle", false), keyCell(tally, "empty", false))),
            qPrintable(ratioCell(keyCell(tally, "end", false), keyCell(tally, "empty", false))),
            qPrintable(ratioCell(keyCell(tally, "start", true), keyCell(tally, "empty", true))),
            qPrintable(ratioCell(keyCell(tally, "middle", true), keyCell(tally, "empty", true))),
            qPrintable(ratioCell(keyCell(tally, "end", true), keyCell(tally, "empty", true))));
        std::printf("%s: at 20 MiB against the full pane at 1 MiB, latency start %s, middle %s, "
                    "end %s; processor start %s, middle %s, end %s; the full pane at 1 MiB "
                    "against the bare window's, latency %s, processor %s\n",
            qPrintable(ways[i].name),
            qPrintable(ratioCell(keyCell(tally, "start", false), keyCell(tally, "full", false))),
            qPrintable(ratioCell(keyCell(tally, "middle", false), keyCell(tally, "full", false))),
            qPrintable(ratioCell(keyCell(tally, "end", false), keyCell(tally, "full", false))),
            qPrintable(ratioCell(keyCell(tally, "start", true), keyCell(tally, "full", true))),
            qPrintable(ratioCell(keyCell(tally, "middle", true), keyCell(tally, "full", true))),
            qPrintable(ratioCell(keyCell(tally, "end", true), keyCell(tally, "full", true))),
            qPrintable(
                ratioCell(keyCell(tally, "full", false), keyCell(tallies[bare], "full", false))),
            qPrintable(
                ratioCell(keyCell(tally, "full", true), keyCell(tallies[bare], "full", true))));
    }

    std::printf("\nIdle with the caret blinking in the left pane (%% of a core), setting the "
                "texts (ms), and a change of the width with 20 MiB in both panes until settled "
                "(ms)\n");
    std::printf("%-7s %9s %9s %9s %9s %9s %9s %s\n", "window", "empty", "1 MiB", "20 MiB", "set 1",
        "set 20", "resize", "");
    for (std::size_t i = 0; i < ways.size(); ++i) {
        const Tally &tally = tallies[i];
        std::printf("%-7s %9s %9s %9s %9s %9s %9s %s\n", qPrintable(ways[i].name),
            qPrintable(cell(tally.get("idle_empty_pct"), "%.2f")),
            qPrintable(cell(tally.get("idle_1mib_pct"), "%.2f")),
            qPrintable(cell(tally.get("idle_20mib_pct"), "%.2f")),
            qPrintable(cell(tally.get("set_1mib_ms"))), qPrintable(cell(tally.get("set_20mib_ms"))),
            qPrintable(tally.resizeMs.empty() ? QStringLiteral("-") : cell(median(tally.resizeMs))),
            qPrintable(tally.problems.join(u' ')));
    }
    for (std::size_t i = 0; i < apps; ++i) {
        std::printf("%s: idle against the bare window: empty %s, 1 MiB %s, 20 MiB %s (at most "
                    "1x); resize %s ms (at most 300 ms)\n",
            qPrintable(ways[i].name),
            qPrintable(
                ratioCell(tallies[i].get("idle_empty_pct"), tallies[bare].get("idle_empty_pct"))),
            qPrintable(
                ratioCell(tallies[i].get("idle_1mib_pct"), tallies[bare].get("idle_1mib_pct"))),
            qPrintable(
                ratioCell(tallies[i].get("idle_20mib_pct"), tallies[bare].get("idle_20mib_pct"))),
            qPrintable(tallies[i].resizeMs.empty() ? QStringLiteral("-")
                                                   : cell(median(tallies[i].resizeMs))));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    zorvala::prepareApplication();
    benchClock();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The panes under long texts, the app beside the bare window: pastes through the X "
        "clipboard, keys, idling, resizing, memory."));
    parser.addOptions({
        {"text", "The benchmark prose.", "file", QStringLiteral(ZORVALA_BENCH_TEXT)},
        {"only", "Only these parts, comma-separated: paste, session.", "list"},
        {"cases", "Only these pastes: prose20, prose100, cjk, paragraph.", "list"},
        {"repetitions", "Processes per window and case.", "n", "3"},
        {"timeout", "Seconds a paste may take (a session ten times that).", "s", "60"},
        {"keys", "Keys timed per caret place.", "n", "30"},
        {"idle", "Seconds of each idle measurement.", "s", "10"},
        {"windows", "Only these windows, comma-separated: app, before, bare.", "list"},
        {"before", "Also the app of this build of pane_bench (such as the branch point's).",
            "program"},
        {"child", "Internal: one measurement in this process, of this window.", "app|bare"},
        {"what", "Internal: the child's measurement.", "paste|session"},
        {"expected", "Internal: the units on the clipboard.", "n", "0"},
        {"memory", "Internal: erase after the paste, reading the memory."},
        {"max-mib", "Internal: the largest text of a session.", "n", "20"},
    });
    parser.addHelpOption();
    parser.process(application);

    if (parser.isSet("child")) {
        ChildOptions options;
        options.prosePath = parser.value("text");
        options.keys = parser.value("keys").toInt();
        options.idleSeconds = parser.value("idle").toInt();
        options.timeoutMs = parser.value("timeout").toInt() * 1000;
        options.maxMib = parser.value("max-mib").toInt();
        options.expected = parser.value("expected").toLongLong();
        options.memory = parser.isSet("memory");
        const bool app = parser.value("child") == QLatin1String("app");
        return parser.value("what") == QLatin1String("paste") ? childPaste(app, options)
                                                              : childSession(app, options);
    }

    ParentOptions options;
    options.prosePath = parser.value("text");
    options.parts = parser.value("only").split(u',', Qt::SkipEmptyParts);
    options.cases = parser.value("cases").split(u',', Qt::SkipEmptyParts);
    options.repetitions = std::max(1, parser.value("repetitions").toInt());
    options.timeoutS = parser.value("timeout").toInt();
    options.childArguments = {QStringLiteral("--text"), options.prosePath, QStringLiteral("--keys"),
        parser.value("keys"), QStringLiteral("--idle"), parser.value("idle"),
        QStringLiteral("--timeout"), parser.value("timeout")};

    const QString self = QCoreApplication::applicationFilePath();
    std::vector<Way> ways{{QStringLiteral("app"), self, QStringLiteral("app")}};
    if (parser.isSet("before"))
        ways.push_back({QStringLiteral("before"), parser.value("before"), QStringLiteral("app")});
    ways.push_back({QStringLiteral("bare"), self, QStringLiteral("bare")});
    const QStringList windows = parser.value("windows").split(u',', Qt::SkipEmptyParts);
    if (!windows.isEmpty()) {
        std::erase_if(ways, [&](const Way &way) { return !windows.contains(way.name); });
        if (ways.empty())
            parser.showHelp(1);
    }

    std::printf("pane_bench: %d repetitions, windows in a shuffled order in each; load average "
                "%s at the start\n",
        options.repetitions, qPrintable(loadAverage()));
    std::fflush(stdout);
    const auto wanted = [&](const char *part) {
        return options.parts.isEmpty() || options.parts.contains(QLatin1String(part));
    };
    if (wanted("paste"))
        runPastes(ways, options);
    if (wanted("session"))
        runSessions(ways, options);
    std::printf("\nLoad average at the end: %s\n", qPrintable(loadAverage()));
    return 0;
}
