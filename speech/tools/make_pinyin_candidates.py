#!/usr/bin/env python3
"""Builds the table the fill-in quiz's own pinyin entry finds its candidate characters in.

Input: pinyin_words.txt, the word dictionary make_pinyin_dictionary.py makes.
Output: UTF-8 lines "syllable<TAB>characters<TAB>weights", one line per toneless syllable
(v for ü), sorted by syllable; its characters most common first, each weight the sum of the
frequencies of the dictionary's words that read the character so (都 is under dou for 都是 and
under du for 首都 and 成都). Syllables without a vowel (嗯 n, 呣 m, 哼 hng) are left out: a child
does not type them, and they would split "nan" into n + an.
"""
import argparse
import collections
import unicodedata


def typed_syllable(toned):
    plain = toned.rstrip("012345")
    if plain.isascii() and plain.isalpha() and plain.islower() and any(v in plain for v in "aeiouv"):
        return plain
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--words", required=True)
    ap.add_argument("--output", required=True)
    args = ap.parse_args()
    weights = collections.defaultdict(lambda: collections.defaultdict(int))
    with open(args.words, encoding="utf-8") as words:
        for line in words:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 2:
                continue
            word, syllables = fields[0], fields[1].split()
            frequency = int(float(fields[2])) if len(fields) > 2 and fields[2] else 0
            if len(word) != len(syllables):
                continue
            for character, toned in zip(word, syllables):
                syllable = typed_syllable(toned)
                if syllable and unicodedata.name(character, "").startswith("CJK UNIFIED IDEOGRAPH"):
                    weights[syllable][character] += frequency
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        for syllable in sorted(weights):
            ranked = sorted(weights[syllable].items(), key=lambda cw: (-cw[1], cw[0]))
            out.write("%s\t%s\t%s\n" % (syllable, "".join(c for c, _ in ranked), " ".join(str(w) for _, w in ranked)))


if __name__ == "__main__":
    main()
