#!/usr/bin/python3
"""Check the table's land columns against the committed land: run by the tests.

For every country in countries.tsv:

- land_lat, land_lon lie on the country's largest piece of land (main_land.txt, made
  with the columns by make_extents.py from Natural Earth's admin-0 shapes) and on the
  land the map draws (land.txt, to within its simplification), so the map's wash starts
  on the country's own land;
- land_extent is one or two ellipses, and their wash covers at least 70 % of that
  largest piece on the map;
- the map's edge (the meridian opposite its centre) does not cut that largest piece.

Plain Python, reading only files in the repository. Prints one line per fault and
exits 1 if there was any.
"""

import csv
import sys
from pathlib import Path

import map_geometry as geo

HERE = Path(__file__).resolve().parent.parent
MIN_MAIN_COVER = 0.70
DRAWN_TOLERANCE_DEG = 0.06  # land.txt's simplification (make_land.py)
ROWS = 200  # scan lines across each piece of land when measuring the wash's cover


def read_rings(path, with_code):
    """Rings of (lon, lat) per line; with_code: lines start "code outer|hole"."""
    rings = []
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        words = line.split()
        head, numbers = (words[:2], words[2:]) if with_code else ([], words)
        values = [float(v) for v in numbers]
        rings.append((*head, list(zip(values[0::2], values[1::2]))))
    return rings


def inside_shape(point, outer, holes):
    return geo.inside(point, outer) and not any(geo.inside(point, h) for h in holes)


def crossings(rings, y):
    """Where the horizontal line at y crosses the rings, left to right."""
    xs = []
    for ring in rings:
        for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
            if (y0 > y) != (y1 > y):
                xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
    return sorted(xs)


def spans(xs):
    """Even-odd spans from sorted crossings."""
    return list(zip(xs[0::2], xs[1::2]))


def overlap(a, b):
    total = 0.0
    for a0, a1 in a:
        for b0, b1 in b:
            total += max(0.0, min(a1, b1) - max(a0, b0))
    return total


def union_length_within(land, washes):
    """Length of the land spans covered by any of the wash spans (the washes may overlap)."""
    covered = 0.0
    for l0, l1 in land:
        cut = sorted((max(l0, w0), min(l1, w1)) for spans_ in washes for w0, w1 in spans_ if min(l1, w1) > max(l0, w0))
        end = l0
        for c0, c1 in cut:
            covered += max(0.0, c1 - max(c0, end))
            end = max(end, c1)
    return covered


def main_cover(shape_rings, ellipses):
    """The share of the shape, on the map, that the ellipses' wash covers."""
    projected = [[geo.project(lat, lon) for lon, lat in ring] for ring in shape_rings]
    outlines = [geo.ellipse_on_map(e) for e in ellipses]
    low = min(y for ring in projected for _, y in ring)
    high = max(y for ring in projected for _, y in ring)
    land_total = covered = 0.0
    for i in range(ROWS):
        y = low + (high - low) * (i + 0.5) / ROWS
        land = spans(crossings(projected, y))
        land_total += sum(b - a for a, b in land)
        covered += union_length_within(land, [spans(crossings([o], y)) for o in outlines])
    return covered / land_total if land_total else 0.0


def drawn_land_index():
    """land.txt's rings with their boxes, for point-on-land tests."""
    indexed = []
    for (ring,) in read_rings(HERE / "land.txt", with_code=False):
        xs = [x for x, _ in ring]
        ys = [y for _, y in ring]
        indexed.append(((min(xs), min(ys), max(xs), max(ys)), ring))
    return indexed


def inside_drawn(point, index):
    x, y = point
    hits = 0
    for (x0, y0, x1, y1), ring in index:
        if x0 <= x <= x1 and y0 <= y <= y1 and geo.inside(point, ring):
            hits += 1
    return hits % 2 == 1  # lakes and islands in lakes are rings inside rings


def on_drawn_land(point, index):
    """On the drawn land, or within its simplification of it (an atoll's sliver moves)."""
    return inside_drawn(point, index) or any(near_ring(point, box, ring) for box, ring in index)


def near_ring(point, box, ring):
    x, y = point
    t = DRAWN_TOLERANCE_DEG
    x0, y0, x1, y1 = box
    if not (x0 - t <= x <= x1 + t and y0 - t <= y <= y1 + t):
        return False
    return any(segment_distance(point, a, b) <= t for a, b in zip(ring, ring[1:] + ring[:1]))


def segment_distance(p, a, b):
    (px, py), (ax, ay), (bx, by) = p, a, b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5


def cut_by_edge(ring):
    """Whether the map's edge runs through the ring: a jump across it from point to point."""
    xs = [geo.centred(lon) for lon, _ in ring]
    return any(abs(b - a) > 180.0 for a, b in zip(xs, xs[1:] + xs[:1]))


def check(rows, main_land, drawn):
    faults = []
    for row in rows:
        code = row["code"]
        shape = main_land.get(code)
        if not shape:
            faults.append(f"{code}: no main land in main_land.txt")
            continue
        try:
            point = (float(row["land_lon"]), float(row["land_lat"]))
            ellipses = geo.parse_extent(row["land_extent"])
        except (KeyError, ValueError) as e:
            faults.append(f"{code}: land_lat, land_lon or land_extent missing or not numbers ({e})")
            continue
        if not inside_shape(point, shape["outer"][0], shape["hole"]):
            faults.append(f"{code}: the land point {point[1]}, {point[0]} is not on its main land")
        if not on_drawn_land(point, drawn):
            faults.append(f"{code}: the land point {point[1]}, {point[0]} is not on the land the map draws")
        if cut_by_edge(shape["outer"][0]):
            faults.append(f"{code}: the map's edge cuts its main land")
        if not 1 <= len(ellipses) <= 2:
            faults.append(f"{code}: {len(ellipses)} ellipses, not one or two")
        cover = main_cover(shape["outer"] + shape["hole"], ellipses)
        if cover < MIN_MAIN_COVER:
            faults.append(f"{code}: the wash covers {cover:.0%} of its main land, less than {MIN_MAIN_COVER:.0%}")
    return faults


def main():
    with (HERE / "countries.tsv").open(encoding="utf-8") as f:
        rows = list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    main_land = {}
    for code, kind, ring in read_rings(HERE / "main_land.txt", with_code=True):
        main_land.setdefault(code, {"outer": [], "hole": []})[kind].append(ring)
    faults = check(rows, main_land, drawn_land_index())
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
