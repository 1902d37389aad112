// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The scheme written out of the engine's tables for other tools, as the benchmarks and tests
// run it there: ICU transform rules and a sed script.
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

} // namespace zorvala::testing
