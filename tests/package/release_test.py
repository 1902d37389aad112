#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The release as every file that names it names it: CMakeLists.txt's version and date (passed
# in) against the newest entry of CHANGELOG.md, the metainfo's newest release and, where the
# tree has one, the newest entry of debian/changelog, whose upstream part is the version.
#
#   release_test.py --version V --date YYYY-MM-DD --changelog CHANGELOG.md \
#       --metainfo FILE.metainfo.xml [--debian-changelog debian/changelog]
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET


def changelog_release(path):
    """The newest "## VERSION (DATE)" heading of CHANGELOG.md."""
    with open(path, encoding="utf-8") as text:
        for line in text:
            found = re.fullmatch(r"## (\S+) \((\d{4}-\d\d-\d\d)\)\n?", line)
            if found:
                return found.group(1), found.group(2)
    return None


def metainfo_release(path):
    release = ET.parse(path).find("releases/release")
    return None if release is None else (release.get("version"), release.get("date"))


def debian_upstream_version(path):
    """The upstream part of the newest entry's version: "0.2.0" of "pkg (0.2.0-1) ...".
    An epoch and the Debian revision go; a native version has no revision."""
    with open(path, encoding="utf-8") as text:
        first = text.readline()
    found = re.match(r"^\S+ \(([^)]+)\) ", first)
    if not found:
        return None
    version = found.group(1).split(":", 1)[-1]
    return version.rsplit("-", 1)[0] if "-" in version else version


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", required=True)
    parser.add_argument("--changelog", required=True)
    parser.add_argument("--metainfo", required=True)
    parser.add_argument("--debian-changelog")
    args = parser.parse_args()
    release = (args.version, args.date)
    problems = []
    if changelog_release(args.changelog) != release:
        problems.append(f"{args.changelog}'s newest entry is {changelog_release(args.changelog)}, "
                        f"not {release}")
    if metainfo_release(args.metainfo) != release:
        problems.append(f"the metainfo's newest release is {metainfo_release(args.metainfo)}, "
                        f"not {release}")
    if args.debian_changelog and os.path.exists(args.debian_changelog):
        upstream = debian_upstream_version(args.debian_changelog)
        if upstream != args.version:
            problems.append(f"{args.debian_changelog}'s newest entry is of upstream version "
                            f"{upstream}, not {args.version}")
        else:
            print(f"PASS: debian/changelog is of version {args.version}")
    for problem in problems:
        print(f"FAIL: {problem}")
    if not problems:
        print(f"PASS: release {args.version} of {args.date} everywhere")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
