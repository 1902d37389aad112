// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// UTF-8 and UTF-16 for the tests, the benchmarks and the fuzz target, and the literal reference
// conversion through UTF-8: what the UTF-8 conversion must give, checked through the UTF-16
// reference.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "skrivo.h"

namespace zorvala::testing {

// The UTF-16 of well-formed UTF-8, or nothing for malformed bytes (overlong forms, surrogates,
// values above U+10FFFF, cut or stray continuation bytes).
[[nodiscard]] std::optional<std::u16string> utf16FromUtf8(std::string_view bytes);

// The UTF-8 of UTF-16; a lone surrogate is encoded as the three bytes of its value, as
// WTF-8 does, so that every unit comes back by the same road.
[[nodiscard]] std::string utf8FromUtf16(std::u16string_view units);

// The literal reference conversion of well-formed UTF-8, through UTF-16.
[[nodiscard]] std::string literalUnSkrivoUtf8(const Skrivo &tables, std::string_view text);

// The literal reference conversion of any bytes, well-formed UTF-8 or not: every byte from 0x80
// up stands for a unit of its own outside ASCII in the reference's text and comes back as that
// byte, which is what the UTF-8 conversion must do with it.
[[nodiscard]] std::string literalUnSkrivoBytes(const Skrivo &tables, std::string_view bytes);

} // namespace zorvala::testing
