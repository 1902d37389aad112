// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ways the UTF-8 conversion can go through long texts, one of which it chooses at run
// time for the processor. Internal to the engine and its tests.
#pragma once

namespace zorvala::detail {

// Scalar: one byte at a time (skrivo_utf8.cpp), on every processor. Ssse3 and Avx2: blocks of
// 16 and 32 bytes, with byte shuffles.
enum class Utf8Path { Scalar, Ssse3, Avx2 };

// Whether this processor (and this build) can take `path`.
[[nodiscard]] bool utf8PathSupported(Utf8Path path) noexcept;

// The path the conversion takes: the widest one supported, unless a test chose another.
[[nodiscard]] Utf8Path utf8Path() noexcept;

// For tests: makes the conversion take `path`, if supported; returns whether it will. Not
// thread-safe: call it while no conversion runs.
bool setUtf8Path(Utf8Path path) noexcept;

} // namespace zorvala::detail
