#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Mends the debug symbols package that CPack (3.25) builds into the form of Debian's own:
# its md5sums name each file by its path in the package, where CPack writes the path of its
# staging folder; its debug files are data (0644), not executables; its documentation folder
# is a link to the program package's, as debhelper makes it; and it is named
# NAME-dbgsym_VERSION_ARCH.deb, where CPack ends it in .ddeb.
#
#   dbgsym.sh NAME-dbgsym_VERSION_ARCH.ddeb
set -euo pipefail

ddeb=$1
deb=${ddeb%.ddeb}.deb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dpkg-deb --raw-extract "$ddeb" "$work/root"
package=$(dpkg-deb --field "$ddeb" Package)
mkdir -p "$work/root/usr/share/doc"
ln -s "${package%-dbgsym}" "$work/root/usr/share/doc/$package"
find "$work/root/usr/lib/debug" -type f -exec chmod 0644 {} +
(cd "$work/root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$work/root/DEBIAN/md5sums"
dpkg-deb --root-owner-group --build "$work/root" "$deb" >/dev/null
rm "$ddeb"
