// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversion kept up to date edit by edit: an edit applied to the pieces gives the
// conversion of the whole edited text, as the literal steps give it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "incremental_conversion.h"
#include "literal_skrivo.h"
#include "random_text.h"
#include "skrivo.h"

namespace {

using zorvala::IncrementalConversion;
using zorvala::Skrivo;
using zorvala::testing::literalUnSkrivo;
using zorvala::testing::randomText;
using zorvala::testing::testSeed;

std::u16string literal(std::u16string_view text)
{
    static const Skrivo tables;
    return literalUnSkrivo(tables, text);
}

std::u16string applied(std::u16string text, const IncrementalConversion::Replacement &replacement)
{
    return text.replace(replacement.position, replacement.removed, replacement.inserted);
}

bool isAsciiLetter(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

std::u16string repeated(std::u16string_view unit, std::size_t count)
{
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

struct EditCase {
    const char *name;
    std::u16string before;
    std::size_t position;
    std::size_t removed;
    std::u16string inserted;
    std::u16string expected;
};

void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

class EditTable : public ::testing::TestWithParam<EditCase> { };

TEST_P(EditTable, TheEditedConversionIsTheConversionOfTheEditedText)
{
    const EditCase &c = GetParam();
    IncrementalConversion conversion;
    std::u16string cyrillic = conversion.reset(c.before);
    ASSERT_EQ(cyrillic, literal(c.before));
    std::u16string after = c.before;
    after.replace(c.position, c.removed, c.inserted);
    cyrillic
        = applied(cyrillic, conversion.update(after, {c.position, c.removed, c.inserted.size()}));
    EXPECT_EQ(cyrillic, c.expected);
    EXPECT_EQ(cyrillic, literal(after));
    EXPECT_EQ(conversion.latinSize(), after.size());
    EXPECT_EQ(conversion.cyrillicSize(), cyrillic.size());
}

const std::u16string many(3000, u'a');
const std::u16string manyCyrillic(3000, u'а');

INSTANTIATE_TEST_SUITE_P(Edits, EditTable,
    ::testing::Values(EditCase{"IntoTheEmptyText", u"", 0, 0, u"privet", u"привет"},
        EditCase{"ASequenceCompleted", u"sh", 2, 0, u"h", u"ш"},
        EditCase{"ASequenceBroken", u"shhch", 2, 0, u"x", u"схxхч"},
        EditCase{"ALongerSequenceCompleted", u"shh", 3, 0, u"ch", u"щ"},
        EditCase{"TheApostropheOfEh", u"eh", 2, 0, u"'", u"э"},
        EditCase{"UpperCaseSequenceCompleted", u"Eh' S", 5, 0, u"hhch", u"Э Щ"},
        EditCase{"TheFirstLetterConvertsTheQuotesBeforeIt", u"'' 12 \"", 7, 0, u"a", u"ьь 12 ъа"},
        EditCase{"WithoutItsLastLetterTheTextStaysAsTyped", u"d' \"", 0, 1, u"", u"' \""},
        EditCase{"AQuoteAmongLettersFarFromThem", many + u" ", 3001, 0, u"'", manyCyrillic + u" ь"},
        EditCase{"DeepInALongText", many + u"sh" + many, 3002, 0, u"h",
            manyCyrillic + u"ш" + manyCyrillic},
        EditCase{"ALongPasteInTheMiddle", u"da net", 3, 0, many + u"\n",
            u"да " + manyCyrillic + u"\nнет"},
        EditCase{"ALongPasteWithoutLettersIntoATextWithOne", u"da", 2, 0, repeated(u"' ", 1500),
            u"да" + repeated(u"ь ", 1500)},
        EditCase{"ALongCut", many + u"yo" + many, 10, 2990, u"",
            std::u16string(10, u'а') + u"ё" + manyCyrillic},
        EditCase{"EverythingReplaced", u"privet", 0, 6, u"Yozh", u"Ёж"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IncrementalConversion, AnEditThatDoesNotFitConvertsTheWholeText)
{
    for (const IncrementalConversion::Edit edit :
        {IncrementalConversion::Edit{7, 0, 1}, IncrementalConversion::Edit{0, 9, 1},
            IncrementalConversion::Edit{0, 0, 3}, IncrementalConversion::Edit{5, 2, 0}}) {
        IncrementalConversion conversion;
        const std::u16string before = conversion.reset(u"privet");
        const IncrementalConversion::Replacement replacement = conversion.update(u"privet!", edit);
        EXPECT_EQ(replacement.position, 0u);
        EXPECT_EQ(replacement.removed, before.size());
        EXPECT_EQ(replacement.inserted, u"привет!");
        EXPECT_EQ(conversion.latinSize(), 7u);
    }
}

// The conversion written into a buffer of the caller's: the same text as reset() returns,
// within the room roomFor() asks for, and the pieces made as well, so that an edit after it
// converts as after reset().
TEST(IncrementalConversion, AResetIntoABufferStaysWithinItsRoom)
{
    std::mt19937_64 rng(testSeed());
    const std::u16string shortPieces = u"Shh'ch yo \"Eh\" ";
    const std::vector<std::u16string> texts = {std::u16string(), u"privet",
        repeated(shortPieces, 400), repeated(u"' 09 \n", 700), std::u16string(5000, u'a')};
    for (const std::u16string &latin : texts) {
        constexpr std::size_t guard = 64;
        const std::size_t room = IncrementalConversion::roomFor(latin.size());
        std::u16string buffer(room + guard, u'\xFFFF');
        IncrementalConversion conversion;
        const std::size_t size = conversion.reset(latin, buffer.data());
        const std::u16string expected = literal(latin);
        ASSERT_EQ(std::u16string_view(buffer).substr(0, size), expected);
        EXPECT_EQ(buffer.substr(room), std::u16string(guard, u'\xFFFF'));
        EXPECT_EQ(conversion.cyrillicSize(), size);

        std::u16string edited = latin;
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, latin.size())(rng);
        edited.insert(at, u"sh");
        const std::u16string cyrillic = applied(expected, conversion.update(edited, {at, 0, 2}));
        EXPECT_EQ(cyrillic, literal(edited));
    }
}

// Rich in sequences, their near misses and overlaps ("shhch", "eh'", "Yo", ...), with line
// breaks, digits, Cyrillic letters and a character outside the Basic Multilingual Plane.
const std::u16string sequenceAlphabet = u"SshcCEeyYouaZz'\"hh жЩ09\n\xD83D\xDE00";
// No ASCII letter but the last: texts go without one for long spells, then gain one.
const std::u16string letterlessAlphabet = u"'\"09 .,\nжЩ'\"09 .,\nжЩa";

struct RandomEdit {
    std::size_t position;
    std::size_t removed;
    std::u16string inserted;
};

// Mostly a few units, as typing is; now and then a long paste or a long cut, so that edits
// span many pieces. A third of the edits fall within a few units of a multiple of the piece
// size, where pieces tend to end, or of 1024, where the block conversion's chunks end. A text
// grown past `maxSize` loses its tail, so that it stays a few pieces long.
RandomEdit randomEdit(
    std::mt19937_64 &rng, std::size_t size, const std::u16string &alphabet, std::size_t maxSize)
{
    const int kind = std::uniform_int_distribution<int>(0, 99)(rng);
    std::size_t position = std::uniform_int_distribution<std::size_t>(0, size)(rng);
    const std::size_t every = kind % 2 == 0 ? IncrementalConversion::pieceUnits() : 1024;
    if (kind % 3 == 0 && size > every) {
        const std::size_t edge
            = every * std::uniform_int_distribution<std::size_t>(1, size / every)(rng);
        position
            = std::min(size, edge - 6 + std::uniform_int_distribution<std::size_t>(0, 12)(rng));
    }
    const std::size_t maxRemoved = std::min(kind < 90 ? std::size_t{3} : size, size - position);
    std::size_t removed = std::uniform_int_distribution<std::size_t>(0, maxRemoved)(rng);
    if (size > maxSize)
        removed = size - position;
    return {position, removed, randomText(rng, alphabet, kind < 90 ? 4 : (kind < 97 ? 3000 : 0))};
}

struct RandomCase {
    const char *name;
    const std::u16string *alphabet;
    int steps;
};

void PrintTo(const RandomCase &c, std::ostream *os)
{
    *os << c.name;
}

class RandomEdits : public ::testing::TestWithParam<RandomCase> { };

TEST_P(RandomEdits, KeepTheConversionOfTheWholeText)
{
    const RandomCase &c = GetParam();
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE("replay with ZORVALA_TEST_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    IncrementalConversion conversion;
    std::u16string latin;
    std::u16string cyrillic = conversion.reset(latin);
    for (int step = 0; step < c.steps; ++step) {
        const RandomEdit edit = randomEdit(rng, latin.size(), *c.alphabet, 8000);
        latin.replace(edit.position, edit.removed, edit.inserted);
        cyrillic = applied(cyrillic,
            conversion.update(latin, {edit.position, edit.removed, edit.inserted.size()}));
        ASSERT_EQ(cyrillic, literal(latin)) << "step " << step;
    }
}

// The same edits converted from a window of the text around each: a window too small leaves
// the conversion as it was, for the whole text to convert the edit; one that holds four pieces'
// worth on either side of the edit always does, unless the edit converts the whole text.
TEST_P(RandomEdits, ConvertFromAWindowAroundTheEdit)
{
    const RandomCase &c = GetParam();
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE("replay with ZORVALA_TEST_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    const std::size_t roomy = 4 * IncrementalConversion::pieceUnits();
    IncrementalConversion conversion;
    std::u16string latin;
    std::u16string cyrillic = conversion.reset(latin);
    int declined = 0;
    for (int step = 0; step < c.steps; ++step) {
        const RandomEdit edit = randomEdit(rng, latin.size(), *c.alphabet, 8000);
        const bool hadLetter = std::any_of(latin.begin(), latin.end(), isAsciiLetter);
        latin.replace(edit.position, edit.removed, edit.inserted);
        const bool hasLetter = std::any_of(latin.begin(), latin.end(), isAsciiLetter);
        const int kind = std::uniform_int_distribution<int>(0, 2)(rng);
        const std::size_t margin = kind == 0
            ? roomy
            : std::uniform_int_distribution<std::size_t>(0, kind == 1 ? 16 : roomy)(rng);
        const std::size_t from = edit.position - std::min(edit.position, margin);
        const std::size_t to
            = std::min(latin.size(), edit.position + edit.inserted.size() + margin);
        const IncrementalConversion::Edit converted{
            edit.position, edit.removed, edit.inserted.size()};
        const std::optional<IncrementalConversion::Replacement> replacement
            = conversion.updateWithin(
                std::u16string_view(latin).substr(from, to - from), from, latin.size(), converted);
        if (replacement) {
            cyrillic = applied(cyrillic, *replacement);
        } else {
            ++declined;
            ASSERT_FALSE(margin == roomy && hadLetter == hasLetter) << "step " << step;
            cyrillic = applied(cyrillic, conversion.update(latin, converted));
        }
        ASSERT_EQ(cyrillic, literal(latin)) << "step " << step;
        ASSERT_EQ(conversion.latinSize(), latin.size()) << "step " << step;
    }
    EXPECT_GT(declined, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeded, RandomEdits,
    ::testing::Values(RandomCase{"Sequences", &sequenceAlphabet, 4000},
        RandomCase{"WithoutLettersThenWith", &letterlessAlphabet, 3000}),
    [](const auto &info) { return std::string(info.param.name); });

// Every gap inside an occurrence of a sequence is no cut; the gaps at its ends are, amid
// units that start no sequence.
TEST(Cuts, FallAroundEverySequenceAndNeverInside)
{
    const Skrivo engine;
    for (const zorvala::LetterPair &row : engine.compoundLetters) {
        const std::u16string text = u"12" + std::u16string(row.latin) + u"34";
        for (std::size_t gap = 0; gap <= text.size(); ++gap) {
            const bool inside = gap > 2 && gap < 2 + row.latin.size();
            EXPECT_EQ(zorvala::isCut(text, gap), !inside)
                << "gap " << gap << " of " << text.size() << ", row #"
                << (&row - engine.compoundLetters.data());
        }
    }
}

// What the pieces rest on: whether a gap is a cut depends on cutContext() units either side
// of it, and a cut comes at least every cutContext() + 1 units.
TEST(Cuts, DependOnTheirContextAloneAndComeOften)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE("replay with ZORVALA_TEST_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    const std::size_t context = zorvala::cutContext();
    ASSERT_EQ(context, 4u); // "Shhch" and "shhch" are the longest sequences
    for (int i = 0; i < 2000; ++i) {
        const std::u16string text = randomText(rng, u"Sshhhcch'eEhyYoa", 40);
        std::size_t sinceCut = 0;
        for (std::size_t gap = 1; gap < text.size(); ++gap) {
            const std::size_t from = gap >= context ? gap - context : 0;
            const std::u16string_view around
                = std::u16string_view(text).substr(from, gap + context - from);
            const bool cut = zorvala::isCut(text, gap);
            ASSERT_EQ(cut, zorvala::isCut(around, gap - from)) << "gap " << gap;
            sinceCut = cut ? 0 : sinceCut + 1;
            ASSERT_LE(sinceCut, context) << "gap " << gap;
        }
    }
}

} // namespace
