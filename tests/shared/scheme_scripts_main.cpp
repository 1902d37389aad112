// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints the scheme, written out of the engine's tables: as ICU transform rules (--icu-rules,
// for uconv -x) or as a sed script (--sed), which the benchmark and the tests run on the same
// text as the filter; as the fuzzer's dictionary (--fuzz-dict), the letters the benchmark text
// is typed with (--letters) and the manual pages' tables (--man-tables), which the build
// writes.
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
    } else if (what == "--fuzz-dict") {
        text = zorvala::testing::fuzzDictionary(tables);
    } else if (what == "--letters") {
        text = zorvala::testing::letterList(tables);
    } else if (what == "--man-tables") {
        text = zorvala::testing::manPageTables(tables);
    } else {
        std::fprintf(stderr,
            "usage: scheme_scripts --icu-rules | --sed | --fuzz-dict | --letters | --man-tables\n");
        return 2;
    }
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size()
            && std::fflush(stdout) == 0
        ? 0
        : 1;
}
