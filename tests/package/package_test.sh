#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The built Debian package, from the outside: its control fields and files, its desktop entry
# and metainfo as installed, lintian's verdict, the hardening of its program and its debug
# symbols package, and its window started from a scratch root (dpkg -x) with the system's
# toolkit only, in a clean environment: on a headless X server of its own, then on a Wayland
# compositor of its own.
#
#   package_test.sh DEB DBGSYM_DEB APP_ID WM_CLASS BUILT_EXECUTABLE COMPILE_COMMANDS
#
# Exits 77 (skipped) when DEB has not been built yet, or is older than the executable the build
# tree holds now: ./dev package builds it, then runs this.
set -euo pipefail

deb=$1 dbgsym=$2 app_id=$3 wm_class=$4 built_executable=$5 compile_commands=$6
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
app_pid='' xvfb_pid='' weston_pid=''
# Runs on every exit, a failed check's too: nothing here may stop it early (set -e).
cleanup() {
    local pid
    for pid in $app_pid $weston_pid $xvfb_pid; do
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
[ "$(field Recommends)" = "xdg-utils, qt6-wayland" ] \
    || fail "Recommends is '$(field Recommends)', not xdg-utils and qt6-wayland"
[ "$(field Package)" = zorvala-cirilico ] || fail "Package is '$(field Package)'"
# The first line of Description is the summary; the body follows, each line indented once.
description=$(field Description)
body=$(tail -n +2 <<<"$description")
[ -n "$body" ] || fail "the Description has no body: $description"
if grep -qv '^ [^ ]' <<<"$body" || grep -qF "$(head -n 1 <<<"$description")" <<<"$body"; then
    fail "the Description's body is malformed (indented twice, or repeating the summary):"
    echo "$description"
fi

# --- Files -----------------------------------------------------------------------------------
root="$scratch/root"
dpkg -x "$deb" "$root"
expected=(
    usr/bin/zorvala-cirilico
    usr/bin/cirilico
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    "usr/share/icons/hicolor/16x16/apps/$app_id.png"
    "usr/share/icons/hicolor/48x48/apps/$app_id.png"
    "usr/share/icons/hicolor/256x256/apps/$app_id.png"
    usr/share/man/man1/zorvala-cirilico.1.gz
    usr/share/man/man1/cirilico.1.gz
    usr/share/doc/zorvala-cirilico/copyright
    usr/share/doc/zorvala-cirilico/changelog.gz
    usr/share/doc/zorvala-cirilico/changelog.Debian.gz
)
for path in "${expected[@]}"; do
    [ -f "$root/$path" ] || fail "the package lacks /$path"
done
exe="$root/usr/bin/zorvala-cirilico"
[ -x "$exe" ] || { fail "/usr/bin/zorvala-cirilico is not executable"; exit 1; }
# Each program: stripped, Debian's hardening flags, no compiler notes, and its debug symbols
# in the -dbgsym package under its build id.
# hardening-check sees fortification only in the calls it could check (a program whose calls
# all have sizes known only at run time shows none), so every compilation is checked for the
# flag as well. Control flow protection (IBT, SHSTK) is not among Debian 12's hardening flags,
# and its C start files lack it, so the linker could not mark a program even if the compiler
# had been asked to.
unfortified=$(python3 -c 'import json, sys
print("\n".join(c["file"] for c in json.load(open(sys.argv[1]))
                if "-D_FORTIFY_SOURCE=" not in c["command"]))' "$compile_commands")
[ -z "$unfortified" ] || fail "compiled without _FORTIFY_SOURCE: $unfortified"
[ -f "$dbgsym" ] || fail "no debug symbols package $dbgsym"
dbgsym_contents=$(dpkg-deb --contents "$dbgsym" 2>/dev/null || true)
[ "$(dpkg-deb --field "$dbgsym" Depends 2>/dev/null)" = "zorvala-cirilico (= $(field Version))" ] \
    || fail "the debug symbols do not depend on exactly this package"
for program in "$root"/usr/bin/*; do
    name=$(basename "$program")
    description=$(file -b "$program")
    [[ $description == *", stripped"* ]] || fail "$name is not stripped: $description"
    hardening-check --nocfprotection "$program" || fail "hardening-check fails $name"
    sections=$(readelf --section-headers --wide "$program")
    grep -qF ' .comment ' <<<"$sections" && fail "$name keeps its .comment section"
    build_id=$(readelf --notes "$program" | sed -n 's/^ *Build ID: //p')
    if [ -z "$build_id" ]; then
        fail "$name has no build id"
    else
        debug_file="usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
        grep -qF "./$debug_file" <<<"$dbgsym_contents" \
            || fail "$(basename "$dbgsym") lacks /$debug_file, the symbols of $name"
    fi
done

# The change logs: the package's own names this version; the upstream one and the metainfo
# name the same release, on the same date.
deb_changelog=$(zcat "$root/usr/share/doc/zorvala-cirilico/changelog.Debian.gz")
# (Without the maintainer's address, its signature line draws a warning: see the overrides.)
[ "$(dpkg-parsechangelog --file - --show-field Version <<<"$deb_changelog" 2>/dev/null)" = "$(field Version)" ] \
    || fail "changelog.Debian.gz does not start with version $(field Version)"
release=$(zcat "$root/usr/share/doc/zorvala-cirilico/changelog.gz" | sed -n 's/^## \([^ ]*\) (\(.*\))$/\1 \2/p' | head -n 1)
metainfo_release=$(python3 -c 'import sys, xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).find("releases/release")
print(r.get("version"), r.get("date"))' "$root/usr/share/metainfo/$app_id.metainfo.xml")
[ "$release" = "$metainfo_release" ] \
    || fail "the change log's latest release is '$release', the metainfo's '$metainfo_release'"
[ "${release%% *}-1" = "$(field Version)" ] || fail "the package's version $(field Version) is not release ${release%% *}"

# lintian, every tag shown; an error or a warning fails. The overrides the package ships say
# why each is there.
# The debug symbols package carries no overrides of its own: it shares the program package's
# maintainer, so when that has no address (see the program package's overrides) neither has it.
dbgsym_suppressed=()
if ! grep -q '<.*@.*>$' <<<"$(field Maintainer)"; then
    dbgsym_suppressed=(--suppress-tags malformed-contact)
fi
lintian_status=0
lintian_output=$(lintian --info --display-info --pedantic --fail-on error,warning "$deb" 2>&1) \
    || lintian_status=$?
lintian_output+=$'\n'$(lintian --info --display-info --pedantic --fail-on error,warning \
    "${dbgsym_suppressed[@]}" "$dbgsym" 2>&1) || lintian_status=$?
if [ "$lintian_status" -eq 0 ]; then
    pass "lintian: no error, no warning"
else
    fail "lintian:"
fi
echo "$lintian_output"

png_size=$(file -b "$root/usr/share/icons/hicolor/48x48/apps/$app_id.png")
grep -q '48 x 48' <<<"$png_size" || fail "the 48 px icon is $png_size"

desktop="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
# shellcheck disable=SC2086 # the overrides are words, or none
appstreamcli validate --no-net --strict ${ZORVALA_APPSTREAM_OVERRIDES:-} "$root/usr/share/metainfo/$app_id.metainfo.xml" \
    || fail "appstreamcli rejects the metainfo"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = zorvala-cirilico ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$app_id" ] || fail "Icon is '$(entry Icon)'"
[ "$(entry StartupWMClass)" = "$wm_class" ] || fail "StartupWMClass is '$(entry StartupWMClass)'"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo does not launch $app_id.desktop"

# No program carries a path of the build tree (no RUNPATH into it, no QML import path).
build_tree=$(cd "$(dirname "$deb")" && pwd)
for program in "$root"/usr/bin/*; do
    if grep -qF "$build_tree" <<<"$(strings "$program")"; then
        fail "$(basename "$program") names the build tree $build_tree"
    fi
done
# The filter converts as the window does.
[ "$(printf "Privet, mir! Shhchuka, sem'ya\n" | "$root/usr/bin/cirilico")" = "Привет, мир! Щука, семья" ] \
    || fail "the packaged cirilico does not convert"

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

# --- On Wayland -------------------------------------------------------------------------------
# Debian's default desktop session is Wayland: with qt6-wayland (recommended) the program
# draws there itself. Weston on the X server above stands in for the desktop: its headless
# backend has no seat (no keyboard, no pointer), which no desktop lacks and which Qt 6.4's
# Wayland text input does not survive (a null seat in QWaylandInputDevice::textInput). The
# program gets the Wayland socket only, no DISPLAY, so it cannot fall back to X11.
socket=zorvala-package-test
env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
    DISPLAY="$display" weston --no-config --backend=x11-backend.so --shell=kiosk-shell.so \
    --socket="$socket" --width=1280 --height=800 --idle-time=0 \
    --log="$scratch/weston.log" >"$scratch/weston.out" 2>&1 &
weston_pid=$!
deadline=$((SECONDS + 20))
while [ ! -S "$scratch/runtime/$socket" ] && [ "$SECONDS" -lt "$deadline" ] \
    && kill -0 "$weston_pid" 2>/dev/null; do
    sleep 0.1
done
if [ ! -S "$scratch/runtime/$socket" ]; then
    fail "weston did not start:"
    cat "$scratch/weston.log" "$scratch/weston.out"
else
    env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
        WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland LANG=C.UTF-8 \
        "$exe" >"$scratch/wayland.out" 2>"$scratch/wayland.err" &
    app_pid=$!
    # The kiosk shell shows only the program's window, full size: until it is drawn, weston's
    # output is one colour.
    colours=0
    deadline=$((SECONDS + 20))
    while [ "$colours" -le 16 ] && [ "$SECONDS" -lt "$deadline" ] && kill -0 "$app_pid" 2>/dev/null; do
        DISPLAY=$display import -window root "$scratch/wayland.png"
        colours=$(convert "$scratch/wayland.png" -format %k info:)
        [ "$colours" -gt 16 ] || sleep 0.1
    done
    [ "$colours" -gt 16 ] || fail "on Wayland the window was never drawn ($colours colours)"
    grep -q '/qt6/plugins/platforms/libqwayland' "/proc/$app_pid/maps" 2>/dev/null \
        || fail "the program does not use the toolkit's Wayland plugin"
    # In use: keys typed into the left pane, through weston's seat, show up converted in the
    # right pane. Until the pane has the keyboard (the first click may come before weston
    # knows where the pointer is), each round clicks into it and types one more letter.
    weston_window=$(DISPLAY=$display xwininfo -root -children | grep -o '0x[0-9a-f]* "Weston' | cut -d' ' -f1)
    DISPLAY=$display xdotool windowfocus "$weston_window" mousemove 300 400
    right_pane() { DISPLAY=$display import -window root -crop 580x200+660+80 "$scratch/right.png" \
        && convert "$scratch/right.png" -format %# info:; }
    empty_right_pane=$(right_pane)
    deadline=$((SECONDS + 20))
    while [ "$(right_pane)" = "$empty_right_pane" ] && [ "$SECONDS" -lt "$deadline" ] \
        && kill -0 "$app_pid" 2>/dev/null; do
        DISPLAY=$display xdotool mousemove 310 410 click 1 type a
        sleep 0.2
    done
    [ "$(right_pane)" != "$empty_right_pane" ] \
        || fail "on Wayland typed keys did not reach the panes within 20 s"
    if kill -0 "$app_pid" 2>/dev/null; then
        pass "on Wayland the window came up, was drawn, converted what was typed and stayed up"
        kill "$app_pid"
        status=0
        wait "$app_pid" || status=$?
        # 143: ended by the TERM signal sent here, not by a fault of its own.
        [ "$status" -eq 143 ] || fail "on Wayland the program ended with status $status when told to"
    else
        status=0
        wait "$app_pid" || status=$?
        fail "on Wayland the program ended by itself (status $status)"
    fi
    app_pid=''
    if [ -s "$scratch/wayland.err" ] || [ -s "$scratch/wayland.out" ]; then
        fail "on Wayland the program wrote output:"
        cat "$scratch/wayland.out" "$scratch/wayland.err"
    else
        pass "on Wayland no output on stdout or stderr"
    fi
    kill "$weston_pid"
    status=0
    wait "$weston_pid" || status=$?
    weston_pid=''
    [ "$status" -eq 0 ] || fail "weston ended with status $status: $(tail -n 5 "$scratch/weston.log")"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "All package checks passed"
