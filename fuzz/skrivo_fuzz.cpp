// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target: the engine against the literal reference conversion, on arbitrary UTF-16.
//
// The first byte of an input picks how the remaining bytes become a text:
// - even: every two bytes are one code unit (little-endian), so NUL, lone surrogates, both
//   halves of astral characters and every ASCII unit occur; an odd last byte is dropped.
// - odd: every byte becomes one unit of `collisionAlphabet`, so that sequences, near-misses
//   and overlaps turn up at every length instead of once in a long while. The alphabet's
//   ASCII units stand for themselves, so "Shhch" in the input is Shhch in the text and the
//   plain entries of skrivo.dict work.
// Every text must convert to exactly what the literal steps give, never grow, and not crash.
// A failed check aborts: libFuzzer keeps the input as a crash, the replay main fails.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "literal_skrivo.h"
#include "skrivo.h"

namespace {

// Letters that begin, continue or end a sequence (some twice, for weight), their other-case
// near-misses, a letter without an entry, and units that must pass through untouched.
constexpr char16_t collisionAlphabet[] = {u'S', u's', u'h', u'c', u'C', u'E', u'e', u'y', u'Y',
    u'o', u'u', u'a', u'z', u'Z', u'\'', u'"', u'h', u'H', u'O', u'U', u'A', u'x', u' ', u'\n',
    u'ж', u'Щ', u'\0', 0xD83D, 0xDE00, 0xDC00, u'\'', u'"'};

constexpr std::array<char16_t, 256> unitOfByte = [] {
    std::array<char16_t, 256> units{};
    for (std::size_t byte = 0; byte < units.size(); ++byte)
        units[byte] = collisionAlphabet[byte % std::size(collisionAlphabet)];
    for (char16_t unit : collisionAlphabet) {
        if (unit < 0x80)
            units[unit] = unit;
    }
    return units;
}();

std::u16string textFrom(const std::uint8_t *data, std::size_t size)
{
    std::u16string text;
    if (size == 0)
        return text;
    const bool fromAlphabet = (data[0] & 1) != 0;
    ++data;
    --size;
    if (fromAlphabet) {
        text.reserve(size);
        for (std::size_t i = 0; i < size; ++i)
            text.push_back(unitOfByte[data[i]]);
    } else {
        text.reserve(size / 2);
        for (std::size_t i = 0; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const zorvala::Skrivo engine;
    const std::u16string text = textFrom(data, size);
    const std::u16string result = engine.unSkrivo(text);
    const std::u16string expected = zorvala::testing::literalUnSkrivo(engine, text);
    if (result != expected) {
        const auto at
            = std::mismatch(result.begin(), result.end(), expected.begin(), expected.end());
        std::fprintf(stderr, "skrivo_fuzz: engine and reference differ at unit %zu of %zu\n",
            static_cast<std::size_t>(at.first - result.begin()), result.size());
        std::abort();
    }
    if (result.size() > text.size()) {
        std::fprintf(
            stderr, "skrivo_fuzz: %zu input units became %zu\n", text.size(), result.size());
        std::abort();
    }
    return 0;
}
