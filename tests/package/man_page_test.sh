#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The manual pages as the package installs them (gzipped): each renders without a warning,
# the way lintian and man render it (UTF-8, tbl), and its NAME section gives the one-line
# description that whatis and apropos show.
#
#   man_page_test.sh PAGE.1.gz...
set -euo pipefail

failures=0
for page in "$@"; do
    name=$(basename "$page" .1.gz)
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
