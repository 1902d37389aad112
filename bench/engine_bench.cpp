// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Conversion throughput on about 1 MiB of typed Russian prose, against a plain copy of the
// same buffer, the literal reference conversion of the tests, and ICU's rule-based
// transliterator running the same scheme.
#include <benchmark/benchmark.h>
#include <unicode/parseerr.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "literal_skrivo.h"
#include "scheme_scripts.h"
#include "skrivo.h"
#include "skrivo_utf8.h"
#include "utf8_text.h"

namespace {

const std::u16string &typedProse()
{
    static const std::u16string text = [] {
        const char *path = std::getenv("ZORVALA_BENCH_TEXT");
        std::ifstream in(path ? path : ZORVALA_BENCH_TEXT, std::ios::binary);
        if (!in) {
            std::cerr << "cannot read the benchmark text\n";
            std::exit(1);
        }
        const auto text
            = zorvala::testing::utf16FromUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
        if (!text) {
            std::cerr << "the benchmark text is not UTF-8\n";
            std::exit(1);
        }
        return *text;
    }();
    return text;
}

void setBytes(benchmark::State &state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations())
        * static_cast<int64_t>(typedProse().size() * sizeof(char16_t)));
}

// The floor: copying the text once, which any converter that writes every unit must do.
void BM_Memcpy(benchmark::State &state)
{
    const std::u16string &text = typedProse();
    for (auto _ : state) {
        std::u16string copy(text.size(), u'\0');
        std::memcpy(copy.data(), text.data(), text.size() * sizeof(char16_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}

// As the screen does it: a fresh engine for every conversion.
void BM_Engine(benchmark::State &state)
{
    const std::u16string &text = typedProse();
    for (auto _ : state) {
        const zorvala::Skrivo engine;
        std::u16string result = engine.unSkrivo(text);
        benchmark::DoNotOptimize(result.data());
    }
    setBytes(state);
}

// The command-line filter's conversion: the same text as UTF-8 bytes (about half the bytes of
// its UTF-16), converted whole.
void BM_Utf8Engine(benchmark::State &state)
{
    const std::string text = zorvala::testing::utf8FromUtf16(typedProse());
    for (auto _ : state) {
        std::string result = zorvala::unSkrivoUtf8(text);
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_LiteralSteps(benchmark::State &state)
{
    const std::u16string &text = typedProse();
    const zorvala::Skrivo tables;
    for (auto _ : state) {
        std::u16string result = zorvala::testing::literalUnSkrivo(tables, text);
        benchmark::DoNotOptimize(result.data());
    }
    setBytes(state);
}

icu::UnicodeString icuRules()
{
    const std::u16string rules = zorvala::testing::icuRules(zorvala::Skrivo());
    return icu::UnicodeString(rules.data(), static_cast<int32_t>(rules.size()));
}

const icu::Transliterator &icuTransliterator()
{
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UParseError where{};
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> built(icu::Transliterator::createFromRules(
            u"Zorvala-Cyrillic", icuRules(), UTRANS_FORWARD, where, status));
        if (U_FAILURE(status) || !built) {
            std::cerr << "ICU rejected the transliteration rules: " << u_errorName(status)
                      << " (rule line " << where.line << ", offset " << where.offset << ")\n";
            std::exit(1);
        }
        return built;
    }();
    return *transliterator;
}

// ICU is fed pieces of at most 64K units. Each piece ends after a line break or a space at or
// before its 64K mark, so no sequence is split between two pieces.
std::vector<std::pair<std::size_t, std::size_t>> icuPieces(const std::u16string &text)
{
    constexpr std::size_t pieceUnits = std::size_t{1} << 16;
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.size(), start + pieceUnits);
        if (end < text.size()) {
            std::size_t cut = end;
            while (cut > start && text[cut - 1] != u'\n' && text[cut - 1] != u' ')
                --cut;
            if (cut > start)
                end = cut;
        }
        pieces.emplace_back(start, end);
        start = end;
    }
    return pieces;
}

std::u16string icuConvert(const icu::Transliterator &transliterator, const std::u16string &text,
    const std::vector<std::pair<std::size_t, std::size_t>> &pieces)
{
    std::u16string result;
    result.reserve(text.size());
    for (const auto &[start, end] : pieces) {
        icu::UnicodeString piece(text.data() + start, static_cast<int32_t>(end - start));
        transliterator.transliterate(piece);
        result.append(piece.getBuffer(), static_cast<std::size_t>(piece.length()));
    }
    return result;
}

// ICU's rule-based transliterator with the same scheme, built once, fed the text piece by piece.
void BM_IcuTransliterator(benchmark::State &state)
{
    const std::u16string &text = typedProse();
    const icu::Transliterator &transliterator = icuTransliterator();
    const auto pieces = icuPieces(text);
    static const bool sameAsEngine
        = icuConvert(transliterator, text, pieces) == zorvala::Skrivo().unSkrivo(text);
    if (!sameAsEngine) {
        std::cerr << "ICU's transliteration of the benchmark text differs from the engine's; "
                     "its timing would compare different work, so the run stops here.\n";
        std::exit(1);
    }
    for (auto _ : state) {
        std::u16string result = icuConvert(transliterator, text, pieces);
        benchmark::DoNotOptimize(result.data());
    }
    setBytes(state);
}

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Utf8Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiteralSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IcuTransliterator)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
