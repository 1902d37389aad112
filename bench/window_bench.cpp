// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Key-press latency and peak memory of the real window: the app, the same window with the
// conversion switched off (the toolkit's own cost of typing into that text), and the naive
// path that converts the whole text and sets the whole right pane anew on every key.
//
// usage: window_bench [--text FILE] [--keys N] [--caret middle,end] [--data FILE] ...
//        (run it on an X server: ./dev bench starts it under xvfb-run)
//
// Latency: for each size of left text (the first 1 KiB, 10 KiB, 100 KiB and 1 MiB of FILE,
// realistic prose with line breaks), the caret goes into the left pane, in the middle of the
// text or at its end, and single keys are typed there, each through the window's event
// system: from sending the key until both panes are updated and laid out whole and the
// first frame that was synchronised after that has been swapped. Medians go to the tables,
// and with --data to a file for the plot.
// Next to the wall-clock latency, the processor time that the whole process spent meanwhile
// (all its threads, the software renderer's too), which load from other programs barely moves.
//
// Memory: the program runs itself once per way and repetition, each time in a fresh process
// that pastes the whole of FILE (1 MiB) into the left pane, types a few keys, draws, and
// reports its peak resident memory (VmHWM); the medians are compared.
#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickTextDocument>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextStream>
#include <QTimer>

#include "application.h"
#include "liveconversion.h"
#include "windowfixture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <vector>

using namespace zorvala;
using zorvala::testing::AppWindow;

namespace {

// What a change of the left text does to the right one in a measurement.
enum class Conversion {
    Off, // nothing: the right text keeps what it holds
    Live, // the screen's own conversion
    WholeText, // the whole text converted, and the right text emptied and set whole
};

// The ways of one window: the screen's conversion, paused for the other two, and the naive
// whole-text path, a listener of the left text of its own.
class ConversionSwitch {
public:
    explicit ConversionSwitch(MyHomePageState &state)
        : m_state(state)
    {
        state.latinText()->addListener([this] {
            if (m_conversion != Conversion::WholeText)
                return;
            m_state.cyrillicText()->setText(QString());
            m_state.cyrillicText()->setText(convertLatinText(m_state.latinText()->text()));
        });
    }

    void set(Conversion conversion)
    {
        m_conversion = conversion;
        m_state.setConversionPaused(conversion != Conversion::Live);
    }

    // Whether the right text holds the conversion of the left one, as every way but Off
    // leaves it.
    bool inStep() const
    {
        return m_state.cyrillicText()->text() == convertLatinText(m_state.latinText()->text());
    }

private:
    MyHomePageState &m_state;
    Conversion m_conversion = Conversion::Live;
};

// What the user types in every measurement: lower-case prose with two-letter sequences.
constexpr char typedKeys[] = "privet, kak dela? ochen' horosho, shhuka ";

struct Way {
    Conversion conversion;
    const char *name;
    const char *option;
};
constexpr Way ways[] = {
    {Conversion::Off, "conversion off", "off"},
    {Conversion::Live, "app", "app"},
    {Conversion::WholeText, "whole text", "whole"},
};
constexpr std::size_t wayCount = std::size(ways);
constexpr std::size_t off = 0, live = 1, whole = 2;

struct Size {
    const char *label;
    qsizetype bytes;
};
constexpr Size sizes[]
    = {{"1 KiB", 1 << 10}, {"10 KiB", 10 << 10}, {"100 KiB", 100 << 10}, {"1 MiB", 1 << 20}};

struct Caret {
    const char *name;
    const char *option;
    bool atEnd;
};
constexpr Caret carets[] = {
    {"the caret in the middle of the text", "middle", false},
    {"the caret at the end of the text", "end", true},
};

QString readPrefix(const QString &path, qsizetype bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "window_bench: cannot read %s\n", qPrintable(path));
        return {};
    }
    QByteArray data = file.read(bytes);
    // Never cut a character in two.
    while (!data.isEmpty() && (static_cast<unsigned char>(data.back()) & 0xC0) == 0x80)
        data.chop(1);
    if (!data.isEmpty() && static_cast<unsigned char>(data.back()) >= 0xC0)
        data.chop(1);
    return QString::fromUtf8(data);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Makes the toolkit finish laying out both panes' texts now. After a large change its text
// field lays out a long text in steps, on a timer; a pane is updated only once its whole text
// is. A pane that is no such field (no text document) lays out what it shows as it draws.
void finishLayout(const AppWindow &app)
{
    for (QQuickItem *area : {app.latinArea(), app.cyrillicArea()}) {
        const auto *field = area->property("textDocument").value<QQuickTextDocument *>();
        if (QTextDocument *document = field ? field->textDocument() : nullptr)
            document->documentLayout()->blockBoundingRect(document->lastBlock());
    }
}

// The processor time of the whole process, every thread.
qint64 processCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct KeyTimes {
    double latency = 0; // ms from sending the key to the swap of the frame that shows it
    double handling = 0; // ms of that before the frame was started: the key, both panes
    double cpu = 0; // ms of processor time that the process spent meanwhile
};

// Types single keys and times each until both panes show it on screen.
class FrameClock {
public:
    explicit FrameClock(AppWindow &app)
        : m_app(app)
    {
        m_clock.start();
        m_timeout.setSingleShot(true);
        m_timeout.setInterval(10000);
        QObject::connect(&m_timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        // Both run on the render thread (or the main one, with the basic render loop). A
        // frame counts only when its scene was taken from the items after the key was
        // handled: a frame already on its way when the key arrived does not show it.
        QQuickWindow *window = app.window();
        QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window,
            [this] {
                if (m_armed.load())
                    m_synchronised.store(true);
            },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                if (!m_synchronised.load() || m_swappedAt.load() >= 0)
                    return;
                m_swappedCpu.store(processCpuNanoseconds());
                m_swappedAt.store(m_clock.nsecsElapsed());
                QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }

    // Nothing if no frame came within ten seconds.
    std::optional<KeyTimes> type(char key)
    {
        m_armed.store(false);
        m_synchronised.store(false);
        m_swappedAt.store(-1);
        const qint64 sentCpu = processCpuNanoseconds();
        const qint64 sent = m_clock.nsecsElapsed();
        QTest::keyClick(m_app.window(), key);
        finishLayout(m_app);
        const qint64 handled = m_clock.nsecsElapsed();
        m_armed.store(true);
        m_app.window()->update();
        m_timeout.start();
        if (m_swappedAt.load() < 0)
            m_loop.exec();
        m_timeout.stop();
        const qint64 swapped = m_swappedAt.load();
        if (swapped < 0)
            return std::nullopt;
        return KeyTimes{double(swapped - sent) / 1e6, double(handled - sent) / 1e6,
            double(m_swappedCpu.load() - sentCpu) / 1e6};
    }

private:
    AppWindow &m_app;
    QElapsedTimer m_clock;
    QEventLoop m_loop;
    QTimer m_timeout;
    std::atomic<bool> m_armed = false;
    std::atomic<bool> m_synchronised = false;
    std::atomic<qint64> m_swappedAt = -1;
    std::atomic<qint64> m_swappedCpu = 0;
};

// Lets the window finish what a change started, so that none of it is left for the next
// key: layout, scrolling, and the frames that show it.
void settleFully(AppWindow &app)
{
    finishLayout(app);
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        zorvala::testing::settle(app.window());
    }
}

// Puts the text into the left pane, its conversion into the right one, and the caret.
void prepare(AppWindow &app, ConversionSwitch &conversions, const QString &text, const Caret &caret)
{
    MyHomePageState &state = *app.state();
    conversions.set(Conversion::Live);
    state.latinText()->setText(text);
    const int position = static_cast<int>(caret.atEnd ? text.size() : text.size() / 2);
    state.latinText()->setSelection({position, position}, {});
    settleFully(app);
}

// The medians for one caret place and one size of text.
struct Row {
    const Caret *caret;
    const Size *size;
    qsizetype units = 0;
    double latency[wayCount] = {};
    double cpu[wayCount] = {};
};

struct LatencyOptions {
    int keys = 30;
    qsizetype onlySize = 0;
    QStringList ways;
    QStringList carets;
    QString dataPath;
    bool verbose = false;
};

void printTables(const std::vector<Row> &rows, int keys)
{
    for (const Caret &caret : carets) {
        for (const bool latency : {true, false}) {
            bool header = false;
            for (const Row &row : rows) {
                if (row.caret != &caret)
                    continue;
                if (!header) {
                    std::printf(latency
                            ? "\nKey-press latency with %s, medians of %d keys (ms)\n"
                            : "Processor time of the whole process for those keys, medians (ms)\n",
                        caret.name, keys);
                    std::printf("%-8s %9s %15s %9s %11s %10s %12s\n", "text", "units",
                        "conversion off", "app", "whole text", "app / off", "whole / app");
                    header = true;
                }
                const double *ms = latency ? row.latency : row.cpu;
                std::printf("%-8s %9lld %15.2f %9.2f %11.2f %9.2fx %11.1fx\n", row.size->label,
                    static_cast<long long>(row.units), ms[off], ms[live], ms[whole],
                    ms[live] / ms[off], ms[whole] / ms[live]);
            }
        }
    }
}

void printTargets(const std::vector<Row> &rows)
{
    const auto find = [&](const char *caret, qsizetype bytes) -> const Row * {
        for (const Row &row : rows) {
            if (QLatin1String(row.caret->option) == QLatin1String(caret)
                && row.size->bytes == bytes)
                return &row;
        }
        return nullptr;
    };
    std::printf("\nLatency ratios against the targets\n");
    for (const Caret &caret : carets) {
        const Row *large = find(caret.option, 1 << 20);
        const Row *medium = find(caret.option, 100 << 10);
        if (!large || !medium)
            continue;
        std::printf("%s: app / off %.2fx at 1 MiB (at most 1.25x), %.2fx at 100 KiB (at most "
                    "1.1x); whole text / app %.1fx at 1 MiB (at least 5x)\n",
            caret.option, large->latency[live] / large->latency[off],
            medium->latency[live] / medium->latency[off],
            large->latency[whole] / large->latency[live]);
    }
}

// Tab-separated: units, label, then the three ways' latency for each caret place.
bool writeData(const std::vector<Row> &rows, const QString &path)
{
    QFile data(path);
    if (!data.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "window_bench: cannot write %s\n", qPrintable(path));
        return false;
    }
    QTextStream out(&data);
    out << "# units\tlabel";
    for (const Caret &caret : carets) {
        for (const Way &way : ways)
            out << '\t' << way.option << '_' << caret.option << "_ms";
    }
    out << '\n';
    for (const Size &size : sizes) {
        std::vector<const Row *> line;
        for (const Caret &caret : carets) {
            for (const Row &row : rows) {
                if (row.size == &size && row.caret == &caret)
                    line.push_back(&row);
            }
        }
        if (line.size() != std::size(carets))
            continue;
        out << line.front()->units << "\t\"" << size.label << '"';
        for (const Row *row : line) {
            for (std::size_t way = 0; way < wayCount; ++way)
                out << '\t' << row->latency[way];
        }
        out << '\n';
    }
    return true;
}

int runLatency(const QString &textPath, const LatencyOptions &options)
{
    AppWindow app;
    if (!app.isReady()) {
        std::fprintf(stderr, "window_bench: the window did not come up\n");
        return 1;
    }
    app.click(app.latinArea());
    MyHomePageState &state = *app.state();
    ConversionSwitch conversions(state);
    FrameClock clock(app);
    const auto wanted = [](const QStringList &list, const char *option) {
        return list.isEmpty() || list.contains(QLatin1String(option));
    };

    std::vector<Row> rows;
    int typed = 0;
    for (const Caret &caret : carets) {
        if (!wanted(options.carets, caret.option))
            continue;
        for (const Size &size : sizes) {
            if (options.onlySize && size.bytes != options.onlySize)
                continue;
            const QString text = readPrefix(textPath, size.bytes);
            if (text.isEmpty())
                return 1;
            prepare(app, conversions, text, caret);
            std::vector<double> latency[wayCount];
            std::vector<double> cpu[wayCount];
            const auto time = [&](std::size_t way) {
                const char key = typedKeys[typed++ % (sizeof typedKeys - 1)];
                conversions.set(ways[way].conversion);
                const std::optional<KeyTimes> times = clock.type(key);
                conversions.set(Conversion::Live);
                if (!times) {
                    std::fprintf(stderr, "window_bench: no frame after a key (%s, %s)\n",
                        size.label, ways[way].name);
                    return false;
                }
                if (ways[way].conversion != Conversion::Off && !conversions.inStep()) {
                    std::fprintf(stderr,
                        "window_bench: the right pane misses the conversion (%s, %s)\n", size.label,
                        ways[way].name);
                    return false;
                }
                latency[way].push_back(times->latency);
                cpu[way].push_back(times->cpu);
                if (options.verbose) {
                    std::fprintf(stderr,
                        "%s, %s, %s: %.2f ms, handled in %.2f ms, %.2f ms of "
                        "processor time\n",
                        caret.option, size.label, ways[way].name, times->latency, times->handling,
                        times->cpu);
                }
                // The other ways leave the right pane behind the left one; the screen's
                // conversion brings it back in step, untimed.
                if (ways[way].conversion != Conversion::Live)
                    state.transliterate();
                settleFully(app);
                return true;
            };
            // The app and the conversion off take turns key by key, each as often first, so
            // that a slow spell of the machine (which others share) falls on both alike. The
            // whole-text path follows on its own: its large changes would slow down the keys
            // after them.
            for (int k = 0; k < options.keys; ++k) {
                for (const std::size_t way :
                    k % 2 ? std::array{live, off} : std::array{off, live}) {
                    if (wanted(options.ways, ways[way].option) && !time(way))
                        return 1;
                }
            }
            for (int k = 0; k < options.keys; ++k) {
                if (wanted(options.ways, ways[whole].option) && !time(whole))
                    return 1;
            }
            Row row{&caret, &size, text.size()};
            for (std::size_t way = 0; way < wayCount; ++way) {
                row.latency[way] = median(latency[way]);
                row.cpu[way] = median(cpu[way]);
            }
            rows.push_back(row);
            std::fprintf(stderr, "  %s, %s: done\n", caret.option, size.label);
        }
    }

    printTables(rows, options.keys);
    printTargets(rows);
    return options.dataPath.isEmpty() || writeData(rows, options.dataPath) ? 0 : 1;
}

// One process, one way: paste the text into the left pane, type a little, print VmHWM.
int runMemoryChild(const QString &textPath, Conversion conversion)
{
    const QString text = readPrefix(textPath, 1 << 20);
    if (text.isEmpty())
        return 1;
    AppWindow app;
    if (!app.isReady())
        return 1;
    ConversionSwitch conversions(*app.state());
    conversions.set(conversion);
    app.click(app.latinArea());
    QGuiApplication::clipboard()->setText(text);
    app.key(Qt::Key_V, Qt::ControlModifier);
    settleFully(app);
    app.key(Qt::Key_Home, Qt::ControlModifier);
    app.type(QString::fromLatin1(typedKeys));
    settleFully(app);
    if (app.state()->latinText()->text().size() != text.size() + qsizetype(sizeof typedKeys - 1)) {
        std::fprintf(stderr, "window_bench: the paste did not reach the left pane\n");
        return 1;
    }
    std::printf(
        "VmHWM %lld\n", static_cast<long long>(zorvala::testing::processMemoryKiB("VmHWM")));
    return 0;
}

std::optional<qint64> peakOfChild(const QString &textPath, const char *way)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--memory"), QString::fromLatin1(way), QStringLiteral("--text"), textPath});
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return std::nullopt;
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("VmHWM (\\d+)"))
              .match(QString::fromLatin1(child.readAllStandardOutput()));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

int runMemory(const QString &textPath, int repetitions)
{
    std::vector<double> app, bare;
    for (int i = 0; i < repetitions; ++i) {
        const std::optional<qint64> withConversion = peakOfChild(textPath, "app");
        const std::optional<qint64> without = peakOfChild(textPath, "off");
        if (!withConversion || !without) {
            std::fprintf(stderr, "window_bench: a memory run failed\n");
            return 1;
        }
        app.push_back(double(*withConversion) / 1024);
        bare.push_back(double(*without) / 1024);
    }
    std::printf("\nPeak resident memory (VmHWM) holding 1 MiB in the left pane, medians of %d "
                "processes each\n",
        repetitions);
    std::printf("conversion off %.1f MiB, app %.1f MiB: app / off %.2fx (at most 1.5x)\n",
        median(bare), median(app), median(app) / median(bare));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    prepareApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Key-press latency and peak memory of the window, with the conversion, without it and "
        "with the whole-text path."));
    parser.addOptions({
        {"text", "The prose typed into the left pane.", "file", QStringLiteral(ZORVALA_BENCH_TEXT)},
        {"keys", "Keys timed per way, caret place and size.", "n", "30"},
        {"size", "Only this size of text, in bytes (1024, 10240, 102400, 1048576).", "bytes", "0"},
        {"ways", "Only these ways, comma-separated: off, app, whole.", "list"},
        {"caret", "Only these caret places, comma-separated: middle, end.", "list"},
        {"data", "Where to write the latency medians for the plot.", "file"},
        {"memory-runs", "Processes per way for the memory figures; 0 for none.", "n", "3"},
        {"verbose", "Print every key's times."},
        {"memory", "Internal: one memory measurement in this process.", "app|off"},
    });
    parser.addHelpOption();
    parser.process(application);
    const QString textPath = parser.value("text");

    if (parser.isSet("memory")) {
        const bool bare = parser.value("memory") == QLatin1String("off");
        return runMemoryChild(textPath, bare ? Conversion::Off : Conversion::Live);
    }
    LatencyOptions options;
    options.keys = parser.value("keys").toInt();
    options.onlySize = parser.value("size").toLongLong();
    options.ways = parser.value("ways").split(u',', Qt::SkipEmptyParts);
    options.carets = parser.value("caret").split(u',', Qt::SkipEmptyParts);
    options.dataPath = parser.value("data");
    options.verbose = parser.isSet("verbose");
    if (const int status = runLatency(textPath, options); status != 0)
        return status;
    const int memoryRuns = parser.value("memory-runs").toInt();
    return memoryRuns > 0 ? runMemory(textPath, memoryRuns) : 0;
}
