#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The manual pages as the package installs them (gzipped): each renders without a warning,
# the way lintian and man render it (UTF-8, tbl), and its NAME section gives the one-line
# description that whatis and apropos show. With --letters (the scheme as scheme_scripts
# --letters writes it), each page also shows every sequence of two or more keys next to its
# letter, as the build fills its tables in.
#
#   man_page_test.sh [--letters LETTERS] PAGE.1.gz...
set -euo pipefail

letters=
if [ "${1:-}" = --letters ]; then
    letters=$2
    shift 2
fi

failures=0
for page in "$@"; do
    name=$(basename "$page" .1.gz)
    if [ -n "$letters" ]; then
        missing=$(zcat "$page" | preconv | groff -t -man -Tutf8 -P -cbou 2>/dev/null \
            | python3 -c '
import re, sys
lines = sys.stdin.read().splitlines()
for row in open(sys.argv[1], encoding="utf-8").read().splitlines():
    letter, keys = row.split("\t")
    if len(keys) < 2:
        continue
    pair = re.compile(r"(^|\s)(%s\s+%s|%s\s+%s)(\s|$)" % (re.escape(letter), re.escape(keys),
                                                        re.escape(keys), re.escape(letter)))
    if not any(pair.search(line) for line in lines):
        print(f"{keys} {letter}")
' "$letters")
        if [ -n "$missing" ]; then
            echo "FAIL: $name does not show these sequences next to their letters:"
            echo "$missing"
            failures=$((failures + 1))
        fi
    fi
    warnings=$(zcat "$page" | preconv | groff -t -man -Tutf8 -ww -z 2>&1)
    warnings+=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "FAIL: $name renders with warnings:"
        echo "$warnings"
        failures=$((failures + 1))
    fi
    whatis=$(lexgrog "$page" 2>&1) || true
    if [[ $whatis != *": \"$name - "* ]]; then
        echo "FAIL: lexgrog finds no description of $name: $whatis"
        failures=$((failures + 1))
    else
        echo "PASS: $whatis"
    fi
done
[ "$failures" -eq 0 ]
