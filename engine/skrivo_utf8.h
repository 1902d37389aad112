// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversion of Skrivo::unSkrivo on UTF-8 bytes, whole or piece by piece.
//
// Every Latin sequence of the scheme is ASCII, and in UTF-8 an ASCII byte is always a character
// of its own, never part of another character, however malformed the bytes around it. So the
// conversion works on bytes: ASCII bytes are converted exactly as the UTF-16 conversion converts
// ASCII units, and every byte from 0x80 up passes through unchanged, which keeps invalid UTF-8,
// a byte-order mark and every other character as they were. Nothing is ever replaced or dropped.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "skrivo.h"

namespace zorvala {

// Where the first of the 52 ASCII letters A-Z, a-z lies in `bytes`, or std::string_view::npos.
[[nodiscard]] std::size_t findAsciiLetter(std::string_view bytes) noexcept;

// Converts a whole UTF-8 text as Skrivo::unSkrivo converts the same text in UTF-16: a text
// without an ASCII letter (the empty text too) comes back unchanged, apostrophes and double
// quotes included. Bytes that are not UTF-8 pass through; see the top of this file.
[[nodiscard]] std::string unSkrivoUtf8(std::string_view text);

// Converts one text that arrives in pieces, as unSkrivoUtf8 would convert the pieces joined,
// for a text that holds an ASCII letter: the caller decides the letter-free case, which needs
// the whole text (findAsciiLetter). A sequence cut between two pieces is joined: the last few
// bytes of a piece that could begin a sequence are held back until the next piece, or finish().
class Utf8Converter {
public:
    // The most bytes a piece may be held back by: the longest sequence less one byte.
    static constexpr std::size_t heldBytes = longestSequenceLength - 1;

    // How much room convert() or finish() needs at `out` for a piece of `size` bytes: each
    // input byte, the held ones included, gives at most two, plus scratch room that the block
    // conversion writes past its output.
    [[nodiscard]] static constexpr std::size_t outputBound(std::size_t size) noexcept
    {
        return 2 * (size + heldBytes) + 32;
    }

    // Converts the next piece of the text, starting at `out` (room for outputBound(size)
    // bytes), and returns the end of what it wrote.
    char *convert(std::string_view piece, char *out) noexcept;

    // Converts what was held back: the text ends here. Returns the end of what it wrote, at
    // most outputBound(0) bytes from `out`. The converter is then ready for a new text.
    char *finish(char *out) noexcept;

private:
    std::array<char, heldBytes> m_held{};
    std::size_t m_heldSize = 0;
};

} // namespace zorvala
