// Key-press latency and peak memory of the real window, with the screen's conversion, with
// the conversion off (the toolkit's own cost) and with the whole-text path.
//
// usage: window_bench [--text FILE] [--rounds N] [--keys N] [--data FILE]
//        window_bench --memory live|off [--text FILE]
//
// Latency: for each size of left text (the first 1 KiB, 10 KiB, 100 KiB and 1 MiB of FILE),
// the caret goes to the middle of the text and single keys are typed there, one at a time:
// from sending the key to the window until the first frame that was synchronised after the
// key's handling has been swapped, when both panes show the change. The three ways of
// converting take turns round by round, so a slow spell of the machine hits them alike; the
// medians go to the table, and with --data to a file for the plot.
//
// Memory: the program runs itself once per way and per repetition, each time in a fresh
// process that pastes the whole of FILE into the left pane, types a few keys, draws, and
// prints its peak resident memory (VmHWM).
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
#include <QAbstractTextDocumentLayout>
#include <QTextStream>
#include <QTimer>

#include "application.h"
#include "windowfixture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

using namespace zorvala;
using zorvala::testing::AppWindow;
using Conversion = MyHomePageState::Conversion;

namespace {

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

// Makes the toolkit finish laying out both panes' texts now. After a large change it lays out
// a long text in steps, on a timer; a pane is updated only once its whole text is laid out.
void finishLayout(std::initializer_list<QQuickItem *> areas)
{
    for (QQuickItem *area : areas) {
        QTextDocument *document =
            area->property("textDocument").value<QQuickTextDocument *>()->textDocument();
        document->documentLayout()->blockBoundingRect(document->lastBlock());
    }
}

struct KeyTimes {
    double latency = 0;  // ms from sending the key to the swap of the frame that shows it
    double handling = 0; // ms of that spent handling the key, before the frame was started
    double cpu = 0;      // ms of processor time that all threads of the process spent meanwhile
};

// The processor time of the whole process (every thread, the software renderer's too): unlike
// the wall clock, it barely moves when other programs take the machine's cores.
qint64 processCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Times one key from the moment it is sent until both panes are updated, laid out whole, and
// a frame showing them is on screen.
class FrameClock {
public:
    explicit FrameClock(AppWindow &app)
        : m_app(app)
        , m_window(app.window())
    {
        QQuickWindow *window = m_window;
        m_clock.start();
        m_timeout.setSingleShot(true);
        m_timeout.setInterval(10000);
        QObject::connect(&m_timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        // Both run on the render thread (or the main one, with the basic render loop). A
        // frame counts only when its scene was taken from the items after the key was
        // handled: a frame already on its way when the key arrived does not show it.
        QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [this] {
            if (m_armed.load())
                m_synchronised.store(true);
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            if (!m_synchronised.load() || m_swappedAt.load() >= 0)
                return;
            m_swappedCpu.store(processCpuNanoseconds());
            m_swappedAt.store(m_clock.nsecsElapsed());
            QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        }, Qt::DirectConnection);
    }

    // Types the key; nothing if no frame came within ten seconds.
    std::optional<KeyTimes> time(char key)
    {
        m_armed.store(false);
        m_synchronised.store(false);
        m_swappedAt.store(-1);
        const qint64 sentCpu = processCpuNanoseconds();
        const qint64 sent = m_clock.nsecsElapsed();
        QTest::keyClick(m_window, key);
        finishLayout({m_app.latinArea(), m_app.cyrillicArea()});
        const qint64 handled = m_clock.nsecsElapsed();
        m_armed.store(true);
        m_window->update();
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
    QQuickWindow *m_window;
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
    finishLayout({app.latinArea(), app.cyrillicArea()});
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        zorvala::testing::settle(app.window());
    }
}

// Puts the text into the left pane, its conversion into the right one and the caret into the
// left one, in the middle of the text or at its end.
void prepare(AppWindow &app, const QString &text, bool atEnd)
{
    MyHomePageState &state = *app.state();
    state.setConversion(Conversion::Live);
    state.latinText()->setText(text);
    const int caret = static_cast<int>(atEnd ? text.size() : text.size() / 2);
    state.latinText()->setSelection({caret, caret}, {});
    settleFully(app);
}

struct Row {
    QString size;
    qsizetype units = 0;
    double latency[std::size(ways)] = {};
    double cpu[std::size(ways)] = {};
};

struct LatencyOptions {
    int keys = 30;
    qsizetype onlySize = 0;
    QStringList onlyWays;
    QString dataPath;
    bool atEnd = false;
    bool verbose = false;
};

void printTable(const std::vector<Row> &rows, int keys, bool latency)
{
    if (latency)
        std::printf("Key-press latency, medians of %d keys (ms): key sent until the frame showing it is swapped\n", keys);
    else
        std::printf("\nProcessor time of the process meanwhile, all threads (ms)\n");
    std::printf("%-8s %9s %15s %9s %11s %10s %12s\n", "text", "units", "conversion off", "app",
        "whole text", "app / off", "whole / app");
    for (const Row &row : rows) {
        const double *ms = latency ? row.latency : row.cpu;
        std::printf("%-8s %9lld %15.2f %9.2f %11.2f %9.2fx %11.1fx\n", qPrintable(row.size),
            static_cast<long long>(row.units), ms[0], ms[1], ms[2], ms[1] / ms[0], ms[2] / ms[1]);
    }
}

bool writeData(const std::vector<Row> &rows, const QString &path)
{
    QFile data(path);
    if (!data.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "window_bench: cannot write %s\n", qPrintable(path));
        return false;
    }
    QTextStream out(&data);
    out << "# units\tconversion_off_ms\tapp_ms\twhole_text_ms\tlabel\n";
    for (const Row &row : rows) {
        out << row.units << '\t' << row.latency[0] << '\t' << row.latency[1] << '\t'
            << row.latency[2] << "\t\"" << row.size << "\"\n";
    }
    return true;
}

// For each size of text, the three ways take turns key by key, in a rotating order, so that a
// slow spell of the machine (which others share) falls on them alike. After a key of another
// way the screen's conversion brings the right pane back in step, untimed.
int runLatency(const QString &textPath, const LatencyOptions &options)
{
    AppWindow app;
    if (!app.isReady()) {
        std::fprintf(stderr, "window_bench: the window did not come up\n");
        return 1;
    }
    app.click(app.latinArea());
    MyHomePageState &state = *app.state();
    FrameClock clock(app);

    const std::pair<const char *, qsizetype> sizes[] = {
        {"1 KiB", 1 << 10}, {"10 KiB", 10 << 10}, {"100 KiB", 100 << 10}, {"1 MiB", 1 << 20}};
    std::vector<Row> rows;
    int typed = 0;
    for (const auto &[label, bytes] : sizes) {
        if (options.onlySize && bytes != options.onlySize)
            continue;
        const QString text = readPrefix(textPath, bytes);
        if (text.isEmpty())
            return 1;
        prepare(app, text, options.atEnd);
        std::vector<double> latency[std::size(ways)];
        std::vector<double> cpu[std::size(ways)];
        for (int k = 0; k < options.keys; ++k) {
            for (std::size_t turn = 0; turn < std::size(ways); ++turn) {
                const std::size_t way = (turn + k) % std::size(ways);
                if (!options.onlyWays.isEmpty()
                    && !options.onlyWays.contains(QLatin1String(ways[way].option)))
                    continue;
                const char key = typedKeys[typed++ % (sizeof typedKeys - 1)];
                state.setConversion(ways[way].conversion);
                const std::optional<KeyTimes> times = clock.time(key);
                state.setConversion(Conversion::Live);
                if (!times) {
                    std::fprintf(stderr, "window_bench: no frame after a key (%s, %s)\n", label,
                        ways[way].name);
                    return 1;
                }
                latency[way].push_back(times->latency);
                cpu[way].push_back(times->cpu);
                if (options.verbose) {
                    std::fprintf(stderr, "%s, %s: %.2f ms, handled in %.2f ms, %.2f ms of processor time\n",
                        label, ways[way].name, times->latency, times->handling, times->cpu);
                }
                if (ways[way].conversion != Conversion::Live)
                    state.transliterate();
                settleFully(app);
            }
        }
        Row row{QString::fromLatin1(label), text.size()};
        for (std::size_t way = 0; way < std::size(ways); ++way) {
            row.latency[way] = median(latency[way]);
            row.cpu[way] = median(cpu[way]);
        }
        rows.push_back(row);
        std::fprintf(stderr, "  %s done\n", label);
    }

    printTable(rows, options.keys, true);
    printTable(rows, options.keys, false);
    return options.dataPath.isEmpty() || writeData(rows, options.dataPath) ? 0 : 1;
}

// The peak resident memory of this process so far, in KiB, from /proc/self/status.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(status.readAll());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB")).match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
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
    app.state()->setConversion(conversion);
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
    std::printf("VmHWM %lld\n", static_cast<long long>(peakResidentKiB()));
    return 0;
}

std::optional<qint64> memoryOfChild(const QString &textPath, const char *way)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--memory"), QString::fromLatin1(way), QStringLiteral("--text"), textPath});
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return std::nullopt;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("VmHWM (\\d+)")).match(QString::fromLatin1(child.readAllStandardOutput()));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

int runMemory(const QString &textPath, int repetitions)
{
    std::vector<double> live, off;
    for (int i = 0; i < repetitions; ++i) {
        const std::optional<qint64> a = memoryOfChild(textPath, "live");
        const std::optional<qint64> b = memoryOfChild(textPath, "off");
        if (!a || !b) {
            std::fprintf(stderr, "window_bench: a memory run failed\n");
            return 1;
        }
        live.push_back(double(*a));
        off.push_back(double(*b));
    }
    const double app = median(live) / 1024;
    const double bare = median(off) / 1024;
    std::printf("\nPeak resident memory holding 1 MiB in the left pane, medians of %d processes\n",
        repetitions);
    std::printf("conversion off %.1f MiB, app %.1f MiB: app / off %.2fx\n", bare, app, app / bare);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    prepareApplication();

    QCommandLineParser parser;
    parser.addOptions({
        {"text", "The prose typed into the left pane.", "file", QStringLiteral(ZORVALA_BENCH_TEXT)},
        {"keys", "Keys timed per way and size.", "n", "30"},
        {"size", "Only this size of text, in bytes (1024, 10240, 102400, 1048576).", "bytes", "0"},
        {"ways", "Only these ways, comma-separated: off, app, whole.", "list"},
        {"data", "Where to write the latency medians for the plot.", "file"},
        {"memory-runs", "Processes per way for the memory figures; 0 for none.", "n", "3"},
        {"at-end", "Type at the end of the text rather than in its middle."},
        {"verbose", "Print every key's times."},
        {"memory", "Internal: one memory measurement in this process.", "live|off"},
    });
    parser.addHelpOption();
    parser.process(application);
    const QString textPath = parser.value("text");

    if (parser.isSet("memory")) {
        const QString way = parser.value("memory");
        return runMemoryChild(textPath, way == "off" ? Conversion::Off : Conversion::Live);
    }
    LatencyOptions options;
    options.keys = parser.value("keys").toInt();
    options.onlySize = parser.value("size").toLongLong();
    options.onlyWays = parser.value("ways").split(u',', Qt::SkipEmptyParts);
    options.dataPath = parser.value("data");
    options.atEnd = parser.isSet("at-end");
    options.verbose = parser.isSet("verbose");
    if (const int status = runLatency(textPath, options); status != 0)
        return status;
    const int memoryRuns = parser.value("memory-runs").toInt();
    return memoryRuns > 0 ? runMemory(textPath, memoryRuns) : 0;
}
