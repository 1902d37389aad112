// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "letter_tables.h"
#include "literal_skrivo.h"
#include "random_text.h"
#include "skrivo.h"

namespace {

using zorvala::Skrivo;
using zorvala::testing::literalUnSkrivo;
using zorvala::testing::randomText;
using zorvala::testing::testSeed;

// Checks the engine's conversion from Latin to Cyrillic in two ways: against results written out
// case by case, and against the literal step-by-step conversion on texts too many or too long to
// write out. The literal steps read their letters from the engine's own tables, so agreement
// between the two does not prove the tables right; the written-out cases and the table tests cover
// that. Random texts come from a seed that is traced on failure, while the edge tests put
// sequences and unusual units where one block or chunk meets the next.
struct Conversion {
    std::u16string input;
    std::u16string expected;
    const char *why;
};

// googletest finds this overload through the argument's namespace and shows the reason as the
// parameter's value; without it the struct would be dumped as raw bytes.
void PrintTo(const Conversion &c, std::ostream *os)
{
    *os << c.why;
}

class ConversionTable : public ::testing::TestWithParam<Conversion> { };

// Both conversions are held to the same expected text, so a failure of one alone shows which of
// them departs. EXPECT lets the second check run even when the first has failed.
TEST_P(ConversionTable, EngineAndLiteralStepsGiveTheDocumentedResult)
{
    const Conversion &c = GetParam();
    const Skrivo engine;
    EXPECT_EQ(engine.unSkrivo(c.input), c.expected) << c.why;
    EXPECT_EQ(literalUnSkrivo(engine, c.input), c.expected) << c.why;
}

// One ASCII letter anywhere in the text switches the conversion on, which is why d' gives дь while
// д' keeps its apostrophe. Sequences are taken from the left without overlap: in "shhh" the first
// three letters give ш and the h left over gives х. The NUL case passes an explicit length of 3,
// as a string built from the bare literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(DocumentedCases, ConversionTable,
    ::testing::Values(Conversion{u"", u"", "empty text unchanged"},
        Conversion{u"123", u"123", "no ASCII letter: unchanged"},
        Conversion{u"''", u"''", "apostrophes stay without an ASCII letter"},
        Conversion{u"д'", u"д'", "a Cyrillic letter is not an ASCII letter"},
        Conversion{u"d'", u"дь", "with a letter, the apostrophe becomes soft sign"},
        Conversion{u"мир", u"мир", "Cyrillic input unchanged"},
        Conversion{u"mir мир", u"мир мир", "mixed input"},
        Conversion{u"privet", u"привет", "plain lower-case word"},
        Conversion{u"Privet, mir!", u"Привет, мир!", "punctuation and spaces pass"},
        Conversion{u"PRIVET", u"ПРИВЕТ", "upper case only"},
        Conversion{u"Zhenya", u"Женя", "Zh and ya"},
        Conversion{u"Shhchuka", u"Щука", "Shhch before Shh"}, Conversion{u"Shhuka", u"Шука", "Shh"},
        Conversion{u"Shhchshhch", u"Щщ", "both cases of the five-letter sequence"},
        Conversion{u"SHH", u"СХХ", "exact case only"},
        Conversion{u"SHHCH", u"СХХЦХ", "no sequence, letters one by one"},
        Conversion{u"ShhCh", u"ШЧ", "Shh then Ch"},
        Conversion{u"shhCH", u"шЦХ", "shh then single letters"},
        Conversion{u"sh", u"сх", "sh is no sequence"}, Conversion{u"shch", u"схч", "ch alone"},
        Conversion{u"shhh", u"шх", "left to right, no overlap"},
        Conversion{u"chch", u"чч", "repeated sequence"}, Conversion{u"Ch", u"Ч", "Ch"},
        Conversion{u"CH", u"ЦХ", "CH"}, Conversion{u"Kh", u"Кх", "h alone"},
        Conversion{u"eh'", u"э", "sequence ending in an apostrophe"},
        Conversion{u"Eh'to", u"Это", "Eh' at the start of a word"},
        Conversion{u"EH'", u"ЕХь", "EH' is no sequence"},
        Conversion{u"e'", u"еь", "e and soft sign"},
        Conversion{u"Eh''", u"Эь", "second apostrophe left over"}, Conversion{u"Yo", u"Ё", "Yo"},
        Conversion{u"YO", u"ЫО", "YO is no sequence"},
        Conversion{u"yO", u"ыО", "yO is no sequence"}, Conversion{u"Yozh", u"Ёж", "Yo and zh"},
        Conversion{u"Yoyo", u"Ёё", "both cases of Yo"}, Conversion{u"ja", u"йа", "j is й"},
        Conversion{u"Yurij", u"Юрий", "Yu"}, Conversion{u"sem'ya", u"семья", "soft sign and ya"},
        Conversion{u"q w x", u"q w x", "letters without an entry pass"},
        Conversion{u"Wow", u"Wоw", "only o changes"}, Conversion{u"xyz", u"xыз", "x passes"},
        Conversion{u"abc 123, def.", u"абц 123, деф.", "digits and punctuation pass"},
        Conversion{u"Äa", u"Äа", "non-ASCII Latin letters pass"},
        Conversion{u"ob\"yom", u"объём", "double quote is hard sign"},
        Conversion{u"da\nnet", u"да\nнет", "line breaks pass"},
        Conversion{u"a\U0001F600", u"а\U0001F600", "astral character passes whole"},
        Conversion{u"\U0001F600", u"\U0001F600", "astral character alone unchanged"},
        Conversion{u"\"", u"\"", "double quote alone unchanged"},
        Conversion{std::u16string(u"a\0'", 3), std::u16string(u"а\0ь", 3), "NUL passes"},
        Conversion{u"a\xD800'\xDC00", u"а\xD800ь\xDC00", "lone surrogates pass"}));

// The alphabet makes sequences, near-misses and overlaps likely, and mixes in every kind of
// unit that must pass through untouched.
const std::u16string collisionAlphabet
    = u"SshcCEeyYouazZ'\"'\"hhhh жЩ09\n\xD83D\xDE00\xD800\xDC00" + std::u16string(1, u'\0');
// With no ASCII letter to draw, even the quotes must come back unchanged. Units are drawn one by
// one, so the two halves of the surrogate pair mostly turn up apart.
const std::u16string noLetterAlphabet
    = u"'\"09 .,\nжЩ\xD83D\xDE00\xDFFF" + std::u16string(1, u'\0');

// Long texts of these take the block conversion: all ASCII, so that its blocks take the pair
// table; then the same with a few units outside ASCII (about four blocks of sixteen in ten hold
// one; 0x8000 and NUL are the units the byte packing turns into zero).
const std::u16string blockAlphabet = u"SshcCEeyYouazZ'\"hhhh abk.\n";
// Built when the program starts, from `blockAlphabet`, so it has to stay below that definition in
// this file.
const std::u16string sparseNonAsciiAlphabet = [] {
    std::u16string alphabet;
    // Eight copies of 26 units make 208 entries against the 7 added below, so about one draw in 31
    // is a special unit. With a single copy it would be 7 in 33, and nearly every block of sixteen
    // would hold one.
    for (int copy = 0; copy < 8; ++copy)
        alphabet += blockAlphabet;
    return alphabet + u"жé\xD83D\xDE00\xFFFF\x8000" + std::u16string(1, u'\0');
}();

struct RandomCase {
    // Becomes the end of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char *name;
    // Not owned; it points to one of the constants above, which outlive the tests.
    const std::u16string *alphabet;
    // Lengths are spread evenly from 0 to this value, so the mean is half of it and empty texts
    // occur.
    std::size_t maxLength;
    // Lower for the longer texts to keep the work bounded: 20000 texts of about 6 units are 120000
    // units, 150 of about 3000 are 450000.
    int count;
};

class RandomTexts : public ::testing::TestWithParam<RandomCase> { };

// One generator runs through the whole loop, so text #i depends on all the draws before it. A
// replay needs the same seed and the same case, not just the index. ASSERT stops at the first
// mismatch, whose index is then the one reported.
TEST_P(RandomTexts, EngineEqualsLiteralStepsAndNeverGrows)
{
    const RandomCase &c = GetParam();
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE("replay with ZORVALA_TEST_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    const Skrivo engine;
    for (int i = 0; i < c.count; ++i) {
        const std::u16string text = randomText(rng, *c.alphabet, c.maxLength);
        const std::u16string result = engine.unSkrivo(text);
        ASSERT_EQ(result, literalUnSkrivo(engine, text)) << "text #" << i;
        // Each table entry turns one or more Latin units into a single letter, and other units are
        // copied, so the input's size is an upper bound for the result: "Shhch" goes from five
        // units to one.
        ASSERT_LE(result.size(), text.size()) << "text #" << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeded, RandomTexts,
    ::testing::Values(RandomCase{"ShortCollisions", &collisionAlphabet, 12, 20000},
        RandomCase{"LongCollisions", &collisionAlphabet, 2000, 300},
        RandomCase{"NoAsciiLetter", &noLetterAlphabet, 40, 2000},
        RandomCase{"LongAscii", &blockAlphabet, 6000, 150},
        RandomCase{"LongSparseNonAscii", &sparseNonAsciiAlphabet, 6000, 150}),
    [](const auto &info) { return std::string(info.param.name); });

using zorvala::detail::chunkUnits;

// A text full of sequences and near misses, so that whatever is placed in it meets sequences
// on both sides.
std::u16string sequenceFiller(std::size_t length)
{
    // The pattern is 28 units long, no multiple of sixteen, so successive blocks start at seven
    // different places in it before the alignment repeats.
    const std::u16string pattern = u"shhchya'Eh' ZhoC\"ye shh yuk ";
    std::u16string text;
    while (text.size() < length)
        text += pattern;
    // Trims the last copy to the exact length, which may leave a cut sequence at the end of the
    // text.
    text.resize(length);
    return text;
}

// The places where the block conversion changes step: the edge between two blocks of sixteen
// units, between two chunks, and between the last chunk and the unit-by-unit rest.
struct Edge {
    const char *name;
    // Offset in units from the start of the text. It must be at least as large as the longest
    // sequence, because the test subtracts up to that many units from it in unsigned arithmetic.
    std::size_t at;
};

void PrintTo(const Edge &edge, std::ostream *os)
{
    *os << edge.name;
}

class SequenceAcrossEdge : public ::testing::TestWithParam<Edge> { };

// The sequence replaces as many units as it has, so the text keeps its length and the edge its
// place while the sequence slides across it.
TEST_P(SequenceAcrossEdge, EverySequenceAtEveryOffsetEqualsLiteralSteps)
{
    const Skrivo engine;
    const std::size_t edge = GetParam().at;
    for (const zorvala::LetterPair &row : engine.compoundLetters) {
        // Both ends are included: 0 starts the sequence right at the edge, and its full size ends
        // it there. For "Shhch" at edge 16 the start moves from 16 down to 11.
        for (std::size_t before = 0; before <= row.latin.size(); ++before) {
            // No sequence starts with o, so it gives quiet surroundings after most of them, while
            // h also occurs inside sequences and makes near misses such as "shhh".
            for (const char16_t filler : {u'o', u'h'}) {
                // Three whole chunks and 40 units more, so that even the last edge, at three
                // chunks, has text on both sides.
                std::u16string text(3 * chunkUnits + 40, filler);
                text.replace(edge - before, row.latin.size(), row.latin);
                ASSERT_EQ(engine.unSkrivo(text), literalUnSkrivo(engine, text))
                    << "sequence #" << (&row - engine.compoundLetters.data()) << " starting "
                    << before << " units before the edge, amid '" << char(filler) << "'";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BlockConversion, SequenceAcrossEdge,
    ::testing::Values(Edge{"FirstBlockEdge", 16}, Edge{"LastBlockOfFirstChunk", chunkUnits - 16},
        Edge{"FirstChunkEdge", chunkUnits}, Edge{"SecondChunkEdge", 2 * chunkUnits},
        Edge{"EndOfTheBlocks", 3 * chunkUnits}),
    [](const auto &info) { return std::string(info.param.name); });

struct NonAsciiUnit {
    const char *name;
    // A single UTF-16 unit, not a whole character, so that half of a surrogate pair can stand
    // alone.
    char16_t unit;
};

void PrintTo(const NonAsciiUnit &c, std::ostream *os)
{
    *os << c.name;
}

class NonAsciiAroundChunkEdge : public ::testing::TestWithParam<NonAsciiUnit> { };

TEST_P(NonAsciiAroundChunkEdge, AtEachPositionEqualsLiteralSteps)
{
    const Skrivo engine;
    // Covers 48 positions, a block and a half on either side of the edge between the first two
    // chunks.
    for (std::size_t at = chunkUnits - 24; at < chunkUnits + 24; ++at) {
        // Rebuilt for each position, so that exactly one unit differs from the filler.
        std::u16string text = sequenceFiller(2 * chunkUnits + 40);
        // Overwrites instead of inserting: the length and the following units stay put, and a
        // sequence that held this position is broken in two.
        text[at] = GetParam().unit;
        ASSERT_EQ(engine.unSkrivo(text), literalUnSkrivo(engine, text)) << "at unit " << at;
    }
}

// The surrogate is written as a hex escape because a universal character name may not denote one.
INSTANTIATE_TEST_SUITE_P(BlockConversion, NonAsciiAroundChunkEdge,
    ::testing::Values(NonAsciiUnit{"Cyrillic", u'ж'}, NonAsciiUnit{"LatinOne", u'é'},
        NonAsciiUnit{"PacksToZero", u'\x8000'}, NonAsciiUnit{"LoneSurrogate", u'\xD800'},
        NonAsciiUnit{"LastUnit", u'\xFFFF'}, NonAsciiUnit{"Nul", u'\0'}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BlockConversion, LengthsAroundTheFirstChunkEqualLiteralSteps)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE("replay with ZORVALA_TEST_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<std::size_t> pick(0, blockAlphabet.size() - 1);
    const Skrivo engine;
    // Runs from just short of one chunk, through exactly one, to 40 units beyond it, so the part
    // after the chunk takes each size from 0 to 40.
    for (std::size_t length = chunkUnits - 8; length <= chunkUnits + 40; ++length) {
        // Filled here rather than by `randomText`, which draws the length itself; this test needs
        // each length exactly.
        std::u16string text(length, u' ');
        for (char16_t &unit : text)
            unit = blockAlphabet[pick(rng)];
        ASSERT_EQ(engine.unSkrivo(text), literalUnSkrivo(engine, text)) << "length " << length;
    }
}

TEST(Tables, HoldTheirPairsInStoredOrder)
{
    const Skrivo engine;
    const std::u16string upper = u"АБВГДЕЗИЙКЛМНОПРСТУФХЦЫ";
    const std::u16string lower = u"абвгдезийклмнопрстуфхцы";
    const std::u16string latinUpper = u"ABVGDEZIJKLMNOPRSTUFHCY";
    const std::u16string latinLower = u"abvgdezijklmnoprstufhcy";
    // ASSERT, because the loop below would index past the end of a shorter table.
    ASSERT_EQ(engine.simpleLetters.size(), 46u);
    // The 23 capitals come first and their small letters follow in the same order, so the small
    // partner of entry i is entry 23 + i.
    for (std::size_t i = 0; i < 23; ++i) {
        EXPECT_EQ(engine.simpleLetters[i].letter, upper.substr(i, 1)) << i;
        EXPECT_EQ(engine.simpleLetters[i].latin, latinUpper.substr(i, 1)) << i;
        EXPECT_EQ(engine.simpleLetters[23 + i].letter, lower.substr(i, 1)) << i;
        EXPECT_EQ(engine.simpleLetters[23 + i].latin, latinLower.substr(i, 1)) << i;
    }

    const std::u16string compoundLetters = u"ЁЖЩШЧЭЮЯёжщшчэъьюя";
    // The order matters to the literal steps, which replace one row after another: with "Shh"
    // ahead of "Shhch", Shhchuka would become Шчука. Likewise "eh'" must precede the lone
    // apostrophe, or its last unit would already be ь.
    const std::u16string_view compoundLatin[] = {u"Yo", u"Zh", u"Shhch", u"Shh", u"Ch", u"Eh'",
        u"Yu", u"Ya", u"yo", u"zh", u"shhch", u"shh", u"ch", u"eh'", u"\"", u"'", u"yu", u"ya"};
    // Eight capitals and ten small letters; ъ and ь have no capital row.
    ASSERT_EQ(engine.compoundLetters.size(), 18u);
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(engine.compoundLetters[i].letter, compoundLetters.substr(i, 1)) << i;
        EXPECT_EQ(engine.compoundLetters[i].latin, compoundLatin[i]) << i;
    }
}

// Both tables feed the same two sets, so an entry repeated within a table or across the two leaves
// a set smaller than the 46 + 18 = 64 pairs.
TEST(Tables, KeysAndValuesAreUnique)
{
    const Skrivo engine;
    std::set<std::u16string_view> letters;
    std::set<std::u16string_view> latin;
    for (const auto &pair : engine.simpleLetters) {
        letters.insert(pair.letter);
        latin.insert(pair.latin);
    }
    for (const auto &pair : engine.compoundLetters) {
        letters.insert(pair.letter);
        latin.insert(pair.latin);
    }
    EXPECT_EQ(letters.size(), 64u);
    EXPECT_EQ(latin.size(), 64u);
}

// The repeated call on one engine would show state left over from the first, and the second engine
// shows that separately built ones hold equal tables.
TEST(Engine, EngineIsReusableAndEnginesAgree)
{
    const Skrivo first;
    const Skrivo second;
    EXPECT_EQ(first.unSkrivo(u"Shhchi"), u"Щи");
    EXPECT_EQ(first.unSkrivo(u"Shhchi"), second.unSkrivo(u"Shhchi"));
    EXPECT_EQ(first.simpleLetters, second.simpleLetters);
    EXPECT_EQ(first.compoundLetters, second.compoundLetters);
}

} // namespace
