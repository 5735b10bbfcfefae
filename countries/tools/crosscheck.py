#!/usr/bin/python3
"""Compare countries.tsv and notes/<code>.txt with two public country data sets.

A curation aid, run by hand; nothing in the build depends on it. It reads the
npm packages `world-countries` and `countries-list` from a local node_modules
directory, so it needs no network when it runs:

    mkdir -p /tmp/xcheck && (cd /tmp/xcheck && npm install world-countries countries-list)
    /usr/bin/python3 countries/tools/crosscheck.py /tmp/xcheck/node_modules

It prints one line per disagreement and exits 1 if there was any. The data sets
are not always right either (they lag behind renamings and new capitals, and
they list minor or de-facto languages and currencies), so every line is a
question for a person, not a verdict.

Needs Debian's python3-babel: the Chinese names of languages and currencies
come from CLDR, which babel ships. Capitals have no such table, so the Chinese
names of capitals are listed below.
"""

import argparse
import json
import re
import sys
import unicodedata
from pathlib import Path

try:
    from babel import Locale
except ImportError:  # the pyenv python on PATH has no babel
    sys.exit("crosscheck.py needs python3-babel: run it with /usr/bin/python3")

CONTINENT_CODES = {"亚洲": "AS", "欧洲": "EU", "非洲": "AF",
                   "北美洲": "NA", "南美洲": "SA", "大洋洲": "OC"}

# world-countries says "Americas"; its subregion tells North from South.
SUBREGION_CONTINENT = {"South America": "南美洲", "North America": "北美洲",
                       "Central America": "北美洲", "Caribbean": "北美洲"}
REGION_CONTINENT = {"Asia": "亚洲", "Europe": "欧洲", "Africa": "非洲",
                    "Oceania": "大洋洲"}

NOTE_KEYS = ["拼音", "首都", "所在大洲", "面积", "人口", "官方语言", "货币",
             "国旗", "小知识"]

# Chinese names of capitals (and of other seats of government a note may name).
# One Chinese name may stand for several English ones (金斯敦).
CAPITALS = {
    "喀布尔": "Kabul", "阿布扎比": "Abu Dhabi", "马斯喀特": "Muscat",
    "巴库": "Baku", "伊斯兰堡": "Islamabad", "拉姆安拉": "Ramallah",
    "耶路撒冷": "Jerusalem", "特拉维夫": "Tel Aviv", "麦纳麦": "Manama",
    "廷布": "Thimphu", "平壤": "Pyongyang", "帝力": "Dili", "马尼拉": "Manila",
    "第比利斯": "Tbilisi", "阿斯塔纳": "Astana", "首尔": "Seoul",
    "比什凯克": "Bishkek", "金边": "Phnom Penh", "多哈": "Doha",
    "科威特城": "Kuwait City", "万象": "Vientiane", "贝鲁特": "Beirut",
    "马累": "Malé", "吉隆坡": "Kuala Lumpur", "布城": "Putrajaya",
    "布特拉再也": "Putrajaya", "乌兰巴托": "Ulan Bator|Ulaanbaatar",
    "达卡": "Dhaka", "内比都": "Naypyidaw", "加德满都": "Kathmandu",
    "东京": "Tokyo", "尼科西亚": "Nicosia", "利雅得": "Riyadh",
    "科伦坡": "Colombo", "斯里贾亚瓦德纳普拉科特": "Sri Jayawardenepura Kotte",
    "杜尚别": "Dushanbe", "曼谷": "Bangkok", "安卡拉": "Ankara",
    "阿什哈巴德": "Ashgabat", "斯里巴加湾市": "Bandar Seri Begawan",
    "塔什干": "Tashkent", "新加坡": "Singapore", "大马士革": "Damascus",
    "埃里温": "Yerevan", "萨那": "Sana'a", "亚丁": "Aden", "巴格达": "Baghdad",
    "德黑兰": "Tehran", "新德里": "New Delhi", "雅加达": "Jakarta",
    "努山塔拉": "Nusantara", "安曼": "Amman", "河内": "Hanoi", "北京": "Beijing",
    "地拉那": "Tirana", "都柏林": "Dublin", "塔林": "Tallinn",
    "安道尔城": "Andorra la Vella", "维也纳": "Vienna", "明斯克": "Minsk",
    "索非亚": "Sofia", "斯科普里": "Skopje", "布鲁塞尔": "Brussels",
    "雷克雅未克": "Reykjavik", "萨拉热窝": "Sarajevo", "华沙": "Warsaw",
    "哥本哈根": "Copenhagen", "柏林": "Berlin", "莫斯科": "Moscow",
    "巴黎": "Paris", "梵蒂冈城": "Vatican City", "赫尔辛基": "Helsinki",
    "阿姆斯特丹": "Amsterdam", "海牙": "The Hague", "波德戈里察": "Podgorica",
    "布拉格": "Prague", "萨格勒布": "Zagreb", "里加": "Riga",
    "维尔纽斯": "Vilnius", "瓦杜兹": "Vaduz", "卢森堡": "Luxembourg",
    "布加勒斯特": "Bucharest", "瓦莱塔": "Valletta", "基希讷乌": "Chișinău",
    "摩纳哥": "Monaco", "奥斯陆": "Oslo", "里斯本": "Lisbon",
    "斯德哥尔摩": "Stockholm", "伯尔尼": "Bern", "贝尔格莱德": "Belgrade",
    "圣马力诺": "City of San Marino|San Marino", "布拉迪斯拉发": "Bratislava",
    "卢布尔雅那": "Ljubljana", "基辅": "Kyiv|Kiev", "马德里": "Madrid",
    "雅典": "Athens", "布达佩斯": "Budapest", "罗马": "Rome", "伦敦": "London",
    "阿尔及尔": "Algiers", "开罗": "Cairo", "亚的斯亚贝巴": "Addis Ababa",
    "罗安达": "Luanda", "波多诺伏": "Porto-Novo", "科托努": "Cotonou",
    "哈博罗内": "Gaborone", "瓦加杜古": "Ouagadougou", "基特加": "Gitega",
    "布琼布拉": "Bujumbura", "马拉博": "Malabo", "和平城": "Ciudad de la Paz", "洛美": "Lomé",
    "阿斯马拉": "Asmara", "普拉亚": "Praia", "班珠尔": "Banjul",
    "布拉柴维尔": "Brazzaville", "金沙萨": "Kinshasa", "科纳克里": "Conakry",
    "比绍": "Bissau", "吉布提": "Djibouti", "阿克拉": "Accra",
    "利伯维尔": "Libreville", "哈拉雷": "Harare", "雅温得": "Yaoundé",
    "莫罗尼": "Moroni", "亚穆苏克罗": "Yamoussoukro", "阿比让": "Abidjan",
    "内罗毕": "Nairobi", "马塞卢": "Maseru", "蒙罗维亚": "Monrovia",
    "的黎波里": "Tripoli", "基加利": "Kigali", "塔那那利佛": "Antananarivo",
    "利隆圭": "Lilongwe", "巴马科": "Bamako", "路易港": "Port Louis",
    "努瓦克肖特": "Nouakchott", "拉巴特": "Rabat", "马普托": "Maputo",
    "温得和克": "Windhoek", "比勒陀利亚": "Pretoria", "开普敦": "Cape Town",
    "布隆方丹": "Bloemfontein", "朱巴": "Juba", "尼亚美": "Niamey",
    "阿布贾": "Abuja", "弗里敦": "Freetown", "达喀尔": "Dakar",
    "维多利亚": "Victoria", "圣多美": "São Tomé", "姆巴巴内": "Mbabane",
    "洛班巴": "Lobamba", "喀土穆": "Khartoum", "摩加迪沙": "Mogadishu",
    "多多马": "Dodoma", "达累斯萨拉姆": "Dar es Salaam", "突尼斯": "Tunis",
    "坎帕拉": "Kampala", "卢萨卡": "Lusaka", "恩贾梅纳": "N'Djamena",
    "班吉": "Bangui",
    "圣约翰": "Saint John's", "布里奇顿": "Bridgetown", "拿骚": "Nassau",
    "巴拿马城": "Panama City", "贝尔莫潘": "Belmopan",
    "圣多明各": "Santo Domingo", "罗索": "Roseau", "圣何塞": "San José",
    "圣乔治": "St. George's", "哈瓦那": "Havana", "太子港": "Port-au-Prince",
    "特古西加尔巴": "Tegucigalpa", "渥太华": "Ottawa",
    "华盛顿": "Washington D.C.", "墨西哥城": "Mexico City", "马那瓜": "Managua",
    "圣萨尔瓦多": "San Salvador", "巴斯特尔": "Basseterre",
    "卡斯特里": "Castries", "金斯敦": "Kingston|Kingstown",
    "西班牙港": "Port of Spain", "危地马拉城": "Guatemala City",
    "布宜诺斯艾利斯": "Buenos Aires", "亚松森": "Asunción",
    "巴西利亚": "Brasília", "利马": "Lima", "苏克雷": "Sucre",
    "拉巴斯": "La Paz", "基多": "Quito", "波哥大": "Bogotá",
    "乔治敦": "Georgetown", "帕拉马里博": "Paramaribo", "加拉加斯": "Caracas",
    "蒙得维的亚": "Montevideo", "圣地亚哥": "Santiago",
    "堪培拉": "Canberra", "莫尔兹比港": "Port Moresby", "苏瓦": "Suva",
    "塔拉瓦": "South Tarawa|Tarawa", "马朱罗": "Majuro", "帕利基尔": "Palikir",
    "亚伦": "Yaren", "恩吉鲁穆德": "Ngerulmud", "阿皮亚": "Apia",
    "霍尼亚拉": "Honiara", "努库阿洛法": "Nuku'alofa", "富纳富提": "Funafuti",
    "维拉港": "Port Vila", "惠灵顿": "Wellington",
}

# Chinese names in common use that CLDR spells otherwise.
CURRENCY_ALIASES = {"澳元": "AUD", "加元": "CAD", "港元": "HKD", "英镑": "GBP",
                    "日元": "JPY", "图瓦卢元": "TVD", "基里巴斯元": "KID",
                    "缅元": "MMK", "努扎姆": "BTN", "拉菲亚": "MVR",
                    "梅蒂卡尔": "MZN"}
LANGUAGE_ALIASES = {"汉语": "中文", "普通话": "中文", "华语": "中文",
                    "朝鲜语": "韩语", "吉尔吉斯语": "柯尔克孜语",
                    "马达加斯加语": "马拉加斯语", "塞索托语": "南索托语",
                    "阿非利卡语": "南非荷兰语", "提格雷尼亚语": "提格利尼亚语",
                    "基里巴斯语": "吉尔伯特语", "斐济印地语": "Fiji Hindi",
                    "新西兰手语": "New Zealand Sign Language",
                    "塞舌尔克里奥尔语": "Seychellois Creole",
                    "毛里求斯克里奥尔语": "Mauritian Creole",
                    "阿马齐格语": "Berber", "塔马齐格特语": "Berber"}


def fold(s):
    """Lower case, no accents, letters and digits only: 'Asunción' == 'asuncion'."""
    s = unicodedata.normalize("NFKD", s)
    s = "".join(c for c in s if not unicodedata.combining(c))
    return re.sub(r"[^0-9a-z\u4e00-\u9fff]", "", s.lower())


# Names that contain 和 and must not be split there; filled from the table.
KEEP_WHOLE = set()


def split_items(text):
    """'英语、毛利语（…）和新西兰手语' -> ['英语', '毛利语', '新西兰手语']."""
    text = re.sub(r"（[^）]*）|\([^)]*\)", "", text)
    for name in KEEP_WHOLE:
        text = text.replace(name, name.replace("和", "\0"))
    items = re.split(r"[、，,；;]|以及|和", text)
    return [t.replace("\0", "和").strip() for t in items if t.strip()]


def read_table(path):
    lines = path.read_text(encoding="utf-8").splitlines()
    header = lines[0].split("\t")
    return [dict(zip(header, line.split("\t"))) for line in lines[1:]]


def read_note(path):
    fields = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        key, sep, value = line.partition("：")
        if sep:
            fields[key] = value
    return fields


class Report:
    def __init__(self):
        self.count = 0

    def __call__(self, code, field, message):
        self.count += 1
        print(f"{code}\t{field}\t{message}")


def check_capital(report, code, ours, wc, cl):
    theirs = set(wc.get("capital", []))
    if cl.get("capital"):
        theirs.update(c.strip() for c in cl["capital"].split(","))
    theirs_folded = {fold(t) for t in theirs}
    found = []
    rest = ours
    for zh in sorted(CAPITALS, key=len, reverse=True):
        if zh in rest:
            found.append(zh)
            rest = rest.replace(zh, "")
    if not found:
        report(code, "首都", f"no known city in '{ours}'; data says {sorted(theirs)}")
        return
    matched = False
    for zh in found:
        names = CAPITALS[zh].split("|")
        if any(fold(n) in theirs_folded or any(fold(n) in t or t in fold(n)
                                               for t in theirs_folded) for n in names):
            matched = True
    if not matched:
        report(code, "首都", f"ours {found} ({[CAPITALS[z] for z in found]}), "
                            f"data says {sorted(theirs)}")


def check_area(report, code, ours, wc):
    # Forms: 约 8 万 4000 平方公里, 约 65 万平方公里, 约 735 平方公里, 约 44 万平方米.
    m = re.fullmatch(r"约 (\d+)(?: (万)(?: (\d+))?)? ?(平方公里|平方米)", ours)
    if not m:
        report(code, "面积", f"cannot read '{ours}'")
        return
    lead, wan, rest, unit = m.groups()
    scale = 10000 if wan else 1
    value = int(lead) * scale + int(rest or 0)
    # The last written digit sets the rounding: 8 万 4000 is to the thousand.
    last = rest or lead
    step = (1 if rest else scale) * 10 ** (len(last) - len(last.rstrip("0")))
    if unit == "平方米":
        value, step = value / 1e6, step / 1e6
    area = float(wc.get("area", 0))
    if area <= 0:
        return
    # Allow that rounding, or 5 %.
    if abs(value - area) > max(0.05 * area, step / 2):
        report(code, "面积", f"ours {value:,.2f} km², data {area:,.2f} km²")
    if wan and unit == "平方公里" and value < 10000:
        report(code, "面积", "under 10,000 km² should be written in 平方公里")


def check_languages(report, code, ours, wc, cl, zh, en, verbose):
    en_to_code = {fold(v): k for k, v in en.languages.items()}
    theirs = {}  # Chinese name -> source label
    for c in cl.get("languages", []):
        theirs[zh.languages.get(c, c)] = c
    for c3, name in wc.get("languages", {}).items():
        c = c3 if c3 in zh.languages else en_to_code.get(fold(name))
        theirs.setdefault(zh.languages.get(c, name) if c else name, name)
    theirs_folded = {fold(t).removesuffix("语"): t for t in theirs}
    used = set()
    for item in split_items(ours):
        keys = {fold(i).removesuffix("语") for i in (item, LANGUAGE_ALIASES.get(item, item))}
        hits = [t for k, t in theirs_folded.items()
                if k and any(k == key or k in key or key in k for key in keys)]
        if hits:
            used.update(hits)
        else:
            report(code, "官方语言", f"'{item}' not in data {sorted(theirs)}")
    if verbose:
        for t in sorted(set(theirs) - used):
            report(code, "官方语言", f"data also lists {t} ({theirs[t]})")


def check_currency(report, code, ours, wc, cl, zh, verbose):
    codes = set(wc.get("currencies", {})) | set(cl.get("currency", []))
    names = {c: zh.currencies.get(c, c) for c in codes}
    used = set()
    for item in split_items(ours):
        if item in CURRENCY_ALIASES and CURRENCY_ALIASES[item] in codes:
            used.add(CURRENCY_ALIASES[item])
            continue
        hits = [c for c, n in names.items()
                if len(item) >= 2 and (n == item or n.endswith(item) or item.endswith(n))]
        if hits:
            used.update(hits)
        else:
            report(code, "货币", f"'{item}' not in data "
                                f"{sorted(f'{c} {n}' for c, n in names.items())}")
    if verbose:
        for c in sorted(codes - used):
            report(code, "货币", f"data also lists {c} {names[c]}")


def main():
    here = Path(__file__).resolve().parent.parent
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("node_modules", nargs="?", default="/tmp/xcheck/node_modules",
                    help="directory holding world-countries/ and countries-list/ "
                         "(default: %(default)s)")
    ap.add_argument("--countries", default=str(here),
                    help="directory with countries.tsv and notes/ (default: %(default)s)")
    ap.add_argument("--names", action="store_true",
                    help="also print where our names differ from the data's")
    ap.add_argument("-v", "--verbose", action="store_true",
                    help="also print languages and currencies the data lists but the notes do not")
    args = ap.parse_args()

    nm = Path(args.node_modules)
    try:
        wc_all = json.loads((nm / "world-countries/countries.json").read_text(encoding="utf-8"))
        cl_all = json.loads((nm / "countries-list/countries.min.json").read_text(encoding="utf-8"))
    except OSError as e:
        sys.exit(f"cannot read the data sets under {nm}: {e}\n"
                 "install them: npm install world-countries countries-list")
    wc_by = {c["cca2"].lower(): c for c in wc_all}
    cl_by = {k.lower(): v for k, v in cl_all.items()}

    zh, en = Locale.parse("zh_Hans"), Locale.parse("en")
    root = Path(args.countries)
    rows = read_table(root / "countries.tsv")
    KEEP_WHOLE.update(r["zh"] for r in rows if "和" in r["zh"])
    report = Report()

    ours = {r["code"] for r in rows}
    for code in sorted({c for c, w in wc_by.items() if w.get("unMember")} - ours):
        report(code, "code", f"UN member {wc_by[code]['name']['common']} missing from the table")

    for r in rows:
        code = r["code"]
        wc, cl = wc_by.get(code), cl_by.get(code)
        if wc is None or cl is None:
            report(code, "code", "unknown to "
                   + " and ".join(n for n, d in (("world-countries", wc), ("countries-list", cl)) if d is None))
            continue
        if not wc.get("unMember") and code not in ("va", "ps"):
            report(code, "code", "not a UN member in world-countries")

        theirs = {SUBREGION_CONTINENT.get(wc.get("subregion"), REGION_CONTINENT.get(wc.get("region")))}
        cont_codes = {v: k for k, v in CONTINENT_CODES.items()}
        theirs.add(cont_codes.get(cl.get("continent")))
        if r["continent"] not in theirs:
            report(code, "continent", f"ours {r['continent']}, data {sorted(t for t in theirs if t)}")

        if args.names:
            wc_en = {fold(wc["name"]["common"]), fold(wc["name"]["official"])}
            wc_en |= {fold(a) for a in wc.get("altSpellings", [])}
            if fold(r["en"]) not in wc_en | {fold(cl["name"])}:
                report(code, "en", f"ours '{r['en']}', data '{wc['name']['common']}'")
            wc_zh = wc.get("translations", {}).get("zho", {}).get("common")
            if wc_zh and wc_zh != r["zh"]:
                report(code, "zh", f"ours '{r['zh']}', data '{wc_zh}'")

        note_path = root / "notes" / f"{code}.txt"
        if not note_path.exists():
            continue
        note = read_note(note_path)
        keys = [line.partition("：")[0]
                for line in note_path.read_text(encoding="utf-8").splitlines()]
        if keys != NOTE_KEYS:
            report(code, "notes", f"lines are {keys}, expected {NOTE_KEYS}")
        if note.get("所在大洲") and note["所在大洲"] != r["continent"]:
            report(code, "所在大洲", f"note says {note['所在大洲']}, table says {r['continent']}")
        if "首都" in note:
            check_capital(report, code, note["首都"], wc, cl)
        if "面积" in note:
            check_area(report, code, note["面积"], wc)
        if "官方语言" in note:
            check_languages(report, code, note["官方语言"], wc, cl, zh, en, args.verbose)
        if "货币" in note:
            check_currency(report, code, note["货币"], wc, cl, zh, args.verbose)

    print(f"{report.count} disagreement(s)", file=sys.stderr)
    return 1 if report.count else 0


if __name__ == "__main__":
    sys.exit(main())
