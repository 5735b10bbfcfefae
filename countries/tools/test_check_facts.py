#!/usr/bin/python3
"""Tests of check_facts.py: the 人口 rule, and that the check finds what it is for."""

import re
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_facts  # noqa: E402

HEADER = "code\tzh\tcapital\tpopulation\n"


def note(capital, population, fact="它是一个美丽的国家。"):
    return "\n".join(["拼音：x", f"首都：{capital}", "所在大洲：非洲", "面积：约 1 万平方公里",
                      f"人口：{population}", "官方语言：x", "货币：x", "国旗：x", f"小知识：{fact}"]) + "\n"


class PopulationRule(unittest.TestCase):
    def test_written_forms(self):
        for value, text in [
            (1_450_935_791, "约 14 亿 5100 万"),  # India
            (100_987_686, "约 1 亿 100 万"),      # Viet Nam
            (27_032_412, "约 2700 万"),           # Niger
            (10_425_292, "约一千零四十万"),        # Portugal: every figure within 1 % has a zero inside
            (20_592_571, "约两千零六十万"),        # Kazakhstan
            (3_048_423, "约三百零五万"),           # Qatar
            (282_467, "约 28 万"),                # Barbados: 万 is close enough
            (104_175, "约 10 万 4000 人"),         # Tonga
            (134_518, "约 13 万 5000 人"),         # Kiribati
            (17_695, "约 1 万 7700 人"),           # Palau
            (9_646, "约 9600 人"),                 # Tuvalu
            (496, "约 500 人"),                    # the Vatican
        ]:
            with self.subTest(value=value):
                self.assertEqual(check_facts.population_text(value), text + check_facts.YEAR)

    def test_a_later_year_is_named_as_a_year(self):
        self.assertEqual(check_facts.year_text(2026), "（二〇二六年）")
        self.assertEqual(check_facts.population_text(1_416_096_094, 2025),  # China, 2025
                         "约 14 亿 1600 万（二〇二五年）")
        self.assertEqual(check_facts.read_population("约 14 亿 1600 万（二〇二五年）"), 1_416_000_000)

    def test_every_figure_within_one_percent_and_read_right_aloud(self):
        values = sorted({int(1.013 ** k) for k in range(200, 1700)})  # 13 to 3 billion, 1.3 % apart
        for value in values:
            text = check_facts.population_text(value)
            figure = check_facts.read_population(text)
            self.assertIsNotNone(figure, text)
            self.assertLessEqual(abs(figure - value), 0.01 * value, f"{value}: {text}")
            self.assertFalse(check_facts.has_inner_zero(text), text)
            self.assertIsNone(re.search(r"\d{5}", text), text)


class Check(unittest.TestCase):
    def doubts(self, rows, notes, header=HEADER):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            (root / "notes").mkdir()
            (root / "countries.tsv").write_text(header + "".join(rows), encoding="utf-8")
            for code, text in notes.items():
                (root / "notes" / f"{code}.txt").write_text(text, encoding="utf-8")
            return check_facts.check(root)

    def test_notes_that_agree_pass(self):
        self.assertEqual(self.doubts(
            ["gq\t赤道几内亚\t和平城\t1892516\n", "bo\t玻利维亚\t苏克雷|拉巴斯\t12413315\n"],
            {"gq": note("和平城（二〇二六年一月起；此前是比奥科岛上的马拉博）", "约 189 万（二〇二四年）",
                        "首都从马拉博搬到了和平城。"),
             "bo": note("苏克雷（法定首都），拉巴斯（政府所在地）", "约 1240 万（二〇二四年）",
                        "赤道几内亚的首都和平城是新建的。")}), [])

    def test_a_later_year_needs_its_source_and_the_note_names_it(self):
        header = "code\tzh\tcapital\tpopulation\tpopulation_year\tpopulation_source\n"
        cn = "cn\t中国\t北京\t1416096094\t2025\t{}\n"
        for what, source, population, expected in [
            ("as published", "WPP 2024, 1 July 2025", "约 14 亿 1600 万（二〇二五年）", 0),
            ("no source", "", "约 14 亿 1600 万（二〇二五年）", 1),
            ("the note names 2024", "WPP 2024, 1 July 2025", "约 14 亿 1600 万（二〇二四年）", 1),
        ]:
            with self.subTest(what):
                doubts = self.doubts([cn.format(source)], {"cn": note("北京", population)}, header)
                self.assertEqual(len(doubts), expected, doubts)

    def test_doubts(self):
        for what, capital, population, fact in [
            ("another capital", "马拉博", "约 189 万（二〇二四年）", "x"),
            ("a second capital the table lacks", "和平城（新首都），马拉博（旧首都）", "约 189 万（二〇二四年）", "x"),
            ("a former capital in a fact", "和平城", "约 189 万（二〇二四年）", "它的首都马拉博在岛上。"),
            ("4 % off", "和平城", "约 180 万（二〇二四年）", "x"),
            ("within 1 % but not the rule's figure", "和平城", "约 190 万（二〇二四年）", "x"),
            ("unreadable", "和平城", "一百多万", "x"),
        ]:
            with self.subTest(what):
                self.assertEqual(len(self.doubts(["gq\t赤道几内亚\t和平城\t1892516\n"],
                                                 {"gq": note(capital, population, fact)})), 1)


if __name__ == "__main__":
    unittest.main()
