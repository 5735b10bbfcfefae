#!/usr/bin/python3
"""Work out where each country's land is, for the learn mode's map.

A curation aid, run by hand; the build only reads what it writes. The source is
Natural Earth's 1:50m admin-0 countries (1:10m for states it leaves out; public domain), as TopoJSON in the npm
package `world-atlas`, installed outside the repository:

    mkdir -p /tmp/mapdata && (cd /tmp/mapdata && npm install world-atlas)
    /usr/bin/python3 countries/tools/make_extents.py /tmp/mapdata/node_modules/world-atlas

It needs Debian's python3-shapely. The country shapes are used here only, to
compute two things that the map draws without any border:

- land_lat, land_lon: the pole of inaccessibility of the country's largest piece
  of land (the point farthest from its edge), where the map's wash is centred;
- land_extent: one or two ellipses around the country's land, each written
  `lat lon major_km minor_km angle` (centre in degrees, semi-axes in km on a
  local flat frame, the major axis's angle counterclockwise from east), several
  separated by `|`. Two where the land lies in parts far apart (the United States
  and Alaska) or one ellipse would take in too much of a neighbour (Chile).

It writes these columns into countries.tsv (by header name, added at the end if
missing), writes main_land.txt (each country's largest piece, simplified: what
check_land.py needs to check the table without the big source file) and prints
the worst shares: how much of each country's land the wash covers and how much of
the wash is the country's own land.
"""

import argparse
import csv
import json
import math
from pathlib import Path

from shapely.geometry import MultiPolygon, Polygon
from shapely.ops import polylabel, unary_union
from shapely.strtree import STRtree
from shapely.validation import make_valid

import map_geometry as geo
from make_land import decode_arcs, ring_points  # the same TopoJSON reading

HERE = Path(__file__).resolve().parent.parent
ISO_CODES = Path("/usr/share/iso-codes/json/iso_3166-1.json")

# Shapes of the data set that belong to one of our countries without a code of their own.
# Taiwan, Hong Kong and Macao are part of China; Somaliland of Somalia; the north of
# Cyprus of Cyprus. Shapes of no UN member or observer (Kosovo, Western Sahara, the
# Siachen glacier, territories) are land but no country's.
JOINED_BY_ID = {"158": "cn", "344": "cn", "446": "cn"}
JOINED_BY_NAME = {"Somaliland": "so", "N. Cyprus": "cy"}

TARGET_MAIN_COVER = 0.75  # aim above the 70 % promised, so rounding never drops below it


def shapes_by_code(topo):
    """Our code -> list of polygons, each a list of rings in (lon, lat)."""
    numeric = {c["numeric"]: c["alpha_2"].lower() for c in json.loads(ISO_CODES.read_text())["3166-1"]}
    arcs = decode_arcs(topo)
    shapes = {}
    for geometry in topo["objects"]["countries"]["geometries"]:
        gid = geometry.get("id")
        code = JOINED_BY_ID.get(gid) or JOINED_BY_NAME.get(geometry["properties"].get("name")) or numeric.get(gid)
        if not code or "arcs" not in geometry:
            continue
        polygons = geometry["arcs"] if geometry["type"] == "MultiPolygon" else [geometry["arcs"]]
        for polygon in polygons:
            shapes.setdefault(code, []).append([ring_points(r, arcs) for r in polygon])
    return shapes


def valid(polygon):
    return polygon if polygon.is_valid else make_valid(polygon).buffer(0)


def on_map(rings):
    """A polygon of lon/lat rings in the map's projected plane."""
    projected = [[geo.project(lat, lon) for lon, lat in ring] for ring in rings]
    polygon = valid(Polygon(projected[0], projected[1:]))
    # To a thirtieth of a pixel, finer for the smallest states so they keep their shape.
    return valid(polygon.simplify(min(0.0003, math.sqrt(polygon.area) / 100)))


def in_frame(rings, frame):
    return valid(Polygon([frame.to_local(lon, lat) for lon, lat in rings[0]],
                         [[frame.to_local(lon, lat) for lon, lat in r] for r in rings[1:]]))


def moments(polygons):
    """Area, centroid and covariance of a union of polygons (local km frame)."""
    area = sx = sy = sxx = syy = sxy = 0.0
    for polygon in polygons:
        for ring in [polygon.exterior, *polygon.interiors]:
            sign = 1.0 if (ring == polygon.exterior) == ring.is_ccw else -1.0
            pts = list(ring.coords)
            for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
                c = sign * (x0 * y1 - x1 * y0)
                area += c / 2
                sx += (x0 + x1) * c / 6
                sy += (y0 + y1) * c / 6
                sxx += (x0 * x0 + x0 * x1 + x1 * x1) * c / 12
                syy += (y0 * y0 + y0 * y1 + y1 * y1) * c / 12
                sxy += (x0 * y1 + 2 * x0 * y0 + 2 * x1 * y1 + x1 * y0) * c / 24
    cx, cy = sx / area, sy / area
    return area, (cx, cy), (sxx / area - cx * cx, syy / area - cy * cy, sxy / area - cx * cy)


def ellipse_of(polygons, frame, stretch_major, stretch_minor):
    """The ellipse with the parts' centroid and principal axes, as a table entry."""
    _, (cx, cy), (vxx, vyy, vxy) = moments(polygons)
    angle = 0.5 * math.atan2(2 * vxy, vxx - vyy)
    mean = (vxx + vyy) / 2
    spread = math.hypot((vxx - vyy) / 2, vxy)
    major = stretch_major * math.sqrt(max(mean + spread, 0.0))
    minor = stretch_minor * math.sqrt(max(mean - spread, 0.0))
    if minor > major:
        major, minor, angle = minor, major, angle + math.pi / 2
    if angle > math.pi / 2:
        angle -= math.pi
    lon, lat = frame.to_geographic(cx, cy)
    return geo.Ellipse(lat, lon, max(major, 0.5), max(minor, 0.5), math.degrees(angle))


class Country:
    def __init__(self, code, rings_list, land_index):
        self.code = code
        self.land_index = land_index
        main = max(rings_list, key=lambda rings: on_map(rings).area)
        self.main_rings = main
        lon0, lat0 = Polygon(main[0]).representative_point().coords[0]
        self.frame = geo.Frame(lat0, lon0)
        self.local = [in_frame(r, self.frame) for r in rings_list]
        self.local_main = in_frame(main, self.frame)
        self.map_parts = [on_map(r) for r in rings_list]
        self.map_all = unary_union(self.map_parts)
        self.map_main = on_map(main)
        # All land the wash could fall on, joined once.
        reach = self.map_all.envelope.buffer(math.sqrt(self.map_all.envelope.area) + 0.05)
        self.land_near = unary_union([p for p in land_index.query(reach) if p.intersects(reach)])

    def land_point(self):
        size = math.sqrt(self.local_main.area)
        point = polylabel(self.local_main, tolerance=max(size / 500, 0.005))
        distance = self.local_main.exterior.distance(point)
        for hole in self.local_main.interiors:
            distance = min(distance, hole.distance(point))
        lon, lat = self.frame.to_geographic(point.x, point.y)
        return lat, lon, distance

    def shares(self, ellipses):
        """(main land covered, all land covered, wash that is own land)."""
        wash = unary_union([valid(Polygon(geo.ellipse_on_map(e))) for e in ellipses])
        land_under = self.land_near.intersection(wash)
        own = self.map_all.intersection(wash).area
        return (self.map_main.intersection(wash).area / self.map_main.area,
                own / self.map_all.area,
                own / land_under.area if land_under.area > 0 else 1.0)

    def best_for(self, groups):
        """The stretches, the same for every ellipse, that cover the main land best."""
        best = None
        for major in (1.6, 1.9, 2.2, 2.6, 3.0):
            for minor in (1.4, 1.7, 2.0, 2.4, 2.8):
                ellipses = [ellipse_of(g, self.frame, major, minor) for g in groups]
                main, everything, own = self.shares(ellipses)
                # Cover the main land first, then as much of all the land as possible with
                # little of the neighbours' land.
                score = (min(main, TARGET_MAIN_COVER), everything * own ** 2)
                if best is None or score > best[0]:
                    best = (score, ellipses, (main, everything, own))
        return best

    def groupings(self):
        yield [self.local]
        parts = sorted(self.local, key=lambda p: -p.area)
        if len(parts) > 1:
            clusters = list(two_clusters(parts))
            yield clusters
            # The group with the largest piece in two halves, the far parts left out
            # (Norway without Svalbard).
            main_group = next(g for g in clusters if parts[0] in g)
            if len(main_group) < len(parts):
                yield list(halves(main_group))
        yield list(halves(self.local))

    def extent(self):
        chosen = None
        for groups in self.groupings():
            if any(not g for g in groups):
                continue
            found = self.best_for(groups)
            if chosen is None:
                chosen = found
                continue
            # A second ellipse must earn its place.
            (main, rest), (old_main, old_rest) = found[0], chosen[0]
            if main > old_main + 0.02 or (main >= old_main - 0.01 and rest > old_rest * 1.15):
                chosen = found
        return chosen[1], chosen[2]


def two_clusters(parts):
    """The parts in two groups around the two heaviest places far apart (k-means)."""
    centres = [p.centroid for p in parts]
    weights = [p.area for p in parts]
    first = centres[0]
    second = max(range(len(parts)), key=lambda i: weights[i] * first.distance(centres[i]) ** 2)
    seeds = [(first.x, first.y), (centres[second].x, centres[second].y)]
    for _ in range(10):
        groups = [[], []]
        for p, c in zip(parts, centres):
            near = min((0, 1), key=lambda k: math.hypot(c.x - seeds[k][0], c.y - seeds[k][1]))
            groups[near].append(p)
        seeds = [weighted_centre(g) if g else seeds[k] for k, g in enumerate(groups)]
    return groups


def weighted_centre(parts):
    total = sum(p.area for p in parts)
    return (sum(p.centroid.x * p.area for p in parts) / total, sum(p.centroid.y * p.area for p in parts) / total)


def halves(parts):
    """The land cut in two across its major axis, through its centroid."""
    _, (cx, cy), (vxx, vyy, vxy) = moments(parts)
    angle = 0.5 * math.atan2(2 * vxy, vxx - vyy)
    ux, uy = math.cos(angle), math.sin(angle)
    far = 1e5
    side = [Polygon([(cx - uy * far, cy + ux * far), (cx + uy * far, cy - ux * far),
                     (cx + uy * far + s * ux * far, cy - ux * far + s * uy * far),
                     (cx - uy * far + s * ux * far, cy + ux * far + s * uy * far)]) for s in (1, -1)]
    for half in side:
        pieces = []
        for p in parts:
            cut = p.intersection(half)
            pieces += [g for g in getattr(cut, "geoms", [cut]) if isinstance(g, Polygon) and g.area > 0]
        yield pieces


def main_land_line(code, rings, distance_km):
    """The largest piece, simplified to well under the land point's distance from its edge."""
    tolerance = min(0.05, distance_km / 111.32 / 3)
    polygon = Polygon(rings[0], rings[1:]).simplify(tolerance, preserve_topology=True)
    decimals = 3 if tolerance >= 0.01 else 4  # to 100 m, or 10 m for the smallest states
    out = []
    for kind, ring in [("outer", polygon.exterior)] + [("hole", h) for h in polygon.interiors]:
        out.append(f"{code} {kind} " + " ".join(f"{x:.{decimals}f} {y:.{decimals}f}" for x, y in ring.coords[:-1]))
    return out


def write_columns(table, values):
    with table.open(encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    header = rows[0]
    for name in ("land_lat", "land_lon", "land_extent"):
        if name not in header:
            header.append(name)
    for row in rows[1:]:
        row += [""] * (len(header) - len(row))
        for name, value in values[row[header.index("code")]].items():
            row[header.index(name)] = value
    table.write_text("".join("\t".join(r) + "\n" for r in rows), encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("world_atlas", type=Path, help="the world-atlas package's directory")
    args = parser.parse_args()

    table = HERE / "countries.tsv"
    with table.open(encoding="utf-8") as f:
        codes = [row["code"] for row in csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE)]
    shapes = shapes_by_code(json.loads((args.world_atlas / "countries-50m.json").read_text()))
    # 1:50m leaves out the smallest states (Tuvalu); 1:10m has them.
    finer = shapes_by_code(json.loads((args.world_atlas / "countries-10m.json").read_text()))
    shapes.update({c: finer[c] for c in codes if c not in shapes and c in finer})
    missing = [c for c in codes if c not in shapes]
    if missing:
        raise SystemExit(f"no shape for {missing}")
    all_parts = [on_map(r) for rings_list in shapes.values() for r in rings_list]
    land_index = STRtree(all_parts)

    values, figures, main_land = {}, [], []
    for code in codes:
        country = Country(code, shapes[code], land_index)
        lat, lon, distance = country.land_point()
        ellipses, (main_cover, all_cover, own) = country.extent()
        values[code] = {"land_lat": f"{lat:.2f}", "land_lon": f"{lon:.2f}",
                        "land_extent": "|".join(e.text() for e in ellipses)}
        figures.append((code, main_cover, all_cover, own, len(ellipses)))
        main_land += main_land_line(code, country.main_rings, distance)
        print(f"{code} main {main_cover:.0%} all {all_cover:.0%} own {own:.0%} ellipses {len(ellipses)}", flush=True)

    write_columns(table, values)
    (HERE / "main_land.txt").write_text(
        "# The largest piece of each country's land, simplified: what tools/check_land.py checks\n"
        "# the table's land_lat, land_lon and land_extent against. Natural Earth 1:50m admin-0\n"
        "# (public domain) via the npm package world-atlas, made by tools/make_extents.py.\n"
        "# Never drawn: the map shows no country's outline.\n" + "\n".join(main_land) + "\n")
    for title, index in (("covered of its land", 2), ("own land in the wash", 3), ("covered of its main land", 1)):
        print(f"worst {title}:")
        for row in sorted(figures, key=lambda r: r[index])[:10]:
            print(f"  {row[0]} {row[index]:.0%}")


if __name__ == "__main__":
    main()
