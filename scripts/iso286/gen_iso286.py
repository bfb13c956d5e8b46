#!/usr/bin/python3
"""Writes the ISO 286 limit-deviation tables (.ttl) of every tolerance zone the zone and fit dialogs
offer (the buttons listed in resources/orsel/zone_fit_buttons.h).

The values follow ISO 286-1: the standard tolerance grades IT1..IT13, the fundamental deviations of
shafts a..z and holes A..Z (general rule EI = -es / ES = -ei, the delta rule for K, M, N up to IT8
and P..Z up to IT7, the M6 exception at 250..315 mm, N above IT8 at sizes up to 3 mm), the js/JS
half tolerances (odd IT7..IT11 rounded down to the even value below) and the tabulated j and J
values of ISO 286-2, which are not derived. Deviations are in micrometres.

Usage: gen_iso286.py [output folder]   (default: resources/iso of the repository)
"""
import os
import re
import sys
from fractions import Fraction as F

# Main nominal size ranges up to 500 mm (above the first bound, up to and including the second).
MAIN = [(0, 3), (3, 6), (6, 10), (10, 18), (18, 30), (30, 50), (50, 80), (80, 120), (120, 180),
        (180, 250), (250, 315), (315, 400), (400, 500)]

# Intermediate ranges; rows are merged back into their main range where all cells agree.
FINE = [(0, 3), (3, 6), (6, 10), (10, 14), (14, 18), (18, 24), (24, 30), (30, 40), (40, 50),
        (50, 65), (65, 80), (80, 100), (100, 120), (120, 140), (140, 160), (160, 180),
        (180, 200), (200, 225), (225, 250), (250, 280), (280, 315), (315, 355), (355, 400),
        (400, 450), (450, 500)]


def main_of(fine):
    for m in MAIN:
        if m[0] <= fine[0] and fine[1] <= m[1]:
            return m
    raise ValueError(fine)


# ISO 286-1 table 1: standard tolerance values IT1..IT13 in micrometres, per main range.
IT_ROWS = [
    ("0.8", "1.2", "2", "3", "4", "6", "10", "14", "25", "40", "60", "100", "140"),
    ("1", "1.5", "2.5", "4", "5", "8", "12", "18", "30", "48", "75", "120", "180"),
    ("1", "1.5", "2.5", "4", "6", "9", "15", "22", "36", "58", "90", "150", "220"),
    ("1.2", "2", "3", "5", "8", "11", "18", "27", "43", "70", "110", "180", "270"),
    ("1.5", "2.5", "4", "6", "9", "13", "21", "33", "52", "84", "130", "210", "330"),
    ("1.5", "2.5", "4", "7", "11", "16", "25", "39", "62", "100", "160", "250", "390"),
    ("2", "3", "5", "8", "13", "19", "30", "46", "74", "120", "190", "300", "460"),
    ("2.5", "4", "6", "10", "15", "22", "35", "54", "87", "140", "220", "350", "540"),
    ("3.5", "5", "8", "12", "18", "25", "40", "63", "100", "160", "250", "400", "630"),
    ("4.5", "7", "10", "14", "20", "29", "46", "72", "115", "185", "290", "460", "720"),
    ("6", "8", "12", "16", "23", "32", "52", "81", "130", "210", "320", "520", "810"),
    ("7", "9", "13", "18", "25", "36", "57", "89", "140", "230", "360", "570", "890"),
    ("8", "10", "15", "20", "27", "40", "63", "97", "155", "250", "400", "630", "970"),
]
IT = {m: {g + 1: F(v) for g, v in enumerate(row)} for m, row in zip(MAIN, IT_ROWS)}


def it(fine, grade):
    return IT[main_of(fine)][grade]


def per_main(values):
    """Expands one value per main range to the fine ranges."""
    by_main = dict(zip(MAIN, values))
    return {f: by_main[main_of(f)] for f in FINE}


def per_fine(values):
    """One value per fine range; None where the standard gives none."""
    assert len(values) == len(FINE)
    return dict(zip(FINE, values))


# ISO 286-1 table 2: fundamental deviations of shafts. Upper deviation es for a..h.
SHAFT_ES = {
    "a": per_fine([-270, -270, -280, -290, -290, -300, -300, -310, -320, -340, -360, -380, -410,
                   -460, -520, -580, -660, -740, -820, -920, -1050, -1200, -1350, -1500, -1650]),
    "b": per_fine([-140, -140, -150, -150, -150, -160, -160, -170, -180, -190, -200, -220, -240,
                   -260, -280, -310, -340, -380, -420, -480, -540, -600, -680, -760, -840]),
    "c": per_fine([-60, -70, -80, -95, -95, -110, -110, -120, -130, -140, -150, -170, -180,
                   -200, -210, -230, -240, -260, -280, -300, -330, -360, -400, -440, -480]),
    "d": per_main([-20, -30, -40, -50, -65, -80, -100, -120, -145, -170, -190, -210, -230]),
    "e": per_main([-14, -20, -25, -32, -40, -50, -60, -72, -85, -100, -110, -125, -135]),
    "f": per_main([-6, -10, -13, -16, -20, -25, -30, -36, -43, -50, -56, -62, -68]),
    "g": per_main([-2, -4, -5, -6, -7, -9, -10, -12, -14, -15, -17, -18, -20]),
    "h": per_main([0] * 13),
}

# Lower deviation ei for k..z (k: IT4..IT7; 0 for the other grades).
SHAFT_EI = {
    "k": per_main([0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5]),
    "m": per_main([2, 4, 6, 7, 8, 9, 11, 13, 15, 17, 20, 21, 23]),
    "n": per_main([4, 8, 10, 12, 15, 17, 20, 23, 27, 31, 34, 37, 40]),
    "p": per_main([6, 12, 15, 18, 22, 26, 32, 37, 43, 50, 56, 62, 68]),
    "r": per_fine([10, 15, 19, 23, 23, 28, 28, 34, 34, 41, 43, 51, 54, 63, 65, 68, 77, 80, 84,
                   94, 98, 108, 114, 126, 132]),
    "s": per_fine([14, 19, 23, 28, 28, 35, 35, 43, 43, 53, 59, 71, 79, 92, 100, 108, 122, 130,
                   140, 158, 170, 190, 208, 232, 252]),
    "t": per_fine([None, None, None, None, None, None, 41, 48, 54, 66, 75, 91, 104, 122, 134,
                   146, 166, 180, 196, 218, 240, 268, 294, 330, 360]),
    "u": per_fine([18, 23, 28, 33, 33, 41, 48, 60, 70, 87, 102, 124, 144, 170, 190, 210, 236,
                   258, 284, 315, 350, 390, 435, 490, 540]),
    "v": per_fine([None, None, None, None, 39, 47, 55, 68, 81, 102, 120, 146, 172, 202, 228,
                   252, 284, 310, 340, 385, 425, 475, 530, 595, 660]),
    "x": per_fine([20, 28, 34, 40, 45, 54, 64, 80, 97, 122, 146, 178, 210, 248, 280, 310, 350,
                   385, 425, 475, 525, 590, 660, 740, 820]),
    "y": per_fine([None, None, None, None, None, 63, 75, 94, 114, 144, 174, 214, 254, 300, 340,
                   380, 425, 470, 520, 580, 650, 730, 820, 920, 1000]),
    "z": per_fine([26, 35, 42, 50, 60, 73, 88, 112, 136, 172, 210, 258, 310, 365, 415, 465, 520,
                   575, 640, 710, 790, 900, 1000, 1100, 1250]),
}

# ISO 286-2: j and J are tabulated (upper/lower per main range), not derived.
J_SHAFT = {
    6: [(4, -2), (6, -2), (7, -2), (8, -3), (9, -4), (11, -5), (12, -7), (13, -9), (14, -11),
        (16, -13), (16, -16), (18, -18), (20, -20)],
    7: [(6, -4), (8, -4), (10, -5), (12, -6), (13, -8), (15, -10), (18, -12), (20, -15),
        (22, -18), (25, -21), (26, -26), (29, -28), (31, -32)],
    8: [(8, -6)] + [None] * 12,
}
J_HOLE = {
    6: [(2, -4), (5, -3), (5, -4), (6, -5), (8, -5), (10, -6), (13, -6), (16, -6), (18, -7),
        (22, -7), (25, -7), (29, -7), (33, -7)],
    7: [(4, -6), (6, -6), (8, -7), (10, -8), (12, -9), (14, -11), (18, -12), (22, -13),
        (26, -14), (30, -16), (36, -16), (39, -18), (43, -20)],
    8: [(6, -8), (10, -8), (12, -10), (15, -12), (20, -13), (24, -15), (28, -18), (34, -20),
        (41, -22), (47, -25), (55, -26), (60, -29), (66, -31)],
}

# The zone and fit buttons of the dialogs, the one list of the zones the tables must hold.
BUTTONS = os.path.join("resources", "orsel", "zone_fit_buttons.h")


def dialog_zones(root):
    """Letters (lower case) -> sorted grades of every zone a zone or fit button names.

    A letter's hole and shaft tables get the same grades, so f5 makes F5 as well."""
    with open(os.path.join(root, BUTTONS), encoding="utf-8") as header:
        text = header.read()
    zones = {}
    for name in ("kZoneButtons", "kHoleBasisFitButtons", "kShaftBasisFitButtons"):
        body = re.search(r"\b%s\[\] = \{(.*?)\n\};" % name, text, re.S)
        if body is None:
            raise ValueError("no %s in %s" % (name, BUTTONS))
        for caption in re.findall(r'\{\d+, "([^"]*)"\}', body.group(1)):
            for code in caption.split("/"):
                m = re.fullmatch(r"([A-Za-z]+)(\d+)", code)
                if m is None:
                    raise ValueError("not a zone: %r" % code)
                zones.setdefault(m.group(1).lower(), set()).add(int(m.group(2)))
    return {letters: sorted(grades) for letters, grades in zones.items()}


def delta(fine, grade):
    """The delta of ISO 286-1 for the hole special rule: IT(n) - IT(n-1); none up to 3 mm."""
    if fine[1] <= 3:
        return F(0)
    return it(fine, grade) - it(fine, grade - 1)


def js_half(fine, grade):
    t = it(fine, grade)
    if 7 <= grade <= 11 and t.denominator == 1 and t.numerator % 2 == 1:
        t -= 1
    return t / 2


def shaft_limits(letter, fine, grade):
    """(upper, lower) of a shaft zone, or None where the standard gives none."""
    if letter in ("a", "b") and fine[1] <= 1:
        return None
    if letter == "j":
        row = J_SHAFT[grade][MAIN.index(main_of(fine))]
        return None if row is None else (F(row[0]), F(row[1]))
    t = it(fine, grade)
    if letter in SHAFT_ES:
        es = F(SHAFT_ES[letter][fine])
        return es, es - t
    if letter == "k":
        ei = F(SHAFT_EI["k"][fine]) if 4 <= grade <= 7 else F(0)
    else:
        v = SHAFT_EI[letter][fine]
        if v is None:
            return None
        ei = F(v)
    return ei + t, ei


def hole_limits(letter, fine, grade):
    """(upper, lower) of a hole zone (lower-case letter), or None."""
    if letter in ("a", "b") and fine[1] <= 1:
        return None
    if letter == "j":
        row = J_HOLE[grade][MAIN.index(main_of(fine))]
        return None if row is None else (F(row[0]), F(row[1]))
    t = it(fine, grade)
    if letter in SHAFT_ES:
        ei = -F(SHAFT_ES[letter][fine])
        return ei + t, ei
    if letter == "m" and grade == 6 and main_of(fine) == (250, 315):
        es = F(-9)
    elif letter in ("k", "m", "n"):
        base = -F(SHAFT_EI[letter][fine])
        if grade <= 8:
            es = base + delta(fine, grade)
        elif letter == "m":
            es = base
        elif letter == "n":
            es = base if fine[1] <= 3 else F(0)
        else:
            es = F(0)
    else:
        v = SHAFT_EI[letter][fine]
        if v is None:
            return None
        es = -F(v) + (delta(fine, grade) if grade <= 7 else 0)
    return es, es - t


def num(x):
    x = F(x)
    if x.denominator == 1:
        return str(x.numerator)
    s = "%.3f" % float(x)
    return s.rstrip("0").rstrip(".")


def cell(lim):
    """One cell: "upper/lower", or the half tolerance alone for js."""
    if lim is None:
        return '""'
    if isinstance(lim, tuple):
        return '"%s/%s"' % (num(lim[0]), num(lim[1]))
    return '"%s"' % num(lim)


def zone_rows(kind, letter, grades):
    rows = []
    for f in FINE:
        cells = []
        for g in grades:
            if letter == "js":
                cells.append(js_half(f, g))
            elif kind == "hole":
                cells.append(hole_limits(letter, f, g))
            else:
                cells.append(shaft_limits(letter, f, g))
        if all(c is None for c in cells):
            continue
        lo = 1 if letter in ("a", "b") and f[0] == 0 else f[0]
        prev = rows[-1] if rows else None
        # Merge with the previous intermediate range of the same main range when nothing differs.
        if prev and prev[2] == cells and prev[1] == f[0] and main_of(f) == main_of((prev[0], f[1])) \
                and main_of(f) == prev[3]:
            rows[-1] = (prev[0], f[1], cells, prev[3])
        else:
            rows.append((lo, f[1], cells, main_of(f)))
    return rows


def write_table(folder, kind, letter, grades):
    zone = letter.upper() if kind == "hole" else letter
    lines = ["ISO 286-2 limit deviations in micrometres, %s %s (upper/lower%s)"
             % (kind, zone, "; js: the symmetric deviation" if letter == "js" else ""),
             "Generated by scripts/iso286/gen_iso286.py",
             " ".join(['"Basic Size"'] + ['"%d"' % g for g in grades])]
    for lo, hi, cells, _ in zone_rows(kind, letter, grades):
        lines.append("%d - %d  %s" % (lo, hi, " ".join(cell(c) for c in cells)))
    path = os.path.join(folder, "%s_%s.ttl" % (kind, letter))
    with open(path, "w", newline="\n", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "iso")
    os.makedirs(folder, exist_ok=True)
    for letter, grades in sorted(dialog_zones(root).items()):
        for kind in ("hole", "shaft"):
            write_table(folder, kind, letter, grades)


if __name__ == "__main__":
    main()
