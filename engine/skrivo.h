// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Latin-to-Cyrillic conversion: the letter tables and the conversion of a whole text.
// Standard library only, so the engine builds and tests without any toolkit.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zorvala {

// One row of a letter table: a Cyrillic letter (one UTF-16 code unit) and the Latin
// sequence that stands for it.
struct LetterPair {
    std::u16string_view letter;
    std::u16string_view latin;

    friend constexpr bool operator==(const LetterPair &, const LetterPair &) = default;
};

// The scheme's two letter tables, which every engine holds as `simpleLetters` and
// `compoundLetters`; known at compile time, for lists of the scheme such as a help text.
// letter_tables.h checks them when the engine is built: every letter one unit, every
// sequence ASCII, no letter or sequence twice, the order that the conversion relies on.
// The rows are laid out as the scheme's tables list them. Everything else that lists the
// scheme (the help sheet, cirilico --help, both manual pages, the fuzz dictionary, the
// benchmark text) is made from these two tables, so a changed row changes it too.
// clang-format off
// Columns: Cyrillic letter, the ASCII letter that stands for it.
inline constexpr auto simpleLetterTable = std::to_array<LetterPair>({
    {u"А", u"A"}, {u"Б", u"B"}, {u"В", u"V"}, {u"Г", u"G"}, {u"Д", u"D"}, {u"Е", u"E"},
    {u"З", u"Z"}, {u"И", u"I"}, {u"Й", u"J"}, {u"К", u"K"}, {u"Л", u"L"}, {u"М", u"M"},
    {u"Н", u"N"}, {u"О", u"O"}, {u"П", u"P"}, {u"Р", u"R"}, {u"С", u"S"}, {u"Т", u"T"},
    {u"У", u"U"}, {u"Ф", u"F"}, {u"Х", u"H"}, {u"Ц", u"C"}, {u"Ы", u"Y"},
    {u"а", u"a"}, {u"б", u"b"}, {u"в", u"v"}, {u"г", u"g"}, {u"д", u"d"}, {u"е", u"e"},
    {u"з", u"z"}, {u"и", u"i"}, {u"й", u"j"}, {u"к", u"k"}, {u"л", u"l"}, {u"м", u"m"},
    {u"н", u"n"}, {u"о", u"o"}, {u"п", u"p"}, {u"р", u"r"}, {u"с", u"s"}, {u"т", u"t"},
    {u"у", u"u"}, {u"ф", u"f"}, {u"х", u"h"}, {u"ц", u"c"}, {u"ы", u"y"},
});

// Columns: Cyrillic letter, the Latin sequence that stands for it. Applied in this order.
inline constexpr auto compoundLetterTable = std::to_array<LetterPair>({
    {u"Ё", u"Yo"}, {u"Ж", u"Zh"}, {u"Щ", u"Shhch"}, {u"Ш", u"Shh"}, {u"Ч", u"Ch"},
    {u"Э", u"Eh'"}, {u"Ю", u"Yu"}, {u"Я", u"Ya"},
    {u"ё", u"yo"}, {u"ж", u"zh"}, {u"щ", u"shhch"}, {u"ш", u"shh"}, {u"ч", u"ch"},
    {u"э", u"eh'"}, {u"ъ", u"\""}, {u"ь", u"'"}, {u"ю", u"yu"}, {u"я", u"ya"},
});
// clang-format on

inline constexpr std::size_t simpleLetterCount = simpleLetterTable.size();
inline constexpr std::size_t compoundLetterCount = compoundLetterTable.size();

// The length of the longest Latin sequence of compoundLetterTable, in units: how far ahead of
// a position the conversion must see before it can decide what to emit there.
inline constexpr std::size_t longestSequenceLength = [] {
    std::size_t longest = 0;
    for (const LetterPair &row : compoundLetterTable)
        longest = row.latin.size() > longest ? row.latin.size() : longest;
    return longest;
}();

// The converter. An engine has no state beyond its two read-only tables, so one object may
// convert any number of texts, and separate objects never interfere.
class Skrivo {
public:
    // Builds both tables. Cannot fail.
    Skrivo() noexcept;

    // Converts a whole text typed in the Latin scheme and returns the converted text.
    //
    // - A text that holds none of the 52 ASCII letters A-Z, a-z (including the empty text)
    //   is returned unchanged: not even its apostrophes and double quotes are converted.
    // - Otherwise the multi-letter sequences of `compoundLetters` are replaced first (in
    //   table order, case-sensitively, left to right without overlap; "Shhch" wins over
    //   "Shh", "Eh'" over the lone apostrophe), then every remaining ASCII letter of
    //   `simpleLetters` becomes its Cyrillic letter. Q, W, X, q, w and x have no letter.
    // - Every other code unit passes through untouched: digits, white space, punctuation,
    //   Cyrillic and other non-ASCII letters, NUL, lone surrogates, and both halves of a
    //   character outside the Basic Multilingual Plane, which stays whole.
    //
    // The result never has more code units than the input. Runs in one pass over the text.
    [[nodiscard]] std::u16string unSkrivo(std::u16string_view text) const;

    // Cyrillic letter -> single ASCII letter; the 23 upper-case rows, then the 23 lower-case
    // rows, in alphabetical order of the Cyrillic letter (Ё, Ж, Щ, Ш, Ч, Э, Ъ, Ь, Ю, Я have
    // no single-letter spelling).
    const std::array<LetterPair, simpleLetterCount> simpleLetters;

    // Cyrillic letter -> Latin sequence of one to five units. The order is significant: each
    // sequence comes before every shorter sequence found inside it.
    const std::array<LetterPair, compoundLetterCount> compoundLetters;
};

} // namespace zorvala
