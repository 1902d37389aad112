// Conversion throughput on about 1 MiB of typed Russian prose, against a plain copy of the
// same buffer and against the literal reference conversion of the tests.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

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
        const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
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

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiteralSteps)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
