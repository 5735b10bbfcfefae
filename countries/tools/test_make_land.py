#!/usr/bin/python3
"""Tests of make_land.py's choice of lakes: large enough to see, on the land, each once."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_land  # noqa: E402


def square(west, south, side):
    return [(west, south), (west + side, south), (west + side, south + side), (west, south + side), (west, south)]


# Land 20 degrees square on the equator, with a sea inside it as the Caspian is in Eurasia.
LAND = [square(20.0, -10.0, 20.0), square(30.0, 4.0, 4.0)]
BIG = square(22.0, -2.0, 2.0)                # about 12 square pixels
SMALL = square(26.0, 0.0, 0.3)               # about a quarter of a pixel
IN_THE_SEA = square(31.0, 5.0, 2.0)          # the Caspian: sea already
HALF_AT_SEA = square(39.0, 0.0, 2.0)         # a lagoon across the coast at 40 east
COARSER_BIG = square(22.1, -1.9, 1.8)        # BIG again, from the coarser layer
ONLY_COARSER = square(25.0, -8.0, 2.0)       # missing from the finer layer


class LargeLakes(unittest.TestCase):
    def test_lakes_chosen(self):
        off_land = []
        chosen = make_land.large_lakes([[BIG, SMALL, IN_THE_SEA, HALF_AT_SEA], [COARSER_BIG, ONLY_COARSER]],
                                       LAND, off_land)
        self.assertEqual(chosen, [BIG, HALF_AT_SEA, ONLY_COARSER])
        self.assertEqual(len(off_land), 1)
        where, share = off_land[0]
        self.assertEqual(where, "1.0 degrees north, 40.0 east")
        self.assertAlmostEqual(share, 0.4)  # two corners and the closing point of five

    def test_threshold_in_pixels_of_the_map(self):
        # Natural Earth is nearly equal-area: a lake's pixels grow with its km squared.
        side_km = (make_land.MIN_LAKE_PIXELS * (6371.0 / 1.007226 / make_land.pixels_per_unit()) ** 2) ** 0.5
        side_deg = side_km / 111.32
        for scale, kept in [(0.9, False), (1.1, True)]:
            with self.subTest(scale=scale):
                lake = square(30.0, -5.0, side_deg * scale)
                self.assertEqual(make_land.large_lakes([[lake]], LAND, []) == [lake], kept)

    def test_lakes_written_after_the_land_with_their_word(self):
        lines = make_land.drawn_lines(LAND[:1], [BIG], [])
        self.assertEqual([line.split()[:3] for line in lines], [["20.00", "-10.00", "40.00"], ["lake", "22.00", "-2.00"]])

    def test_lakes_that_cross_themselves_are_untangled(self):
        # A square whose bay was folded over by simplifying and rounding: the fold's point goes.
        folded = "0 0 4 0 4 4 2 4 2 5 3 3 0 4 0 0"
        self.assertIsNotNone(make_land.first_crossing([(0, 0), (4, 0), (4, 4), (2, 4), (2, 5), (3, 3), (0, 4), (0, 0)]))
        fixed = make_land.untangled(folded)
        points = fixed.split()
        self.assertIsNone(make_land.first_crossing([(float(x), float(y)) for x, y in zip(points[::2], points[1::2])]))
        self.assertEqual(make_land.untangled("0 0 4 0 4 4 0 4 0 0"), "0 0 4 0 4 4 0 4 0 0")


if __name__ == "__main__":
    unittest.main()
