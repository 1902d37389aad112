// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints the scheme as ICU transform rules (--icu-rules, for uconv -x) or as a sed script
// (--sed), written out of the engine's tables: the benchmark and the tests run those tools on
// the same text as the filter.
#include <cstdio>
#include <string>
#include <string_view>

#include "scheme_scripts.h"
#include "utf8_text.h"

int main(int argc, char **argv)
{
    const std::string_view what = argc == 2 ? argv[1] : "";
    const zorvala::Skrivo tables;
    std::string text;
    if (what == "--icu-rules") {
        text = zorvala::testing::utf8FromUtf16(zorvala::testing::icuRules(tables));
    } else if (what == "--sed") {
        text = zorvala::testing::sedScript(tables);
    } else {
        std::fprintf(stderr, "usage: scheme_scripts --icu-rules | --sed\n");
        return 2;
    }
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size()
            && std::fflush(stdout) == 0
        ? 0
        : 1;
}
