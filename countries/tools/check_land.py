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

And the lakes of land.txt: every one lies on the land, and the large lakes a child should
find on the map (the Great Lakes, Victoria, Baikal...) are there.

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
LAKE = "lake"  # the word that starts a lake's line in land.txt
# A point in each lake the map must show, (lat, lon).
LAKES = {
    "Superior": (47.7, -87.5), "Michigan": (44.0, -87.0), "Huron": (44.8, -82.4), "Erie": (42.2, -81.2),
    "Ontario": (43.6, -77.9), "Victoria": (-1.0, 33.0), "Tanganyika": (-6.0, 29.7), "Malawi": (-12.0, 34.6),
    "Baikal": (53.5, 108.0), "Ladoga": (60.8, 31.5), "Onega": (61.7, 35.5), "Balkhash": (46.3, 74.5),
    "Titicaca": (-15.8, -69.4), "Great Bear": (66.0, -121.0), "Great Slave": (61.6, -114.0),
    "Winnipeg": (52.5, -97.8), "Issyk-Kul": (42.45, 77.3), "Nicaragua": (11.6, -85.4), "Turkana": (3.5, 36.1),
}
ROWS = 200  # scan lines across each piece of land when measuring the wash's cover


def read_main_land(path):
    """main_land.txt's rings of (lon, lat): lines start "code outer|hole"."""
    rings = []
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        words = line.split()
        values = [float(v) for v in words[2:]]
        rings.append((*words[:2], list(zip(values[0::2], values[1::2]))))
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


def read_drawn(path):
    """land.txt's land rings and lake rings, in (centred longitude, latitude): on the map's
    frame, where a ring across 180 degrees is whole."""
    land, lakes = [], []
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        words = line.split()
        lake = words[0] == LAKE
        values = [float(v) for v in words[lake:]]
        (lakes if lake else land).append([(geo.centred(lon), lat) for lon, lat in zip(values[0::2], values[1::2])])
    return land, lakes


def index(rings):
    """The rings with their boxes, for point-on-land tests."""
    indexed = []
    for ring in rings:
        xs = [x for x, _ in ring]
        ys = [y for _, y in ring]
        indexed.append(((min(xs), min(ys), max(xs), max(ys)), ring))
    return indexed


def on_map(point):
    """A (lon, lat) point on the map's frame, as read_drawn gives the rings."""
    return (geo.centred(point[0]), point[1])


def inside_drawn(point, index):
    x, y = point
    hits = 0
    for (x0, y0, x1, y1), ring in index:
        if x0 <= x <= x1 and y0 <= y <= y1 and geo.inside(point, ring):
            hits += 1
    return hits % 2 == 1  # lakes and islands in lakes are rings inside rings


def on_drawn_land(point, index):
    """A (lon, lat) point on the land of the index (made on the map's frame)."""
    return inside_or_near(on_map(point), index)


def inside_or_near(point, index):
    """On the map's frame: in the rings, or within their simplification of them (an atoll's
    sliver moves)."""
    return inside_drawn(point, index) or any(near_ring(point, box, ring) for box, ring in index)


def check_lakes(lakes, land):
    """Every lake on the land (rings on the map's frame), and every lake of LAKES there."""
    faults = []
    land_index = index(land)
    lake_index = index(lakes)
    for box, ring in lake_index:
        off = sum(not inside_or_near(p, land_index) for p in ring)
        if off:
            lat, lon = box[1], (box[0] + geo.CENTRE_LON + 180.0) % 360.0 - 180.0
            faults.append(f"the lake from {lat:.1f}, {lon:.1f} has {off} points off the land")
    for name, (lat, lon) in LAKES.items():
        if not inside_drawn(on_map((lon, lat)), lake_index):
            faults.append(f"no lake at {lat}, {lon}, {name}")
    return faults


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
    for code, kind, ring in read_main_land(HERE / "main_land.txt"):
        main_land.setdefault(code, {"outer": [], "hole": []})[kind].append(ring)
    land, lakes = read_drawn(HERE / "land.txt")
    # Lakes are rings inside the land's rings: a point in one is not on the land.
    faults = check(rows, main_land, index(land + lakes)) + check_lakes(lakes, land)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
