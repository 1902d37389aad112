// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The layers under a TextView: where its paragraphs start (ParagraphIndex), how tall they are
// and where they stand (HeightTree), a paragraph laid out (ParagraphLayout) and the laid-out
// paragraphs it holds (LayoutCache). Each follows an edit of the text in time that grows with
// the edit and the number of paragraphs it touches, except when paragraphs come or go (then
// with their number, in one pass).
#pragma once

#include <QString>
#include <QStringView>
#include <QTextLayout>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace zorvala {

// Gives back the room of a vector that has shrunk to a small part of it (the index of a long
// text that was erased), keeping room enough for it to grow again without copies.
template <typename T> void giveBackRoom(std::vector<T> &values)
{
    constexpr std::size_t kept = 4096;
    if (values.capacity() > kept && values.capacity() / 4 > values.size())
        values.shrink_to_fit();
}

// Sums of a sequence of values: the sum of any first values and the value where a running
// sum passes a figure, in logarithmic time; a value changes in logarithmic time too.
template <typename T> class PrefixSums {
public:
    // Takes the values, in one pass.
    void assign(const std::vector<T> &values)
    {
        const std::size_t n = values.size();
        m_tree.assign(n + 1, T{});
        giveBackRoom(m_tree);
        for (std::size_t i = 1; i <= n; ++i) {
            m_tree[i] += values[i - 1];
            const std::size_t parent = i + (i & (~i + 1));
            if (parent <= n)
                m_tree[parent] += m_tree[i];
        }
        m_top = 1;
        while (m_top * 2 <= n)
            m_top *= 2;
    }
    std::size_t size() const { return m_tree.empty() ? 0 : m_tree.size() - 1; }
    void add(std::size_t index, T delta)
    {
        for (std::size_t i = index + 1; i < m_tree.size(); i += i & (~i + 1))
            m_tree[i] += delta;
    }
    // The sum of the first `count` values.
    T sum(std::size_t count) const
    {
        T total{};
        for (std::size_t i = count; i > 0; i -= i & (~i + 1))
            total += m_tree[i];
        return total;
    }
    // The number of first values whose sum is at most `figure`: the index of the value in
    // which a running sum passes `figure`, or size() if it never does.
    std::size_t countUpTo(T figure) const
    {
        std::size_t position = 0;
        for (std::size_t step = size() == 0 ? 0 : m_top; step > 0; step /= 2) {
            if (position + step < m_tree.size() && m_tree[position + step] <= figure) {
                position += step;
                figure -= m_tree[position];
            }
        }
        return position;
    }

private:
    std::vector<T> m_tree;
    std::size_t m_top = 0;
};

// What an edit did to a sequence of paragraphs: `removed` of them from `first` on gave way to
// `inserted` new ones (an edit inside one paragraph replaces it by one).
struct ParagraphChange {
    int first = 0;
    int removed = 0;
    int inserted = 0;
};

// The paragraphs of a text: the runs of units between newlines. A text of n newlines has
// n + 1 paragraphs; an empty text has one, empty.
class ParagraphIndex {
public:
    ParagraphIndex();

    // Finds the paragraphs of a whole text.
    void reset(QStringView text);
    // Follows an edit of the text: `removed` units at `position` of the text before gave way
    // to `inserted` units, and `text` is the text after.
    ParagraphChange apply(
        QStringView text, qsizetype position, qsizetype removed, qsizetype inserted);
    // The same, for a reader that holds only a part of the text after the edit: `units` are
    // its units from `unitsStart` on, and hold spanOf(position, removed, inserted) at least.
    ParagraphChange apply(QStringView units, qsizetype unitsStart, qsizetype position,
        qsizetype removed, qsizetype inserted);
    // The units of the text after such an edit that apply() reads, [start, end): the
    // paragraphs the edit touched, as they are after it.
    struct Span {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    Span spanOf(qsizetype position, qsizetype removed, qsizetype inserted) const;

    int count() const { return static_cast<int>(m_lengths.size()); }
    // Where a paragraph starts, and its length without its newline.
    qsizetype start(int paragraph) const { return m_starts.sum(std::size_t(paragraph)); }
    qsizetype length(int paragraph) const { return m_lengths[std::size_t(paragraph)]; }
    // The paragraph that holds `position` (its newline belongs to it); the last one for the
    // end of the text or beyond.
    int paragraphAt(qsizetype position) const;

private:
    static void split(QStringView units, std::vector<qsizetype> &lengths);

    std::vector<qsizetype> m_lengths;
    // Of each paragraph's length with its newline.
    PrefixSums<qsizetype> m_starts;
};

// The heights of a sequence of paragraphs, each exact once laid out and estimated until then,
// and where each stands: the sum of the heights above it.
class HeightTree {
public:
    void reset(std::vector<qreal> heights);
    // The paragraphs [first, first + removed) give way to `inserted`, with these heights.
    void replace(int first, int removed, const std::vector<qreal> &inserted);
    void setHeight(int paragraph, qreal height);

    int count() const { return static_cast<int>(m_heights.size()); }
    qreal height(int paragraph) const { return m_heights[std::size_t(paragraph)]; }
    qreal top(int paragraph) const { return m_sums.sum(std::size_t(paragraph)); }
    qreal total() const { return m_sums.sum(m_heights.size()); }
    // The paragraph at height `y` (the first for y < 0, the last beyond the total).
    int paragraphAt(qreal y) const;

private:
    std::vector<qreal> m_heights;
    PrefixSums<qreal> m_sums;
};

// A paragraph laid out at a width, its lines wrapped exactly where one QTextLayout of the
// whole paragraph wraps them. A short paragraph is one such layout. A long one is laid out in
// pieces, each a QTextLayout of a few thousand units that starts at a line start of the whole
// and holds its lines up to the next piece's start (its text runs on a little past that, so
// that its last line is broken with the words after it in view). An edit lays out again only
// from a piece start before the line before the edit to where the lines fall as they fell
// before, and keeps the pieces above and below.
//
// Positions are of the paragraph's text as laid out: with the preedit of an input method in it
// where it shows; y from the paragraph's top.
class ParagraphLayout {
public:
    // Paragraphs up to this many units (with a preedit) are one piece, laid out as before.
    static constexpr int wholeUnits = 8192;

    // One of the paragraph's lines: a line of a piece, in the paragraph's positions and y.
    class Line {
    public:
        bool isValid() const { return m_line.isValid(); }
        int lineNumber() const { return m_firstLine + m_line.lineNumber(); }
        int textStart() const { return m_start + m_line.textStart(); }
        int textLength() const { return m_line.textLength(); }
        qreal y() const { return m_top + m_line.y(); }
        qreal height() const { return m_line.height(); }
        qreal cursorToX(int position) const { return m_line.cursorToX(position - m_start); }
        // The position nearest to `x`, between characters.
        int xToCursor(qreal x) const;

    private:
        friend class ParagraphLayout;
        QTextLine m_line;
        int m_start = 0;
        int m_firstLine = 0;
        qreal m_top = 0;
        bool m_wrapsIntoNextPiece = false;
        bool m_followsPreviousPiece = false;
        bool m_rightToLeft = false;
    };

    // A piece: its layout holds the lines of [start, end), whose first is the paragraph's line
    // `firstLine`, standing at `top`.
    struct Piece {
        std::unique_ptr<QTextLayout> layout;
        int start = 0;
        int end = 0;
        int firstLine = 0;
        qreal top = 0;
        qreal height = 0;
    };

    // What is laid out: the paragraph's units, and the preedit shown at `preeditAt` of them
    // with its formats (in the positions with the preedit), if there is one.
    struct Source {
        QString units;
        int preeditAt = -1;
        QString preedit;
        QList<QTextLayout::FormatRange> formats;
    };

    ParagraphLayout(const QFont &font, const QTextOption &option, qreal width);
    ~ParagraphLayout();
    ParagraphLayout(const ParagraphLayout &) = delete;
    ParagraphLayout &operator=(const ParagraphLayout &) = delete;

    // Lays out a text anew.
    void layOut(Source source);
    // Lays out a changed text (units, preedit or formats): only what the change may move.
    void update(Source source);
    // Marks the layout as no longer showing its paragraph, for its owner to update().
    void setOutdated() { m_outdated = true; }
    bool isOutdated() const { return m_outdated; }

    // The units laid out, with the preedit.
    int size() const { return int(m_text.size()); }
    qreal height() const { return m_height; }
    int lineCount() const { return m_lineCount; }
    Line lineAt(int line) const;
    // The line that holds `position`: the last for the end of the text.
    Line lineForTextPosition(int position) const;
    // The line at `y`: the first above the top, the last below the bottom.
    Line lineAtY(qreal y) const;
    int nextCursorPosition(int position, QTextLayout::CursorMode mode) const;
    int previousCursorPosition(int position, QTextLayout::CursorMode mode) const;

    const std::vector<Piece> &pieces() const { return m_pieces; }
    const QTextOption &textOption() const { return m_option; }
    // Draws the lines within `clip`, with the paragraph's top left at `at` and `selections`
    // in the paragraph's positions, as QTextLayout::draw.
    void draw(QPainter *painter, QPointF at, const QList<QTextLayout::FormatRange> &selections,
        const QRectF &clip) const;

private:
    Line lineOf(const Piece &piece, const QTextLine &line) const;
    int pieceAt(int position) const;
    // Whether the characters of [from, to) of a text let it be laid out in pieces.
    bool canBePieces(QStringView text, int from, int to) const;
    // The text laid out, as a source: the units and the preedit apart.
    Source ownSource() const;
    void layOutWhole(const Source &source);
    // Lays out pieces from the line start `from` on, at `top` and from line `firstLine`,
    // appending them to `out`, until the end or a line start in `resync` (ascending);
    // returns that line start, or -1 at the end. False if no piece could end in its bounds.
    bool layOutFrom(int from, qreal top, int firstLine, const std::vector<int> &resync,
        std::vector<Piece> &out, int *resynced) const;
    bool isCut(int position) const;
    // Lays out a piece of [from, textEnd) ending at the first line start from `cutFrom` on
    // that may end one, or at `stopAt`; its end is -1 if no line ends so within its bounds,
    // and `lastCut` the last line start before that which may (or -1).
    Piece layOutPiece(int from, int textEnd, int cutFrom, int stopAt, const std::vector<int> &items,
        int *lastCut) const;
    void finish();
    void dropPieces();

    QFont m_font;
    QTextOption m_option;
    qreal m_width = 0;
    // The text as laid out (the units with the preedit in them), and the preedit's formats.
    QString m_text;
    QList<QTextLayout::FormatRange> m_formats;
    int m_preeditAt = -1;
    int m_preeditLength = 0;
    // Where the whole paragraph's items start, when it is in pieces.
    std::vector<int> m_items;
    std::vector<Piece> m_pieces;
    int m_lineCount = 0;
    qreal m_height = 0;
    bool m_outdated = false;
};

// The laid-out paragraphs a view keeps, by paragraph number: those it shows and those it
// showed last, up to a bound of paragraphs and of units, the least recently used going first.
class LayoutCache {
public:
    static constexpr std::size_t maxParagraphs = 400;
    static constexpr qsizetype maxUnits = 512 * 1024;

    ParagraphLayout *find(int paragraph);
    const ParagraphLayout *find(int paragraph) const;
    // A number of the paragraph's layout that no other layout of this cache ever had (0 for
    // none): what was drawn from it may be kept while it stays the same. A layout changed
    // goes out with take() and back with insert(), and gets a new one.
    std::uint64_t serial(int paragraph) const;
    ParagraphLayout *insert(int paragraph, std::unique_ptr<ParagraphLayout> layout);
    void remove(int paragraph);
    // Takes a layout out of the cache, to be put back (changed) with insert().
    std::unique_ptr<ParagraphLayout> take(int paragraph);
    void clear();
    // Follows a change of the paragraphs: those replaced go, those after are renumbered.
    void apply(const ParagraphChange &change);
    // Lets go of the least recently used layouts beyond the bounds, keeping those used since
    // markFrame() was last called.
    void trim();
    // Starts a new round of use: trim() keeps whatever is found or inserted from now on.
    void markFrame() { m_frameStart = m_clock; }
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::unique_ptr<ParagraphLayout> layout;
        std::uint64_t used = 0;
        std::uint64_t serial = 0;
    };
    std::map<int, Entry> m_entries;
    qsizetype m_units = 0;
    std::uint64_t m_clock = 0;
    std::uint64_t m_frameStart = 0;
    std::uint64_t m_serials = 0;
};

} // namespace zorvala
