// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A plain, literal reference conversion: regular-expression test, one whole-text replacement
// pass per multi-letter sequence, then a map lookup per code unit. Slow on purpose; the
// engine's one-pass conversion is checked against it.
#pragma once

#include <string>
#include <string_view>

#include "skrivo.h"

namespace zorvala::testing {

// Converts `text` step by step with the letter tables of `tables`.
[[nodiscard]] std::u16string literalUnSkrivo(const Skrivo &tables, std::u16string_view text);

} // namespace zorvala::testing
