// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The UTF-8 conversion goes through the bytes once. At each byte it reads what the conversion
// emits there from tables built at compile time out of the two letter tables: one entry per
// byte for the bytes that begin no sequence of two or more, one entry per pair of bytes for
// those that do. An entry holds the bytes to emit, how many, and how many input bytes they
// stand for, so the loop needs no branch for the letters and sequences of one or two bytes;
// only the pairs that begin a longer sequence ("sh", "eh") check the bytes that follow.
//
// The position that the next decision is made at depends on the bytes consumed before it, but
// the table entry of every byte does not: the loop reads the entry of every byte and keeps a
// count of the bytes still to skip, so the table reads never wait for one another.
#include "skrivo_utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "letter_tables.h"

namespace zorvala {
namespace {

using detail::asciiLookup;
using detail::compoundTable;
using detail::longestSequence;

static_assert(Utf8Converter::heldBytes + 1 == longestSequence);

// What the conversion emits at one position: up to two bytes as they lie in memory (the first
// in bits 0-7), their count in bits 16-23, the input bytes consumed in bits 24-31. Consumed 0
// marks a pair of bytes that begins a longer sequence: the bytes after it decide.
using Emission = std::uint32_t;
constexpr Emission undecided = 0;

constexpr Emission emission(std::uint32_t bytes, std::uint32_t length, std::size_t consumed)
{
    return bytes | length << 16 | static_cast<std::uint32_t>(consumed) << 24;
}

constexpr Emission passedByte(std::uint8_t byte)
{
    return emission(byte, 1, 1);
}

// The UTF-8 bytes of a Cyrillic letter: every letter of the tables takes two.
constexpr Emission letterEmission(char16_t letter, std::size_t consumed)
{
    return emission(0xC0u | letter >> 6 | (0x80u | (letter & 0x3Fu)) << 8, 2, consumed);
}

constexpr bool lettersTakeTwoBytes()
{
    for (const LetterPair &row : detail::simpleTable) {
        if (row.letter[0] < 0x80 || row.letter[0] >= 0x800)
            return false;
    }
    for (const LetterPair &row : compoundTable) {
        if (row.letter[0] < 0x80 || row.letter[0] >= 0x800)
            return false;
    }
    return true;
}

// So outputBound's two bytes per input byte hold: no emission is longer than its input.
static_assert(lettersTakeTwoBytes());

constexpr Emission consumedOf(Emission e)
{
    return e >> 24;
}

constexpr std::size_t lengthOf(Emission e)
{
    return e >> 16 & 0xFF;
}

constexpr Emission singleEmission(std::uint8_t byte)
{
    if (byte >= 0x80)
        return passedByte(byte);
    const char16_t simple = asciiLookup[byte].simple;
    return simple == byte ? passedByte(byte) : letterEmission(simple, 1);
}

// The emission at a position whose bytes are `rest` (at least one), as the one-pass UTF-16
// conversion decides it: the first sequence in table order that follows, else the byte's
// single letter, else the byte itself.
constexpr Emission emissionAt(std::string_view rest)
{
    const auto first = static_cast<std::uint8_t>(rest[0]);
    if (first >= 0x80)
        return passedByte(first);
    const detail::AsciiEntry &entry = asciiLookup[first];
    for (std::uint8_t k = 0; k < entry.candidateCount; ++k) {
        const LetterPair &row = compoundTable[entry.candidates[k]];
        if (row.latin.size() <= rest.size()
            && std::equal(row.latin.begin(), row.latin.end(), rest.begin(),
                [](char16_t unit, char byte) { return unit == static_cast<unsigned char>(byte); }))
            return letterEmission(row.letter[0], row.latin.size());
    }
    return singleEmission(first);
}

// The emission at a position whose first two bytes are `first` and `second`, or `undecided`
// when they begin a longer sequence and the bytes after them decide.
constexpr Emission pairEmission(std::uint8_t first, std::uint8_t second)
{
    if (first >= 0x80)
        return passedByte(first);
    const detail::AsciiEntry &entry = asciiLookup[first];
    for (std::uint8_t k = 0; k < entry.candidateCount; ++k) {
        const LetterPair &row = compoundTable[entry.candidates[k]];
        if (row.latin.size() == 1)
            return letterEmission(row.letter[0], 1);
        if (row.latin[1] != second)
            continue;
        if (row.latin.size() == 2)
            return letterEmission(row.letter[0], 2);
        return undecided;
    }
    return singleEmission(first);
}

// Columns: byte -> its emission when it begins no sequence of two or more bytes.
constexpr std::array<Emission, 256> singleEmissions = [] {
    std::array<Emission, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = singleEmission(static_cast<std::uint8_t>(byte));
    return table;
}();

// The bytes that begin a sequence of two or more, each with a row of pairDeltas (row 0, all
// zero, belongs to every other byte).
struct PairRows {
    std::array<std::uint8_t, 256> rowOf{};
    std::size_t count = 1;
};

constexpr PairRows pairRows = [] {
    PairRows rows;
    for (std::size_t byte = 0; byte < 0x80; ++byte) {
        const auto first = static_cast<std::uint8_t>(byte);
        for (std::size_t second = 0; second < 256; ++second) {
            if (pairEmission(first, static_cast<std::uint8_t>(second)) != singleEmissions[byte]) {
                rows.rowOf[byte] = static_cast<std::uint8_t>(rows.count++);
                break;
            }
        }
    }
    return rows;
}();

// Columns: row of the first byte, second byte -> the pair's emission XOR the first byte's
// single emission, so that one XOR gives the emission for every byte, in a row or not.
using PairDeltas = std::array<std::array<Emission, 256>, pairRows.count>;

constexpr PairDeltas pairDeltas = [] {
    PairDeltas deltas{};
    for (std::size_t byte = 0; byte < 0x80; ++byte) {
        const std::uint8_t row = pairRows.rowOf[byte];
        if (row == 0)
            continue;
        for (std::size_t second = 0; second < 256; ++second) {
            deltas[row][second]
                = pairEmission(static_cast<std::uint8_t>(byte), static_cast<std::uint8_t>(second))
                ^ singleEmissions[byte];
        }
    }
    return deltas;
}();

// Emission 0 must mean undecided only: every decided emission consumes at least one byte.
static_assert(consumedOf(pairEmission('s', 'h')) == 0 && consumedOf(singleEmissions['s']) == 1);

// Converts in[pos, size) from `pos`, which no sequence spans, writing from `out`. Stops at the
// first position with fewer than longestSequence bytes left (`final` false: they may continue
// in the next piece) or at the end (`final` true). Writes up to two bytes of scratch past the
// returned end.
struct Progress {
    std::size_t pos;
    char *out;
};

Progress convertBytes(const char *in, std::size_t size, std::size_t pos, char *out, bool final)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(in);
    // Every position before `stop` has a whole sequence's bytes after it, so its pair reads
    // stay inside the input.
    const std::size_t stop = size >= longestSequence ? size - (longestSequence - 1) : 0;
    std::size_t skip = 0;
    for (std::size_t i = pos; i < stop; ++i) {
        const unsigned char first = bytes[i];
        Emission e = singleEmissions[first] ^ pairDeltas[pairRows.rowOf[first]][bytes[i + 1]];
        if (skip == 0 && e == undecided) [[unlikely]]
            e = emissionAt(std::string_view(in + i, longestSequence));
        // A byte inside a sequence still writes, at the end of the output, where the next
        // emission overwrites it; only a byte the skip count does not cover moves the output.
        std::memcpy(out, &e, 2);
        const bool emits = skip == 0;
        out += emits ? lengthOf(e) : 0;
        skip = emits ? consumedOf(e) - 1 : skip - 1;
    }
    pos = std::max(pos, stop) + skip;
    if (!final)
        return {pos, out};
    while (pos < size) {
        const Emission e = emissionAt(std::string_view(in + pos, size - pos));
        std::memcpy(out, &e, 2);
        out += lengthOf(e);
        pos += consumedOf(e);
    }
    return {pos, out};
}

} // namespace

std::size_t findAsciiLetter(std::string_view bytes) noexcept
{
    const auto found = std::find_if(bytes.begin(), bytes.end(),
        [](char byte) { return detail::isAsciiLetter(static_cast<unsigned char>(byte)); });
    return found == bytes.end() ? std::string_view::npos
                                : static_cast<std::size_t>(found - bytes.begin());
}

std::string unSkrivoUtf8(std::string_view text)
{
    if (findAsciiLetter(text) == std::string_view::npos)
        return std::string(text);
    std::string result(Utf8Converter::outputBound(text.size()), '\0');
    const Progress done = convertBytes(text.data(), text.size(), 0, result.data(), true);
    result.resize(static_cast<std::size_t>(done.out - result.data()));
    return result;
}

char *Utf8Converter::convert(std::string_view piece, char *out) noexcept
{
    std::size_t from = 0;
    if (m_heldSize > 0) {
        // The held bytes and the start of the piece, joined, until the position reached lies
        // in the piece; a piece too short for that is held back with them.
        std::array<char, heldBytes + longestSequence> joined{};
        std::copy(m_held.begin(), m_held.begin() + m_heldSize, joined.begin());
        const std::size_t taken = std::min(piece.size(), longestSequence);
        std::copy_n(piece.begin(), taken, joined.begin() + m_heldSize);
        const std::size_t joinedSize = m_heldSize + taken;
        std::size_t pos = 0;
        while (pos < m_heldSize && joinedSize - pos >= longestSequence) {
            const Emission e = emissionAt(std::string_view(joined.data() + pos, longestSequence));
            std::memcpy(out, &e, 2);
            out += lengthOf(e);
            pos += consumedOf(e);
        }
        if (pos < m_heldSize) {
            m_heldSize = joinedSize - pos;
            std::copy_n(joined.begin() + pos, m_heldSize, m_held.begin());
            return out;
        }
        from = pos - m_heldSize;
    }
    const Progress done = convertBytes(piece.data(), piece.size(), from, out, false);
    m_heldSize = piece.size() - std::min(done.pos, piece.size());
    std::copy_n(piece.end() - m_heldSize, m_heldSize, m_held.begin());
    return done.out;
}

char *Utf8Converter::finish(char *out) noexcept
{
    const Progress done = convertBytes(m_held.data(), m_heldSize, 0, out, true);
    m_heldSize = 0;
    return done.out;
}

} // namespace zorvala
