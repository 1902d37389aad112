// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "skrivo.h"

#include <algorithm>
#include <cstdint>

#include "letter_tables.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zorvala {
namespace detail {

bool holdsAsciiLetter(std::u16string_view text) noexcept
{
    const char16_t *unit = text.data();
    const char16_t *const end = unit + text.size();
#ifdef __SSE2__
    // Eight units at a time: setting bit 5 folds A-Z onto a-z, and a unit is a letter when the
    // folded unit minus 'a' is at most 25 (the unsigned saturating subtraction leaves 0 exactly
    // then). The loop leaves at the first block with a letter, usually the first block.
    const __m128i fold = _mm_set1_epi16(0x20);
    const __m128i lowA = _mm_set1_epi16(u'a');
    const __m128i lastLetter = _mm_set1_epi16(25);
    for (; end - unit >= 8; unit += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(unit));
        const __m128i offset = _mm_sub_epi16(_mm_or_si128(units, fold), lowA);
        const __m128i beyond = _mm_subs_epu16(offset, lastLetter);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0)
            return true;
    }
#endif
    return std::any_of(unit, end, isAsciiLetter);
}

char16_t *convertOnePass(std::u16string_view text, std::size_t pos, char16_t *out) noexcept
{
    const std::size_t size = text.size();
    while (pos < size) {
        const char16_t unit = text[pos];
        if (unit >= 0x80) {
            *out++ = unit;
            ++pos;
            continue;
        }
        const AsciiEntry &entry = asciiLookup[unit];
        std::size_t consumed = 1;
        char16_t emitted = entry.simple;
        for (std::uint8_t k = 0; k < entry.candidateCount; ++k) {
            const LetterPair &row = compoundTable[entry.candidates[k]];
            if (text.substr(pos, row.latin.size()) == row.latin) {
                emitted = row.letter[0];
                consumed = row.latin.size();
                break;
            }
        }
        *out++ = emitted;
        pos += consumed;
    }
    return out;
}

char16_t *convertLetteredText(std::u16string_view text, char16_t *out) noexcept
{
    const BlockProgress done = convertBlocks(text, out);
    return convertOnePass(text, done.consumed, done.out);
}

} // namespace detail

Skrivo::Skrivo() noexcept
    : simpleLetters(detail::simpleTable)
    , compoundLetters(detail::compoundTable)
{
}

std::u16string Skrivo::unSkrivo(std::u16string_view text) const
{
    if (!detail::holdsAsciiLetter(text))
        return std::u16string(text);

    // Every replacement puts one unit in place of one or more, so the input's length bounds
    // the output: one allocation (with the block conversion's scratch room at the end), trimmed
    // at the end without reallocating.
    std::u16string result(text.size() + detail::blockOutputSlack, u'\0');
    char16_t *const end = detail::convertLetteredText(text, result.data());
    result.resize(static_cast<std::size_t>(end - result.data()));
    return result;
}

} // namespace zorvala
