// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The SSE2 conversion of long texts. It gives the same text as convertOnePass, which it hands
// the last units of the text to, and which stays the whole conversion where SSE2 is missing.
//
// The text goes chunkUnits units at a time, in two passes over each chunk:
//
// 1. Sixteen units at a time, every unit is mapped on its own, as if no sequence existed: an
//    ASCII unit becomes its simple letter (or the letter of a one-unit row such as "'"), every
//    other unit stays. Two units take one lookup in pairMap. The same block of sixteen is
//    searched for the first two units of every longer sequence ("Yo", "Sh", ...); each start
//    found is written to an event list.
// 2. The events are visited in order, exactly as the one-pass conversion visits positions. At
//    an event the table rows with those two first units are checked in table order against the
//    units that follow; the first row that matches gives its letter and its length, and none
//    matching leaves the unit's own letter. The mapped units between two events are copied to
//    the output whole; an event that lies inside the previous event's sequence is skipped, as
//    the one pass skips the units a sequence consumed.
//
// So between events the output is the per-unit mapping, as in the one pass, and at an event
// the one pass's choice is made with the same rows in the same order: both give the same text.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "letter_tables.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zorvala::detail {
namespace {

// The units the first pass looks at beyond a chunk: the unit after a block, and the units of a
// sequence that starts in the chunk's last unit.
constexpr std::size_t lookahead = blockLookahead;
static_assert(longestSequence + 1 <= lookahead,
    "compoundLetterTable: a sequence longer than lookahead - 1 units needs a larger lookahead");

constexpr std::size_t blockUnits = 16;
static_assert(chunkUnits % (2 * blockUnits) == 0 && chunkUnits <= 0xFFFF);

// Columns: ASCII unit -> the unit it becomes when no sequence claims it (its simple letter,
// the letter of a one-unit row, or the unit itself).
constexpr std::array<char16_t, 0x80> buildSingleUnits()
{
    std::array<char16_t, 0x80> units{};
    for (std::size_t unit = 0; unit < units.size(); ++unit)
        units[unit] = static_cast<char16_t>(unit);
    for (const LetterPair &row : simpleTable)
        units[row.latin[0]] = row.letter[0];
    for (const LetterPair &row : compoundTable) {
        if (row.latin.size() == 1)
            units[row.latin[0]] = row.letter[0];
    }
    return units;
}

inline constexpr std::array<char16_t, 0x80> singleUnits = buildSingleUnits();

// Two ASCII units as one index, as two bytes packed side by side: the first in bits 0-7, the
// second in bits 8-15 (bit 7 of each is clear, so indexes stop at 0x7F7F).
constexpr std::size_t pairIndex(char16_t first, char16_t second)
{
    return first | static_cast<std::size_t>(second) << 8;
}

constexpr std::size_t pairCount = pairIndex(0x7F, 0x7F) + 1;

// Columns: pairIndex(first, second) -> singleUnits[first] | singleUnits[second] << 16, the two
// mapped units as they lie in memory. Indexes with bit 7 set belong to no pair.
constexpr std::array<std::uint32_t, pairCount> buildPairMap()
{
    std::array<std::uint32_t, pairCount> pairs{};
    for (char16_t first = 0; first < 0x80; ++first) {
        for (char16_t second = 0; second < 0x80; ++second) {
            pairs[pairIndex(first, second)]
                = singleUnits[first] | static_cast<std::uint32_t>(singleUnits[second]) << 16;
        }
    }
    return pairs;
}

inline constexpr std::array<std::uint32_t, pairCount> pairMap = buildPairMap();

// Sequences of two units or more, in table order.
constexpr bool isLong(const LetterPair &row)
{
    return row.latin.size() >= 2;
}

// The first pass looks for the first two units of the long sequences, comparing the first unit
// with bit 5 set: one comparison finds "Yo" and "yo". Every case-folded first unit with the
// same set of second units joins one group (z, c, s and e are all followed by h), so a group
// costs one comparison per member and one AND.
//
// Columns of a group: folded first units, second units.
struct PrefixGroup {
    std::array<char16_t, 8> firsts{};
    std::size_t firstCount = 0;
    std::array<char16_t, 8> seconds{};
    std::size_t secondCount = 0;
};

struct PrefixGroups {
    std::array<PrefixGroup, 8> group{};
    std::size_t count = 0;
};

constexpr char16_t folded(char16_t unit)
{
    return unit | 0x20;
}

constexpr bool contains(const std::array<char16_t, 8> &units, std::size_t count, char16_t unit)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (units[i] == unit)
            return true;
    }
    return false;
}

constexpr PrefixGroups buildPrefixGroups()
{
    // First the second units of every folded first unit, then the groups of equal sets.
    PrefixGroup perFirst[0x80]{};
    for (const LetterPair &row : compoundTable) {
        if (!isLong(row))
            continue;
        PrefixGroup &entry = perFirst[folded(row.latin[0])];
        if (!contains(entry.seconds, entry.secondCount, row.latin[1]))
            entry.seconds.at(entry.secondCount++) = row.latin[1];
    }
    PrefixGroups groups{};
    for (char16_t first = 0; first < 0x80; ++first) {
        const PrefixGroup &entry = perFirst[first];
        if (entry.secondCount == 0)
            continue;
        std::size_t g = 0;
        for (; g < groups.count; ++g) {
            const PrefixGroup &group = groups.group[g];
            bool same = group.secondCount == entry.secondCount;
            for (std::size_t i = 0; same && i < entry.secondCount; ++i)
                same = contains(group.seconds, group.secondCount, entry.seconds[i]);
            if (same)
                break;
        }
        if (g == groups.count) {
            groups.group.at(groups.count++) = entry;
            groups.group[g].firstCount = 0;
        }
        PrefixGroup &group = groups.group[g];
        group.firsts.at(group.firstCount++) = first;
    }
    return groups;
}

inline constexpr PrefixGroups prefixGroups = buildPrefixGroups();

// The first pass finds starts with byte comparisons on units packed to bytes; a unit above
// 0xFF packs to 0xFF or 0x00, so the compared units must be ASCII letters, never 0x00 or 0xFF.
// A one-unit row must not start a long sequence: the long rows are tried first at an event.
constexpr bool prefixesAreLetters()
{
    for (const LetterPair &row : compoundTable) {
        if (isLong(row) && !(isAsciiLetter(row.latin[0]) && isAsciiLetter(row.latin[1])))
            return false;
        for (const LetterPair &single : compoundTable) {
            if (isLong(row) && single.latin.size() == 1 && single.latin[0] == row.latin[0])
                return false;
        }
    }
    return true;
}

static_assert(prefixesAreLetters(),
    "compoundLetterTable: a sequence of two or more units must start with two ASCII letters, "
    "and no one-unit row may be its first unit; the first pass of the block conversion finds "
    "starts by comparing letters only");

// A sequence that starts inside another row's sequence ends inside it too ("ch" ends where
// "shhch" ends), so an event inside a sequence never reaches past it.
constexpr bool innerSequencesEndInside()
{
    for (const LetterPair &outer : compoundTable) {
        for (std::size_t offset = 1; offset < outer.latin.size(); ++offset) {
            const std::u16string_view rest = outer.latin.substr(offset);
            for (const LetterPair &inner : compoundTable) {
                if (inner.latin.size() > rest.size() && inner.latin.substr(0, rest.size()) == rest)
                    return false;
            }
        }
    }
    return true;
}

static_assert(innerSequencesEndInside(),
    "compoundLetterTable: a sequence that starts inside another row's sequence must end inside "
    "it too; the second pass of the block conversion skips the events inside a sequence");

// At an event the rows starting with its two units are tried in table order: the first whose
// remaining units (the tail, up to four units read as one 64-bit word) follow in the text gives
// the result, `letter | length << 16`; no row matching gives the first unit's single unit and
// length 1. The two rule slots are compared at once in one SSE2 register; a slot without a
// rule can never match (a zero mask never equals pattern 1).
constexpr std::size_t rulesPerPrefix()
{
    std::size_t most = 0;
    for (const LetterPair &row : compoundTable) {
        std::size_t rules = 0;
        for (const LetterPair &other : compoundTable)
            rules += isLong(row) && isLong(other)
                && other.latin.substr(0, 2) == row.latin.substr(0, 2);
        most = rules > most ? rules : most;
    }
    return most;
}

constexpr std::size_t ruleSlots = 2;
static_assert(rulesPerPrefix() <= ruleSlots,
    "compoundLetterTable: at most ruleSlots sequences may share their first two units; for more, "
    "raise ruleSlots and extend firstMatchingSlot and the comparison in the second pass");
static_assert(longestSequence - 2 <= 4,
    "compoundLetterTable: no sequence may be longer than six units: the units after an event's "
    "first two are compared as one 64-bit word of four units");

// The comparison of an event's tail with both rule slots gives four bits, two per slot (one
// per 32-bit half); `result` is indexed by them: the first slot whose two bits are set, or the
// no-match result when neither slot has both.
struct alignas(128) EventRules {
    std::array<std::uint64_t, ruleSlots> tailMask{};
    std::array<std::uint64_t, ruleSlots> tailPattern{};
    std::array<std::uint32_t, 16> result{};
};

constexpr std::size_t firstMatchingSlot(unsigned equalBits)
{
    return (equalBits & 3) == 3 ? 0 : (equalBits & 12) == 12 ? 1 : ruleSlots;
}

// The pairs of units the first pass reports, as the second pass loads them: one 32-bit word,
// first unit in the low half. Both cases of each first unit are reported (the comparison folds
// them), whether or not the other case starts a row of its own.
struct ReportedPairs {
    std::array<std::uint32_t, 64> word{};
    std::array<char16_t, 64> first{}, second{};
    std::size_t count = 0;
};

constexpr ReportedPairs buildReportedPairs()
{
    ReportedPairs pairs{};
    for (const LetterPair &row : compoundTable) {
        if (!isLong(row))
            continue;
        for (const char16_t first : {char16_t(row.latin[0] & ~0x20), folded(row.latin[0])}) {
            const std::uint32_t word = first | static_cast<std::uint32_t>(row.latin[1]) << 16;
            bool known = false;
            for (std::size_t i = 0; i < pairs.count; ++i)
                known = known || pairs.word[i] == word;
            if (known)
                continue;
            pairs.word.at(pairs.count) = word;
            pairs.first[pairs.count] = first;
            pairs.second[pairs.count] = row.latin[1];
            ++pairs.count;
        }
    }
    return pairs;
}

inline constexpr ReportedPairs reportedPairs = buildReportedPairs();

// The second pass finds an event's rules with one multiplication: (word * multiplier) >> 26
// sends every reported pair to its own slot of 64. The multiplier is searched for here.
constexpr unsigned slotShift = 26;
constexpr std::size_t slotCount = std::size_t{1} << (32 - slotShift);

constexpr std::size_t slotOf(std::uint32_t word, std::uint32_t multiplier)
{
    return static_cast<std::uint32_t>(word * multiplier) >> slotShift;
}

constexpr std::uint32_t findSlotMultiplier()
{
    constexpr std::uint32_t firstTried = 0x9E3779B1u;
    for (std::uint32_t multiplier = firstTried; multiplier < firstTried + 200000; multiplier += 2) {
        std::array<bool, slotCount> taken{};
        bool distinct = true;
        for (std::size_t i = 0; distinct && i < reportedPairs.count; ++i) {
            const std::size_t slot = slotOf(reportedPairs.word[i], multiplier);
            distinct = !taken[slot];
            taken[slot] = true;
        }
        if (distinct)
            return multiplier;
    }
    return 0;
}

inline constexpr std::uint32_t slotMultiplier = findSlotMultiplier();
static_assert(slotMultiplier != 0,
    "compoundLetterTable: no multiplier sends the first two units of every sequence to a slot "
    "of its own; lower slotShift for more slots, or try more multipliers");

constexpr std::uint32_t eventResult(char16_t letter, std::size_t length)
{
    return letter | static_cast<std::uint32_t>(length) << 16;
}

// Columns: slot -> the rules of the pair in that slot. Slots of no pair are never read.
constexpr std::array<EventRules, slotCount> buildEventRules()
{
    std::array<EventRules, slotCount> table{};
    for (std::size_t p = 0; p < reportedPairs.count; ++p) {
        EventRules &rules = table[slotOf(reportedPairs.word[p], slotMultiplier)];
        rules.tailPattern.fill(1);
        std::array<std::uint32_t, ruleSlots + 1> bySlot{};
        std::size_t ruleCount = 0;
        for (const LetterPair &candidate : compoundTable) {
            if (!isLong(candidate) || candidate.latin[0] != reportedPairs.first[p]
                || candidate.latin[1] != reportedPairs.second[p])
                continue;
            std::uint64_t mask = 0, pattern = 0;
            for (std::size_t i = 2; i < candidate.latin.size(); ++i) {
                mask |= std::uint64_t{0xFFFF} << (16 * (i - 2));
                pattern |= std::uint64_t{candidate.latin[i]} << (16 * (i - 2));
            }
            const std::size_t k = ruleCount++;
            rules.tailMask.at(k) = mask;
            rules.tailPattern[k] = pattern;
            bySlot[k] = eventResult(candidate.letter[0], candidate.latin.size());
        }
        for (std::size_t k = ruleCount; k < bySlot.size(); ++k)
            bySlot[k] = eventResult(singleUnits[reportedPairs.first[p]], 1);
        for (unsigned bits = 0; bits < rules.result.size(); ++bits)
            rules.result[bits] = bySlot[firstMatchingSlot(bits)];
    }
    return table;
}

inline constexpr std::array<EventRules, slotCount> eventRules = buildEventRules();

// Columns: a byte of start flags -> the positions of its set bits in the low half of a block
// (0-7), the same in the high half (8-15), then how many there are.
struct SetBits {
    std::array<std::array<std::uint16_t, 8>, 256> low{};
    std::array<std::array<std::uint16_t, 8>, 256> high{};
    std::array<std::uint8_t, 256> count{};
};

constexpr SetBits buildSetBits()
{
    SetBits bits{};
    for (std::size_t flags = 0; flags < 256; ++flags) {
        for (std::uint16_t bit = 0; bit < 8; ++bit) {
            if (flags >> bit & 1) {
                bits.low[flags][bits.count[flags]] = bit;
                bits.high[flags][bits.count[flags]++] = bit + 8;
            }
        }
    }
    return bits;
}

alignas(16) inline constexpr SetBits setBits = buildSetBits();

#ifdef __SSE2__

// The units a copy step moves; a gap between two events longer than this takes more steps.
constexpr std::size_t copyUnits = 48;
static_assert(copyUnits <= blockOutputSlack);

inline __m128i loadUnits(const char16_t *units)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
}

// Sixteen units as bytes: ASCII stays, the rest saturates to 0x80-0xFF or (from 0x8000) 0x00.
inline __m128i packedUnits(const char16_t *units)
{
    return _mm_packus_epi16(loadUnits(units), loadUnits(units + 8));
}

inline __m128i equalBytes(__m128i bytes, char16_t unit)
{
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(unit)));
}

template <std::size_t G, std::size_t... I>
inline __m128i firstsOfGroup(__m128i foldedUnits, std::index_sequence<I...>)
{
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, equalBytes(foldedUnits, prefixGroups.group[G].firsts[I]))), ...);
    return hit;
}

template <std::size_t G, std::size_t... I>
inline __m128i secondsOfGroup(__m128i nextUnits, std::index_sequence<I...>)
{
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, equalBytes(nextUnits, prefixGroups.group[G].seconds[I]))), ...);
    return hit;
}

// 0xFF for every byte of `units` that begins a long sequence's first two units, given the
// bytes `nextUnits` one unit further on.
template <std::size_t... G>
inline __m128i sequenceStarts(__m128i units, __m128i nextUnits, std::index_sequence<G...>)
{
    const __m128i foldedUnits = _mm_or_si128(units, _mm_set1_epi8(0x20));
    __m128i starts = _mm_setzero_si128();
    ((starts = _mm_or_si128(starts,
          _mm_and_si128(firstsOfGroup<G>(foldedUnits,
                            std::make_index_sequence<prefixGroups.group[G].firstCount>{}),
              secondsOfGroup<G>(
                  nextUnits, std::make_index_sequence<prefixGroups.group[G].secondCount>{})))),
        ...);
    return starts;
}

// Appends to `events` the positions (from `offsets`, a row of setBits) of the set bits of
// `flags`, plus the block's position: eight positions are stored whatever the count, and the
// count moves the list's end.
inline std::size_t appendPositions(std::uint16_t *events, std::size_t count,
    const std::array<std::uint16_t, 8> &offsets, unsigned flags, __m128i position)
{
    const __m128i positions = _mm_add_epi16(
        _mm_load_si128(reinterpret_cast<const __m128i *>(offsets.data())), position);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(events + count), positions);
    return count + setBits.count[flags];
}

// Maps eight pairs of ASCII units (their pairIndex values in `pairs`) into `to`.
template <std::size_t... K>
inline void mapPairs(char16_t *to, const std::uint16_t *pairs, std::index_sequence<K...>)
{
    (std::memcpy(to + 2 * K, &pairMap[pairs[K]], sizeof(std::uint32_t)), ...);
}

// Pass 1 over one block of sixteen units at `at`: maps them into `mapped`, appends the
// positions of the sequence starts to `events` and returns the new event count. `position`
// holds `at` in every 16-bit lane and moves on by sixteen.
inline std::size_t mapBlock(const char16_t *chunk, std::size_t at, char16_t *mapped,
    std::uint16_t *events, std::size_t eventCount, __m128i &position)
{
    const char16_t *block = chunk + at;
    const __m128i low = loadUnits(block), high = loadUnits(block + 8);
    const __m128i units = _mm_packus_epi16(low, high);
    // The block is ASCII when no packed byte has bit 7 set (a unit from 0x80 to 0x7FFF packs
    // to 0x80-0xFF) and no unit has bit 15 set (from 0x8000 a unit packs to 0x00).
    if (_mm_movemask_epi8(_mm_or_si128(units, _mm_or_si128(low, high))) == 0) {
        // Read as 16-bit words, the packed bytes are pairIndex of each pair of units.
        alignas(16) std::uint16_t pairs[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(pairs), units);
        mapPairs(mapped + at, pairs, std::make_index_sequence<8>{});
    } else {
        // The table is read for every unit (masked to ASCII) so that choosing between its entry
        // and the unit itself needs no branch on mixed text.
        for (std::size_t k = 0; k < blockUnits; ++k) {
            const char16_t unit = block[k];
            const char16_t single = singleUnits[unit & 0x7F];
            mapped[at + k] = unit < 0x80 ? single : unit;
        }
    }

    const __m128i starts = sequenceStarts(
        units, packedUnits(block + 1), std::make_index_sequence<prefixGroups.count>{});
    const unsigned flags = static_cast<unsigned>(_mm_movemask_epi8(starts));
    const unsigned lowFlags = flags & 0xFF, highFlags = flags >> 8;
    eventCount = appendPositions(events, eventCount, setBits.low[lowFlags], lowFlags, position);
    eventCount = appendPositions(events, eventCount, setBits.high[highFlags], highFlags, position);
    position = _mm_add_epi16(position, _mm_set1_epi16(blockUnits));
    return eventCount;
}

// Pass 1 over one chunk: `mapped` receives every unit mapped on its own, `events` the
// positions of the sequence starts in increasing order. Returns the number of events. Two
// blocks a turn halve the loop's own instructions.
std::size_t mapChunk(const char16_t *chunk, char16_t *mapped, std::uint16_t *events)
{
    std::size_t eventCount = 0;
    __m128i position = _mm_setzero_si128();
    for (std::size_t at = 0; at < chunkUnits; at += 2 * blockUnits) {
        eventCount = mapBlock(chunk, at, mapped, events, eventCount, position);
        eventCount = mapBlock(chunk, at + blockUnits, mapped, events, eventCount, position);
    }
    return eventCount;
}

// Copies copyUnits units; `to` (the output) and `from` (the mapped units) never overlap.
inline void copyStep(char16_t *to, const char16_t *from)
{
    for (std::size_t i = 0; i < copyUnits; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), loadUnits(from + i));
}

// The result at an event: the first rule whose tail follows, else the first unit alone.
inline std::uint32_t eventAt(const char16_t *start)
{
    std::uint32_t two;
    std::memcpy(&two, start, sizeof two);
    const EventRules &rules = eventRules[slotOf(two, slotMultiplier)];
    const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(start + 2));
    const __m128i masked = _mm_and_si128(_mm_unpacklo_epi64(tail, tail),
        _mm_load_si128(reinterpret_cast<const __m128i *>(rules.tailMask.data())));
    const __m128i equal = _mm_cmpeq_epi32(
        masked, _mm_load_si128(reinterpret_cast<const __m128i *>(rules.tailPattern.data())));
    return rules.result[static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(equal)))];
}

#endif

} // namespace

BlockProgress convertBlocks(std::u16string_view text, char16_t *out) noexcept
{
#ifdef __SSE2__
    const char16_t *const in = text.data();
    const std::size_t size = text.size();
    // A copy step reads up to copyUnits past `next`, which a sequence from the chunk's last
    // units can push past the chunk's end; what it reads there lands past the output written
    // so far, where later units overwrite it.
    constexpr std::size_t mappedUnits = chunkUnits + longestSequence + copyUnits;
    alignas(16) char16_t mapped[mappedUnits];
    std::fill(mapped + chunkUnits, mapped + mappedUnits, u'\0');
    alignas(16) std::uint16_t events[chunkUnits + 8];

    std::size_t chunk = 0;
    std::size_t next = 0; // first unit not yet converted, from the chunk's start
    char16_t *write = out; // where the output of unit `next` goes
    for (; chunk + chunkUnits + lookahead <= size; chunk += chunkUnits) {
        const char16_t *const units = in + chunk;
        const std::size_t eventCount = mapChunk(units, mapped, events);
        for (const std::uint16_t *event = events; event != events + eventCount; ++event) {
            // An event before `next` lies inside the previous event's sequence: it copies
            // nothing new, its letter lands on `write` (which the next copy overwrites), and it
            // moves neither `write` nor `next`, its sequence ending inside the previous one.
            const std::size_t at = *event;
            const std::uint32_t result = eventAt(units + at);
            const std::size_t gap = std::max(at, next) - next;
            copyStep(write, mapped + next);
            if (gap > copyUnits) {
                for (std::size_t done = copyUnits; done < gap; done += copyUnits)
                    copyStep(write + done, mapped + next + done);
            }
            write[gap] = static_cast<char16_t>(result);
            write += gap + std::size_t{at >= next};
            next = std::max(next, at + (result >> 16));
        }
        if (next < chunkUnits) {
            const std::size_t rest = chunkUnits - next;
            copyStep(write, mapped + next);
            if (rest > copyUnits) {
                for (std::size_t done = copyUnits; done < rest; done += copyUnits)
                    copyStep(write + done, mapped + next + done);
            }
            write += rest;
            next = chunkUnits;
        }
        // A sequence that began in this chunk may end in the next one.
        next -= chunkUnits;
    }
    return {chunk + next, write};
#else
    (void)text;
    return {0, out};
#endif
}

} // namespace zorvala::detail
