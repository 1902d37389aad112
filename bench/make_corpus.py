#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes Russian prose back into the Latin typing scheme, as a user of the app would type it.

usage: make_corpus.py LETTERS FORTUNE_DIR OUTPUT [BYTES]

LETTERS is the scheme as `scheme_scripts --letters` writes it out of the engine's tables: one
line per letter, the Cyrillic letter, a tab and its Latin keys. Reads the fortune files of
FORTUNE_DIR in name order (skipping the .dat indexes and the .u8 links), drops the '%'
separators, spells every Cyrillic letter with those keys (a capital without keys of its own,
such as Ъ, with its small letter's), and repeats the prose until OUTPUT holds at least BYTES
(default 1 MiB) of UTF-8.
"""
import pathlib
import sys


def read_letters(path: pathlib.Path) -> dict[str, str]:
    keys = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        letter, latin_keys = line.split("\t")
        keys[letter] = latin_keys
    return keys


def latin(text: str, keys: dict[str, str]) -> str:
    return "".join(keys.get(ch) or keys.get(ch.lower()) or ch for ch in text)


def main() -> int:
    keys = read_letters(pathlib.Path(sys.argv[1]))
    source, output = pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    wanted = int(sys.argv[4]) if len(sys.argv) > 4 else 1 << 20
    files = sorted(p for p in source.iterdir()
                   if p.is_file() and not p.is_symlink() and p.suffix not in (".dat", ".u8"))
    prose = []
    for path in files:
        text = path.read_text(encoding="utf-8", errors="replace")
        prose.extend(line for line in text.splitlines() if line.strip() != "%")
    if not prose:
        print(f"make_corpus.py: no prose found in {source}", file=sys.stderr)
        return 1
    typed = latin("\n".join(prose) + "\n", keys)
    pieces, size = [], 0
    while size < wanted:
        pieces.append(typed)
        size += len(typed.encode("utf-8"))
    data = "".join(pieces).encode("utf-8")[:wanted].decode("utf-8", errors="ignore")
    output.write_text(data, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
