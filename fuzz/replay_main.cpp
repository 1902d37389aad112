// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs the fuzz target without libFuzzer, once over each input: every file named on the
// command line, and every file under a directory named there, in path order. ctest runs it
// over the seed corpus in every build without libFuzzer; it also replays a crash input that
// the libFuzzer build wrote.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_DIRECTORY...\n", argv[0]);
        return 2;
    }
    std::size_t ran = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code error;
        std::vector<fs::path> inputs;
        if (fs::is_directory(arg, error)) {
            for (const fs::directory_entry &entry : fs::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            }
            std::sort(inputs.begin(), inputs.end());
        } else if (fs::is_regular_file(arg, error)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "%s: not a file or directory\n", argv[i]);
            return 1;
        }
        for (const fs::path &input : inputs) {
            // Named first, so that the input behind an abort or a sanitizer report is known.
            std::fprintf(stderr, "Running: %s\n", input.c_str());
            const std::vector<std::uint8_t> bytes = readBytes(input);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++ran;
        }
    }
    std::printf("Ran %zu inputs\n", ran);
    // A replay of nothing proves nothing: an empty corpus is a failure.
    if (ran == 0) {
        std::fprintf(stderr, "no input files found\n");
        return 1;
    }
    return 0;
}
