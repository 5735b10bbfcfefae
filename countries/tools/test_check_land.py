#!/usr/bin/python3
"""Tests of check_land.py: that it finds a land point off its land, a wash too small, and a
lake off the land or missing."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_land  # noqa: E402

# A square island of 2 by 2 degrees on the equator with a lake in its middle, drawn as the
# map draws land (lake as a ring inside the ring).
ISLAND = [(10.0, -1.0), (12.0, -1.0), (12.0, 1.0), (10.0, 1.0)]
LAKE = [(10.8, -0.2), (11.2, -0.2), (11.2, 0.2), (10.8, 0.2)]
MAIN_LAND = {"xx": {"outer": [ISLAND], "hole": [LAKE]}}


def on_map(ring):
    return [check_land.on_map(p) for p in ring]


DRAWN = check_land.index([on_map(ISLAND), on_map(LAKE)])


def row(lat, lon, extent):
    return {"code": "xx", "land_lat": str(lat), "land_lon": str(lon), "land_extent": extent}


class CheckLand(unittest.TestCase):
    def faults(self, *rows):
        return check_land.check(list(rows), MAIN_LAND, DRAWN)

    def test_a_good_row_passes(self):
        # The square is 222 km across: an ellipse of 160 km radius covers nearly all of it.
        self.assertEqual(self.faults(row(0.5, 10.5, "0 11 160 160 0")), [])

    def test_faults_found(self):
        for case, r, expected in [
            ("point at sea", row(0.5, 13.0, "0 11 160 160 0"), ["not on its main land", "not on the land the map draws"]),
            ("point in the lake", row(0.0, 11.0, "0 11 160 160 0"), ["not on its main land", "not on the land the map draws"]),
            ("wash too small", row(0.5, 10.5, "0 11 60 60 0"), ["covers"]),
            ("wash beside the land", row(0.5, 10.5, "0 13.5 160 160 0"), ["covers"]),
            ("three ellipses", row(0.5, 10.5, "|".join(["0 11 160 160 0"] * 3)), ["3 ellipses"]),
            ("not numbers", row("x", 10.5, "0 11 160 160 0"), ["not numbers"]),
        ]:
            with self.subTest(case):
                found = self.faults(r)
                self.assertEqual(len(found), len(expected), found)
                for fault, words in zip(found, expected):
                    self.assertIn(words, fault)

    def test_land_cut_by_the_edge_found(self):
        # The same island moved onto the map's edge, 26 degrees west.
        edge = check_land.geo.CENTRE_LON - 180.0
        island = [(x - 11.0 + edge, y) for x, y in ISLAND]
        found = check_land.check([row(0.5, edge - 0.5, f"0 {edge} 160 160 0")],
                                 {"xx": {"outer": [island], "hole": []}}, check_land.index([on_map(island)]))
        # Split across the map, the wash misses it too.
        self.assertIn("xx: the map's edge cuts its main land", found)

    def test_overlapping_ellipses_count_once(self):
        half = check_land.main_cover([ISLAND], check_land.geo.parse_extent("0 10.5 400 80 90"))
        twice = check_land.main_cover([ISLAND], check_land.geo.parse_extent("0 10.5 400 80 90|0 10.5 400 80 90"))
        self.assertAlmostEqual(half, twice, places=6)
        self.assertTrue(0.55 < half < 0.65, half)  # about (0.5 + 0.72) / 2 of its width


class CheckLakes(unittest.TestCase):
    def test_land_file_read_with_its_lakes(self):
        with tempfile.NamedTemporaryFile("w", suffix=".txt") as f:
            f.write("# a comment\n10 -1 12 -1 12 1 10 1\nlake 10.8 -0.2 11.2 -0.2 11.2 0.2 10.8 0.2\n")
            f.flush()
            land, lakes = check_land.read_drawn(Path(f.name))
        self.assertEqual((land, lakes), ([on_map(ISLAND)], [on_map(LAKE)]))

    def test_lakes_checked(self):
        # Land around Lake Superior with the lake in it, and the island with its lake.
        superior = [(-88.5, 46.7), (-86.5, 46.7), (-86.5, 48.7), (-88.5, 48.7)]
        land = [on_map(ISLAND), on_map([(-90.0, 45.0), (-85.0, 45.0), (-85.0, 50.0), (-90.0, 50.0)])]
        others_missing = [f"no lake at {lat}, {lon}, {name}" for name, (lat, lon) in check_land.LAKES.items()
                          if name != "Superior"]
        half_at_sea = [(x + 1.0, y) for x, y in LAKE]  # 11.8 to 12.2 east, the coast at 12
        for case, lakes, expected in [
            ("on the land", [LAKE, superior], others_missing),
            ("half at sea", [half_at_sea, superior], ["the lake from -0.2, 11.8 has 2 points off the land"]
             + others_missing),
            ("Superior missing", [LAKE], ["no lake at 47.7, -87.5, Superior"] + others_missing),
        ]:
            with self.subTest(case):
                self.assertEqual(check_land.check_lakes([on_map(r) for r in lakes], land), expected)

if __name__ == "__main__":
    unittest.main()
