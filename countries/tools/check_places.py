#!/usr/bin/python3
"""Check the capitals' positions and the areas in countries.tsv.

A curation aid, run by hand; nothing in the build depends on it. For every
country it compares the columns capital_lat, capital_lon and area_km2 with:

- the note's 面积 line (the area must be the figure the note gives);
- the npm package `world-countries`: its `area`, and its `latlng` (a point
  inside the country): the capital must lie within reach of it for a country
  of that size;
- Debian's tzdata (zone.tab, public domain), where a time zone is named after
  the capital: the positions must agree to a few kilometres;
- countries/land.txt, the outlines the map draws: the capital must lie on
  land or very near it, or the map's marker would float in the sea.

    mkdir -p /tmp/xcheck && (cd /tmp/xcheck && npm install world-countries)
    /usr/bin/python3 countries/tools/check_places.py /tmp/xcheck/node_modules

It prints one line per doubt and exits 1 if there was any. Columns are read by
their header names, so other columns may come and go.
"""

import argparse
import csv
import json
import math
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent.parent
ZONE_TAB = Path("/usr/share/zoneinfo/zone.tab")

# Time zones named after a capital (the city in the zone's name is the capital).
TZ_CAPITALS = {
    "af": "Kabul", "om": "Muscat", "az": "Baku", "bt": "Thimphu", "kp": "Pyongyang",
    "tl": "Dili", "ph": "Manila", "ge": "Tbilisi", "kr": "Seoul", "kg": "Bishkek",
    "kh": "Phnom_Penh", "qa": "Qatar", "kw": "Kuwait", "la": "Vientiane", "lb": "Beirut",
    "mv": "Maldives", "my": "Kuala_Lumpur", "mn": "Ulaanbaatar", "bd": "Dhaka",
    "np": "Kathmandu", "jp": "Tokyo", "cy": "Nicosia", "sa": "Riyadh", "tj": "Dushanbe",
    "th": "Bangkok", "tm": "Ashgabat", "bn": "Brunei", "uz": "Tashkent", "sg": "Singapore",
    "sy": "Damascus", "am": "Yerevan", "iq": "Baghdad", "ir": "Tehran", "il": "Jerusalem",
    "id": "Jakarta", "jo": "Amman", "ie": "Dublin", "ee": "Tallinn", "ad": "Andorra",
    "at": "Vienna", "by": "Minsk", "bg": "Sofia", "mk": "Skopje", "be": "Brussels",
    "is": "Reykjavik", "ba": "Sarajevo", "pl": "Warsaw", "dk": "Copenhagen", "de": "Berlin",
    "ru": "Moscow", "fr": "Paris", "va": "Vatican", "fi": "Helsinki", "nl": "Amsterdam",
    "me": "Podgorica", "cz": "Prague", "hr": "Zagreb", "lv": "Riga", "lt": "Vilnius",
    "li": "Vaduz", "lu": "Luxembourg", "ro": "Bucharest", "mt": "Malta", "md": "Chisinau",
    "mc": "Monaco", "no": "Oslo", "pt": "Lisbon", "se": "Stockholm", "rs": "Belgrade",
    "sm": "San_Marino", "sk": "Bratislava", "si": "Ljubljana", "ua": "Kyiv", "es": "Madrid",
    "gr": "Athens", "hu": "Budapest", "it": "Rome", "gb": "London", "dz": "Algiers",
    "eg": "Cairo", "et": "Addis_Ababa", "ao": "Luanda", "bj": "Porto-Novo", "bw": "Gaborone",
    "bf": "Ouagadougou", "tg": "Lome", "er": "Asmara", "cv": "Cape_Verde",
    "gm": "Banjul", "cg": "Brazzaville", "cd": "Kinshasa", "gn": "Conakry", "gw": "Bissau",
    "dj": "Djibouti", "gh": "Accra", "ga": "Libreville", "zw": "Harare", "km": "Comoro",
    "ke": "Nairobi", "ls": "Maseru", "lr": "Monrovia", "ly": "Tripoli", "rw": "Kigali",
    "mg": "Antananarivo", "mw": "Blantyre", "ml": "Bamako", "mu": "Mauritius",
    "mr": "Nouakchott", "mz": "Maputo", "na": "Windhoek", "ss": "Juba", "ne": "Niamey",
    "sl": "Freetown", "sn": "Dakar", "sc": "Mahe", "st": "Sao_Tome", "sz": "Mbabane",
    "sd": "Khartoum", "so": "Mogadishu", "tn": "Tunis", "ug": "Kampala", "zm": "Lusaka",
    "td": "Ndjamena", "cf": "Bangui", "ag": "Antigua", "bb": "Barbados", "bs": "Nassau",
    "pa": "Panama", "bz": "Belize", "do": "Santo_Domingo", "dm": "Dominica",
    "cr": "Costa_Rica", "gd": "Grenada", "cu": "Havana", "ht": "Port-au-Prince",
    "hn": "Tegucigalpa", "mx": "Mexico_City", "ni": "Managua", "sv": "El_Salvador",
    "kn": "St_Kitts", "lc": "St_Lucia", "vc": "St_Vincent", "tt": "Port_of_Spain",
    "gt": "Guatemala", "jm": "Jamaica", "ar": "Buenos_Aires", "py": "Asuncion", "pe": "Lima",
    "ec": "Guayaquil", "co": "Bogota", "gy": "Guyana", "sr": "Paramaribo", "ve": "Caracas",
    "uy": "Montevideo", "cl": "Santiago", "pg": "Port_Moresby", "fj": "Fiji",
    "ki": "Tarawa", "mh": "Majuro", "nr": "Nauru", "pw": "Palau", "ws": "Apia",
    "sb": "Guadalcanal", "to": "Tongatapu", "tv": "Funafuti", "vu": "Efate",
    "nz": "Auckland",
}
# Not listed: Equatorial Guinea, whose zone is named after Malabo, the capital until the
# decree of January 2026 moved it to Ciudad de la Paz (和平城) on the mainland.
# Zones named after another city or island than the capital: compared more loosely.
TZ_NEARBY_KM = {"ec": 300, "nz": 500, "mw": 250, "bz": 80, "sc": 30, "km": 60, "fj": 60, "sb": 30,
                "vu": 30, "to": 30, "pw": 30, "mv": 30, "cv": 60, "mu": 30, "bn": 30,
                "bb": 30, "ag": 30, "dm": 30, "gd": 30, "kn": 30, "lc": 30, "vc": 30,
                "jm": 30, "gy": 30, "cr": 30, "sv": 30, "gt": 30, "pa": 30,
                "qa": 30, "kw": 30, "mt": 30, "va": 30, "tg": 30}
# tzdata's point for these lies outside the city centre that our position names.
TZ_NEARBY_KM.update({"ls": 25, "ug": 25, "mh": 25})
TZ_SAME_KM = 15
# world-countries' point for the Marshall Islands lies between its two island chains.
SPREAD_KM = {"mh": 600}
NEAR_LAND_KM = 25


def km(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dp, dl = p2 - p1, math.radians(lon2 - lon1)
    a = math.sin(dp / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 6371.0 * 2 * math.asin(math.sqrt(min(1.0, a)))


def read_table(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def note_area(code):
    """The note's 面积 line in square kilometres."""
    for line in (HERE / "notes" / f"{code}.txt").read_text(encoding="utf-8").splitlines():
        if not line.startswith("面积："):
            continue
        text = line[3:]
        for pattern, value in (
            (r"约 (\d+) 万 (\d+) 平方公里", lambda m: int(m[1]) * 10000 + int(m[2])),
            (r"约 (\d+) 万平方公里", lambda m: int(m[1]) * 10000),
            (r"约 (\d+) 平方公里", lambda m: int(m[1])),
            (r"约 (\d+) 万平方米", lambda m: int(m[1]) / 100),
        ):
            m = re.fullmatch(pattern, text)
            if m:
                return value(m)
    return None


def read_zones():
    zones = {}
    for line in ZONE_TAB.read_text().splitlines():
        if line.startswith("#"):
            continue
        code, where, name = line.split("\t")[:3]
        m = re.fullmatch(r"([+-]\d{4,6})([+-]\d{5,7})", where)

        def degrees(text, width):
            sign = -1 if text[0] == "-" else 1
            digits = text[1:]
            d, mi = int(digits[:width]), int(digits[width:width + 2])
            s = int(digits[width + 2:]) if len(digits) > width + 2 else 0
            return sign * (d + mi / 60 + s / 3600)

        zones[name.split("/")[-1]] = (code.lower(), degrees(m[1], 2), degrees(m[2], 3))
    return zones


def read_land(path):
    """The land's rings and its lakes', as (lat, lon): counted even-odd, a lake is not land."""
    rings = []
    for line in path.read_text().splitlines():
        if line.startswith("#") or not line.strip():
            continue
        values = [float(v) for v in line.removeprefix("lake ").split()]
        rings.append(list(zip(values[1::2], values[0::2])))  # (lat, lon)
    return rings


def inside(rings, lat, lon):
    crossings = 0
    for ring in rings:
        for (lat1, lon1), (lat2, lon2) in zip(ring, ring[1:] + ring[:1]):
            if (lat1 > lat) != (lat2 > lat):
                x = lon1 + (lat - lat1) / (lat2 - lat1) * (lon2 - lon1)
                if x > lon:
                    crossings += 1
    return crossings % 2 == 1


def distance_to_land(rings, lat, lon):
    """Distance to the nearest coast, its edges taken as straight in a local flat map."""
    scale = math.cos(math.radians(lat))
    best = math.inf
    for ring in rings:
        for (lat1, lon1), (lat2, lon2) in zip(ring, ring[1:] + ring[:1]):
            ax, ay = (lon1 - lon) * scale, lat1 - lat
            bx, by = (lon2 - lon) * scale, lat2 - lat
            dx, dy = bx - ax, by - ay
            t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, -(ax * dx + ay * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(ax + t * dx, ay + t * dy))
    return best * 111.2


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("node_modules", type=Path, help="directory holding world-countries")
    args = parser.parse_args()

    table = read_table(HERE / "countries.tsv")
    world = {c["cca2"].lower(): c for c in
             json.loads((args.node_modules / "world-countries" / "countries.json").read_text())}
    zones = read_zones()
    rings = read_land(HERE / "land.txt")
    doubts = []

    for row in table:
        code = row["code"]
        try:
            lat, lon, area = float(row["capital_lat"]), float(row["capital_lon"]), float(row["area_km2"])
        except (KeyError, ValueError):
            doubts.append(f"{code}: capital_lat, capital_lon or area_km2 missing or not a number")
            continue
        if not (-90 <= lat <= 90 and -180 <= lon <= 180) or area <= 0:
            doubts.append(f"{code}: position or area out of range")
            continue
        if note_area(code) != area:
            doubts.append(f"{code}: area {area:g} km² but the note says {note_area(code)}")
        theirs = world.get(code)
        if theirs:
            if abs(theirs["area"] - area) > 0.15 * theirs["area"] + 1:
                doubts.append(f"{code}: area {area:g} km², world-countries {theirs['area']:g}")
            # A country's capital lies within the country: not farther from a point inside
            # it than about its size (long countries like Chile reach farther).
            reach = 3.0 * math.sqrt(area) + 300 + SPREAD_KM.get(code, 0)
            apart = km(lat, lon, *theirs["latlng"])
            if apart > reach:
                doubts.append(f"{code}: capital {apart:.0f} km from world-countries' point inside the country")
        else:
            doubts.append(f"{code}: unknown to world-countries")
        zone = zones.get(TZ_CAPITALS.get(code, ""))
        if zone:
            apart = km(lat, lon, zone[1], zone[2])
            if zone[0] != code or apart > TZ_NEARBY_KM.get(code, TZ_SAME_KM):
                doubts.append(f"{code}: {apart:.0f} km from tzdata's {TZ_CAPITALS[code]}")
        if not inside(rings, lat, lon):
            near = distance_to_land(rings, lat, lon)
            if near > NEAR_LAND_KM:
                doubts.append(f"{code}: capital {near:.0f} km from the nearest land of the map")

    for doubt in doubts:
        print(doubt)
    print(f"{len(table)} countries, {len(doubts)} doubts", file=sys.stderr)
    return 1 if doubts else 0


if __name__ == "__main__":
    sys.exit(main())
