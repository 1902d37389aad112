// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "utf8_text.h"

#include "literal_skrivo.h"

namespace zorvala::testing {
namespace {

// Converts text between UTF-8 and UTF-16 and runs the UTF-16 reference conversion over UTF-8 text
// or arbitrary bytes. Decoding is strict: the first malformed sequence rejects the whole input.
// Encoding accepts every unit, lone surrogates included. Both encoding paths end in one helper
// that appends a single code point, and the byte variant skips decoding altogether, carrying high
// bytes through the reference as private-use units.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The private-use units that stand for the bytes 0x80-0xFF in literalUnSkrivoBytes: no table
// row holds them, so the reference passes them through like any unit outside ASCII.
constexpr char16_t byteUnitBase = 0xE000;

} // namespace

std::optional<std::u16string> utf16FromUtf8(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        // 0xC0 and 0xC1 could only start overlong forms, so they fail here with the stray
        // continuation bytes. Because i is below the size, the subtraction cannot wrap, and
        // passing this test keeps bytes[i + k] in range below.
        if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || bytes.size() - i <= extra)
            return std::nullopt;
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            cp = cp << 6 | (next & 0x3F);
        }
        // Indexed by the number of continuation bytes, this catches overlong forms that the lead
        // alone does not show: E0 80 80 decodes to 0, below 0x800.
        const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
            return std::nullopt;
        i += extra + 1;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction, which splits into D83D and DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view units)
{
    std::string out;
    // Three bytes per unit is the upper bound, since a surrogate pair takes four bytes for two
    // units.
    out.reserve(units.size() * 3);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00
            && units[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
            continue;
        }
        appendUtf8(out, unit);
    }
    return out;
}

std::string literalUnSkrivoUtf8(const Skrivo &tables, std::string_view text)
{
    // Malformed input makes value() throw std::bad_optional_access, so callers must pass
    // well-formed text.
    return utf8FromUtf16(literalUnSkrivo(tables, utf16FromUtf8(text).value()));
}

std::string literalUnSkrivoBytes(const Skrivo &tables, std::string_view bytes)
{
    std::u16string units;
    units.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // Byte 0x80 becomes U+E080 and 0xFF becomes U+E0FF, the same range that is turned back
        // into bytes below.
        units.push_back(value < 0x80 ? value : static_cast<char16_t>(byteUnitBase + value));
    }
    std::string out;
    for (const char16_t unit : literalUnSkrivo(tables, units)) {
        if (unit >= byteUnitBase + 0x80 && unit <= byteUnitBase + 0xFF)
            out.push_back(static_cast<char>(unit - byteUnitBase));
        else
            appendUtf8(out, unit);
    }
    return out;
}

} // namespace zorvala::testing
