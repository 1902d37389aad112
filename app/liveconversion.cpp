// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "liveconversion.h"

#include "skrivo.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace zorvala {
namespace {

// A piece is cut at the first cut at or after this many units, unless the rest of the part
// being converted is shorter than twice as much: pieces of one to two thousand units.
constexpr qsizetype pieceSize = 1024;

const Skrivo &engine()
{
    // The engine keeps nothing between calls; one for the whole program is enough.
    static const Skrivo skrivo;
    return skrivo;
}

QString convertedByEngine(QStringView latin)
{
    const std::u16string cyrillic = engine().unSkrivo(std::u16string_view(
        reinterpret_cast<const char16_t *>(latin.utf16()), static_cast<std::size_t>(latin.size())));
    return QString(
        reinterpret_cast<const QChar *>(cyrillic.data()), static_cast<qsizetype>(cyrillic.size()));
}

bool isAsciiLetter(QChar unit)
{
    const char16_t u = unit.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

qsizetype asciiLetters(QStringView text)
{
    return std::count_if(text.begin(), text.end(), isAsciiLetter);
}

// Whether no occurrence of a sequence of two or more units spans the gap before
// text[gap]. The ends of the text are cuts.
bool isCut(QStringView text, qsizetype gap)
{
    if (gap <= 0 || gap >= text.size())
        return true;
    for (const LetterPair &row : engine().compoundLetters) {
        const auto length = static_cast<qsizetype>(row.latin.size());
        for (qsizetype start = std::max<qsizetype>(0, gap - length + 1);
             start < gap && start + length <= text.size(); ++start) {
            if (std::equal(row.latin.begin(), row.latin.end(), text.begin() + start,
                    [](char16_t a, QChar b) { return a == b.unicode(); }))
                return false;
        }
    }
    return true;
}

// How many units on either side of a gap decide whether it is a cut: one less than the
// longest sequence.
qsizetype cutContext()
{
    static const qsizetype context = [] {
        std::size_t longest = 1;
        for (const LetterPair &row : engine().compoundLetters)
            longest = std::max(longest, row.latin.size());
        return static_cast<qsizetype>(longest) - 1;
    }();
    return context;
}

// The conversion of a piece of a text: as the whole text converts it, which depends on whether
// the whole text holds an ASCII letter. Without one the engine returns a text unchanged, so a
// piece without one, of a text with one, is converted behind a letter of its own: "a" ends
// every sequence that holds it, so it joins none of the piece's.
QString convertedPiece(QStringView piece, bool textHasLetter, bool pieceHasLetter)
{
    if (!textHasLetter)
        return piece.toString();
    if (pieceHasLetter)
        return convertedByEngine(piece);
    QString guarded;
    guarded.reserve(piece.size() + 1);
    guarded.append(u'a').append(piece);
    return convertedByEngine(guarded).sliced(1);
}

} // namespace

QString convertLatinText(QStringView latin)
{
    return convertedByEngine(latin);
}

void LiveConversion::convertPieces(QStringView latin, qsizetype from, qsizetype to, bool anyLetter,
    QString &out, std::vector<Piece> &pieces)
{
    for (qsizetype start = from; start < to;) {
        qsizetype end = to;
        if (to - start >= 2 * pieceSize) {
            end = start + pieceSize;
            while (!isCut(latin, end))
                ++end;
        }
        const QStringView piece = latin.sliced(start, end - start);
        const qsizetype letters = asciiLetters(piece);
        const QString converted = convertedPiece(piece, anyLetter, letters > 0);
        out += converted;
        pieces.push_back({piece.size(), converted.size(), letters});
        start = end;
    }
}

QString LiveConversion::reset(QStringView latin)
{
    m_pieces.clear();
    m_letters = asciiLetters(latin);
    QString out;
    out.reserve(latin.size());
    convertPieces(latin, 0, latin.size(), m_letters > 0, out, m_pieces);
    m_latinSize = latin.size();
    m_cyrillicSize = out.size();
    return out;
}

Replacement LiveConversion::update(QStringView latin, const TextEdit &edit)
{
    const qsizetype oldSize = latin.size() - edit.inserted + edit.removed;
    const qsizetype editEnd = edit.position + edit.removed; // in the old text
    if (oldSize != m_latinSize || edit.position < 0 || edit.removed < 0 || edit.inserted < 0
        || editEnd > oldSize) {
        const qsizetype oldCyrillic = m_cyrillicSize;
        return {0, oldCyrillic, reset(latin)};
    }

    // The pieces from the one holding the unit `context` before the edit to the one holding
    // the unit `context` - 1 after it: their outer ends are cuts whose deciding units the
    // edit left alone, so they are cuts of the new text too.
    const qsizetype context = cutContext();
    const auto count = static_cast<qsizetype>(m_pieces.size());
    qsizetype first = 0;
    qsizetype latinStart = 0;
    qsizetype cyrillicStart = 0;
    while (first < count && latinStart + m_pieces[first].latin <= edit.position - context) {
        latinStart += m_pieces[first].latin;
        cyrillicStart += m_pieces[first].cyrillic;
        ++first;
    }
    qsizetype last = first;
    qsizetype latinEnd = latinStart;
    qsizetype cyrillicRemoved = 0;
    qsizetype lettersRemoved = 0;
    while (last < count && latinEnd < editEnd + context) {
        latinEnd += m_pieces[last].latin;
        cyrillicRemoved += m_pieces[last].cyrillic;
        lettersRemoved += m_pieces[last].letters;
        ++last;
    }

    const qsizetype newEnd = latinEnd + edit.inserted - edit.removed;
    const qsizetype letters
        = m_letters - lettersRemoved + asciiLetters(latin.sliced(latinStart, newEnd - latinStart));
    if ((letters > 0) != (m_letters > 0)) {
        // The first letter converts the whole text, and without letters it stays as typed.
        const qsizetype oldCyrillic = m_cyrillicSize;
        return {0, oldCyrillic, reset(latin)};
    }

    Replacement replacement{cyrillicStart, cyrillicRemoved, {}};
    std::vector<Piece> pieces;
    convertPieces(latin, latinStart, newEnd, letters > 0, replacement.inserted, pieces);
    m_pieces.erase(m_pieces.begin() + first, m_pieces.begin() + last);
    m_pieces.insert(m_pieces.begin() + first, pieces.begin(), pieces.end());
    m_latinSize = latin.size();
    m_cyrillicSize += replacement.inserted.size() - cyrillicRemoved;
    m_letters = letters;
    return replacement;
}

} // namespace zorvala
