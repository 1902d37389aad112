#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes Russian prose back into the Latin typing scheme, as a user of the app would type it.

usage: make_corpus.py FORTUNE_DIR OUTPUT [BYTES]

Reads the fortune files of FORTUNE_DIR in name order (skipping the .dat indexes and the .u8
links), drops the '%' separators, spells every Cyrillic letter with the Latin keys that the
app converts back, and repeats the prose until OUTPUT holds at least BYTES (default 1 MiB)
of UTF-8.
"""
import pathlib
import sys

SINGLE = dict(zip("АБВГДЕЗИЙКЛМНОПРСТУФХЦЫабвгдезийклмнопрстуфхцы",
                  "ABVGDEZIJKLMNOPRSTUFHCYabvgdezijklmnoprstufhcy"))
MULTI = {
    "Ё": "Yo", "Ж": "Zh", "Щ": "Shhch", "Ш": "Shh", "Ч": "Ch", "Э": "Eh'", "Ю": "Yu",
    "Я": "Ya", "ё": "yo", "ж": "zh", "щ": "shhch", "ш": "shh", "ч": "ch", "э": "eh'",
    "ю": "yu", "я": "ya", "ъ": '"', "ь": "'", "Ъ": '"', "Ь": "'",
}


def latin(text: str) -> str:
    return "".join(MULTI.get(ch) or SINGLE.get(ch) or ch for ch in text)


def main() -> int:
    source, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    wanted = int(sys.argv[3]) if len(sys.argv) > 3 else 1 << 20
    files = sorted(p for p in source.iterdir()
                   if p.is_file() and not p.is_symlink() and p.suffix not in (".dat", ".u8"))
    prose = []
    for path in files:
        text = path.read_text(encoding="utf-8", errors="replace")
        prose.extend(line for line in text.splitlines() if line.strip() != "%")
    if not prose:
        print(f"make_corpus.py: no prose found in {source}", file=sys.stderr)
        return 1
    typed = latin("\n".join(prose) + "\n")
    pieces, size = [], 0
    while size < wanted:
        pieces.append(typed)
        size += len(typed.encode("utf-8"))
    data = "".join(pieces).encode("utf-8")[:wanted].decode("utf-8", errors="ignore")
    output.write_text(data, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
