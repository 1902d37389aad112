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
#include "utf8_paths.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace zorvala {
namespace {

using detail::asciiLookup;
using detail::compoundTable;
using detail::longestSequence;
using detail::Utf8Path;
using detail::utf8PathSupported;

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
static_assert(lettersTakeTwoBytes(),
    "letter tables: every Cyrillic letter must take two bytes in UTF-8 (U+0080 to U+07FF); "
    "longer letters need a wider Emission and a larger Utf8Converter::outputBound");

constexpr Emission consumedOf(Emission e)
{
    return e >> 24;
}

constexpr std::size_t lengthOf(Emission e)
{
    return e >> 16 & 0xFF;
}

constexpr Emission simpleEmission(std::uint8_t byte)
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
    return simpleEmission(first);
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
    return simpleEmission(first);
}

// No sequence holds a NUL, so a NUL after a byte never extends it: pairEmission(byte, 0) is what
// the byte gives when it begins no sequence of two or more bytes.
constexpr bool noSequenceHoldsNul()
{
    for (const LetterPair &row : compoundTable) {
        for (const char16_t unit : row.latin) {
            if (unit == 0)
                return false;
        }
    }
    return true;
}

static_assert(noSequenceHoldsNul(),
    "compoundLetterTable: no sequence may hold a NUL; the single emissions are read as the pair "
    "of a byte and NUL");

constexpr Emission unitEmission(std::uint8_t byte)
{
    return pairEmission(byte, 0);
}

// Columns: byte -> its emission when it begins no sequence of two or more bytes.
constexpr std::array<Emission, 256> singleEmissions = [] {
    std::array<Emission, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = unitEmission(static_cast<std::uint8_t>(byte));
    return table;
}();

// Every letter is U+0401 to U+047F, so that its offset from U+0400 fits in seven bits and is
// never 0, and its two UTF-8 bytes are 0xD0 or 0xD1 and 0x80 | (offset & 0x3F).
constexpr std::uint8_t letterCode(Emission e)
{
    if (lengthOf(e) != 2)
        return 0;
    const std::uint32_t letter = (e & 0x1F) << 6 | (e >> 8 & 0x3F);
    return static_cast<std::uint8_t>(letter - 0x400);
}

constexpr bool lettersHaveSmallCodes()
{
    const auto small
        = [](const LetterPair &row) { return row.letter[0] > 0x400 && row.letter[0] < 0x480; };
    return std::all_of(detail::simpleTable.begin(), detail::simpleTable.end(), small)
        && std::all_of(compoundTable.begin(), compoundTable.end(), small);
}

static_assert(lettersHaveSmallCodes(),
    "letter tables: every Cyrillic letter must lie in U+0401 to U+047F; the block conversion "
    "keeps a letter as a seven-bit offset from U+0400");

// The pair code of a pair that begins a sequence of three or more bytes.
constexpr std::uint8_t pairUndecided = 0xFF;

// The pairs of bytes that the one-by-one loop reads from its pair table (pairEmission differs
// from the first byte's unitEmission): the two-byte sequences, and the first two bytes of the
// longer ones. A pair can differ only if it is the start of some sequence.
struct KnownPairs {
    std::array<std::uint8_t, 16> first{}, second{}, code{};
    std::size_t count = 0;
};

constexpr KnownPairs knownPairs = [] {
    KnownPairs pairs;
    for (const LetterPair &row : compoundTable) {
        if (row.latin.size() < 2)
            continue;
        const auto first = static_cast<std::uint8_t>(row.latin[0]);
        const auto second = static_cast<std::uint8_t>(row.latin[1]);
        const Emission e = pairEmission(first, second);
        bool known = e == unitEmission(first);
        for (std::size_t i = 0; i < pairs.count; ++i)
            known = known || (pairs.first[i] == first && pairs.second[i] == second);
        if (known)
            continue;
        // A block holds sixteen slots; more pairs than that would need a wider table.
        pairs.first.at(pairs.count) = first;
        pairs.second[pairs.count] = second;
        pairs.code[pairs.count] = e == undecided ? pairUndecided : letterCode(e);
        ++pairs.count;
    }
    return pairs;
}();

// The bytes that begin a sequence of two or more, each with a row of pairDeltas (row 0, all
// zero, belongs to every other byte).
struct PairRows {
    std::array<std::uint8_t, 256> rowOf{};
    std::size_t count = 1;
};

constexpr PairRows pairRows = [] {
    PairRows rows;
    for (std::size_t i = 0; i < knownPairs.count; ++i) {
        std::uint8_t &row = rows.rowOf[knownPairs.first[i]];
        if (row == 0)
            row = static_cast<std::uint8_t>(rows.count++);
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
static_assert(consumedOf(pairEmission('s', 'h')) == 0 && consumedOf(singleEmissions['s']) == 1,
    "compoundLetterTable: this check expects a sequence of three or more units starting with "
    "'sh'; name another such pair here if the table has none");

// How far a conversion got: the next input position and the end of the output.
struct Progress {
    std::size_t pos;
    char *out;
};

// The block conversion (SSSE3, AVX2) emits, for a block of 16 or 32 positions at once, what the
// one-by-one loop emits there, from three facts about each position computed in vector
// registers:
//
// - its unit code: the letter of the byte alone (unitEmission) as an offset from U+0400, 0 for
//   a byte that passes, read by byte shuffles from one table of 16 entries per high nibble;
// - its pair code: the letter of a two-byte sequence that begins there, or `pairUndecided` for
//   a pair that begins a longer one, or 0; the two bytes are hashed into one of 16 slots, and
//   the slot's pair is compared with them;
// - whether the position before it begins a two-byte sequence.
//
// A two-byte sequence gives two bytes for two positions: the letter's lead byte at the first,
// its trail byte at the second, so those positions emit one byte each, and every position
// emits one or two bytes; a table of shuffles per eight positions lays them out. A pair that
// begins a longer sequence ends the block before it; the one-by-one conversion takes that
// position, and the next block starts behind its sequence.

// The block conversion lets a two-byte sequence's second position emit the trail byte and never
// asks whether that position begins a pair itself: no second byte of a pair is a first byte.
constexpr bool secondBytesBeginNoPair()
{
    for (std::size_t i = 0; i < knownPairs.count; ++i) {
        for (std::size_t j = 0; j < knownPairs.count; ++j) {
            if (knownPairs.second[i] == knownPairs.first[j])
                return false;
        }
    }
    return true;
}

static_assert(secondBytesBeginNoPair(),
    "compoundLetterTable: the second unit of a sequence may not be the first unit of any "
    "sequence; the block conversion emits a two-byte sequence's second position without "
    "looking at the pair that starts there");

// The slot of the pair `first second`: the top four bits of its 16-bit word times a multiplier
// that sends every known pair to a slot of its own, searched for here.
constexpr std::uint16_t pairSlotMultiplier = [] {
    for (std::uint32_t multiplier = 1; multiplier < 0x10000; multiplier += 2) {
        std::uint32_t taken = 0;
        bool distinct = true;
        for (std::size_t i = 0; distinct && i < knownPairs.count; ++i) {
            const std::uint32_t word = knownPairs.first[i] | knownPairs.second[i] << 8;
            const std::uint32_t slot = (word * multiplier & 0xFFFF) >> 12;
            distinct = (taken >> slot & 1) == 0;
            taken |= 1u << slot;
        }
        if (distinct)
            return static_cast<std::uint16_t>(multiplier);
    }
    return std::uint16_t{0};
}();

static_assert(pairSlotMultiplier != 0,
    "compoundLetterTable: no multiplier sends the first two bytes of every sequence to one of "
    "16 slots of its own; more than 16 such pairs need wider slot tables (PairSlots)");

// Columns of the three slot tables: slot -> the pair's first byte, second byte, pair code. An
// empty slot holds zeros, which a NUL NUL pair matches, with code 0: no pair.
struct PairSlots {
    alignas(16) std::array<std::uint8_t, 16> first{};
    alignas(16) std::array<std::uint8_t, 16> second{};
    alignas(16) std::array<std::uint8_t, 16> code{};
};

constexpr PairSlots pairSlots = [] {
    PairSlots slots;
    for (std::size_t i = 0; i < knownPairs.count; ++i) {
        const std::uint32_t word = knownPairs.first[i] | knownPairs.second[i] << 8;
        const std::uint32_t slot = (word * pairSlotMultiplier & 0xFFFF) >> 12;
        slots.first[slot] = knownPairs.first[i];
        slots.second[slot] = knownPairs.second[i];
        slots.code[slot] = knownPairs.code[i];
    }
    return slots;
}();

// Columns: high nibble of an ASCII byte, low nibble -> the byte's unit code.
struct alignas(16) UnitCodes {
    std::array<std::array<std::uint8_t, 16>, 8> byNibble{};
};

constexpr UnitCodes unitCodes = [] {
    UnitCodes codes;
    for (std::size_t byte = 0; byte < 0x80; ++byte)
        codes.byNibble[byte >> 4][byte & 0xF]
            = letterCode(unitEmission(static_cast<std::uint8_t>(byte)));
    return codes;
}();

// The high nibbles that have a unit code at all: the blocks look up only those.
struct UsedNibbles {
    std::array<std::size_t, 8> nibble{};
    std::size_t count = 0;
};

constexpr UsedNibbles usedNibbles = [] {
    UsedNibbles used;
    for (std::size_t nibble = 0; nibble < 8; ++nibble) {
        for (const std::uint8_t code : unitCodes.byNibble[nibble]) {
            if (code != 0) {
                used.nibble[used.count++] = nibble;
                break;
            }
        }
    }
    return used;
}();

// Columns: which of eight positions emit two bytes (bit i for position i) -> the shuffle that
// lays out their bytes from pairs of (first byte, second byte); and a byte -> its set bits.
struct Layouts {
    alignas(16) std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
    std::array<std::uint8_t, 256> ones{};
};

constexpr Layouts layouts = [] {
    Layouts table;
    for (std::size_t twoBytes = 0; twoBytes < 256; ++twoBytes) {
        std::size_t at = 0;
        for (std::uint8_t i = 0; i < 8; ++i) {
            table.shuffle[twoBytes][at++] = static_cast<std::uint8_t>(2 * i);
            if (twoBytes >> i & 1)
                table.shuffle[twoBytes][at++] = static_cast<std::uint8_t>(2 * i + 1);
        }
        table.ones[twoBytes] = static_cast<std::uint8_t>(at - 8);
        for (; at < 16; ++at)
            table.shuffle[twoBytes][at] = 0x80;
    }
    return table;
}();

using BlockConversion = Progress (*)(const char *, std::size_t, std::size_t, char *);

Progress noBlocks(const char *, std::size_t, std::size_t pos, char *out)
{
    return {pos, out};
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ZORVALA_UTF8_BLOCKS 1
#endif

#ifdef ZORVALA_UTF8_BLOCKS

#ifdef __clang__
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

// SSSE3: sixteen bytes a register.
struct Ssse3 {
    using Register = __m128i;
    static constexpr std::size_t width = 16;

    static Register load(const char *at)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    }
    static Register table(const std::uint8_t *at)
    {
        return _mm_load_si128(reinterpret_cast<const __m128i *>(at));
    }
    static Register splat(std::uint8_t byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static Register splat16(std::uint16_t word) { return _mm_set1_epi16(static_cast<short>(word)); }
    static Register equal(Register a, Register b) { return _mm_cmpeq_epi8(a, b); }
    static Register andBits(Register a, Register b) { return _mm_and_si128(a, b); }
    static Register orBits(Register a, Register b) { return _mm_or_si128(a, b); }
    // ~mask & value
    static Register andNot(Register mask, Register value) { return _mm_andnot_si128(mask, value); }
    static Register select(Register mask, Register a, Register b)
    {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    static Register shuffle(Register table, Register index)
    {
        return _mm_shuffle_epi8(table, index);
    }
    static Register shiftRight16(Register a, int bits) { return _mm_srli_epi16(a, bits); }
    static Register multiply16(Register a, Register b) { return _mm_mullo_epi16(a, b); }
    static Register interleaveLow(Register a, Register b) { return _mm_unpacklo_epi8(a, b); }
    static Register interleaveHigh(Register a, Register b) { return _mm_unpackhi_epi8(a, b); }
    static Register pack16(Register a, Register b) { return _mm_packus_epi16(a, b); }
    // Every byte moved one position on; position 0 gets 0.
    static Register shiftInOne(Register a) { return _mm_slli_si128(a, 1); }
    static std::uint32_t bits(Register a)
    {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(a));
    }
    static void storeInterleaved(std::uint8_t *to, Register a, Register b)
    {
        _mm_store_si128(reinterpret_cast<__m128i *>(to), _mm_unpacklo_epi8(a, b));
        _mm_store_si128(reinterpret_cast<__m128i *>(to + 16), _mm_unpackhi_epi8(a, b));
    }
};

namespace ssse3 {
using V = Ssse3;
#include "utf8_block_loop.inc"
} // namespace ssse3

#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

// AVX2: thirty-two bytes a register, in two lanes of sixteen that shuffles, unpacking and
// packing keep apart.
struct Avx2 {
    using Register = __m256i;
    static constexpr std::size_t width = 32;

    static Register load(const char *at)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
    }
    static Register table(const std::uint8_t *at)
    {
        return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(at)));
    }
    static Register splat(std::uint8_t byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    static Register splat16(std::uint16_t word)
    {
        return _mm256_set1_epi16(static_cast<short>(word));
    }
    static Register equal(Register a, Register b) { return _mm256_cmpeq_epi8(a, b); }
    static Register andBits(Register a, Register b) { return _mm256_and_si256(a, b); }
    static Register orBits(Register a, Register b) { return _mm256_or_si256(a, b); }
    static Register andNot(Register mask, Register value)
    {
        return _mm256_andnot_si256(mask, value);
    }
    static Register select(Register mask, Register a, Register b)
    {
        return _mm256_blendv_epi8(b, a, mask);
    }
    static Register shuffle(Register table, Register index)
    {
        return _mm256_shuffle_epi8(table, index);
    }
    static Register shiftRight16(Register a, int bits) { return _mm256_srli_epi16(a, bits); }
    static Register multiply16(Register a, Register b) { return _mm256_mullo_epi16(a, b); }
    // Per lane, as packing undoes it: the word of position i of each lane's low half.
    static Register interleaveLow(Register a, Register b) { return _mm256_unpacklo_epi8(a, b); }
    static Register interleaveHigh(Register a, Register b) { return _mm256_unpackhi_epi8(a, b); }
    static Register pack16(Register a, Register b) { return _mm256_packus_epi16(a, b); }
    static Register shiftInOne(Register a)
    {
        // The low lane's last byte moves to the high lane's first.
        return _mm256_alignr_epi8(a, _mm256_permute2x128_si256(a, a, 0x08), 15);
    }
    static std::uint32_t bits(Register a)
    {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(a));
    }
    static void storeInterleaved(std::uint8_t *to, Register a, Register b)
    {
        const Register low = _mm256_unpacklo_epi8(a, b), high = _mm256_unpackhi_epi8(a, b);
        _mm256_store_si256(
            reinterpret_cast<__m256i *>(to), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_store_si256(
            reinterpret_cast<__m256i *>(to + 32), _mm256_permute2x128_si256(low, high, 0x31));
    }
};

namespace avx2 {
using V = Avx2;
#include "utf8_block_loop.inc"
} // namespace avx2

#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif

BlockConversion blocksOf(Utf8Path path)
{
    switch (path) {
#ifdef ZORVALA_UTF8_BLOCKS
    case Utf8Path::Avx2:
        return avx2::convertBlocks;
    case Utf8Path::Ssse3:
        return ssse3::convertBlocks;
#endif
    default:
        return noBlocks;
    }
}

Utf8Path widestPath()
{
    for (const Utf8Path path : {Utf8Path::Avx2, Utf8Path::Ssse3}) {
        if (utf8PathSupported(path))
            return path;
    }
    return Utf8Path::Scalar;
}

struct ChosenPath {
    Utf8Path path = widestPath();
    BlockConversion blocks = blocksOf(path);
};

ChosenPath &chosenPath()
{
    static ChosenPath chosen;
    return chosen;
}

// Converts in[pos, size) from `pos`, which no sequence spans, writing from `out`. Stops at the
// first position with fewer than longestSequence bytes left (`final` false: they may continue
// in the next piece) or at the end (`final` true). Writes up to two bytes of scratch past the
// returned end.
Progress convertBytes(const char *in, std::size_t size, std::size_t pos, char *out, bool final)
{
    const Progress blocks = chosenPath().blocks(in, size, pos, out);
    pos = blocks.pos;
    out = blocks.out;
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

namespace detail {

bool utf8PathSupported(Utf8Path path) noexcept
{
    switch (path) {
    case Utf8Path::Scalar:
        return true;
#ifdef ZORVALA_UTF8_BLOCKS
    case Utf8Path::Ssse3:
        return __builtin_cpu_supports("ssse3");
    case Utf8Path::Avx2:
        return __builtin_cpu_supports("avx2");
#endif
    default:
        return false;
    }
}

Utf8Path utf8Path() noexcept
{
    return chosenPath().path;
}

bool setUtf8Path(Utf8Path path) noexcept
{
    if (!utf8PathSupported(path))
        return false;
    chosenPath() = {path, blocksOf(path)};
    return true;
}

} // namespace detail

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
