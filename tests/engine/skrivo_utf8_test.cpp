// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "skrivo.h"
#include "skrivo_utf8.h"
#include "utf8_paths.h"
#include "utf8_text.h"

namespace {

using zorvala::Skrivo;
using zorvala::unSkrivoUtf8;
using zorvala::Utf8Converter;
using zorvala::testing::literalUnSkrivoBytes;
using zorvala::testing::literalUnSkrivoUtf8;
using zorvala::testing::utf8FromUtf16;

// The converter fed `text` cut at `cuts` (increasing offsets), as the filter converts a text
// that holds an ASCII letter.
std::string convertInPieces(std::string_view text, const std::vector<std::size_t> &cuts)
{
    Utf8Converter converter;
    std::string out;
    std::size_t from = 0;
    const auto feed = [&](std::string_view piece) {
        std::string room(Utf8Converter::outputBound(piece.size()), '\0');
        out.append(room.data(), converter.convert(piece, room.data()));
    };
    for (const std::size_t cut : cuts) {
        feed(text.substr(from, cut - from));
        from = cut;
    }
    feed(text.substr(from));
    std::string room(Utf8Converter::outputBound(0), '\0');
    out.append(room.data(), converter.finish(room.data()));
    return out;
}

std::string convertInPiecesOf(std::string_view text, std::size_t pieceSize)
{
    std::vector<std::size_t> cuts;
    for (std::size_t cut = pieceSize; cut < text.size(); cut += pieceSize)
        cuts.push_back(cut);
    return convertInPieces(text, cuts);
}

using zorvala::detail::Utf8Path;

// Runs `check` once for every way through long texts that this processor has, forcing each.
template <typename Check> void onEveryPath(Check check)
{
    const Utf8Path chosen = zorvala::detail::utf8Path();
    for (const Utf8Path path : {Utf8Path::Scalar, Utf8Path::Ssse3, Utf8Path::Avx2}) {
        if (!zorvala::detail::setUtf8Path(path))
            continue;
        SCOPED_TRACE("path " + std::to_string(static_cast<int>(path)));
        check();
    }
    zorvala::detail::setUtf8Path(chosen);
}

std::string bytes(std::u16string_view units)
{
    return utf8FromUtf16(units);
}

struct Utf8Case {
    std::string input;
    std::string expected;
    const char *why;
};

void PrintTo(const Utf8Case &c, std::ostream *os)
{
    *os << c.why;
}

class Utf8Cases : public ::testing::TestWithParam<Utf8Case> { };

// Whole, and in pieces of every size up to a sequence and a half, so that every sequence is
// cut at each of its bytes.
TEST_P(Utf8Cases, WholeAndInPiecesGiveTheExpectedBytes)
{
    const Utf8Case &c = GetParam();
    const Skrivo tables;
    EXPECT_EQ(unSkrivoUtf8(c.input), c.expected) << c.why;
    EXPECT_EQ(literalUnSkrivoBytes(tables, c.input), c.expected) << c.why;
    if (zorvala::findAsciiLetter(c.input) == std::string_view::npos)
        return;
    for (std::size_t size = 1; size <= 8; ++size)
        EXPECT_EQ(convertInPiecesOf(c.input, size), c.expected) << c.why << ", pieces of " << size;
}

INSTANTIATE_TEST_SUITE_P(Bytes, Utf8Cases,
    ::testing::Values(Utf8Case{"", "", "empty text"},
        Utf8Case{"'\"12 -", "'\"12 -", "no ASCII letter: quotes stay"},
        Utf8Case{bytes(u"д'"), bytes(u"д'"), "a Cyrillic letter is no ASCII letter"},
        Utf8Case{"Shhchuka", bytes(u"Щука"), "five-byte sequence"},
        Utf8Case{"Eh'to sem'ya, ob\"yom", bytes(u"Это семья, объём"), "quotes in sequences"},
        Utf8Case{"shhh chch", bytes(u"шх чч"), "left to right, no overlap"},
        Utf8Case{"SHHCH Yo YO", bytes(u"СХХЦХ Ё ЫО"), "exact case only"},
        Utf8Case{"\xEF\xBB\xBFprivet\r\n", "\xEF\xBB\xBF" + bytes(u"привет") + "\r\n",
            "byte-order mark and CR LF pass"},
        Utf8Case{std::string("a\0'\0", 4),
            bytes(u"а") + std::string("\0", 1) + bytes(u"ь") + std::string("\0", 1), "NUL passes"},
        Utf8Case{"sh\xFFh", bytes(u"сх") + "\xFF" + bytes(u"х"), "invalid byte splits sh-h"},
        Utf8Case{"s\x80hh", bytes(u"с") + "\x80" + bytes(u"хх"), "stray continuation byte"},
        Utf8Case{"\xD0ya\xE2\x82", "\xD0" + bytes(u"я") + "\xE2\x82", "cut characters around"},
        Utf8Case{"e\xC0\xAFh'", bytes(u"е") + "\xC0\xAF" + bytes(u"хь"), "overlong form passes"},
        Utf8Case{"\xED\xA0\x80zh", "\xED\xA0\x80" + bytes(u"ж"), "encoded surrogate passes"},
        Utf8Case{"\xF4\x90\x80\x80y\xFE", "\xF4\x90\x80\x80" + bytes(u"ы") + "\xFE",
            "beyond U+10FFFF, and 0xFE"},
        Utf8Case{"\xC3\x84"
                 "a",
            "\xC3\x84" + bytes(u"а"), "Latin letter outside ASCII"},
        Utf8Case{"a\xF0\x9F\x98\x80", bytes(u"а") + "\xF0\x9F\x98\x80", "astral character"}));

std::uint64_t testSeed()
{
    if (const char *fixed = std::getenv("ZORVALA_TEST_SEED"))
        return std::strtoull(fixed, nullptr, 10);
    return std::random_device{}();
}

// Pieces of the alphabets join into sequences, near misses and every kind of byte that passes.
const std::vector<std::string> validPieces = {"S", "s", "h", "c", "C", "E", "e", "y", "Y", "o", "u",
    "a", "z", "Z", "'", "\"", "h", "H", " ", "\n", "\r\n", bytes(u"ж"), bytes(u"Щ"),
    std::string(1, '\0'), "\xEF\xBB\xBF", "\xF0\x9F\x98\x80", "1"};
const std::vector<std::string> bytePieces = [] {
    std::vector<std::string> pieces = validPieces;
    for (const char *invalid : {"\x80", "\xBF", "\xC0", "\xD0", "\xE2\x82", "\xF0\x9F", "\xFF"})
        pieces.emplace_back(invalid);
    return pieces;
}();

std::string randomText(
    std::mt19937_64 &rng, const std::vector<std::string> &pieces, std::size_t maxPieces)
{
    std::uniform_int_distribution<std::size_t> count(0, maxPieces);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string text;
    for (std::size_t n = count(rng); n > 0; --n)
        text += pieces[pick(rng)];
    return text;
}

std::vector<std::size_t> randomCuts(std::mt19937_64 &rng, std::size_t size)
{
    std::vector<std::size_t> cuts;
    std::uniform_int_distribution<std::size_t> step(0, 9);
    for (std::size_t cut = step(rng); cut < size; cut += step(rng))
        cuts.push_back(cut);
    return cuts;
}

struct Utf8RandomCase {
    const char *name;
    const std::vector<std::string> *pieces;
    std::string (*reference)(const Skrivo &, std::string_view);
};

class Utf8RandomTexts : public ::testing::TestWithParam<Utf8RandomCase> { };

// Well-formed texts against the literal steps through UTF-16; any bytes against the literal
// steps that let every byte from 0x80 up pass. Whole, and cut at random places.
TEST_P(Utf8RandomTexts, EqualTheLiteralStepsWholeAndInPieces)
{
    const Utf8RandomCase &c = GetParam();
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE("replay with ZORVALA_TEST_SEED=" + std::to_string(seed));
    const Skrivo tables;
    onEveryPath([&] {
        std::mt19937_64 rng(seed);
        for (int i = 0; i < 5000; ++i) {
            const std::string text = randomText(rng, *c.pieces, i < 4000 ? 14 : 600);
            const std::string expected = c.reference(tables, text);
            ASSERT_EQ(unSkrivoUtf8(text), expected) << "text #" << i;
            if (zorvala::findAsciiLetter(text) != std::string_view::npos) {
                ASSERT_EQ(convertInPieces(text, randomCuts(rng, text.size())), expected)
                    << "text #" << i;
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Seeded, Utf8RandomTexts,
    ::testing::Values(Utf8RandomCase{"WellFormedUtf8", &validPieces, literalUnSkrivoUtf8},
        Utf8RandomCase{"AnyBytes", &bytePieces, literalUnSkrivoBytes}),
    [](const auto &info) { return std::string(info.param.name); });

// Every sequence, preceded and followed by bytes that could join it, cut once at every offset
// from before it to after it.
TEST(Utf8Conversion, EverySequenceCutAtEveryByteEqualsTheLiteralSteps)
{
    const Skrivo tables;
    for (const zorvala::LetterPair &row : tables.compoundLetters) {
        for (const char *around : {"h", "s", "'", "\xD0", "Eh"}) {
            const std::string text = around + bytes(row.latin) + around + "ch" + around;
            const std::string expected = literalUnSkrivoBytes(tables, text);
            for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                ASSERT_EQ(convertInPieces(text, {cut}), expected)
                    << "sequence #" << (&row - tables.compoundLetters.data()) << " in '" << text
                    << "' cut at " << cut;
            }
        }
    }
}

// The block conversions take 16 or 32 positions at a time and hand a sequence longer than two
// bytes to the one-by-one step: every sequence at every position of the first blocks, amid
// bytes that join sequences, bytes that pass, and two-byte letters, on every path.
TEST(Utf8Conversion, EverySequenceAtEveryPositionOfTheBlocksEqualsTheLiteralSteps)
{
    const Skrivo tables;
    onEveryPath([&] {
        for (const zorvala::LetterPair &row : tables.compoundLetters) {
            for (const std::string filler : {"o", "h", "ya", "\xD0\x96", "sh", "Eh", " "}) {
                std::string text;
                while (text.size() < 120)
                    text += filler;
                for (std::size_t at = 0; at < 72; ++at) {
                    std::string placed = text;
                    placed.replace(at, row.latin.size(), bytes(row.latin));
                    ASSERT_EQ(unSkrivoUtf8(placed), literalUnSkrivoBytes(tables, placed))
                        << "sequence #" << (&row - tables.compoundLetters.data()) << " at " << at
                        << " amid '" << filler << "'";
                }
            }
        }
    });
}

TEST(Utf8Conversion, FindsTheFirstAsciiLetter)
{
    EXPECT_EQ(zorvala::findAsciiLetter(""), std::string_view::npos);
    EXPECT_EQ(zorvala::findAsciiLetter("'\"\xC3\x84 09"), std::string_view::npos);
    EXPECT_EQ(zorvala::findAsciiLetter("\xD0\x96 'Z"), 4u);
    EXPECT_EQ(zorvala::findAsciiLetter("@[`{z"), 4u);
}

} // namespace
