#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# What `cmake --install BUILD --prefix /usr/local` puts in place (into a scratch DESTDIR):
# exactly what any distribution installs, nothing of Debian's own (its copyright, its change
# log, lintian overrides), and programs without a RUNPATH or RPATH.
#
#   install_test.sh BUILD_DIR APP_ID
set -euo pipefail

build=$1 app_id=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch cmake --install "$build" --prefix /usr/local >/dev/null
installed=$(cd "$scratch/usr/local" && find . -type f -o -type l | sed 's|^\./||' | sort)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expected=(
    bin/zorvala-cirilico
    bin/cirilico
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    share/man/man1/zorvala-cirilico.1.gz
    share/man/man1/cirilico.1.gz
    share/doc/zorvala-cirilico/changelog.gz
)
for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$installed" || fail "not installed: $path"
done
# Beyond those, only the icon's PNG sizes (when rsvg-convert was there to draw them).
extra=$(grep -vxF -f <(printf '%s\n' "${expected[@]}") <<<"$installed" \
    | grep -vE "^share/icons/hicolor/[0-9]+x[0-9]+/apps/$app_id\.png$" || true)
[ -z "$extra" ] || fail "installed besides: $(tr '\n' ' ' <<<"$extra")"
for program in "$scratch"/usr/local/bin/*; do
    paths=$(readelf --dynamic "$program" | grep -E '\((RUNPATH|RPATH)\)' || true)
    [ -z "$paths" ] || fail "$(basename "$program") has $paths"
done
[ "$failures" -eq 0 ] || exit 1
echo "PASS: $(wc -l <<<"$installed") files, none of Debian's own, no RUNPATH"
