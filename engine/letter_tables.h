// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The engine's letter tables, the compile-time checks on them, and the conversion routines that
// skrivo.cpp and block_convert.cpp share. Internal to the engine: the public API is skrivo.h.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "skrivo.h"

namespace zorvala::detail {

// The scheme's tables under the short names the conversion routines use.
inline constexpr const std::array<LetterPair, simpleLetterCount> &simpleTable = simpleLetterTable;
inline constexpr const std::array<LetterPair, compoundLetterCount> &compoundTable
    = compoundLetterTable;

// The longest Latin sequence of compoundTable; the conversions look this far ahead.
inline constexpr std::size_t longestSequence = longestSequenceLength;

constexpr bool isAsciiLetter(char16_t unit) noexcept
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

template <std::size_t N>
constexpr bool wellFormed(const std::array<LetterPair, N> &table, std::size_t maxLatin)
{
    for (std::size_t i = 0; i < N; ++i) {
        const LetterPair &row = table[i];
        if (row.letter.size() != 1 || row.latin.empty() || row.latin.size() > maxLatin)
            return false;
        for (char16_t unit : row.latin) {
            if (unit >= 0x80)
                return false;
        }
        for (std::size_t j = i + 1; j < N; ++j) {
            if (table[j].letter == row.letter || table[j].latin == row.latin)
                return false;
        }
    }
    return true;
}

// The one-pass conversion tries, at each position, the sequences that start there in table
// order. That gives the same text as replacing each sequence over the whole text, one row
// after another, provided no row can begin inside an earlier row's sequence: the earlier row
// would then claim units that the one pass hands to the later, outer row. In these tables an
// inner start always belongs to a later row ("ch" inside "shhch", "'" inside "eh'").
constexpr bool innerStartsAreLaterRows()
{
    for (std::size_t outer = 0; outer < compoundLetterCount; ++outer) {
        const std::u16string_view seq = compoundTable[outer].latin;
        for (std::size_t offset = 1; offset < seq.size(); ++offset) {
            for (std::size_t inner = 0; inner < outer; ++inner) {
                const std::u16string_view other = compoundTable[inner].latin;
                const std::size_t overlap = std::min(other.size(), seq.size() - offset);
                if (seq.substr(offset, overlap) == other.substr(0, overlap))
                    return false;
            }
        }
    }
    return true;
}

// Where two occurrences of sequences of two or more units overlap, one lies inside the other:
// no such sequence ends with the start of another (or of itself). So the occurrences around a
// unit never reach further than longestSequence units, and the gaps that no occurrence spans
// (where the conversion of a text may be cut, see incremental_conversion.cpp) come at least
// every longestSequence units.
constexpr bool occurrencesNeverChain()
{
    for (const LetterPair &ending : compoundTable) {
        for (const LetterPair &starting : compoundTable) {
            const std::u16string_view end = ending.latin, start = starting.latin;
            if (end.size() < 2 || start.size() < 2)
                continue;
            const std::size_t longestOverlap = std::min(end.size(), start.size()) - 1;
            for (std::size_t overlap = 1; overlap <= longestOverlap; ++overlap) {
                if (end.substr(end.size() - overlap) == start.substr(0, overlap))
                    return false;
            }
        }
    }
    return true;
}

static_assert(wellFormed(simpleTable, 1),
    "simpleLetterTable: each row must be one Cyrillic unit and one ASCII unit, and no letter "
    "or Latin key may appear in two rows");
static_assert(wellFormed(compoundTable, longestSequence),
    "compoundLetterTable: each row must be one Cyrillic unit and a non-empty ASCII sequence, "
    "and no letter or sequence may appear in two rows");
static_assert(innerStartsAreLaterRows(),
    "compoundLetterTable: a sequence that starts inside another row's sequence must come after "
    "that row; move the longer row up");
static_assert(occurrencesNeverChain(),
    "compoundLetterTable: no sequence of two or more units may end with the start of another "
    "(or of itself); the incremental conversion's cut points (incremental_conversion.cpp) "
    "rely on it");

// What the one-pass conversion needs to know about one ASCII unit, derived from the two tables.
struct AsciiEntry {
    char16_t simple = 0; // the unit's Cyrillic letter, or the unit itself
    std::uint8_t candidateCount = 0; // how many sequences start with this unit
    std::array<std::uint8_t, 4> candidates{}; // their rows in compoundTable, in table order
};

using AsciiLookup = std::array<AsciiEntry, 0x80>;

constexpr AsciiLookup buildLookup()
{
    AsciiLookup lookup{};
    for (std::size_t unit = 0; unit < lookup.size(); ++unit)
        lookup[unit].simple = static_cast<char16_t>(unit);
    for (const LetterPair &row : simpleTable)
        lookup[row.latin[0]].simple = row.letter[0];
    for (std::size_t row = 0; row < compoundTable.size(); ++row) {
        AsciiEntry &entry = lookup[compoundTable[row].latin[0]];
        // A fifth sequence on one start letter would not fit; the assertion below names it.
        if (entry.candidateCount < entry.candidates.size())
            entry.candidates[entry.candidateCount] = static_cast<std::uint8_t>(row);
        ++entry.candidateCount;
    }
    return lookup;
}

constexpr bool candidatesFit()
{
    const AsciiLookup lookup = buildLookup();
    return std::all_of(lookup.begin(), lookup.end(),
        [](const AsciiEntry &entry) { return entry.candidateCount <= entry.candidates.size(); });
}

static_assert(candidatesFit(),
    "compoundLetterTable: at most four sequences may start with one ASCII unit; for more, "
    "widen AsciiEntry::candidates");

inline constexpr AsciiLookup asciiLookup = buildLookup();

// True when `text` holds at least one of the 52 ASCII letters.
[[nodiscard]] bool holdsAsciiLetter(std::u16string_view text) noexcept;

// Converts text[pos, text.size()) in one left-to-right pass, one position at a time, starting at
// `out`; `pos` must not be inside a sequence. Returns the end of what it wrote, never more units
// than it read.
char16_t *convertOnePass(std::u16string_view text, std::size_t pos, char16_t *out) noexcept;

// How far block_convert.cpp got: the input consumed and the end of the output written so far.
struct BlockProgress {
    std::size_t consumed;
    char16_t *out;
};

// Converts `text` as a text that holds an ASCII letter, whether or not it holds one, starting at
// `out`, which must have room for text.size() + blockOutputSlack units. Returns the end of what
// it wrote, never more units than it read.
char16_t *convertLetteredText(std::u16string_view text, char16_t *out) noexcept;

// Converts the leading part of `text` in blocks of chunkUnits (see block_convert.cpp) and
// returns where the one-pass conversion must carry on; without SSE2 it converts nothing. It may
// write up to blockOutputSlack units past the converted output, so `out` must have room for
// text.size() + blockOutputSlack units.
BlockProgress convertBlocks(std::u16string_view text, char16_t *out) noexcept;

// The unit count of one block conversion step: the block conversion works through a text in
// steps of this many units (its stack buffers are sized by it), and the tests place sequences
// and non-ASCII units across its edges.
inline constexpr std::size_t chunkUnits = 1024;
// The units past a chunk that the block conversion reads before it converts the chunk: a text
// takes it from chunkUnits + blockLookahead units on, shorter ones the one-pass conversion.
inline constexpr std::size_t blockLookahead = 8;
inline constexpr std::size_t blockOutputSlack = 48;

} // namespace zorvala::detail
