// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The scheme written out of the engine's tables for everything else that lists it: ICU
// transform rules and a sed script (the benchmarks and tests run those tools on the same text),
// the fuzzer's dictionary, the letters the benchmark text is typed with, and the scheme's
// tables in the two manual pages. The build writes all but the first two (scheme_scripts).
#pragma once

#include <string>

#include "skrivo.h"

namespace zorvala::testing {

// ICU transform rules in the engine's order: every sequence in table order, then every single
// letter. At each position ICU applies the first rule in order whose source matches, which is
// the engine's rule; no rule is masked by an earlier, shorter one, because each sequence comes
// before every shorter sequence found inside it. ICU reserves most ASCII punctuation (the
// apostrophe quotes), so every unit other than a letter or digit is a \uXXXX escape.
[[nodiscard]] std::u16string icuRules(const Skrivo &tables);

// A sed script (UTF-8, for a UTF-8 locale): one global substitution per sequence in table
// order, then one y command for the single letters. sed works line by line, which gives the
// engine's text because no sequence holds a line break.
[[nodiscard]] std::string sedScript(const Skrivo &tables);

// A libFuzzer dictionary: every sequence of two or more units, in table order, twice: as ASCII
// (the fuzz target's alphabet mode) and as UTF-16LE (its raw mode).
[[nodiscard]] std::string fuzzDictionary(const Skrivo &tables);

// How to type each letter (UTF-8): one line per row of both tables, the sequences first, each
// the Cyrillic letter, a tab and its Latin keys. No sequence holds a tab or a line break.
[[nodiscard]] std::string letterList(const Skrivo &tables);

// The scheme's parts of the manual pages, as CMake set() commands for configure_file (one
// bracket argument each, so roff's backslashes stay as written):
// - scheme_single_keys: tbl rows of the small letters that take one key, four to a row,
//   down the columns ("a|а|z|з|..."); UTF-8.
// - scheme_sequences: tbl rows of each capital's sequence with its small letter's beside it
//   ("Ё|Yo|ё|yo"), in table order; UTF-8.
// - scheme_sequence_list: tbl rows of every sequence and its letter, three to a row, in table
//   order, ASCII only (letters as \[uXXXX]).
// - scheme_example_outer, scheme_example_inner: the first sequence in table order that holds
//   a later row's sequence of two or more units, and that sequence; with
//   scheme_example_outer_letter and scheme_example_inner_letter, their letters in ASCII
//   ("\[u0429] (U+0429)").
[[nodiscard]] std::string manPageTables(const Skrivo &tables);

} // namespace zorvala::testing
