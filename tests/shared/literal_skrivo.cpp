// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "literal_skrivo.h"

#include <map>
#include <regex>
#include <vector>

namespace zorvala::testing {
namespace {

// std::regex has no UTF-16 flavour: search a byte copy in which every unit outside ASCII
// becomes a byte that no letter pattern matches.
bool holdsLatinLetter(std::u16string_view text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t unit : text)
        narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '\x7f');
    // Static, so the pattern is compiled once and not for each text. Ignoring case lets a-z stand
    // for the capitals too.
    static const std::regex letters(
        "([a-z]+)", std::regex_constants::icase | std::regex_constants::multiline);
    return std::regex_search(narrow, letters);
}

// Goes on searching behind the inserted text, so a replacement is not itself searched. `from` must
// not be empty: an empty string is found at every position and the loop would not end.
std::u16string replaceAll(std::u16string text, std::u16string_view from, std::u16string_view to)
{
    std::u16string::size_type pos = 0;
    while ((pos = text.find(from, pos)) != std::u16string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

} // namespace

std::u16string literalUnSkrivo(const Skrivo &tables, std::u16string_view input)
{
    std::u16string text(input);
    if (text.empty())
        return text;
    if (!holdsLatinLetter(text))
        return text;

    // Each row rewrites the whole text before the next begins, so a sequence must be stored ahead
    // of any shorter one it contains.
    for (const LetterPair &pair : tables.compoundLetters)
        text = replaceAll(std::move(text), pair.latin, pair.letter);

    std::vector<std::u16string> units;
    for (char16_t unit : text)
        units.emplace_back(1, unit);

    std::map<std::u16string, std::u16string> latinLookup;
    // emplace keeps the first entry if a key occurs twice.
    for (const LetterPair &pair : tables.simpleLetters)
        latinLookup.emplace(pair.latin, pair.letter);

    std::vector<std::u16string> pieces;
    for (const std::u16string &unit : units) {
        auto found = latinLookup.find(unit);
        // Units without an entry, among them the Cyrillic letters put in above, are kept as they
        // are.
        pieces.push_back(found != latinLookup.end() ? found->second : unit);
    }

    std::u16string result;
    for (const std::u16string &piece : pieces)
        result += piece;
    return result;
}

} // namespace zorvala::testing
