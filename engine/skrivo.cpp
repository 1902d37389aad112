#include "skrivo.h"

#include <algorithm>
#include <cstdint>

namespace zorvala {
namespace {

// Columns: Cyrillic letter, the ASCII letter that stands for it.
constexpr std::array<LetterPair, simpleLetterCount> simpleTable{{
    {u"А", u"A"}, {u"Б", u"B"}, {u"В", u"V"}, {u"Г", u"G"}, {u"Д", u"D"}, {u"Е", u"E"},
    {u"З", u"Z"}, {u"И", u"I"}, {u"Й", u"J"}, {u"К", u"K"}, {u"Л", u"L"}, {u"М", u"M"},
    {u"Н", u"N"}, {u"О", u"O"}, {u"П", u"P"}, {u"Р", u"R"}, {u"С", u"S"}, {u"Т", u"T"},
    {u"У", u"U"}, {u"Ф", u"F"}, {u"Х", u"H"}, {u"Ц", u"C"}, {u"Ы", u"Y"},
    {u"а", u"a"}, {u"б", u"b"}, {u"в", u"v"}, {u"г", u"g"}, {u"д", u"d"}, {u"е", u"e"},
    {u"з", u"z"}, {u"и", u"i"}, {u"й", u"j"}, {u"к", u"k"}, {u"л", u"l"}, {u"м", u"m"},
    {u"н", u"n"}, {u"о", u"o"}, {u"п", u"p"}, {u"р", u"r"}, {u"с", u"s"}, {u"т", u"t"},
    {u"у", u"u"}, {u"ф", u"f"}, {u"х", u"h"}, {u"ц", u"c"}, {u"ы", u"y"},
}};

// Columns: Cyrillic letter, the Latin sequence that stands for it. Applied in this order.
constexpr std::array<LetterPair, compoundLetterCount> compoundTable{{
    {u"Ё", u"Yo"}, {u"Ж", u"Zh"}, {u"Щ", u"Shhch"}, {u"Ш", u"Shh"}, {u"Ч", u"Ch"},
    {u"Э", u"Eh'"}, {u"Ю", u"Yu"}, {u"Я", u"Ya"},
    {u"ё", u"yo"}, {u"ж", u"zh"}, {u"щ", u"shhch"}, {u"ш", u"shh"}, {u"ч", u"ch"},
    {u"э", u"eh'"}, {u"ъ", u"\""}, {u"ь", u"'"}, {u"ю", u"yu"}, {u"я", u"ya"},
}};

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

static_assert(wellFormed(simpleTable, 1));
static_assert(wellFormed(compoundTable, 5));
static_assert(innerStartsAreLaterRows());

// What the conversion needs to know about one ASCII unit, derived from the two tables.
struct AsciiEntry {
    char16_t simple = 0;                  // the unit's Cyrillic letter, or the unit itself
    std::uint8_t candidateCount = 0;      // how many sequences start with this unit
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
        // A fifth sequence on one start letter would not fit; the build stops on it.
        entry.candidates.at(entry.candidateCount++) = static_cast<std::uint8_t>(row);
    }
    return lookup;
}

constexpr AsciiLookup asciiLookup = buildLookup();

} // namespace

Skrivo::Skrivo() noexcept
    : simpleLetters(simpleTable)
    , compoundLetters(compoundTable)
{
}

std::u16string Skrivo::unSkrivo(std::u16string_view text) const
{
    if (std::none_of(text.begin(), text.end(), isAsciiLetter))
        return std::u16string(text);

    // Every replacement puts one unit in place of one or more, so the input's length bounds
    // the output: one allocation, trimmed at the end without reallocating.
    std::u16string result(text.size(), u'\0');
    char16_t *out = result.data();
    const std::size_t size = text.size();
    std::size_t pos = 0;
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
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

} // namespace zorvala
