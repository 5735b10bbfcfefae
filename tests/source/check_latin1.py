#!/usr/bin/env python3
"""Fails when text may pass through Latin-1 in the program or its tests.

Our sources are UTF-8 and most of our texts are Chinese. QLatin1String, QLatin1Char,
QString::fromLatin1, the _L1 literal and toLatin1() read or write one byte per character, so a
Chinese literal (or a variable that may hold one) silently becomes something else: a name
comparison once never matched that way. They are allowed only on a plain ASCII literal.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
FOLDERS = ["app", "modes", "speech", "data", "platform", "assets", "countries", "tests", "bench"]
# A Latin-1 view or conversion and what follows it, up to the end of its argument list.
LATIN1_CALL = re.compile(r"\b(QLatin1String(?:View)?|QLatin1Char|QString::fromLatin1)\s*\(")
ASCII_LITERAL = re.compile(r"""\s*(?:"(?:[\x20-\x21\x23-\x5b\x5d-\x7e]|\\.)*"|'(?:[\x20-\x26\x28-\x5b\x5d-\x7e]|\\.)')\s*""")
L1_SUFFIX = re.compile(r'"((?:[^"\\]|\\.)*)"_L1')
TO_LATIN1 = re.compile(r"\btoLatin1\s*\(")


def argument(text, start):
    """The text between the parenthesis at start-1 and its match."""
    depth, i = 1, start
    while i < len(text) and depth:
        c = text[i]
        if c in "\"'":  # skip a quoted literal, escapes included
            i += 1
            while i < len(text) and text[i] != c:
                i += 2 if text[i] == "\\" else 1
        else:
            depth += {"(": 1, ")": -1}.get(c, 0)
        i += 1
    return text[start:i - 1]


def faults(path):
    text = path.read_text(encoding="utf-8")
    for m in LATIN1_CALL.finditer(text):
        arg = argument(text, m.end())
        if not ASCII_LITERAL.fullmatch(arg):
            yield text.count("\n", 0, m.start()) + 1, f"{m.group(1)}({arg}) takes only an ASCII literal"
    for m in L1_SUFFIX.finditer(text):
        if not m.group(1).isascii():
            yield text.count("\n", 0, m.start()) + 1, f'"{m.group(1)}"_L1 is not ASCII'
    for m in TO_LATIN1.finditer(text):
        yield text.count("\n", 0, m.start()) + 1, "toLatin1() loses every character past U+00FF"


def main():
    found = []
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix in {".cpp", ".h"} and path != pathlib.Path(__file__):
                for line, why in faults(path):
                    found.append(f"{path.relative_to(ROOT)}:{line}: {why}")
    print("\n".join(found) if found else "no text passes through Latin-1")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
