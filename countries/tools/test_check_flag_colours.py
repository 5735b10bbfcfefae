#!/usr/bin/python3
"""Tests of check_flag_colours.py: that it catches the wrong package colours it is for, passes
our drawings, and that the flags redrawn for issue 23 have the shapes they should."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_flag_colours as check  # noqa: E402

ROOT = check.HERE
TABLE = check.read_table(ROOT / "flag_colours.tsv")


def colours(code):
    return TABLE[code][0]


def svg_file(directory, body, width=640, height=480):
    path = Path(directory) / "flag.svg"
    path.write_text(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                    f'viewBox="0 0 {width} {height}">{body}</svg>', encoding="utf-8")
    return path


class ColourDifference(unittest.TestCase):
    def test_ciede2000_reference_pairs(self):
        # Sharma, Wu and Dalal (2005), the formula's published test data, pairs 1, 7, 13 and 17.
        for lab1, lab2, expected in [
            ((50.0, 2.6772, -79.7751), (50.0, 0.0, -82.7485), 2.0425),
            ((50.0, 0.0, 0.0), (50.0, -1.0, 2.0), 2.3669),
            ((50.0, 2.4900, -0.0010), (50.0, -2.4900, 0.0011), 7.2195),
            ((50.0, 2.5, 0.0), (73.0, 25.0, -18.0), 27.1492),
        ]:
            with self.subTest(lab1=lab1, lab2=lab2):
                self.assertAlmostEqual(check.delta_e(lab1, lab2), expected, places=4)

    def test_lab_of_white_and_black(self):
        for value, expected in [((255, 255, 255), (100.0, 0.0, 0.0)), ((0, 0, 0), (0.0, 0.0, 0.0))]:
            for got, want in zip(check.lab(value), expected):
                self.assertAlmostEqual(got, want, places=2)


class Table(unittest.TestCase):
    def test_one_line_with_a_source_per_country(self):
        codes = check.country_codes(ROOT)
        self.assertEqual(len(codes), 195)
        self.assertEqual(sorted(TABLE), sorted(codes))
        for code, (values, source) in TABLE.items():
            self.assertTrue(values and source.strip(), code)


class OldPackageColoursFail(unittest.TestCase):
    """The package pictures issue 23 found wrong fail against the table; ours pass."""

    WRONG = {
        "li": "#8A85FF",  # lilac for royal blue
        "cl": None, "py": "#3D25CA", "kh": "#1B0073", "uz": "#94ACD4", "gt": "#0066FF",
        "hn": "#087BCE", "mk": "#ED3D00", "mv": "#2D9C4B", "np": "#CE0000", "my": None,
    }

    def test_package_pictures_fail(self):
        for code, wrong in self.WRONG.items():
            with self.subTest(code=code):
                problems, _, _ = check.examine(check.PACKAGE_FLAGS / f"{code}.svg", colours(code))
                self.assertTrue(problems, f"{code}: the package's picture passes")
                if wrong:
                    self.assertTrue(any(wrong in p for p in problems), problems)

    def test_liechtenstein_lilac_is_named(self):
        problems, _, _ = check.examine(check.PACKAGE_FLAGS / "li.svg", colours("li"))
        self.assertIn("#002B7F covers 0.0% of the flag, less than 2.0%", problems)
        self.assertTrue(any(p.startswith("#8A85FF covers 43") for p in problems), problems)

    def test_our_drawings_pass(self):
        for code in self.WRONG:
            with self.subTest(code=code):
                problems, _, _ = check.examine(ROOT / "flags" / f"{code}.svg", colours(code))
                self.assertEqual(problems, [])


class Rules(unittest.TestCase):
    LINE = [("#002B7F", 0.02), ("#CE1126", 0.02)]

    def examine(self, body):
        with tempfile.TemporaryDirectory() as directory:
            return check.examine(svg_file(directory, body), self.LINE)[0]

    def test_the_right_colours_pass(self):
        self.assertEqual(self.examine('<rect width="640" height="240" fill="#002b7f"/>'
                                      '<rect y="240" width="640" height="240" fill="#ce1126"/>'), [])

    def test_a_shade_beyond_the_tolerance_fails(self):
        # #0047AB against #002B7F: ΔE00 about 10, a plainly lighter blue.
        problems = self.examine('<rect width="640" height="240" fill="#0047ab"/>'
                                '<rect y="240" width="640" height="240" fill="#ce1126"/>')
        self.assertTrue(any("#002B7F covers 0.0%" in p for p in problems), problems)
        self.assertTrue(any("#0047AB covers 50.0%" in p for p in problems), problems)

    def test_a_shade_within_the_tolerance_passes(self):
        self.assertEqual(self.examine('<rect width="640" height="240" fill="#052e85"/>'
                                      '<rect y="240" width="640" height="240" fill="#d01428"/>'), [])

    def test_a_large_colour_outside_the_table_fails(self):
        problems = self.examine('<rect width="640" height="200" fill="#002b7f"/>'
                                '<rect y="200" width="640" height="40" fill="#00a000"/>'
                                '<rect y="240" width="640" height="240" fill="#ce1126"/>')
        self.assertTrue(any(p.startswith("#00A000 covers") for p in problems), problems)

    def test_a_small_emblem_of_other_colours_passes(self):
        self.assertEqual(self.examine('<rect width="640" height="240" fill="#002b7f"/>'
                                      '<rect y="240" width="640" height="240" fill="#ce1126"/>'
                                      '<circle cx="320" cy="240" r="40" fill="#00a000"/>'
                                      '<circle cx="320" cy="240" r="20" fill="#ffff00"/>'), [])

    def test_blended_edges_count_for_nothing(self):
        # Fourteen stripes, as Malaysia's: their anti-aliased edges, a row of purple between each
        # two, are no flat colour of their own.
        stripes = "".join(f'<rect y="{2 * i * 480 / 14:.2f}" width="640" height="{480 / 14:.2f}" fill="#ce1126"/>'
                          for i in range(7))
        self.assertEqual(self.examine('<rect width="640" height="480" fill="#002b7f"/>' + stripes), [])

    def test_transparent_parts_count_for_nothing(self):
        self.assertEqual(self.examine('<path d="M0,0 L640,120 L0,240 Z" fill="#002b7f"/>'
                                      '<path d="M0,240 L640,360 L0,480 Z" fill="#ce1126"/>'), [])


class RedrawnShapes(unittest.TestCase):
    """The flags redrawn for issue 23 have the shapes the issue asks for."""

    def draw(self, code, width=280):
        return check.render(ROOT / "flags" / f"{code}.svg", width)

    def test_malaysia_canton_reaches_the_eighth_stripe(self):
        width, height, rows = self.draw("my")
        blue = [y for y in range(height) if check.delta_e(check.lab(rows[y][4][:3]), check.lab((0, 0, 0x66))) < 7]
        self.assertAlmostEqual((max(blue) + 1) / height, 8 / 14, delta=1.5 / height)
        self.assertLess(check.delta_e(check.lab(rows[max(blue) + 3][4][:3]), check.lab((0xcc, 0, 0))), 7)

    def test_maldives_green_panel_is_half_the_height(self):
        width, height, rows = self.draw("mv")
        green = [y for y in range(height)
                 if check.delta_e(check.lab(rows[y][width // 3][:3]), check.lab((0, 0x7e, 0x3a))) < 7]
        self.assertAlmostEqual(len(green) / height, 0.5, delta=1.5 / height)

    def test_nepal_has_no_card(self):
        width, height, rows = self.draw("np")
        self.assertGreater(height, width)
        self.assertEqual(rows[4][width - 5][3], 0)              # beside the upper pennant's tip
        self.assertEqual(rows[height - 5][width - 2][3], 0)     # past the lower one's
        self.assertEqual(rows[height // 2 - 15][width - 20][3], 0)  # in the notch between them
        self.assertEqual(rows[height // 4][width // 6][3], 255)


if __name__ == "__main__":
    unittest.main()
