// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textlayers.h"

#include <QPainter>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zorvala {

ParagraphIndex::ParagraphIndex()
{
    reset(QStringView());
}

void ParagraphIndex::split(QStringView units, std::vector<qsizetype> &lengths)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype newline = units.indexOf(u'\n', from);
        if (newline < 0) {
            lengths.push_back(units.size() - from);
            return;
        }
        lengths.push_back(newline - from);
        from = newline + 1;
    }
}

void ParagraphIndex::reset(QStringView text)
{
    m_lengths.clear();
    split(text, m_lengths);
    giveBackRoom(m_lengths);
    std::vector<qsizetype> withNewlines(m_lengths);
    for (qsizetype &length : withNewlines)
        ++length;
    m_starts.assign(withNewlines);
}

int ParagraphIndex::paragraphAt(qsizetype position) const
{
    const auto found = static_cast<int>(m_starts.countUpTo(std::max<qsizetype>(position, 0)));
    return std::min(found, count() - 1);
}

ParagraphIndex::Span ParagraphIndex::spanOf(
    qsizetype position, qsizetype removed, qsizetype inserted) const
{
    const int last = paragraphAt(position + removed);
    return {start(paragraphAt(position)), start(last) + length(last) - removed + inserted};
}

ParagraphChange ParagraphIndex::apply(
    QStringView text, qsizetype position, qsizetype removed, qsizetype inserted)
{
    return apply(text, 0, position, removed, inserted);
}

ParagraphChange ParagraphIndex::apply(QStringView units, qsizetype unitsStart, qsizetype position,
    qsizetype removed, qsizetype inserted)
{
    const int first = paragraphAt(position);
    const int last = paragraphAt(position + removed);
    const Span span = spanOf(position, removed, inserted);
    std::vector<qsizetype> lengths;
    split(units.sliced(span.start - unitsStart, span.end - span.start), lengths);
    const ParagraphChange change{first, last - first + 1, static_cast<int>(lengths.size())};
    if (change.removed == change.inserted) {
        for (int i = 0; i < change.inserted; ++i) {
            const std::size_t at = std::size_t(first + i);
            m_starts.add(at, lengths[std::size_t(i)] - m_lengths[at]);
            m_lengths[at] = lengths[std::size_t(i)];
        }
        return change;
    }
    if (change.removed == count()) {
        // A paste into an empty text, an erase: the lengths found are all of them.
        m_lengths = std::move(lengths);
    } else {
        const auto begin = m_lengths.begin() + first;
        m_lengths.erase(begin, begin + change.removed);
        m_lengths.insert(m_lengths.begin() + first, lengths.begin(), lengths.end());
        giveBackRoom(m_lengths);
    }
    std::vector<qsizetype> withNewlines(m_lengths);
    for (qsizetype &length : withNewlines)
        ++length;
    m_starts.assign(withNewlines);
    return change;
}

void HeightTree::reset(std::vector<qreal> heights)
{
    m_heights = std::move(heights);
    m_sums.assign(m_heights);
}

void HeightTree::replace(int first, int removed, const std::vector<qreal> &inserted)
{
    if (removed == static_cast<int>(inserted.size())) {
        for (int i = 0; i < removed; ++i)
            setHeight(first + i, inserted[std::size_t(i)]);
        return;
    }
    const auto begin = m_heights.begin() + first;
    m_heights.erase(begin, begin + removed);
    m_heights.insert(m_heights.begin() + first, inserted.begin(), inserted.end());
    giveBackRoom(m_heights);
    m_sums.assign(m_heights);
}

void HeightTree::setHeight(int paragraph, qreal height)
{
    qreal &current = m_heights[std::size_t(paragraph)];
    if (current == height)
        return;
    m_sums.add(std::size_t(paragraph), height - current);
    current = height;
}

int HeightTree::paragraphAt(qreal y) const
{
    if (m_heights.empty() || y <= 0)
        return 0;
    return std::min(static_cast<int>(m_sums.countUpTo(y)), count() - 1);
}

namespace {

// The toolkit shapes a paragraph in items, runs of one script and one direction of at most
// this many units, each shaped on its own: kerning does not reach across their edges. A piece
// is at most one item long and is told where the whole paragraph's items start, so that its
// glyphs are those of the whole.
constexpr int itemUnits = 4096;
// A piece ends at the first line start this far from the end of its text that can be one;
// a piece none of whose lines ends within this bound before the end of its text fails.
constexpr int cutSearch = 512;
constexpr int cutMargin = 128;

bool isMark(char32_t unit)
{
    const auto category = QChar::category(unit);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

// Where the toolkit's items start in a text whose characters all have one bidi level: where
// one script gives way to another (characters of no script of their own and marks going
// with the script before them), at each tab and after it, and every itemUnits units from the
// last of these.
std::vector<int> itemStarts(QStringView text)
{
    std::vector<int> starts;
    int runStart = 0;
    QChar::Script script = QChar::Script_Common;
    const auto addRun = [&starts](int from, int to) {
        for (int at = from; at < to; at += itemUnits)
            starts.push_back(at);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int at = int(i);
        if (text[i] == u'\t') {
            addRun(runStart, at);
            starts.push_back(at);
            runStart = at + 1;
            continue;
        }
        char32_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            unit = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // Looked up only past ASCII, whose letters are Latin and the rest of no script.
        const bool ascii = unit < 0x80;
        const QChar::Script next = !ascii                    ? QChar::script(unit)
            : (unit | 0x20) >= u'a' && (unit | 0x20) <= u'z' ? QChar::Script_Latin
                                                             : QChar::Script_Common;
        if (next == script || next <= QChar::Script_Common)
            continue;
        if (script <= QChar::Script_Common) {
            script = next;
            continue;
        }
        if (!ascii && isMark(unit))
            continue;
        addRun(runStart, at);
        runStart = at;
        script = next;
    }
    addRun(runStart, int(text.size()));
    return starts;
}

} // namespace

ParagraphLayout::ParagraphLayout(const QFont &font, const QTextOption &option, qreal width)
    : m_font(font)
    , m_option(option)
    , m_width(width)
{
}

ParagraphLayout::~ParagraphLayout()
{
    dropPieces();
}

void ParagraphLayout::dropPieces()
{
    const bool many = m_pieces.size() > 16;
    m_pieces.clear();
    // The pieces' glyphs are blocks below malloc's threshold for mapping pages of their own,
    // which glibc keeps when they are freed in the middle of its heap: a long paragraph gone,
    // its memory is given back.
#if defined(__GLIBC__)
    if (many)
        malloc_trim(0);
#else
    Q_UNUSED(many);
#endif
}

void ParagraphLayout::layOut(Source source)
{
    m_outdated = false;
    dropPieces();
    m_preeditAt = source.preedit.isEmpty() ? -1 : source.preeditAt;
    m_preeditLength = m_preeditAt < 0 ? 0 : int(source.preedit.size());
    m_formats = source.formats;
    m_text = std::move(source.units);
    if (m_preeditAt >= 0)
        m_text.insert(m_preeditAt, source.preedit);
    std::vector<int> none;
    int resynced = -1;
    m_items.clear();
    if (m_text.size() > wholeUnits && canBePieces(m_text, 0, int(m_text.size())))
        m_items = itemStarts(m_text);
    if (m_items.empty() || !layOutFrom(0, 0, 0, none, m_pieces, &resynced)) {
        m_pieces.clear();
        layOutWhole(ownSource());
    }
    finish();
}

ParagraphLayout::Source ParagraphLayout::ownSource() const
{
    if (m_preeditAt < 0)
        return {m_text, -1, {}, {}};
    Source source{m_text, m_preeditAt, m_text.sliced(m_preeditAt, m_preeditLength), m_formats};
    source.units.remove(m_preeditAt, m_preeditLength);
    return source;
}

void ParagraphLayout::layOutWhole(const Source &source)
{
    Piece piece;
    piece.layout = std::make_unique<QTextLayout>(source.units, m_font);
    QTextLayout &layout = *piece.layout;
    layout.setTextOption(m_option);
    layout.setCacheEnabled(true);
    if (m_preeditAt >= 0) {
        layout.setPreeditArea(m_preeditAt, source.preedit);
        layout.setFormats(m_formats);
    }
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(m_width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    piece.end = int(m_text.size());
    piece.height = y;
    m_pieces.push_back(std::move(piece));
}

bool ParagraphLayout::canBePieces(QStringView text, int from, int to) const
{
    // Every character at the paragraph's own bidi level, and no objects.
    const bool rightToLeft = m_option.textDirection() == Qt::RightToLeft;
    for (qsizetype i = from; i < to; ++i) {
        const QChar unit = text[i];
        if (unit == u'\t')
            continue;
        if (unit == QChar::ObjectReplacementCharacter)
            return false;
        switch (unit.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
            if (rightToLeft)
                return false;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            if (!rightToLeft)
                return false;
            break;
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
        case QChar::DirB:
        case QChar::DirS:
            return false;
        default:
            break;
        }
    }
    return true;
}

bool ParagraphLayout::isCut(int position) const
{
    if (position <= 0 || position >= m_text.size() || m_text[position - 1] != u' ')
        return false;
    if (m_preeditAt >= 0 && position >= m_preeditAt - 1
        && position <= m_preeditAt + m_preeditLength + 1)
        return false;
    // A letter of a script of its own, which starts an item of the same script in the piece
    // as in the whole.
    const QChar unit = m_text[position];
    if (unit.isSpace() || unit.isLowSurrogate())
        return false;
    char32_t code = unit.unicode();
    if (unit.isHighSurrogate() && position + 1 < m_text.size())
        code = QChar::surrogateToUcs4(unit, m_text[position + 1]);
    return QChar::script(code) > QChar::Script_Common && !isMark(code);
}

ParagraphLayout::Piece ParagraphLayout::layOutPiece(int from, int textEnd, int cutFrom, int stopAt,
    const std::vector<int> &items, int *lastCut) const
{
    const int length = int(m_text.size());
    Piece piece;
    piece.start = from;
    piece.layout = std::make_unique<QTextLayout>(m_text.sliced(from, textEnd - from), m_font);
    QTextLayout &layout = *piece.layout;
    layout.setTextOption(m_option);
    layout.setCacheEnabled(true);
    // The whole's items, as formats that change nothing, and the preedit's formats.
    QList<QTextLayout::FormatRange> formats;
    auto item = std::upper_bound(items.begin(), items.end(), from);
    int rangeStart = 0;
    for (; item != items.end() && *item < textEnd; ++item) {
        formats.append({rangeStart, *item - from - rangeStart, QTextCharFormat()});
        rangeStart = *item - from;
    }
    formats.append({rangeStart, textEnd - from - rangeStart, QTextCharFormat()});
    for (const QTextLayout::FormatRange &range : m_formats) {
        const int start = std::max(range.start, from);
        const int end = std::min(range.start + range.length, textEnd);
        if (start < end)
            formats.append({start - from, end - start, range.format});
    }
    layout.setFormats(formats);
    int cut = -1;
    *lastCut = -1;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(m_width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (textEnd == length)
            continue;
        const int at = from + line.textStart() + line.textLength();
        if (at == stopAt || (stopAt < 0 && at >= cutFrom && isCut(at))) {
            cut = at;
            break;
        }
        if (isCut(at))
            *lastCut = at;
        if (at >= textEnd - cutMargin) {
            layout.endLayout();
            piece.end = -1;
            return piece;
        }
    }
    layout.endLayout();
    piece.end = cut < 0 ? length : cut;
    piece.height = y;
    return piece;
}

bool ParagraphLayout::layOutFrom(int from, qreal top, int firstLine, const std::vector<int> &resync,
    std::vector<Piece> &out, int *resynced) const
{
    const int length = int(m_text.size());
    const std::vector<int> &items = m_items;
    auto target = resync.begin();
    for (;;) {
        while (target != resync.end() && *target <= from + itemUnits / 2)
            ++target;
        const int textEnd = std::min(length, from + itemUnits);
        // Where the piece may end: at the next piece kept from before, if it is near.
        int cutFrom = textEnd - cutSearch;
        if (target != resync.end() && *target < textEnd - cutSearch / 2)
            cutFrom = *target;
        int earlierCut = -1;
        Piece piece = layOutPiece(from, textEnd, cutFrom, -1, items, &earlierCut);
        if (piece.end < 0) {
            // No line ends where it may: at the last line start before that which may, if any.
            if (earlierCut < 0)
                return false;
            piece = layOutPiece(from, textEnd, cutFrom, earlierCut, items, &earlierCut);
        }
        const int cut = piece.end == length ? -1 : piece.end;
        piece.top = top;
        piece.firstLine = firstLine;
        top += piece.height;
        firstLine += piece.layout->lineCount();
        out.push_back(std::move(piece));
        if (cut < 0) {
            *resynced = -1;
            return true;
        }
        if (target != resync.end() && cut == *target) {
            *resynced = cut;
            return true;
        }
        from = cut;
    }
}

void ParagraphLayout::update(Source source)
{
    m_outdated = false;
    QString text = source.units;
    const int preeditAt = source.preedit.isEmpty() ? -1 : source.preeditAt;
    if (preeditAt >= 0)
        text.insert(preeditAt, source.preedit);
    if (m_pieces.size() < 2 || text.size() <= wholeUnits) {
        layOut(std::move(source));
        return;
    }
    // The change: what lies between the units the old and the new text begin and end with,
    // and the preedits of both.
    const int oldLength = int(m_text.size());
    const int newLength = int(text.size());
    const int shorter = std::min(oldLength, newLength);
    int prefix = 0;
    while (prefix < shorter && m_text[prefix] == text[prefix])
        ++prefix;
    int suffix = 0;
    while (
        suffix < shorter - prefix && m_text[oldLength - 1 - suffix] == text[newLength - 1 - suffix])
        ++suffix;
    int changeStart = prefix;
    int oldEnd = oldLength - suffix;
    const int delta = newLength - oldLength;
    const auto cover = [&](int start, int end) {
        changeStart = std::min(changeStart, start);
        oldEnd = std::max(oldEnd, end);
    };
    if (m_preeditAt >= 0)
        cover(m_preeditAt, m_preeditAt + m_preeditLength);
    if (preeditAt >= 0) {
        const int at = preeditAt < prefix ? preeditAt : preeditAt - delta;
        cover(at, at + int(source.preedit.size()));
    }
    if (changeStart >= oldEnd && changeStart == oldLength - suffix && delta == 0
        && m_formats == source.formats)
        return;
    changeStart = std::clamp(changeStart, 0, oldLength);
    oldEnd = std::clamp(oldEnd, changeStart, oldLength);

    // From the piece whose first line is before the line before the change: the line before
    // a piece's start looked on into its first line's words.
    int first = pieceAt(changeStart);
    while (first > 0) {
        const Piece &piece = m_pieces[std::size_t(first)];
        const int firstLineEnd = piece.start + piece.layout->lineAt(0).textLength();
        if (changeStart > firstLineEnd + 4)
            break;
        --first;
    }
    // In pieces now, the old text's characters were all fit for them: are the new ones?
    if (!canBePieces(text, changeStart, oldEnd + delta)) {
        m_text = std::move(text);
        m_formats = std::move(source.formats);
        m_preeditAt = preeditAt;
        m_preeditLength = preeditAt < 0 ? 0 : int(source.preedit.size());
        layOut(ownSource());
        return;
    }
    // The pieces after the change may be kept where the lines fall at their starts again and
    // the whole's items start where they started (shifted with the text), from there on.
    std::vector<int> newItems = itemStarts(text);
    const std::vector<int> &oldItems = m_items;
    auto oldItem = oldItems.rbegin();
    auto newItem = newItems.rbegin();
    while (
        oldItem != oldItems.rend() && newItem != newItems.rend() && *newItem == *oldItem + delta) {
        ++oldItem;
        ++newItem;
    }
    int sameItemsFrom = 0;
    if (oldItem != oldItems.rend())
        sameItemsFrom = std::max(sameItemsFrom, *oldItem + delta + 1);
    if (newItem != newItems.rend())
        sameItemsFrom = std::max(sameItemsFrom, *newItem + 1);
    std::vector<int> resync;
    std::size_t keptFrom = m_pieces.size();
    for (std::size_t i = std::size_t(first) + 1; i < m_pieces.size(); ++i) {
        const int start = m_pieces[i].start;
        if (start < oldEnd + 8 || start + delta < sameItemsFrom)
            continue;
        resync.push_back(start + delta);
        keptFrom = std::min(keptFrom, i);
    }
    m_text = std::move(text);
    m_formats = std::move(source.formats);
    m_preeditAt = preeditAt;
    m_preeditLength = preeditAt < 0 ? 0 : int(source.preedit.size());
    m_items = std::move(newItems);
    const Piece &from = m_pieces[std::size_t(first)];
    std::vector<Piece> laidOut;
    int resynced = -1;
    if (!layOutFrom(from.start, from.top, from.firstLine, resync, laidOut, &resynced)) {
        dropPieces();
        layOutWhole(ownSource());
        finish();
        return;
    }
    std::vector<Piece> pieces;
    pieces.reserve(m_pieces.size() + laidOut.size());
    for (int i = 0; i < first; ++i)
        pieces.push_back(std::move(m_pieces[std::size_t(i)]));
    for (Piece &piece : laidOut)
        pieces.push_back(std::move(piece));
    if (resynced >= 0) {
        std::size_t kept = keptFrom;
        while (kept < m_pieces.size() && m_pieces[kept].start + delta != resynced)
            ++kept;
        const Piece &last = pieces.back();
        qreal top = last.top + last.height;
        int line = last.firstLine + last.layout->lineCount();
        for (; kept < m_pieces.size(); ++kept) {
            Piece &piece = m_pieces[kept];
            piece.start += delta;
            piece.end += delta;
            piece.top = top;
            piece.firstLine = line;
            top += piece.height;
            line += piece.layout->lineCount();
            pieces.push_back(std::move(piece));
        }
    }
    m_pieces = std::move(pieces);
    finish();
}

void ParagraphLayout::finish()
{
    const Piece &last = m_pieces.back();
    m_lineCount = last.firstLine + last.layout->lineCount();
    m_height = last.top + last.height;
}

int ParagraphLayout::pieceAt(int position) const
{
    const auto after = std::upper_bound(m_pieces.begin() + 1, m_pieces.end(), position,
        [](int at, const Piece &piece) { return at < piece.start; });
    return int(after - m_pieces.begin()) - 1;
}

ParagraphLayout::Line ParagraphLayout::lineOf(const Piece &piece, const QTextLine &line) const
{
    Line found;
    found.m_line = line;
    found.m_start = piece.start;
    found.m_firstLine = piece.firstLine;
    found.m_top = piece.top;
    found.m_wrapsIntoNextPiece
        = &piece != &m_pieces.back() && line.lineNumber() == piece.layout->lineCount() - 1;
    found.m_followsPreviousPiece = &piece != &m_pieces.front() && line.lineNumber() == 0;
    found.m_rightToLeft = m_option.textDirection() == Qt::RightToLeft;
    return found;
}

int ParagraphLayout::Line::xToCursor(qreal x) const
{
    const int at = m_line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    if (!m_wrapsIntoNextPiece && !m_followsPreviousPiece)
        return m_start + at;
    // Right of its text (which the toolkit finds in its own fixed point) a line of a whole
    // paragraph but its last gives one position less than the last line: left to right the
    // position before the space it wrapped at, right to left the one before its start (but
    // not before the text's start). The last line of a piece is its layout's last, the first
    // line of a piece starts its layout's text.
    const qreal within = std::round(x * 64) / 64 - m_line.naturalTextRect().left();
    if (within <= 0 || within < m_line.naturalTextWidth())
        return m_start + at;
    if (m_rightToLeft && at == m_line.textStart())
        return m_start + at - 1;
    if (!m_rightToLeft && m_wrapsIntoNextPiece && at == m_line.textStart() + m_line.textLength())
        return m_start + at - 1;
    return m_start + at;
}

ParagraphLayout::Line ParagraphLayout::lineAt(int line) const
{
    const auto after = std::upper_bound(m_pieces.begin() + 1, m_pieces.end(), line,
        [](int at, const Piece &piece) { return at < piece.firstLine; });
    const Piece &piece = *(after - 1);
    return lineOf(piece, piece.layout->lineAt(line - piece.firstLine));
}

ParagraphLayout::Line ParagraphLayout::lineForTextPosition(int position) const
{
    const Piece &piece = m_pieces[std::size_t(pieceAt(position))];
    const QTextLayout &layout = *piece.layout;
    QTextLine line
        = position >= piece.end ? QTextLine() : layout.lineForTextPosition(position - piece.start);
    if (!line.isValid())
        line = layout.lineAt(layout.lineCount() - 1);
    return lineOf(piece, line);
}

ParagraphLayout::Line ParagraphLayout::lineAtY(qreal y) const
{
    const auto after = std::upper_bound(m_pieces.begin() + 1, m_pieces.end(), y,
        [](qreal at, const Piece &piece) { return at < piece.top; });
    const Piece &piece = *(after - 1);
    const QTextLayout &layout = *piece.layout;
    const qreal within = y - piece.top;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (within < line.y() + line.height())
            return lineOf(piece, line);
    }
    return lineOf(piece, layout.lineAt(layout.lineCount() - 1));
}

// Within a piece's own lines a move finds what it finds in the whole: the piece's text runs on
// past its end, and a piece starts with a letter after a space, where every move stops.
int ParagraphLayout::nextCursorPosition(int position, QTextLayout::CursorMode mode) const
{
    if (position >= size())
        return position;
    const Piece &piece = m_pieces[std::size_t(pieceAt(position))];
    const int moved = piece.start + piece.layout->nextCursorPosition(position - piece.start, mode);
    return std::min(moved, piece.end);
}

int ParagraphLayout::previousCursorPosition(int position, QTextLayout::CursorMode mode) const
{
    if (position <= 0)
        return position;
    const Piece &piece = m_pieces[std::size_t(pieceAt(position - 1))];
    return piece.start + piece.layout->previousCursorPosition(position - piece.start, mode);
}

void ParagraphLayout::draw(QPainter *painter, QPointF at,
    const QList<QTextLayout::FormatRange> &selections, const QRectF &clip) const
{
    for (const Piece &piece : m_pieces) {
        const QPointF pieceAt(at.x(), at.y() + piece.top);
        if (pieceAt.y() > clip.bottom() || pieceAt.y() + piece.height < clip.top())
            continue;
        QList<QTextLayout::FormatRange> shifted;
        for (const QTextLayout::FormatRange &range : selections) {
            const int start = std::max(range.start, piece.start);
            // A selection past the end (the newline) shows on the last piece only.
            const int end = &piece == &m_pieces.back()
                ? range.start + range.length
                : std::min(range.start + range.length, piece.end);
            if (start < end)
                shifted.append({start - piece.start, end - start, range.format});
        }
        piece.layout->draw(painter, pieceAt, shifted, clip);
    }
}

ParagraphLayout *LayoutCache::find(int paragraph)
{
    const auto found = m_entries.find(paragraph);
    if (found == m_entries.end())
        return nullptr;
    found->second.used = ++m_clock;
    return found->second.layout.get();
}

const ParagraphLayout *LayoutCache::find(int paragraph) const
{
    const auto found = m_entries.find(paragraph);
    return found == m_entries.end() ? nullptr : found->second.layout.get();
}

std::uint64_t LayoutCache::serial(int paragraph) const
{
    const auto found = m_entries.find(paragraph);
    return found == m_entries.end() ? 0 : found->second.serial;
}

ParagraphLayout *LayoutCache::insert(int paragraph, std::unique_ptr<ParagraphLayout> layout)
{
    remove(paragraph);
    m_units += layout->size();
    Entry &entry = m_entries[paragraph];
    entry.layout = std::move(layout);
    entry.used = ++m_clock;
    entry.serial = ++m_serials;
    return entry.layout.get();
}

void LayoutCache::remove(int paragraph)
{
    const auto found = m_entries.find(paragraph);
    if (found == m_entries.end())
        return;
    m_units -= found->second.layout->size();
    m_entries.erase(found);
}

std::unique_ptr<ParagraphLayout> LayoutCache::take(int paragraph)
{
    const auto found = m_entries.find(paragraph);
    if (found == m_entries.end())
        return nullptr;
    m_units -= found->second.layout->size();
    std::unique_ptr<ParagraphLayout> layout = std::move(found->second.layout);
    m_entries.erase(found);
    return layout;
}

void LayoutCache::clear()
{
    m_entries.clear();
    m_units = 0;
}

void LayoutCache::apply(const ParagraphChange &change)
{
    for (int i = 0; i < change.removed; ++i)
        remove(change.first + i);
    const int shift = change.inserted - change.removed;
    if (shift == 0)
        return;
    std::map<int, Entry> after;
    auto it = m_entries.lower_bound(change.first);
    while (it != m_entries.end()) {
        after.emplace(it->first + shift, std::move(it->second));
        it = m_entries.erase(it);
    }
    m_entries.merge(after);
}

void LayoutCache::trim()
{
    while (m_entries.size() > maxParagraphs || m_units > maxUnits) {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->second.used <= m_frameStart
                && (oldest == m_entries.end() || it->second.used < oldest->second.used))
                oldest = it;
        }
        if (oldest == m_entries.end())
            return;
        m_units -= oldest->second.layout->size();
        m_entries.erase(oldest);
    }
}

} // namespace zorvala
