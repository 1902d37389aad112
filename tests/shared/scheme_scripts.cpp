// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scheme_scripts.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "utf8_text.h"

namespace zorvala::testing {
namespace {

// Writes the letter tables out in the forms other tools read: ICU transliteration rules, a sed
// script, a libFuzzer dictionary, a tab-separated list, and CMake variables that fill a man page.
// Each public function walks the tables in stored order and returns the finished text, leaving the
// tables unchanged. The ICU and sed forms put the multi-letter sequences before the single
// letters, since the order of their rules decides the result. The helpers above them do the
// escaping and the table layout that the dictionary and man page need.
constexpr char hexDigits[] = "0123456789ABCDEF";

// A libFuzzer dictionary entry: printable ASCII as it is, but the quote and the backslash
// escaped, every other byte as \xHH.
std::string dictionaryEntry(std::string_view bytes)
{
    std::string entry = "\"";
    for (const char c : bytes) {
        // char may be signed; without the cast a byte from 0x80 up could be negative and give a
        // wrong index into the digits below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            entry += '\\';
            entry += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            entry += c;
        } else {
            // Two digits, high half first: a line feed becomes \x0A.
            entry += "\\x";
            entry += hexDigits[byte >> 4];
            entry += hexDigits[byte & 0xF];
        }
    }
    return entry + "\"\n";
}

// Text for roff: its own escapes for the characters it treats specially, a line's leading dot
// made harmless, and with `asciiOnly` every unit above ASCII as \[uXXXX].
std::string roff(std::u16string_view units, bool asciiOnly)
{
    std::string text;
    for (const char16_t unit : units) {
        if (unit == u'\\') {
            text += "\\e";
        } else if (unit == u'\'') {
            text += "\\(aq";
        } else if (unit == u'"') {
            text += "\\(dq";
        } else if (unit == u'-') {
            text += "\\-";
        } else if (unit == u'.' && text.empty()) {
            // Only a dot at the start of a line makes roff read a request, and empty `text` means
            // this is the first unit; `units` is therefore taken as a single line.
            text += "\\&.";
        } else if (unit < 0x80) {
            text += static_cast<char>(unit);
        } else if (asciiOnly) {
            text += "\\[u";
            // Takes four bits at a time from the top, so the number has four digits with leading
            // zeros: 0x429 gives 0429.
            for (int shift = 12; shift >= 0; shift -= 4)
                text += hexDigits[(unit >> shift) & 0xF];
            text += ']';
        } else {
            text += utf8FromUtf16(std::u16string_view(&unit, 1));
        }
    }
    return text;
}

// "\[u0429] (U+0429)": a letter in an ASCII page, with its code point.
std::string roffLetter(std::u16string_view letter)
{
    std::string codes;
    for (const char16_t unit : letter) {
        codes += "U+";
        for (int shift = 12; shift >= 0; shift -= 4)
            codes += hexDigits[(unit >> shift) & 0xF];
    }
    return roff(letter, true) + " (" + codes + ")";
}

// The small letter of a capital of the basic Cyrillic block (U+0400 to U+042F), or 0.
char16_t smallLetterOf(char16_t letter)
{
    // The first sixteen capitals lie 0x50 below their small letters: Ё, U+0401, gives ё, U+0451.
    if (letter >= 0x400 && letter < 0x410)
        return static_cast<char16_t>(letter + 0x50);
    // The main alphabet lies 0x20 below: Ж, U+0416, gives ж, U+0436.
    if (letter >= 0x410 && letter < 0x430)
        return static_cast<char16_t>(letter + 0x20);
    return 0;
}

// tbl rows of `cells` (pairs of cells), `perRow` pairs to a row.
std::string tableRows(const std::vector<std::string> &cells, std::size_t perRow, bool down)
{
    const std::size_t pairs = cells.size() / 2;
    // Rounds up, so a partly filled last row counts: 23 pairs at 4 to a row need 26 / 4 = 6 rows.
    // `perRow` must not be zero.
    const std::size_t rows = (pairs + perRow - 1) / perRow;
    std::string text;
    for (std::size_t row = 0; row < rows; ++row) {
        std::string line;
        for (std::size_t column = 0; column < perRow; ++column) {
            // Reading down, neighbours in a row are `rows` apart: with 23 pairs in 6 rows, row 0
            // holds pairs 0, 6, 12 and 18. Reading across, they follow one another.
            const std::size_t pair = down ? column * rows + row : row * perRow + column;
            // The index grows with the column, so once one is past the end the rest of the row is
            // too; in the example row 5 stops after pairs 5, 11 and 17.
            if (pair >= pairs)
                break;
            line += (line.empty() ? "" : "|") + cells[2 * pair] + "|" + cells[2 * pair + 1];
        }
        text += line + "\n";
    }
    return text;
}

// A bracket argument keeps every character as written; its first line break is dropped, and
// the value's last one too, as the templates hold each value on a line of its own.
std::string cmakeSet(std::string_view name, std::string value)
{
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    // The value must not contain the closing bracket with two equals signs, which would end the
    // argument early.
    return "set(" + std::string(name) + " [==[\n" + value + "]==])\n";
}

} // namespace

std::u16string icuRules(const Skrivo &tables)
{
    std::u16string rules;
    const auto append = [&rules](std::u16string_view units) {
        for (const char16_t unit : units) {
            if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
                || (unit >= u'0' && unit <= u'9')) {
                rules.push_back(unit);
                continue;
            }
            static constexpr char16_t hex[] = u"0123456789ABCDEF";
            rules.append(u"\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                rules.push_back(hex[(unit >> shift) & 0xF]);
        }
    };
    const auto appendRule = [&](const LetterPair &pair) {
        append(pair.latin);
        rules.append(u" > ");
        append(pair.letter);
        rules.append(u";\n");
    };
    // ICU applies the first rule that matches at a position, so "Shhch" must precede "Shh", and
    // both must precede the single letter S.
    for (const LetterPair &pair : tables.compoundLetters)
        appendRule(pair);
    for (const LetterPair &pair : tables.simpleLetters)
        appendRule(pair);
    return rules;
}

std::string sedScript(const Skrivo &tables)
{
    // No sequence holds a character that sed's basic regular expressions or the s command's
    // replacement treat specially except the ones escaped here.
    const auto escaped = [](std::u16string_view units) {
        std::string text;
        // Going byte by byte is fine for Cyrillic, as no byte of a multi-byte UTF-8 character
        // equals an ASCII one.
        for (const char unitByte : utf8FromUtf16(units)) {
            if (unitByte == '/' || unitByte == '\\' || unitByte == '&' || unitByte == '.'
                || unitByte == '*' || unitByte == '[' || unitByte == ']' || unitByte == '^'
                || unitByte == '$')
                text.push_back('\\');
            text.push_back(unitByte);
        }
        return text;
    };
    std::string script;
    for (const LetterPair &pair : tables.compoundLetters)
        script += "s/" + escaped(pair.latin) + "/" + escaped(pair.letter) + "/g\n";
    std::string from, to;
    // sed's y command pairs characters by position and needs as many on one side as on the other,
    // so each entry must be one character to one letter.
    for (const LetterPair &pair : tables.simpleLetters) {
        from += escaped(pair.latin);
        to += escaped(pair.letter);
    }
    // y comes last because it changes single letters; run earlier, it would turn the s and h of
    // "shh" into Cyrillic before the s commands saw them.
    return script + "y/" + from + "/" + to + "/\n";
}

std::string fuzzDictionary(const Skrivo &tables)
{
    std::string dictionary = "# The multi-letter sequences of the letter tables, written by "
                             "scheme_scripts --fuzz-dict.\n";
    for (const LetterPair &pair : tables.compoundLetters) {
        // Leaves out the one-unit rows, the two quotes.
        if (pair.latin.size() < 2)
            continue;
        // Each sequence is entered in two byte forms, for inputs read as UTF-8 and as UTF-16LE:
        // "Yo" also gives "Y\x00o\x00".
        std::string ascii, utf16le;
        for (const char16_t unit : pair.latin) {
            ascii += static_cast<char>(unit);
            utf16le += static_cast<char>(unit & 0xFF);
            utf16le += static_cast<char>(unit >> 8);
        }
        dictionary += dictionaryEntry(ascii) + dictionaryEntry(utf16le);
    }
    return dictionary;
}

std::string letterList(const Skrivo &tables)
{
    std::string list;
    const auto add = [&list](const LetterPair &pair) {
        list += utf8FromUtf16(pair.letter) + "\t" + utf8FromUtf16(pair.latin) + "\n";
    };
    for (const LetterPair &pair : tables.compoundLetters)
        add(pair);
    for (const LetterPair &pair : tables.simpleLetters)
        add(pair);
    return list;
}

std::string manPageTables(const Skrivo &tables)
{
    std::vector<std::string> singleKeys;
    for (const LetterPair &pair : tables.simpleLetters) {
        // Small letters suffice here, which leaves 23 of the 46 pairs.
        if (pair.latin[0] >= u'a' && pair.latin[0] <= u'z') {
            singleKeys.push_back(roff(pair.latin, false));
            singleKeys.push_back(roff(pair.letter, false));
        }
    }

    std::string sequences;
    for (const LetterPair &capital : tables.compoundLetters) {
        const char16_t small = smallLetterOf(capital.letter[0]);
        // Passes over the rows that are not capitals, among them ъ and ь, so each printed row
        // starts from a capital.
        if (small == 0)
            continue;
        std::string line = roff(capital.letter, false) + "|" + roff(capital.latin, false) + "|";
        // Finds the small partner by its letter, not by its place in the table, completing a row
        // such as Ё|Yo|ё|yo.
        for (const LetterPair &pair : tables.compoundLetters) {
            if (pair.letter.size() == 1 && pair.letter[0] == small)
                line += roff(pair.letter, false) + "|" + roff(pair.latin, false);
        }
        sequences += line + "\n";
    }

    std::vector<std::string> sequenceList;
    for (const LetterPair &pair : tables.compoundLetters) {
        sequenceList.push_back(roff(pair.latin, true));
        sequenceList.push_back(roff(pair.letter, true));
    }

    // Looks for the first row whose sequence contains a later row's, to show why the longer one
    // goes first. With the present tables that is "Shhch" with "Shh". Asking for two units or more
    // keeps the lone apostrophe inside "Eh'" from counting.
    const LetterPair *outer = nullptr;
    const LetterPair *inner = nullptr;
    for (std::size_t i = 0; i < compoundLetterCount && !outer; ++i) {
        for (std::size_t j = i + 1; j < compoundLetterCount && !outer; ++j) {
            const std::u16string_view seq = tables.compoundLetters[j].latin;
            if (seq.size() >= 2 && tables.compoundLetters[i].latin.find(seq) != seq.npos) {
                outer = &tables.compoundLetters[i];
                inner = &tables.compoundLetters[j];
            }
        }
    }
    // Without such a pair the first two rows serve as the example.
    if (!outer) {
        outer = &tables.compoundLetters[0];
        // A table with a single row would serve as both halves of the example.
        inner = &tables.compoundLetters[compoundLetterCount > 1 ? 1 : 0];
    }

    return cmakeSet("scheme_single_keys", tableRows(singleKeys, 4, true))
        + cmakeSet("scheme_sequences", sequences)
        + cmakeSet("scheme_sequence_list", tableRows(sequenceList, 3, false))
        + cmakeSet("scheme_example_outer", roff(outer->latin, true))
        + cmakeSet("scheme_example_inner", roff(inner->latin, true))
        + cmakeSet("scheme_example_outer_letter", roffLetter(outer->letter))
        + cmakeSet("scheme_example_inner_letter", roffLetter(inner->letter));
}

} // namespace zorvala::testing
