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
#include "skrivo.h"

namespace {

// UTF-8 to UTF-16 for the benchmark text; malformed bytes become U+FFFD.
std::u16string utf16FromUtf8(const std::string &bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int extra = lead < 0x80 ? 0
            : lead >= 0xF0            ? 3
            : lead >= 0xE0            ? 2
            : lead >= 0xC0            ? 1
                                      : -1;
        if (extra < 0 || bytes.size() - i <= static_cast<std::size_t>(extra)) {
            out.push_back(u'\xFFFD');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

const std::u16string &typedProse()
{
    static const std::u16string text = [] {
        const char *path = std::getenv("ZORVALA_BENCH_TEXT");
        std::ifstream in(path ? path : ZORVALA_BENCH_TEXT, std::ios::binary);
        if (!in) {
            std::cerr << "cannot read the benchmark text\n";
            std::exit(1);
        }
        return utf16FromUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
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

// The engine's tables as ICU transform rules, in the engine's order: every sequence in table
// order, then every single letter. ICU applies, at each position, the first rule in order whose
// source matches, which is the engine's rule; no rule is masked by an earlier, shorter one,
// because each sequence comes before every shorter sequence found inside it. ICU reserves most
// ASCII punctuation (the apostrophe quotes), so every unit other than a letter or digit is
// written as a \uXXXX escape.
icu::UnicodeString icuRules(const zorvala::Skrivo &tables)
{
    icu::UnicodeString rules;
    const auto append = [&rules](std::u16string_view units) {
        for (const char16_t unit : units) {
            if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
                || (unit >= u'0' && unit <= u'9')) {
                rules.append(unit);
                continue;
            }
            static constexpr char16_t hex[] = u"0123456789ABCDEF";
            rules.append(u'\\').append(u'u');
            for (int shift = 12; shift >= 0; shift -= 4)
                rules.append(hex[(unit >> shift) & 0xF]);
        }
    };
    const auto appendRule = [&](const zorvala::LetterPair &pair) {
        append(pair.latin);
        rules.append(u" > ");
        append(pair.letter);
        rules.append(u";\n");
    };
    for (const zorvala::LetterPair &pair : tables.compoundLetters)
        appendRule(pair);
    for (const zorvala::LetterPair &pair : tables.simpleLetters)
        appendRule(pair);
    return rules;
}

const icu::Transliterator &icuTransliterator()
{
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UParseError where{};
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> built(icu::Transliterator::createFromRules(
            u"Zorvala-Cyrillic", icuRules(zorvala::Skrivo()), UTRANS_FORWARD, where, status));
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
BENCHMARK(BM_LiteralSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IcuTransliterator)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
