#!/usr/bin/env python3
"""Builds the word → pinyin dictionary the speech engine reads Chinese text with.

Inputs (Debian packages, see speech/README.md):
  terra_pinyin.dict.yaml   rime-data-terra-pinyin: words and characters with toned pinyin,
                           in traditional characters, built from CC-CEDICT
  Unihan_Variants.txt.bz2  unicode-data: traditional → simplified characters
  Unihan_Readings.txt.bz2  unicode-data: kMandarin, the customary mainland reading, used
                           where terra_pinyin lists several readings without a preference;
                           kHanyuPinlu, how often each reading of a character occurs
  essay.txt                rime-essay: how often each word (traditional characters) occurs
  pinyin_overrides.txt     ours: the few words the dictionary reads wrongly

Output: UTF-8 lines "word<TAB>syllables<TAB>frequency", syllables with tone numbers
(5 = neutral), frequency the word's count in essay.txt (0 when it has none), sorted by the
word's UTF-8 bytes so the engine can search it in place. One reading per word.
Only words written entirely in GBK characters are kept: the program's texts are GBK.

How a reading is chosen:
- A character: by how often each reading is heard, from the frequency of each traditional
  character it stands for (essay.txt) times terra_pinyin's share of that reading, so 了 is le
  (了 le 95 %) and not liǎo (瞭), 只 zhǐ and not zhī (隻), 同 tóng and not tòng (衕); where
  Unihan's kHanyuPinlu counts the readings, it decides (都 dōu, 为 wèi, 觉 jué).
- A word that several traditional words simplify to: the most frequent of them.
- A word terra_pinyin reads in two ways: the full tone where the other has a neutral one
  (知识 zhī shí), else the reading the characters' weights favour; never one weighted 0 %.
- A syllable no mainland standard gives its character (德黑兰 hè, 喀布尔 kà: Taiwan readings)
  becomes the mainland reading (Unihan kTGHZ2013, kXHC1983).
"""
import argparse
import bz2
import math
import unicodedata

# essay.txt's words at least this frequent are added where terra_pinyin lacks them.
MIN_COMPOSED_COUNT = 3000
KEEPS_DI = {"目的", "的确", "的士", "的哥", "的的确确", "有的放矢", "众矢之的"}
AFTER_DOU = set("会可是有在能要不很没已用说被把给还从和也得以拿成为来去")
BEFORE_DOU = set("上天也还又就这那们里中")
# Always in the neutral tone: the particles; and, at the end of a word, the suffixes.
NEUTRAL = set("们的了着过吗呢吧啊呀啦么嘛哦得地")
SUFFIXES = set("子头么")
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


def read_overrides(path):
    overrides = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            word, pinyin = line.split("\t", 1)
            syllables = [numbered(s) for s in pinyin.split()]
            if len(syllables) != len(word):
                raise SystemExit(f"override {word}: {len(syllables)} syllables")
            overrides[word] = syllables
    return overrides


NUMERALS = set("〇零一二三四五六七八九十百千万亿两几")


def with_yi_bu_sandhi(word, syllables):
    """一 and 不 inside a word spelt from its characters take the changed tone the word list
    writes in its own words (一起 yì qǐ, 不是 bú shì); a 一 that counts keeps yī."""
    out = list(syllables)
    for i in range(len(word) - 1):
        tone = out[i + 1][-1]
        if word[i] == "一" and out[i] == "yi1":
            counting = (i > 0 and (word[i - 1] in NUMERALS or word[i - 1] == "第")) \
                or (word[i + 1] in NUMERALS and word[i + 1] not in "百千万亿") or word[i + 1] in "月号日"
            if not counting:
                out[i] = "yi2" if tone in "45" else "yi4"
        elif word[i] == "不" and out[i] == "bu4" and tone == "4":
            out[i] = "bu2"
    return out


def spelt(word, table):
    """A word read through the fewest listed words it is made of (被称为: 被 + 称为 chēng wéi)."""
    n = len(word)
    best = [None] * (n + 1)
    best[n] = []
    for i in range(n - 1, -1, -1):
        for j in range(n, i, -1):
            if (j - i < n and word[i:j] in table and best[j] is not None
                    and (best[i] is None or len(best[j]) + 1 < len(best[i]))):
                best[i] = [word[i:j]] + best[j]
    return [y for part in best[0] for y in table[part]]


def read_essay(path):
    counts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 2 and parts[1].isdigit():
                counts[parts[0]] = counts.get(parts[0], 0) + int(parts[1])
    return counts


def pinlu(path):
    """kHanyuPinlu: character -> {numbered syllable: count}."""
    counts = {}
    for c, values in unihan(path, "kHanyuPinlu").items():
        for value in values:
            reading, _, count = value.partition("(")
            counts.setdefault(c, {})[numbered(reading)] = int(count.rstrip(")"))
    return counts


def mainland_readings(path):
    """Every reading the mainland standards give a character: kTGHZ2013 (通用规范汉字字典),
    kXHC1983 (现代汉语词典), kHanyuPinlu and kMandarin's first value."""
    readings = {}
    for field in ("kTGHZ2013", "kXHC1983", "kHanyuPinlu"):
        for c, values in unihan(path, field).items():
            for value in values:
                reading = value.split(":")[-1].split("(")[0]
                for one in reading.split(","):
                    readings.setdefault(c, set()).add(numbered(one))
    for c, values in unihan(path, "kMandarin").items():
        readings.setdefault(c, set()).add(numbered(values[0]))
    return readings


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
    ap.add_argument("--essay", required=True)
    ap.add_argument("--overrides", required=True)
    ap.add_argument("--output", required=True)
    args = ap.parse_args()

    # The mainland's own characters stay themselves: 著 (显著 xiǎn zhù) is not 着, 乾 not 干.
    standard = set(unihan(args.readings, "kTGHZ2013"))
    to_simplified = {t: chr(int(v[0][2:], 16))
                     for t, v in unihan(args.variants, "kSimplifiedVariant").items() if t not in standard}
    customary = {c: numbered(v[0]) for c, v in unihan(args.readings, "kMandarin").items()}
    # The traditional forms a simplified character lists, and their semantic variants (爲 beside
    # 為 → 为), where they name no simplified form of their own.
    for s, values in unihan(args.variants, "kTraditionalVariant").items():
        for v in values:
            t = chr(int(v.split("<")[0][2:], 16))
            if t != s and t not in to_simplified and t not in standard:
                to_simplified[t] = s
    for t, values in unihan(args.variants, "kSemanticVariant").items():
        for v in values:
            other = chr(int(v.split("<")[0][2:], 16))
            if (t not in to_simplified and t not in standard and other in to_simplified
                    and other != to_simplified[other]):
                to_simplified[t] = to_simplified[other]
    simplify = lambda w: "".join(to_simplified.get(c, c) for c in w)

    overrides = read_overrides(args.overrides)
    essay = read_essay(args.essay)
    heard = pinlu(args.readings)
    mainland = mainland_readings(args.readings)

    # Each traditional character's readings with terra_pinyin's per cent; readings without a
    # per cent share what the marked ones leave.
    terra_chars = {}
    words = {}  # simplified word -> {traditional word: [syllable lists]}
    for word, syllables, weight in read_terra(args.terra):
        simple = simplify(word)
        if not in_gbk(simple):
            continue
        if len(word) == 1:
            terra_chars.setdefault(word, []).append((syllables[0], weight))
        elif weight != 0.0:
            choices = words.setdefault(simple, {}).setdefault(word, [])
            if syllables not in choices:
                choices.append(syllables)

    char_weight = {}  # simplified char -> {syllable: how often heard}
    for trad, readings in terra_chars.items():
        simple = simplify(trad)
        marked = sum(w for _, w in readings if w is not None)
        unmarked = sum(1 for _, w in readings if w is None)
        rest = max(100.0 - marked, 0.0) / unmarked if unmarked else 0.0
        count = essay.get(trad, 0) + 1
        for syllable, w in readings:
            share = (rest if w is None else w) / 100.0
            bucket = char_weight.setdefault(simple, {})
            bucket[syllable] = bucket.get(syllable, 0.0) + count * share + 1e-6

    def weight(ch, syllable):
        counted = heard.get(ch)
        if counted and syllable in counted:
            return counted[syllable] + 1.0
        w = char_weight.get(ch, {}).get(syllable, 0.0)
        if counted:
            w *= 1e-6  # a reading kHanyuPinlu never heard
        # terra_pinyin often lists a mainland and a Taiwan reading side by side (亞 ya3, ya4).
        if customary.get(ch) == syllable:
            w = w * 2.0 + 1.0
        return w

    def best_char(ch, syllables):
        allowed = [y for y in syllables if y in mainland.get(ch, ())]
        return max(allowed or syllables, key=lambda y: weight(ch, y))

    def full_tones(word, syllables):
        """The neutral tone only on particles and suffixes (们, 的, 了, 子…); elsewhere the full
        tone the character has, as most of the words are also said: 意思 yì sī, 力量 lì liàng."""
        out = []
        for i, (c, y) in enumerate(zip(word, syllables)):
            suffix = c in SUFFIXES and (i == len(word) - 1 or word[i + 1] == "们")
            if y.endswith("5") and c not in NEUTRAL and not suffix:
                full = [k for k in mainland.get(c, ()) if k[:-1] == y[:-1] and not k.endswith("5")]
                if full:
                    y = max(full, key=lambda k: weight(c, k))
            out.append(y)
        return out

    def mainland_word(word, syllables):
        """A syllable that no mainland standard gives its character (德黑兰 hè, 喀布尔 kà: Taiwan
        readings) becomes the mainland reading with the same letters, or the character's own."""
        out = []
        for c, y in zip(word, syllables):
            known = mainland.get(c)
            if known and y not in known and not y.endswith("5"):
                same = [k for k in known if k[:-1] == y[:-1]]
                y = max(same, key=lambda k: weight(c, k)) if same else table.get(c, [y])[0]
            out.append(y)
        return out

    def best_word(word, choices):
        def score(s):
            full = sum(1 for y in s if not y.endswith("5"))
            return (full, sum(math.log(weight(c, y) + 0.5) for c, y in zip(word, s)))
        # Between readings that differ only in a neutral tone, the full tone: CC-CEDICT lists
        # both for many words that are said either way (知识, 葡萄), and a full tone is never
        # heard as wrong.
        bases = {tuple(y[:-1] for y in s) for s in choices}
        if len(bases) == 1:
            return max(choices, key=score)
        return max(choices, key=lambda s: score(s)[1])

    table = {w: [best_char(w, list(r))] for w, r in char_weight.items()}
    for c, syllable in customary.items():
        if c not in table and in_gbk(c):
            table[c] = [syllable]
    frequency = {}
    for simple, sources in words.items():
        trad = max(sources, key=lambda t: (essay.get(t, 0), t))
        table[simple] = full_tones(simple, mainland_word(simple, best_word(simple, sources[trad])))
    # terra_pinyin leaves out the words its characters' first readings spell (每天, 可以), so
    # the frequent ones come from essay.txt, read character by character: without them the
    # text would be cut into the rarer words that are listed (每 + 天都 tiān dū).
    composed = {}
    for trad, count in essay.items():
        simple = simplify(trad)
        if simple in table:
            frequency[simple] = frequency.get(simple, 0) + count
        elif (count >= MIN_COMPOSED_COUNT and 2 <= len(simple) <= 4 and in_gbk(simple)
              and all(c in table for c in simple)):
            composed[simple] = composed.get(simple, 0) + count
    table.update(overrides)
    listed = dict(table)
    for word, count in composed.items():
        if word[-1] not in "一不":  # their tone depends on what follows: the converter's
            table[word] = with_yi_bu_sandhi(word, spelt(word, listed))
            frequency[word] = count

    # Words that running text almost never means, and that would swallow a particle or an
    # adverb: 的 as dì/dí (的是, 的历, 质的) but in 目的 and 的确, 都 as dū before what follows
    # the adverb dōu (都会, 都是, 都可) or after what precedes it (上都), unused words ending
    # in 一 or 了.
    for word in list(table):
        syllables = table[word]
        if len(word) > 1 and any(c == "的" and y.startswith("di") for c, y in zip(word, syllables)) \
                and word not in KEEPS_DI:
            del table[word]
        elif len(word) > 1 and word[0] == "都" and syllables[0] == "du1" and word[1] in AFTER_DOU:
            del table[word]
        elif len(word) > 1 and word[-1] in "一了" and not frequency.get(word):
            del table[word]  # 和一, 明了: unused, and 和一棵 is yì kē, 发明了 fā míng le
        elif len(word) == 2 and word[1] == "都" and syllables[1] == "du1" and word[0] in BEFORE_DOU:
            del table[word]  # 上都: 会上都拿到 is huì shàng dōu

    table.update(overrides)

    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        for w in sorted(table, key=lambda k: k.encode("utf-8")):
            out.write(w + "\t" + " ".join(table[w]) + "\t" + str(frequency.get(w, 0)) + "\n")


if __name__ == "__main__":
    main()
