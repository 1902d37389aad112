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
//   ASCII units stand for themselves, so a sequence in the input is that sequence in the text
//   and the plain entries of the dictionary (skrivo.dict, which the build writes) work.
// Every text must convert to exactly what the literal steps give, never grow, and not crash.
//
// The same text is then edited once and converted edit by edit: its conversion in pieces, and
// after the edit, the pieces around it converted again, must give what the literal steps give
// for the edited text. The input's last three bytes (of four or more) choose the edit, each
// scaled to the text's length n:
// - where: byte * n / 255 units in;
// - how much goes: below 128, byte % 8 units (typing); otherwise that share of the rest;
// - what comes: the first units of the text, as many as the third byte says, read the same way.
// A shorter input inserts the whole text at its start.
//
// The UTF-8 conversion, on every path this processor has, takes the same text as UTF-8 (lone
// surrogates as their three bytes) and must give the reference's result in UTF-8; and it takes
// the input's own bytes, well-formed UTF-8 or not, and must give the reference's result with
// every byte from 0x80 up passed through (a text without an ASCII letter byte for byte). Both
// whole and cut once, at a place the first byte chooses, through the streaming converter.
// A failed check aborts: libFuzzer keeps the input as a crash, the replay main fails.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "incremental_conversion.h"
#include "literal_skrivo.h"
#include "skrivo.h"
#include "skrivo_utf8.h"
#include "utf8_paths.h"
#include "utf8_text.h"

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

// An amount read from one byte: a few units below 128, else that share of `most`.
std::size_t amountOf(std::uint8_t byte, std::size_t most)
{
    return std::min<std::size_t>(byte < 128 ? byte % 8 : most * (byte - 128) / 127, most);
}

zorvala::IncrementalConversion::Edit editFrom(
    const std::uint8_t *data, std::size_t size, std::size_t textSize)
{
    if (size < 4)
        return {0, 0, textSize};
    const std::uint8_t *const last = data + size - 3;
    const std::size_t position = textSize * last[0] / 255;
    return {position, amountOf(last[1], textSize - position), amountOf(last[2], textSize)};
}

[[noreturn]] void differ(
    const char *what, const std::u16string &result, const std::u16string &expected)
{
    const auto at = std::mismatch(result.begin(), result.end(), expected.begin(), expected.end());
    std::fprintf(stderr, "skrivo_fuzz: %s and reference differ at unit %zu of %zu\n", what,
        static_cast<std::size_t>(at.first - result.begin()), result.size());
    std::abort();
}

// Converts `text` in pieces, edits it once and checks the edited conversion.
void checkEdit(const std::u16string &text, const zorvala::IncrementalConversion::Edit &edit,
    const zorvala::Skrivo &engine)
{
    zorvala::IncrementalConversion conversion;
    std::u16string cyrillic = conversion.reset(text);
    const std::u16string expectedBefore = zorvala::testing::literalUnSkrivo(engine, text);
    if (cyrillic != expectedBefore)
        differ("the conversion in pieces", cyrillic, expectedBefore);
    std::u16string edited = text;
    edited.replace(edit.position, edit.removed, text.substr(0, edit.inserted));
    const zorvala::IncrementalConversion::Replacement replacement = conversion.update(edited, edit);
    cyrillic.replace(replacement.position, replacement.removed, replacement.inserted);
    const std::u16string expected = zorvala::testing::literalUnSkrivo(engine, edited);
    if (cyrillic != expected)
        differ("the edited conversion", cyrillic, expected);
}

[[noreturn]] void utf8Differs(const char *what)
{
    std::fprintf(stderr, "skrivo_fuzz: %s\n", what);
    std::abort();
}

void checkUtf8(std::string_view bytes, std::string_view expected, std::size_t cut)
{
    if (zorvala::unSkrivoUtf8(bytes) != expected)
        utf8Differs("the UTF-8 conversion and the reference differ");
    if (zorvala::findAsciiLetter(bytes) == std::string_view::npos) {
        if (expected != bytes)
            utf8Differs("the UTF-8 conversion changed a text without a letter");
        return;
    }
    zorvala::Utf8Converter converter;
    cut = std::min(cut, bytes.size());
    std::string out(zorvala::Utf8Converter::outputBound(bytes.size()), '\0');
    char *end = converter.convert(bytes.substr(0, cut), out.data());
    end = converter.convert(bytes.substr(cut), end);
    end = converter.finish(end);
    if (std::string_view(out.data(), static_cast<std::size_t>(end - out.data())) != expected)
        utf8Differs("the UTF-8 conversion in two pieces and the reference differ");
}

void checkUtf8Paths(const std::uint8_t *data, std::size_t size, const std::u16string &text,
    const std::u16string &expected, const zorvala::Skrivo &engine)
{
    using zorvala::detail::Utf8Path;
    const std::string textBytes = zorvala::testing::utf8FromUtf16(text);
    const std::string textExpected = zorvala::testing::utf8FromUtf16(expected);
    const std::string_view raw(reinterpret_cast<const char *>(data), size);
    const std::string rawExpected = zorvala::testing::literalUnSkrivoBytes(engine, raw);
    const std::size_t cut = size == 0 ? 0 : data[0] / 2;
    const Utf8Path chosen = zorvala::detail::utf8Path();
    for (const Utf8Path path : {Utf8Path::Scalar, Utf8Path::Ssse3, Utf8Path::Avx2}) {
        if (!zorvala::detail::setUtf8Path(path))
            continue;
        checkUtf8(textBytes, textExpected, cut);
        checkUtf8(raw, rawExpected, cut);
    }
    zorvala::detail::setUtf8Path(chosen);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const zorvala::Skrivo engine;
    const std::u16string text = textFrom(data, size);
    const std::u16string result = engine.unSkrivo(text);
    const std::u16string expected = zorvala::testing::literalUnSkrivo(engine, text);
    if (result != expected)
        differ("engine", result, expected);
    if (result.size() > text.size()) {
        std::fprintf(
            stderr, "skrivo_fuzz: %zu input units became %zu\n", text.size(), result.size());
        std::abort();
    }
    checkEdit(text, editFrom(data, size, text.size()), engine);
    checkUtf8Paths(data, size, text, expected, engine);
    return 0;
}
