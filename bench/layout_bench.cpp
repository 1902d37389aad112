// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What text layout costs for a pane, two ways, on the same texts and in the same run:
//
// - document: the toolkit's QTextDocument with its own QTextDocumentLayout, laying out the
//   whole text at the pane's width, as the toolkit's text field does on every paste;
// - lazy: the text split into paragraphs, every paragraph's height estimated from the font,
//   the estimates summed in a Fenwick tree, and only the paragraphs of one screen around a
//   position laid out with QTextLayout (their real heights replacing the estimates).
//
// For each text and each way, in a fresh process of its own (so that each peak of resident
// memory is its own): the cost of splitting the text into paragraphs, of laying it out (the
// whole text, or one screen at the start, the middle and the end), of placing a paragraph near
// the end, and of one key typed in the middle; the peak resident memory before and after. The
// ratios printed are the document's figures over the lazy way's.
//
// usage: layout_bench [--text FILE] [--width PX] [--only CASE] [--timeout S]
//        (run it on an X server: ./dev bench starts it under xvfb-run)
#include <QAbstractTextDocumentLayout>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <random>
#include <unordered_map>
#include <vector>

#include "windowfixture.h"

using zorvala::testing::processMemoryKiB;

namespace {

// The pane: the width of a text field in a window of about 1000 px, its height, and the
// font size of the panes (OutlinedTextArea.qml).
constexpr int defaultWidth = 470;
constexpr qreal screenHeight = 700;
constexpr int fontPixelSize = 20;
constexpr int cjkLines = 1249000;
constexpr int edits = 5;
// Enough of a paragraph for a screen of its lines: 35 lines of about 40 characters, twice.
constexpr qsizetype pieceUnits = 4096;

struct Case {
    const char *name;
    const char *what;
};

constexpr Case cases[] = {
    {"prose1", "1 MiB of prose lines"},
    {"prose5", "5 MiB of prose lines"},
    {"prose20", "20 MiB of prose lines"},
    {"prose100", "100 MiB of prose lines"},
    {"cjk", "1,249,000 lines of one CJK character"},
    // Laid out, just under 2^25 px, the most the toolkit's 26.6 fixed point can place.
    {"cjk1240000", "1,240,000 lines of one CJK character"},
    {"paragraph", "1 MiB of prose as one paragraph"},
};

// Wall-clock and processor time since construction, in milliseconds.
class Stopwatch {
public:
    Stopwatch() { restart(); }
    void restart()
    {
        m_wall.start();
        m_cpu = cpuNs();
    }
    double wallMs() const { return m_wall.nsecsElapsed() / 1e6; }
    double cpuMs() const { return (cpuNs() - m_cpu) / 1e6; }

private:
    static qint64 cpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    QElapsedTimer m_wall;
    qint64 m_cpu = 0;
};

QFont paneFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(fontPixelSize);
    return font;
}

// The text of a case, built in place (reserved once) so that building it leaves no peak of
// its own above the text itself.
QString caseText(const QString &name, const QString &prosePath)
{
    QString text;
    if (name.startsWith(QLatin1String("cjk"))) {
        // "cjk", or "cjkN" for N lines.
        const int lines = name.size() > 3 ? name.mid(3).toInt() : cjkLines;
        text.reserve(qsizetype(lines) * 2);
        for (int i = 0; i < lines; ++i)
            text.append(QChar(0x4E2D)).append(QLatin1Char('\n'));
        return text;
    }
    QFile file(prosePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("layout_bench: cannot read %s", qPrintable(prosePath));
    const QString prose = QString::fromUtf8(file.readAll());
    if (name == QLatin1String("paragraph")) {
        text = prose;
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    }
    const qsizetype mib = name.mid(5).toLongLong();
    const qsizetype units = mib * prose.size();
    text.reserve(units);
    while (text.size() < units)
        text.append(prose);
    return text;
}

// Sums of paragraph heights: the top of paragraph k in O(log n), a height changed in
// O(log n), and the paragraph at a height in O(log n).
class HeightTree {
public:
    explicit HeightTree(const std::vector<qreal> &heights)
        : m_tree(heights.size() + 1, 0)
    {
        for (size_t i = 0; i < heights.size(); ++i) {
            m_tree[i + 1] += heights[i];
            const size_t parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
            if (parent < m_tree.size())
                m_tree[parent] += m_tree[i + 1];
        }
        m_top = 1;
        while (m_top * 2 < m_tree.size())
            m_top *= 2;
    }
    // The sum of the heights of the paragraphs before `k`.
    qreal top(size_t k) const
    {
        qreal sum = 0;
        for (; k > 0; k -= k & (~k + 1))
            sum += m_tree[k];
        return sum;
    }
    void add(size_t k, qreal delta)
    {
        for (++k; k < m_tree.size(); k += k & (~k + 1))
            m_tree[k] += delta;
    }
    // The paragraph holding height `y` (the last one if y is past the end).
    size_t at(qreal y) const
    {
        size_t k = 0;
        for (size_t step = m_top; step > 0; step /= 2) {
            if (k + step < m_tree.size() && m_tree[k + step] <= y) {
                k += step;
                y -= m_tree[k];
            }
        }
        return std::min(k, m_tree.size() - 2);
    }
    qreal total() const { return top(m_tree.size() - 1); }

private:
    std::vector<qreal> m_tree;
    size_t m_top = 1;
};

// The lazy way: paragraphs, estimated heights summed, the laid-out ones kept.
class LazyPane {
public:
    LazyPane(QString text, const QFont &font, qreal width)
        : m_text(std::move(text))
        , m_font(font)
        , m_width(width)
        , m_lineHeight(QFontMetricsF(font).height())
        , m_charWidth(QFontMetricsF(font).averageCharWidth())
    {
    }

    void split()
    {
        m_starts.clear();
        m_starts.push_back(0);
        const QChar *units = m_text.constData();
        for (qsizetype i = 0, n = m_text.size(); i < n; ++i) {
            if (units[i] == QLatin1Char('\n'))
                m_starts.push_back(i + 1);
        }
    }

    void estimate()
    {
        std::vector<qreal> heights(m_starts.size());
        for (size_t k = 0; k < m_starts.size(); ++k)
            heights[k] = estimatedHeight(length(k));
        m_heights = heights;
        m_tree = std::make_unique<HeightTree>(heights);
    }

    // Lays out the paragraphs of one screen from the one holding `position` down (or up, at
    // the end of the text), lines of a long paragraph only as far as the screen needs.
    // Returns the height laid out.
    qreal layOutScreen(qsizetype position)
    {
        size_t k = paragraphAt(position);
        const qreal wanted = screenHeight;
        qreal shown = 0;
        // In a paragraph longer than a screen the lines before the position come first.
        qreal skipped = 0;
        const qsizetype inFirst = position - m_starts[k];
        for (size_t p = k; p < m_starts.size() && shown < wanted; ++p)
            shown += layOut(p, p == k ? inFirst : 0, wanted - shown, &skipped);
        for (size_t p = k; p > 0 && shown < wanted; --p)
            shown += layOut(p - 1, 0, wanted - shown, &skipped);
        return shown;
    }

    // One key typed at `position`: the model's text, the paragraph starts after it, the
    // paragraph laid out again (as far as the screen needs) and its height summed anew.
    void type(qsizetype position, QChar key)
    {
        m_text.insert(position, key);
        const size_t k = paragraphAt(position);
        for (size_t p = k + 1; p < m_starts.size(); ++p)
            ++m_starts[p];
        m_layouts.erase(k);
        qreal skipped = 0;
        layOut(k, position - m_starts[k], screenHeight, &skipped);
    }

    size_t paragraphAt(qsizetype position) const
    {
        return size_t(
                   std::upper_bound(m_starts.begin(), m_starts.end(), position) - m_starts.begin())
            - 1;
    }
    size_t paragraphs() const { return m_starts.size(); }
    const QString &text() const { return m_text; }
    const HeightTree &tree() const { return *m_tree; }
    HeightTree &tree() { return *m_tree; }
    size_t laidOut() const { return m_layouts.size(); }
    qreal laidOutEstimate() const
    {
        qreal sum = 0;
        for (const auto &entry : m_layouts)
            sum += estimatedHeight(length(entry.first));
        return sum;
    }
    qreal laidOutHeight() const
    {
        qreal sum = 0;
        for (const auto &entry : m_layouts)
            sum += entry.second->boundingRect().height();
        return sum;
    }

private:
    qsizetype length(size_t k) const
    {
        const qsizetype end = k + 1 < m_starts.size() ? m_starts[k + 1] - 1 : m_text.size();
        return end - m_starts[k];
    }
    qreal estimatedHeight(qsizetype units) const
    {
        const qreal lines = std::max<qreal>(1, std::ceil(qreal(units) * m_charWidth / m_width));
        return lines * m_lineHeight;
    }

    // Lays out paragraph k's lines up to `offset` and then `height` more pixels of them;
    // returns the height of the lines after the offset's.
    qreal layOut(size_t k, qsizetype offset, qreal height, qreal *skipped)
    {
        auto layout = std::make_unique<QTextLayout>(m_text.mid(m_starts[k], length(k)), m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        qreal y = 0;
        qreal from = -1;
        bool whole = true;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(m_width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            if (from < 0 && line.textStart() + line.textLength() > offset)
                from = y - line.height();
            if (from >= 0 && y - from >= height) {
                whole = line.textStart() + line.textLength() >= layout->text().size();
                break;
            }
        }
        layout->endLayout();
        if (from < 0)
            from = y;
        *skipped += from;
        // A paragraph laid out whole replaces its estimate; one laid out in part keeps the
        // estimate, or what it has shown so far if that is more.
        const qreal known = whole ? y : std::max(y, m_heights[k]);
        m_tree->add(k, known - m_heights[k]);
        m_heights[k] = known;
        m_layouts[k] = std::move(layout);
        return y - from;
    }

    QString m_text;
    QFont m_font;
    qreal m_width;
    qreal m_lineHeight;
    qreal m_charWidth;
    std::vector<qsizetype> m_starts;
    std::vector<qreal> m_heights;
    std::unique_ptr<HeightTree> m_tree;
    std::unordered_map<size_t, std::unique_ptr<QTextLayout>> m_layouts;
};

using Figures = QMap<QString, double>;

// A figure of a child process, written out at once: a case stopped for taking too long still
// gives the figures it has.
void record(Figures *out, const char *key, double value)
{
    (*out)[QLatin1String(key)] = value;
    std::printf("%s=%.6f ", key, value);
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void measureDocument(const QString &name, const QString &prosePath, qreal width, Figures *out)
{
    QString text = caseText(name, prosePath);
    record(out, "units", double(text.size()));
    record(out, "hwm_text_kib", double(processMemoryKiB("VmHWM")));
    const qsizetype middle = text.size() / 2;

    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(paneFont());
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);

    Stopwatch watch;
    document.setPlainText(text);
    record(out, "split_ms", watch.wallMs());
    record(out, "split_cpu_ms", watch.cpuMs());
    record(out, "paragraphs", document.blockCount());
    record(out, "hwm_split_kib", double(processMemoryKiB("VmHWM")));

    watch.restart();
    document.setTextWidth(width);
    record(out, "height_px", document.size().height());
    record(out, "layout_ms", watch.wallMs());
    record(out, "layout_cpu_ms", watch.cpuMs());
    record(out, "hwm_layout_kib", double(processMemoryKiB("VmHWM")));

    // A paragraph near the end: its top, once the whole text is laid out.
    watch.restart();
    const QTextBlock far = document.findBlockByNumber(std::max(0, document.blockCount() - 10));
    const qreal farTop = document.documentLayout()->blockBoundingRect(far).top();
    record(out, "far_us", watch.wallMs() * 1000);
    record(out, "far_top_px", farTop);

    std::vector<double> editMs;
    QTextCursor cursor(&document);
    for (int i = 0; i < edits; ++i) {
        watch.restart();
        cursor.setPosition(int(middle) + i);
        cursor.insertText(QStringLiteral("a"));
        document.size();
        // The text model's own edit, which the lazy way pays too.
        text.insert(middle + i, QLatin1Char('a'));
        editMs.push_back(watch.wallMs());
    }
    record(out, "edit_ms", median(editMs));
    record(out, "hwm_kib", double(processMemoryKiB("VmHWM")));
}

void measureLazy(const QString &name, const QString &prosePath, qreal width, Figures *out)
{
    QString text = caseText(name, prosePath);
    const qsizetype size = text.size();
    record(out, "units", double(size));
    record(out, "hwm_text_kib", double(processMemoryKiB("VmHWM")));
    LazyPane pane(std::move(text), paneFont(), width);

    Stopwatch watch;
    pane.split();
    record(out, "split_ms", watch.wallMs());
    record(out, "split_cpu_ms", watch.cpuMs());
    record(out, "paragraphs", double(pane.paragraphs()));

    watch.restart();
    pane.estimate();
    record(out, "estimate_ms", watch.wallMs());

    // One screen at the start (the first a paste shows), then at the middle and the end.
    watch.restart();
    pane.layOutScreen(0);
    record(out, "layout_ms", watch.wallMs());
    record(out, "layout_cpu_ms", watch.cpuMs());
    watch.restart();
    pane.layOutScreen(size / 2);
    record(out, "screen_middle_ms", watch.wallMs());
    watch.restart();
    pane.layOutScreen(size);
    record(out, "screen_end_ms", watch.wallMs());
    record(out, "height_px", pane.tree().total());
    record(out, "laid_out", double(pane.laidOut()));
    record(out, "laid_out_px", pane.laidOutHeight());
    record(out, "laid_out_estimate_px", pane.laidOutEstimate());
    record(out, "hwm_layout_kib", double(processMemoryKiB("VmHWM")));

    // A long paragraph laid out from a remembered line start in its middle: one screen of its
    // lines from a piece of it, not all of its lines before.
    {
        const QString piece = pane.text().mid(size / 2, pieceUnits);
        watch.restart();
        QTextLayout layout(piece, paneFont());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        QTextLine line = layout.createLine();
        while (line.isValid() && y < screenHeight) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            line = layout.createLine();
        }
        layout.endLayout();
        record(out, "piece_ms", watch.wallMs());
    }

    // Placing paragraphs: the top of one near the end, a height changed, the paragraph at a
    // height, each over many random paragraphs.
    const size_t n = pane.paragraphs();
    constexpr int queries = 1000000;
    std::mt19937 random(1);
    std::uniform_int_distribution<size_t> anyParagraph(0, n - 1);
    std::vector<size_t> picks(4096);
    for (size_t &pick : picks)
        pick = anyParagraph(random);
    const qreal total = pane.tree().total();
    qreal sink = 0;
    watch.restart();
    for (int i = 0; i < queries; ++i)
        sink += pane.tree().top(picks[i % picks.size()]);
    record(out, "top_ns", watch.wallMs() * 1e6 / queries);
    watch.restart();
    for (int i = 0; i < queries; ++i)
        pane.tree().add(picks[i % picks.size()], 0.0);
    record(out, "add_ns", watch.wallMs() * 1e6 / queries);
    watch.restart();
    for (int i = 0; i < queries; ++i)
        sink += qreal(pane.tree().at(total * qreal(picks[i % picks.size()]) / qreal(n)));
    record(out, "at_ns", watch.wallMs() * 1e6 / queries);
    watch.restart();
    record(out, "far_top_px", pane.tree().top(std::max<size_t>(10, n) - 10));
    record(out, "far_us", watch.wallMs() * 1000);
    // Plain prefix sums instead: a top costs one read, but a changed height costs them all.
    // (A height changed in the middle: half of them.)
    std::vector<qreal> prefix(n + 1, 0);
    for (size_t k = 0; k < n; ++k)
        prefix[k + 1] = prefix[k] + fontPixelSize;
    watch.restart();
    for (size_t k = n / 2; k < n; ++k)
        prefix[k + 1] += 1;
    record(out, "prefix_update_us", watch.wallMs() * 1000);
    // Kept, so that the loops above are not optimised away.
    record(out, "sum", sink + prefix[n]);

    std::vector<double> editMs;
    for (int i = 0; i < edits; ++i) {
        watch.restart();
        pane.type(size / 2 + i, QLatin1Char('a'));
        editMs.push_back(watch.wallMs());
    }
    record(out, "edit_ms", median(editMs));
    record(out, "hwm_kib", double(processMemoryKiB("VmHWM")));
}

// Runs one case one way in a fresh process; empty figures if it did not finish in time.
Figures runChild(const QString &way, const QString &name, const QStringList &common, int timeoutS,
    bool *timedOut)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        QStringList{QStringLiteral("--child"), way, QStringLiteral("--only"), name} + common);
    *timedOut = false;
    Figures figures;
    if (!child.waitForFinished(timeoutS * 1000)) {
        *timedOut = true;
        // Its peak so far, read before it is stopped.
        QFile status(QStringLiteral("/proc/%1/status").arg(child.processId()));
        if (status.open(QIODevice::ReadOnly)) {
            const QRegularExpressionMatch match
                = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB"))
                      .match(QString::fromLatin1(status.readAll()));
            if (match.hasMatch())
                figures[QStringLiteral("hwm_stopped_kib")] = match.captured(1).toDouble();
        }
        child.kill();
        child.waitForFinished();
    }
    const QStringList fields = QString::fromUtf8(child.readAllStandardOutput())
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &field : fields) {
        const qsizetype equals = field.indexOf(QLatin1Char('='));
        if (equals > 0)
            figures[field.left(equals)] = field.mid(equals + 1).toDouble();
    }
    return figures;
}

QString figure(const Figures &f, const char *key, int decimals)
{
    const auto it = f.find(QLatin1String(key));
    return it == f.end() ? QStringLiteral("-") : QString::number(*it, 'f', decimals);
}

QString ratio(double x, double y)
{
    if (x <= 0 || y <= 0)
        return QStringLiteral("-");
    return QString::number(x / y, 'f', x / y >= 100 ? 0 : (x / y >= 10 ? 1 : 2)) + QLatin1Char('x');
}

// One row: the document's figure, the lazy way's, and their ratio.
void row(const char *what, double doc, double lazy, int decimals)
{
    const auto cell = [decimals](double v) {
        return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', decimals);
    };
    std::printf("  %-46s %12s %12s %10s\n", what, qPrintable(cell(doc)), qPrintable(cell(lazy)),
        qPrintable(ratio(doc, lazy)));
}

void printFigures(
    const char *what, const Figures &doc, bool docTimedOut, int timeoutS, const Figures &lazy)
{
    const auto d = [&doc](const char *key) { return doc.value(QLatin1String(key), -1.0); };
    const auto l = [&lazy](const char *key) { return lazy.value(QLatin1String(key), -1.0); };
    std::printf("\n%s: %s units, %s paragraphs\n", what, qPrintable(figure(lazy, "units", 0)),
        qPrintable(figure(lazy, "paragraphs", 0)));
    if (docTimedOut)
        std::printf("  (the document did not finish within %d s and was stopped)\n", timeoutS);
    std::printf("  %-46s %12s %12s %10s\n", "", "document", "lazy", "doc / lazy");
    if (docTimedOut)
        row("peak memory when stopped (MiB)", d("hwm_stopped_kib") / 1024, -1, 1);
    row("split into paragraphs (ms)", d("split_ms"), l("split_ms"), 1);
    row("whole layout / heights estimated, summed (ms)", d("layout_ms"), l("estimate_ms"), 1);
    row("  processor (ms)", d("layout_cpu_ms"), -1, 1);
    row("one screen at the start (ms)", -1, l("layout_ms"), 2);
    row("one screen at the middle (ms)", -1, l("screen_middle_ms"), 2);
    row("one screen at the end (ms)", -1, l("screen_end_ms"), 2);
    // A sum, or a difference, of figures that are all there.
    const auto sum = [](std::initializer_list<double> terms) {
        return std::all_of(terms.begin(), terms.end(), [](double t) { return t >= 0; })
            ? std::accumulate(terms.begin(), terms.end(), 0.0)
            : -1.0;
    };
    row("paste to the first screen (ms)", sum({d("split_ms"), d("layout_ms")}),
        sum({l("split_ms"), l("estimate_ms"), l("layout_ms")}), 1);
    row("height (px; lazy: estimated, 3 screens known)", d("height_px"), l("height_px"), 0);
    row("top of a paragraph near the end (us)", d("far_us"), l("far_us"), 2);
    row("key in the middle, laid out again (ms)", d("edit_ms"), l("edit_ms"), 2);
    row("peak memory, text only (MiB)", d("hwm_text_kib") / 1024, l("hwm_text_kib") / 1024, 1);
    row("peak memory after splitting (MiB)", d("hwm_split_kib") / 1024, -1, 1);
    row("peak memory after layout (MiB)", d("hwm_layout_kib") / 1024, l("hwm_layout_kib") / 1024,
        1);
    const auto above = [](double peak, double text) { return peak < 0 ? -1.0 : peak - text; };
    row("  of it above the text (MiB)", above(d("hwm_layout_kib"), d("hwm_text_kib")) / 1024,
        above(l("hwm_layout_kib"), l("hwm_text_kib")) / 1024, 1);
    row("peak memory after the keys (MiB)", d("hwm_kib") / 1024, l("hwm_kib") / 1024, 1);
    std::printf("  lazy: %s paragraphs laid out, %s px against %s px estimated; the summed "
                "heights: a top %s ns,\n  a height changed %s ns, the paragraph at a height %s "
                "ns (plain prefix sums: a height changed %s us);\n  a screen from a piece of "
                "%lld units in the middle %s ms\n",
        qPrintable(figure(lazy, "laid_out", 0)), qPrintable(figure(lazy, "laid_out_px", 0)),
        qPrintable(figure(lazy, "laid_out_estimate_px", 0)), qPrintable(figure(lazy, "top_ns", 1)),
        qPrintable(figure(lazy, "add_ns", 1)), qPrintable(figure(lazy, "at_ns", 1)),
        qPrintable(figure(lazy, "prefix_update_us", 1)), static_cast<long long>(pieceUnits),
        qPrintable(figure(lazy, "piece_ms", 2)));
}

void runCase(const char *name, const char *what, const QStringList &common, int timeoutS)
{
    bool lazyTimedOut = false;
    bool docTimedOut = false;
    const Figures lazy
        = runChild(QStringLiteral("lazy"), QLatin1String(name), common, timeoutS, &lazyTimedOut);
    const Figures doc
        = runChild(QStringLiteral("document"), QLatin1String(name), common, timeoutS, &docTimedOut);
    if (lazyTimedOut)
        std::printf("\n%s: the lazy way did not finish within %d s\n", what, timeoutS);
    printFigures(what, doc, docTimedOut, timeoutS, lazy);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption textOption(QStringLiteral("text"),
        QStringLiteral("The benchmark prose."), QStringLiteral("FILE"),
        QStringLiteral(ZORVALA_BENCH_TEXT));
    const QCommandLineOption widthOption(QStringLiteral("width"),
        QStringLiteral("The pane's text width."), QStringLiteral("PX"),
        QString::number(defaultWidth));
    const QCommandLineOption onlyOption(
        QStringLiteral("only"), QStringLiteral("One case only."), QStringLiteral("CASE"));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"),
        QStringLiteral("Seconds a case may take one way."), QStringLiteral("S"),
        QStringLiteral("120"));
    const QCommandLineOption childOption(QStringLiteral("child"),
        QStringLiteral("Measure one way (document, lazy) in this process."), QStringLiteral("WAY"));
    parser.addOptions({textOption, widthOption, onlyOption, timeoutOption, childOption});
    parser.process(app);
    const QString prosePath = parser.value(textOption);
    const qreal width = parser.value(widthOption).toDouble();

    if (parser.isSet(childOption)) {
        Figures figures;
        const QString way = parser.value(childOption);
        if (way == QLatin1String("document"))
            measureDocument(parser.value(onlyOption), prosePath, width, &figures);
        else
            measureLazy(parser.value(onlyOption), prosePath, width, &figures);
        std::printf("\n");
        return 0;
    }

    const QFontInfo font(paneFont());
    std::printf("Pane %g px wide, %g px high; font %s, %d px\n", width, screenHeight,
        qPrintable(font.family()), font.pixelSize());
    const int timeoutS = parser.value(timeoutOption).toInt();
    const QStringList common{
        QStringLiteral("--text"), prosePath, QStringLiteral("--width"), QString::number(width)};
    for (const Case &c : cases) {
        if (parser.isSet(onlyOption) && parser.value(onlyOption) != QLatin1String(c.name))
            continue;
        runCase(c.name, c.what, common, timeoutS);
    }
    // Any other case named: "cjkN", N lines of one CJK character.
    if (parser.isSet(onlyOption)
        && std::none_of(std::begin(cases), std::end(cases), [&parser, &onlyOption](const Case &c) {
               return parser.value(onlyOption) == QLatin1String(c.name);
           })) {
        const QByteArray name = parser.value(onlyOption).toUtf8();
        runCase(name.constData(), name.constData(), common, timeoutS);
    }
    return 0;
}
