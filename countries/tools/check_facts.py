#!/usr/bin/python3
"""Check that the notes say what the table says: the capitals and the populations.

Run by the test suite (CTest: country_facts) and by hand after editing countries.tsv
or a note. Needs nothing beyond Python's standard library.

- 首都: the cities the note's 首都 line names, in order and without their bracketed
  roles, must be the table's `capital` column (cities separated by `|`). Elsewhere in
  the note, a capital named right after the word 首都 must be one of them, so a fact
  such as "它的首都马拉博…" cannot outlive a move of the capital.
- 人口: the note's figure must lie within 1 % of the table's `population` column (the
  United Nations' World Population Prospects 2024, mid-2024, unless `population_year`
  names a later year and `population_source` the figure's source), and be the one the
  rule below writes, followed by that year.

    /usr/bin/python3 countries/tools/check_facts.py            # check, exit 1 on a doubt
    /usr/bin/python3 countries/tools/check_facts.py --write    # rewrite every 人口 line

The rule for the 人口 line: from 1 亿 on, to the million (约 14 亿 1900 万); from 10 万 on,
three significant figures (约 2700 万); below that two (约 3 万 8000 人, 约 9600 人). Where
that figure is more than 1 % off or has a zero inside it (which the Mandarin voice reads
wrongly: 1040 as 一千四十), the nearest figure with one more, one fewer or two more
significant figures that is within 1 % and has no such zero is written instead. Where
none has, the figure is written in Chinese numerals, which the voice reads right:
约一千零四十万.
"""

import argparse
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent.parent
YEAR = "（二〇二四年）"
DEFAULT_YEAR = 2024
TOLERANCE = 0.01
# Capitals that a note may still mention as a former one; named right after 首都 they
# would say something wrong.
FORMER_CAPITALS = {"马拉博", "拉各斯", "阿拉木图", "仰光", "卡拉奇", "里约热内卢", "伊斯坦布尔", "波恩"}
DIGITS = "零一二三四五六七八九"


def year_text(year):
    """2026 -> （二〇二六年）: read aloud as a year, not as a quantity."""
    return "（" + "".join("〇" if d == "0" else DIGITS[int(d)] for d in str(year)) + "年）"


def population_year(row):
    """The year the row's population is for; a later one needs its source named."""
    return int(row.get("population_year") or DEFAULT_YEAR)


def read_table(root):
    lines = (root / "countries.tsv").read_text(encoding="utf-8").splitlines()
    header = lines[0].split("\t")
    return [dict(zip(header, line.split("\t") + [""] * len(header))) for line in lines[1:] if line]


def read_note(root, code):
    return (root / "notes" / f"{code}.txt").read_text(encoding="utf-8").splitlines()


def cities_named(capital_line):
    """'苏克雷（法定首都），拉巴斯（政府所在地）' -> ['苏克雷', '拉巴斯']."""
    parts = re.split(r"，(?![^（]*）)", capital_line)
    return [re.sub(r"（[^）]*）", "", part) for part in parts]


def chinese_below_10000(n):
    """1 to 9999 in Chinese numerals, with 零 where a zero lies inside: 1040 -> 一千零四十."""
    text, zero = "", False
    for digit, unit in zip(f"{n:04d}", ["千", "百", "十", ""]):
        d = int(digit)
        if d == 0:
            zero = bool(text)
            continue
        if zero:
            text += "零"
            zero = False
        text += DIGITS[d] + unit
    if text.startswith("二千"):
        text = "两" + text[1:]  # said 两千, not 二千
    return text[1:] if text.startswith("一十") else text


def chinese_numeral(n):
    """1 to 99,999,999 in Chinese numerals: 10,500 -> 一万零五百."""
    wan, rest = divmod(n, 10_000)
    if not wan:
        return chinese_below_10000(rest)
    text = chinese_below_10000(wan) + "万"
    if rest:
        text += ("零" if rest < 1000 else "") + chinese_below_10000(rest)
    return text


def has_inner_zero(text):
    return re.search(r"[1-9]0+[1-9]", text) is not None


def rounded(value, step):
    return (value + step // 2) // step * step


def written(value):
    """The 人口 line's text for a population, digits only: 约 <figure>."""
    if value >= 10 ** 8:
        millions = (value + 500_000) // 1_000_000
        yi, wan = divmod(millions * 100, 10_000)
        return f"约 {yi} 亿" + (f" {wan} 万" if wan else "")
    if value >= 10 ** 4:
        wan, rest = divmod(value, 10_000)
        return f"约 {wan} 万" + (f" {rest} 人" if rest else "")
    return f"约 {value} 人"


def usual_step(value):
    """The rounding the 人口 line uses first: see the rule at the top."""
    if value >= 10 ** 8:
        return 10 ** 6
    figures = 3 if value >= 100_000 else 2
    step = 10 ** max(0, len(str(value)) - figures)
    # 约 28 万 rather than 约 28 万 2000 人 while that is close enough.
    return max(step, 10_000) if value >= 100_000 else step


def population_text(value, year=DEFAULT_YEAR):
    step = usual_step(value)
    close = None  # the first figure within 1 %, for the Chinese numerals
    for candidate in (step, step // 10, step * 10, step // 100):
        if candidate < 1:
            continue
        figure = rounded(value, candidate)
        if abs(figure - value) > TOLERANCE * value:
            continue
        close = close or figure
        text = written(figure)
        # The 万 … 人 form keeps four digits after 万 (约 3 万 8000 人), never 约 3 万 80 人.
        rest = re.search(r"万 (\d+) 人", text)
        if not has_inner_zero(text) and not (rest and len(rest[1]) != 4):
            return text + year_text(year)
    close = close or value
    unit = "" if close >= 10_000 and close % 10_000 == 0 else "人"
    return f"约{chinese_numeral(close)}{unit}" + year_text(year)


def read_population(text):
    """The figure a 人口 line states, or None when it is in no known form."""
    text = re.sub(r"（[〇一二三四五六七八九]{4}年）$", "", text)
    for pattern, value in (
        (r"约 (\d+) 亿(?: (\d+) 万)?", lambda m: int(m[1]) * 10 ** 8 + int(m[2] or 0) * 10 ** 4),
        (r"约 (\d+) 万(?: (\d+) 人)?", lambda m: int(m[1]) * 10 ** 4 + int(m[2] or 0)),
        (r"约 (\d+) 人", lambda m: int(m[1])),
        (f"约([{DIGITS}两千百十万]+?)人?", lambda m: parse_chinese(m[1])),
    ):
        m = re.fullmatch(pattern, text)
        if m:
            return value(m)
    return None


def parse_chinese(text):
    total, section, digit = 0, 0, 0
    for c in text:
        if c in DIGITS or c == "两":
            digit = 2 if c == "两" else DIGITS.index(c)
        elif c == "万":
            total += (section + digit) * 10_000
            section, digit = 0, 0
        else:
            section += (digit or 1) * {"千": 1000, "百": 100, "十": 10}[c]
            digit = 0
    return total + section + digit


def check(root):
    doubts = []
    table = read_table(root)
    capitals = {city for row in table for city in row["capital"].split("|") if city}
    for row in table:
        code = row["code"]
        lines = read_note(root, code)
        fields = dict(line.split("：", 1) for line in lines if "：" in line)
        ours = row["capital"].split("|")
        named = cities_named(fields.get("首都", ""))
        if named != ours:
            doubts.append(f"{code}: the note names the capital {named}, the table {ours}")
        for line in lines:
            if line.startswith("首都："):
                continue
            for m in re.finditer(r"首都", line):
                after = line[m.end():]
                for city in sorted(capitals | FORMER_CAPITALS, key=len, reverse=True):
                    # "刚果（金）的首都金沙萨" names a neighbour's capital, which is fine.
                    neighbours = city in capitals and line[:m.start()].endswith("的")
                    if after.startswith(city) and city not in ours and (city in FORMER_CAPITALS or not neighbours):
                        doubts.append(f"{code}: \"{line}\" calls {city} the capital; the table says {ours}")
                        break
        try:
            source = int(row["population"])
        except ValueError:
            doubts.append(f"{code}: population \"{row['population']}\" is not a number")
            continue
        try:
            year = population_year(row)
        except ValueError:
            doubts.append(f"{code}: population_year \"{row['population_year']}\" is not a year")
            continue
        if year != DEFAULT_YEAR and not row.get("population_source"):
            doubts.append(f"{code}: a population for {year} needs its population_source")
        text = fields.get("人口", "")
        expected = population_text(source, year)
        figure = read_population(text)
        if figure is None:
            doubts.append(f"{code}: cannot read the population \"{text}\"")
        elif abs(figure - source) > TOLERANCE * source:
            doubts.append(f"{code}: \"{text}\" is {100 * (figure - source) / source:+.1f} % off {source}")
        elif text != expected:
            doubts.append(f"{code}: \"{text}\", the rule writes \"{expected}\"")
    return doubts


def write(root):
    for row in read_table(root):
        path = root / "notes" / f"{row['code']}.txt"
        lines = read_note(root, row["code"])
        text = population_text(int(row["population"]), population_year(row))
        lines = [f"人口：{text}" if line.startswith("人口：") else line
                 for line in lines]
        path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--countries", type=Path, default=HERE,
                        help="directory with countries.tsv and notes/ (default: %(default)s)")
    parser.add_argument("--write", action="store_true", help="rewrite every note's 人口 line by the rule")
    args = parser.parse_args()
    if args.write:
        write(args.countries)
    doubts = check(args.countries)
    for doubt in doubts:
        print(doubt)
    print(f"{len(doubts)} doubts", file=sys.stderr)
    return 1 if doubts else 0


if __name__ == "__main__":
    sys.exit(main())
