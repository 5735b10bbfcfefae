#!/usr/bin/env python3
"""Builds the word → pinyin dictionary the speech engine reads Chinese text with.

Inputs (Debian packages, see speech/README.md):
  terra_pinyin.dict.yaml   rime-data-terra-pinyin: words and characters with toned pinyin,
                           in traditional characters, built from CC-CEDICT
  Unihan_Variants.txt.bz2  unicode-data: traditional → simplified characters
  Unihan_Readings.txt.bz2  unicode-data: kMandarin, the customary mainland reading, used
                           where terra_pinyin lists several readings without a preference
  pinyin_overrides.txt     ours: the few words the dictionary reads wrongly

Output: UTF-8 lines "word<TAB>syllables", syllables with tone numbers (5 = neutral),
sorted by the word's UTF-8 bytes so the engine can search it in place. One reading per word.
Only words written entirely in GBK characters are kept: the program's texts are GBK.
"""
import argparse
import bz2
import math
import unicodedata

TONE_MARKS = {"\u0304": "1", "\u0301": "2", "\u030c": "3", "\u0300": "4"}


def numbered(syllable):
    """'lǜ' → 'lv4', 'ba' → 'ba5'."""
    tone = "5"
    out = ""
    for ch in unicodedata.normalize("NFD", syllable.lower()):
        if ch in TONE_MARKS:
            tone = TONE_MARKS[ch]
        elif ch == "\u0308":
            out = out[:-1] + "v"  # ü
        else:
            out += ch
    return out + tone


def unihan(path, field):
    values = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] == field:
                values[chr(int(parts[0][2:], 16))] = parts[2].split()
    return values


def in_gbk(word):
    try:
        word.encode("gbk")
        return True
    except UnicodeEncodeError:
        return False


def read_terra(path):
    """Yields (traditional word, [syllables], weight percent or None)."""
    body = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line == "...":
                body = True
                continue
            if not body or not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            syllables = parts[1].split()
            if len(parts[0]) != len(syllables):
                continue
            weight = None
            if len(parts) > 2 and parts[2].endswith("%"):
                weight = float(parts[2][:-1])
            yield parts[0], syllables, weight


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--terra", required=True)
    ap.add_argument("--variants", required=True)
    ap.add_argument("--readings", required=True)
    ap.add_argument("--overrides", required=True)
    ap.add_argument("--output", required=True)
    args = ap.parse_args()

    to_simplified = {t: chr(int(v[0][2:], 16))
                     for t, v in unihan(args.variants, "kSimplifiedVariant").items()}
    customary = {c: numbered(v[0]) for c, v in unihan(args.readings, "kMandarin").items()}
    simplify = lambda w: "".join(to_simplified.get(c, c) for c in w)
    merged_into = {s for t, s in to_simplified.items() if t != s}

    char_weight = {}  # simplified char -> {syllable: weight}
    words = {}        # simplified word -> [syllable lists]
    for word, syllables, weight in read_terra(args.terra):
        simple = simplify(word)
        if not in_gbk(simple):
            continue
        if len(simple) == 1:
            w = 100.0 if weight is None else weight
            # A simplified character that also stands for traditional ones (几 for 幾, 圣 for 聖)
            # is read as those far more often than in its own rare sense.
            if word == simple and simple in merged_into:
                w *= 0.1
            readings = char_weight.setdefault(simple, {})
            readings[syllables[0]] = max(readings.get(syllables[0], 0.0), w)
        else:
            choices = words.setdefault(simple, [])
            if syllables not in choices:
                choices.append(syllables)

    def weight(ch, syllable):
        w = char_weight.get(ch, {}).get(syllable, 0.0)
        # terra_pinyin often lists a mainland and a Taiwan reading side by side (亞 ya3, ya4).
        if customary.get(ch) == syllable:
            w += 1.0
        return w

    def best(word, choices):
        return max(choices, key=lambda s: sum(math.log(weight(c, y) + 0.5) for c, y in zip(word, s)))

    table = {w: best(w, [[y] for y in r]) for w, r in char_weight.items()}
    for c, syllable in customary.items():
        if c not in table and in_gbk(c):
            table[c] = [syllable]
    for w, choices in words.items():
        table[w] = best(w, choices)

    with open(args.overrides, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            word, pinyin = line.split("\t", 1)
            syllables = [numbered(s) for s in pinyin.split()]
            if len(syllables) != len(word):
                raise SystemExit(f"override {word}: {len(syllables)} syllables")
            table[word] = syllables

    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        for w in sorted(table, key=lambda k: k.encode("utf-8")):
            out.write(w + "\t" + " ".join(table[w]) + "\n")


if __name__ == "__main__":
    main()
