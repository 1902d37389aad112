#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The built Debian package, from the outside: its control fields and files, its desktop entry
# and metainfo as installed, and its window started from a scratch root (dpkg -x) with the
# system's toolkit only, in a clean environment, under a headless X server of its own.
#
#   package_test.sh DEB APP_ID WM_CLASS BUILT_EXECUTABLE
#
# Exits 77 (skipped) when DEB has not been built yet, or is older than the executable the build
# tree holds now: ./dev package builds it, then runs this.
set -euo pipefail

deb=$1 app_id=$2 wm_class=$3 built_executable=$4
title="Zorvala Cirílico"

if [ ! -f "$deb" ]; then
    echo "SKIPPED: $deb has not been built; ./dev package builds it and runs this test"
    exit 77
fi
if [ "$built_executable" -nt "$deb" ]; then
    echo "SKIPPED: $deb is older than the program built since; ./dev package builds it anew"
    exit 77
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

scratch=$(mktemp -d /tmp/zorvala-package.XXXXXX)
app_pid='' xvfb_pid=''
# Runs on every exit, a failed check's too: nothing here may stop it early (set -e).
cleanup() {
    local pid
    for pid in $app_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

# --- Control fields -------------------------------------------------------------------------
field() { dpkg-deb --field "$deb" "$1"; }
depends=$(field Depends)
# Package names only: "libqt6core6 (>= 6.4), qml6-module-qtquick" -> one name per line.
depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed -e 's/(.*)//' -e 's/[[:space:]]//g' -e '/^$/d' | sort -u)
for shlib in libqt6core6 libqt6gui6 libqt6qml6 libqt6quick6 libc6 libstdc++6; do
    grep -qx "$shlib" <<<"$depends_names" || fail "Depends lacks $shlib (dpkg-shlibdeps): $depends"
done
[ "$(field Recommends)" = xdg-utils ] || fail "Recommends is '$(field Recommends)', not xdg-utils"
[ "$(field Package)" = zorvala-cirilico ] || fail "Package is '$(field Package)'"

# --- Files -----------------------------------------------------------------------------------
root="$scratch/root"
dpkg -x "$deb" "$root"
expected=(
    usr/bin/zorvala-cirilico
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    "usr/share/icons/hicolor/16x16/apps/$app_id.png"
    "usr/share/icons/hicolor/48x48/apps/$app_id.png"
    "usr/share/icons/hicolor/256x256/apps/$app_id.png"
    usr/share/doc/zorvala-cirilico/NOTICE
    usr/share/doc/zorvala-cirilico/Apache-2.0
)
for path in "${expected[@]}"; do
    [ -f "$root/$path" ] || fail "the package lacks /$path"
done
exe="$root/usr/bin/zorvala-cirilico"
[ -x "$exe" ] || { fail "/usr/bin/zorvala-cirilico is not executable"; exit 1; }
file -b "$exe" | grep -q 'stripped' && ! file -b "$exe" | grep -q 'not stripped' \
    || fail "the executable is not stripped: $(file -b "$exe")"
png_size=$(file -b "$root/usr/share/icons/hicolor/48x48/apps/$app_id.png")
grep -q '48 x 48' <<<"$png_size" || fail "the 48 px icon is $png_size"

desktop="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/$app_id.metainfo.xml" \
    || fail "appstreamcli rejects the metainfo"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = zorvala-cirilico ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$app_id" ] || fail "Icon is '$(entry Icon)'"
[ "$(entry StartupWMClass)" = "$wm_class" ] || fail "StartupWMClass is '$(entry StartupWMClass)'"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo does not launch $app_id.desktop"

# The executable carries no path of the build tree (no RUNPATH into it, no QML import path).
build_tree=$(cd "$(dirname "$deb")" && pwd)
if strings "$exe" | grep -qF "$build_tree"; then
    fail "the executable names the build tree $build_tree"
fi

# --- The window ------------------------------------------------------------------------------
# A display of our own, and the program in an environment holding nothing but what a desktop
# session gives every program: no QT_*, no QML import path, no library path.
# Xvfb picks a free display and writes its number once it accepts clients.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 20 display_number <"$scratch/display"; then
    fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
    exit 1
fi
display=":$display_number"

mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
# Starts the installed program with the given extra variables, its output going to
# $scratch/NAME.out and $scratch/NAME.err, and waits for its window: sets app_pid and window.
start_window() {
    local name=$1
    shift
    env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
        DISPLAY="$display" LANG=C.UTF-8 "$@" \
        "$exe" >"$scratch/$name.out" 2>"$scratch/$name.err" &
    app_pid=$!
    # xdotool waits for the window; it gives up early when a window it looks at goes away
    # meanwhile (the previous run's, torn down by the server), so it is asked again.
    window=''
    local deadline=$((SECONDS + 20))
    while [ -z "$window" ] && [ "$SECONDS" -lt "$deadline" ] && kill -0 "$app_pid" 2>/dev/null; do
        window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible \
            --class "^$wm_class\$" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] || sleep 0.1
    done
}
stop_window() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=''
}

# The program as a desktop starts it.
start_window plain
if [ -z "$window" ]; then
    fail "no window of class $wm_class within 20 s"
    cat "$scratch/plain.out" "$scratch/plain.err"
    exit 1
fi
pass "the window \"$title\" came up"

class=$(DISPLAY=$display xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
[ "$class" = "\"$wm_class\", \"$wm_class\"" ] || fail "WM_CLASS is $class, not \"$wm_class\""
name=$(DISPLAY=$display xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = //p')
[ "$name" = "\"$title\"" ] || fail "the window's title is $name, not \"$title\""

# The window gets drawn: the app bar, the panes and the footer, not one blank colour. The first
# frame follows the mapping of the window: look until it is there (10 s at most).
colours=0
for _ in $(seq 100); do
    DISPLAY=$display import -window "$window" "$scratch/window.png"
    colours=$(convert "$scratch/window.png" -format %k info:)
    [ "$colours" -gt 16 ] && break
    sleep 0.1
done
[ "$colours" -gt 16 ] || fail "the window shows only $colours colours: never drawn"

# Every library and plugin the running program maps comes from the system, none from the
# build tree; the toolkit's plugins among them are checked against Depends below.
loaded=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$app_pid/maps" | sort -u)
foreign=$(grep -vE "^/(usr/)?lib/|^$root/" <<<"$loaded" || true)
[ -z "$foreign" ] || fail "libraries loaded from outside the system: $(tr '\n' ' ' <<<"$foreign")"
plugins=$(grep -E '/qt6/(qml|plugins)/' <<<"$loaded" || true)
grep -q '/qt6/qml/QtQuick/Controls/Material/' <<<"$plugins" \
    || fail "the Material style was not loaded: $plugins"
kill -0 "$app_pid" 2>/dev/null || fail "the program exited while its window was checked"
stop_window

# The program writes nothing when all is well: any line is an error (a QML import that is
# not installed, a missing plugin, a warning of the toolkit).
if [ -s "$scratch/plain.err" ] || [ -s "$scratch/plain.out" ]; then
    fail "the program wrote output:"
    cat "$scratch/plain.out" "$scratch/plain.err"
else
    pass "no output on stdout or stderr"
fi

# Once more with the QML engine's import trace, for the modules it reads: a module without a
# plugin of its own is only a qmldir file read, never mapped.
start_window traced QML_IMPORT_TRACE=1
if [ -z "$window" ]; then
    fail "no window with QML_IMPORT_TRACE=1"
    tail -n 5 "$scratch/traced.err"
fi
stop_window
qmldirs=$(grep -o '/[^ "]*/qt6/qml/[^ "]*/qmldir' "$scratch/traced.err" | sort -u || true)
grep -q '/QtQuick/Controls/qmldir$' <<<"$qmldirs" || fail "the import trace names no QtQuick.Controls: $qmldirs"
# shellcheck disable=SC2086 # one path a word
owners=$(dpkg -S $plugins $qmldirs | sed 's/: .*//' | tr ',' '\n' | sed -e 's/:.*//' -e 's/[[:space:]]//g' | sort -u)
for owner in $owners; do
    grep -qx "$owner" <<<"$depends_names" \
        || fail "the window loads files of $owner, which the package does not depend on"
done
pass "the window loads QML modules and plugins of: $(tr '\n' ' ' <<<"$owners")"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "All package checks passed"
