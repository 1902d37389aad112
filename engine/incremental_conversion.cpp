// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Why a part converts on its own: the conversion reads a text left to right and at each unit
// takes the first sequence of its table that starts there, else the unit alone. Where no
// occurrence of a sequence of two or more units spans a gap, every such reading breaks there,
// so what lies on either side converts the same alone as within the whole; only the question
// whether the whole text holds an ASCII letter reaches across, and the pieces count their
// letters to answer it.
#include "incremental_conversion.h"

#include <algorithm>

#include "letter_tables.h"

namespace zorvala {
namespace {

// A piece is cut at the first cut at or after this many units, unless the rest of the part
// being converted is shorter than twice as much: pieces of one to two thousand units, each long
// enough for the block conversion, which leaves only the few units after its chunk to the
// slower one-pass conversion (a piece of 1,024 units took the one-pass conversion whole).
constexpr std::size_t pieceSize = detail::chunkUnits + detail::blockLookahead;

constexpr std::size_t contextUnits = detail::longestSequence - 1;

std::size_t asciiLetters(std::u16string_view text) noexcept
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), detail::isAsciiLetter));
}

// Writes the conversion of `piece`, a part of a text between two cuts, as that text converts
// it: as typed when the text holds no ASCII letter, converted otherwise (even when the piece
// itself holds none). `out` has room for piece.size() + blockOutputSlack units; returns the end
// of what it wrote.
char16_t *writeConversion(std::u16string_view piece, bool textHasLetter, char16_t *out) noexcept
{
    if (!textHasLetter)
        return std::copy(piece.begin(), piece.end(), out);
    return detail::convertLetteredText(piece, out);
}

// The conversion of latin[from, to) into a string of its own, by `convert`, which writes it from
// a pointer with room for it on and returns the end of what it wrote.
template <typename Convert> std::u16string converted(std::size_t latinUnits, Convert convert)
{
    std::u16string out(IncrementalConversion::roomFor(latinUnits), u'\0');
    char16_t *const end = convert(out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

} // namespace

bool isCut(std::u16string_view text, std::size_t gap) noexcept
{
    if (gap == 0 || gap >= text.size())
        return true;
    for (const LetterPair &row : detail::compoundTable) {
        const std::size_t length = row.latin.size();
        const std::size_t first = gap + 1 >= length ? gap + 1 - length : 0;
        for (std::size_t start = first; start < gap && start + length <= text.size(); ++start) {
            if (text.substr(start, length) == row.latin)
                return false;
        }
    }
    return true;
}

std::size_t cutContext() noexcept
{
    return contextUnits;
}

std::size_t IncrementalConversion::pieceUnits() noexcept
{
    return pieceSize;
}

std::size_t IncrementalConversion::roomFor(std::size_t latinUnits) noexcept
{
    return latinUnits + detail::blockOutputSlack;
}

char16_t *IncrementalConversion::convertPieces(std::u16string_view latin, std::size_t from,
    std::size_t to, bool anyLetter, char16_t *out, std::vector<Piece> &pieces)
{
    for (std::size_t start = from; start < to;) {
        std::size_t end = to;
        if (to - start >= 2 * pieceSize) {
            end = start + pieceSize;
            while (!isCut(latin, end))
                ++end;
        }
        const std::u16string_view piece = latin.substr(start, end - start);
        char16_t *const pieceEnd = writeConversion(piece, anyLetter, out);
        pieces.push_back(
            {piece.size(), static_cast<std::size_t>(pieceEnd - out), asciiLetters(piece)});
        out = pieceEnd;
        start = end;
    }
    return out;
}

std::u16string IncrementalConversion::reset(std::u16string_view latin)
{
    return converted(latin.size(), [&](char16_t *out) { return out + reset(latin, out); });
}

std::size_t IncrementalConversion::reset(std::u16string_view latin, char16_t *out)
{
    m_pieces.clear();
    m_letters = asciiLetters(latin);
    const char16_t *const end = convertPieces(latin, 0, latin.size(), m_letters > 0, out, m_pieces);
    m_latinSize = latin.size();
    m_cyrillicSize = static_cast<std::size_t>(end - out);
    return m_cyrillicSize;
}

IncrementalConversion::Replacement IncrementalConversion::replaceAll(std::u16string_view latin)
{
    const std::size_t oldCyrillic = m_cyrillicSize;
    return {0, oldCyrillic, reset(latin)};
}

IncrementalConversion::Replacement IncrementalConversion::update(
    std::u16string_view latin, const Edit &edit)
{
    if (std::optional<Replacement> replacement = updateWithin(latin, 0, latin.size(), edit))
        return std::move(*replacement);
    return replaceAll(latin);
}

std::optional<IncrementalConversion::Replacement> IncrementalConversion::updateWithin(
    std::u16string_view window, std::size_t windowStart, std::size_t latinSize, const Edit &edit)
{
    // The edit must take the text converted last to one of `latinSize` units.
    if (windowStart > latinSize || window.size() > latinSize - windowStart
        || edit.removed > m_latinSize || edit.position > m_latinSize - edit.removed
        || edit.inserted > latinSize || edit.position > latinSize - edit.inserted
        || latinSize + edit.removed != m_latinSize + edit.inserted)
        return std::nullopt;
    const std::size_t editEnd = edit.position + edit.removed; // in the old text

    // The pieces from the one holding the unit `contextUnits` before the edit to the one
    // holding the unit `contextUnits` - 1 after it.
    const std::size_t count = m_pieces.size();
    std::size_t first = 0;
    std::size_t latinStart = 0;
    std::size_t cyrillicStart = 0;
    while (first < count && latinStart + m_pieces[first].latin + contextUnits <= edit.position) {
        latinStart += m_pieces[first].latin;
        cyrillicStart += m_pieces[first].cyrillic;
        ++first;
    }
    std::size_t last = first;
    std::size_t latinEnd = latinStart;
    std::size_t cyrillicRemoved = 0;
    std::size_t lettersRemoved = 0;
    while (last < count && latinEnd < editEnd + contextUnits) {
        latinEnd += m_pieces[last].latin;
        cyrillicRemoved += m_pieces[last].cyrillic;
        lettersRemoved += m_pieces[last].letters;
        ++last;
    }
    const std::size_t newEnd = latinEnd + edit.inserted - edit.removed;

    // The conversion reads only the pieces: no occurrence of a sequence crosses their outer
    // ends, so whether a gap between them is a cut is decided by units between those ends.
    if (latinStart < windowStart || newEnd > windowStart + window.size())
        return std::nullopt;
    const std::u16string_view latin = window;
    const std::size_t from = latinStart - windowStart;
    const std::size_t to = newEnd - windowStart;

    const std::size_t letters
        = m_letters - lettersRemoved + asciiLetters(latin.substr(from, to - from));
    // The first letter converts the whole text, and without letters it stays as typed.
    if ((letters > 0) != (m_letters > 0))
        return std::nullopt;

    std::vector<Piece> pieces;
    std::u16string inserted = converted(to - from,
        [&](char16_t *out) { return convertPieces(latin, from, to, letters > 0, out, pieces); });
    Replacement replacement{cyrillicStart, cyrillicRemoved, std::move(inserted)};
    m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(first),
        m_pieces.begin() + static_cast<std::ptrdiff_t>(last));
    m_pieces.insert(
        m_pieces.begin() + static_cast<std::ptrdiff_t>(first), pieces.begin(), pieces.end());
    m_latinSize = latinSize;
    m_cyrillicSize = m_cyrillicSize - cyrillicRemoved + replacement.inserted.size();
    m_letters = letters;
    return replacement;
}

} // namespace zorvala
