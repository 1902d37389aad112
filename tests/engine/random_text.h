// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Seeded random texts for the engine's tests. A failing run names its seed; setting
// ZORVALA_TEST_SEED to it replays the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace zorvala::testing {

// ZORVALA_TEST_SEED if set, else a fresh random seed.
inline std::uint64_t testSeed()
{
    if (const char *fixed = std::getenv("ZORVALA_TEST_SEED"))
        return std::strtoull(fixed, nullptr, 10);
    return std::random_device{}();
}

// A text of up to `maxLength` units, each drawn from `alphabet`.
inline std::u16string randomText(
    std::mt19937_64 &rng, const std::u16string &alphabet, std::size_t maxLength)
{
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::u16string text(length(rng), u' ');
    for (char16_t &unit : text)
        unit = alphabet[pick(rng)];
    return text;
}

} // namespace zorvala::testing
