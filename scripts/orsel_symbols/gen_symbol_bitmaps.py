#!/usr/bin/python3
"""Writes the pictures of the text editor's 35 symbol buttons (resources/orsel/symbol_bitmaps.cpp)
from the symbol-code table resources/orsel/symbol_asscii.txt.

Button k inserts the code stored under the number k; its picture shows the drafting symbol that
code stands for, chosen by the code's translation: every translation the table gives to the
numbers 1 to 35 needs a drawing below, and a translation without one stops the script, so the
table and the pictures cannot drift apart. A picture is 30 x 26 pixels, the button's 20 x 17
dialog units in the dialog's font (base units 6 x 12); the symbol is drawn in one-pixel strokes
inside the button's raised edge, which the program draws around it.

Usage: gen_symbol_bitmaps.py [--check | --show] [--table FILE]
  (none)        writes the file
  --check       exits 1 when the file differs from what the table gives
  --show        prints the pictures
  --table FILE  reads another table (UTF-8) in place of the shipped one
"""
import argparse
import math
import os
import sys

W, H = 30, 26
BUTTONS = 35
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TABLE = os.path.join(ROOT, "resources", "orsel", "symbol_asscii.txt")
OUTPUT = os.path.join(ROOT, "resources", "orsel", "symbol_bitmaps.cpp")


class Canvas:
    def __init__(self):
        self.px = [[False] * W for _ in range(H)]

    def dot(self, x, y):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = True

    def line(self, x0, y0, x1, y1):
        """Bresenham, both ends drawn."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def ring(self, cx, cy, r, start=0.0, end=360.0):
        """A one-pixel circle around the pixel centre (cx, cy), which may lie between pixels; or its
        arc from start to end degrees (counter-clockwise from the right, y up). Each octant is
        stepped along its long axis, so the stroke has no doubled pixels."""
        reach = r / math.sqrt(2) + 0.5
        points = set()
        for i in range(int(math.floor(cx - reach)), int(math.ceil(cx + reach)) + 1):
            d = i - cx
            if abs(d) <= reach and abs(d) <= r:
                h = math.sqrt(r * r - d * d)
                points.add((i, int(math.floor(cy - h + 0.5))))
                points.add((i, int(math.floor(cy + h + 0.5))))
        for j in range(int(math.floor(cy - reach)), int(math.ceil(cy + reach)) + 1):
            d = j - cy
            if abs(d) <= reach and abs(d) <= r:
                h = math.sqrt(r * r - d * d)
                points.add((int(math.floor(cx - h + 0.5)), j))
                points.add((int(math.floor(cx + h + 0.5)), j))
        for x, y in points:
            a = math.degrees(math.atan2(cy - y, x - cx)) % 360
            if end - start >= 360 or start <= a <= end:
                self.dot(x, y)

    def glyph(self, x, y, rows):
        for j, row in enumerate(rows):
            for i, c in enumerate(row):
                if c == "#":
                    self.dot(x + i, y + j)

    def fill_polygon(self, points):
        """Even-odd fill of the pixel centres inside the polygon, its outline drawn."""
        n = len(points)
        for y in range(H):
            xs = []
            for i in range(n):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(math.ceil(a)), int(math.floor(b)) + 1):
                    self.dot(x, y)
        self.polygon(points)

    def polygon(self, points):
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            self.line(x0, y0, x1, y1)


# Letters, 1-pixel strokes.
S = ["..####.", ".#....#", "#......", "#......", ".#.....", "..###..", ".....#.", "......#", "......#",
     "#....#.", ".####.."]
R = ["#####..", "#....#.", "#.....#", "#.....#", "#....#.", "#####..", "#..#...", "#...#..", "#....#.",
     "#.....#", "#.....#"]
C = ["..####.", ".#....#", "#......", "#......", "#......", "#......", "#......", "#......", "#......",
     ".#....#", "..####."]
ALPHA = ["..###...#.", ".#...#.#..", "#.....#...", "#.....#...", "#.....#...", ".#...#.#..", "..###...##"]
BETA = ["..###...", ".#...#..", ".#...#..", ".#..#...", ".####...", ".#...#..", ".#....#.", ".#....#.",
        ".#....#.", ".#...#..", ".####...", ".#......", ".#......", "#......."]
MU = ["#.....#.", "#.....#.", "#.....#.", "#.....#.", "#.....#.", "#....##.", "##..#.#.", "#.##...#",
      "#.......", "#.......", "#......."]
DEGREE = [".##.", "#..#", "#..#", ".##."]
JUN = ["..#....#....", "..#...#.....", "..#..#######", "..#.#......#", "#####.##...#", "..#.....#..#",
       "..#........#", "..#...##...#", "..#.##.....#", "..##.......#", "##.........#", "..........##"]
BU = ["......#.....", "############", ".....#......", "....#.......", "...#...#....", "..#.#######.",
      ".#..#..#..#.", "#...#..#..#.", "....#..#..#.", "....#..#.##.", ".......#....", ".......#...."]


def diameter(c, cx=15, cy=13, r=6):
    c.ring(cx, cy, r)
    c.line(cx - r - 1, cy + r + 1, cx + r + 1, cy - r - 1)


def tilde(c, x, y, w):
    """One wave of a tilde, w pixels wide, its middle on row y."""
    points = [(x + i, int(round(y - 1.6 * math.sin(2 * math.pi * i / (w - 1))))) for i in range(w)]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.line(x0, y0, x1, y1)


def draw_diameter(c):
    diameter(c)


def draw_degree(c):
    c.ring(15, 9, 3)


def draw_plus_minus(c):
    c.line(8, 10, 20, 10)
    c.line(14, 4, 14, 16)
    c.line(8, 20, 20, 20)


def draw_square(c):
    c.polygon([(8, 6), (21, 6), (21, 19), (8, 19)])


def draw_counterbore(c):
    c.line(8, 6, 8, 19)
    c.line(8, 19, 21, 19)
    c.line(21, 19, 21, 6)


def draw_countersink(c):
    c.line(7, 9, 14, 16)
    c.line(14, 16, 21, 9)


def draw_depth(c):
    c.line(14, 4, 14, 19)
    c.line(8, 20, 20, 20)
    c.line(10, 15, 14, 19)
    c.line(18, 15, 14, 19)


def draw_sr(c):
    c.glyph(6, 7, S)
    c.glyph(16, 7, R)


def draw_sphere_diameter(c):
    c.glyph(4, 7, S)
    diameter(c, 19, 12, 5)


def draw_arc(c):
    c.ring(14.5, 17, 8, 20, 160)


def draw_times(c):
    c.line(9, 7, 19, 17)
    c.line(19, 7, 9, 17)


def draw_approx(c):
    tilde(c, 8, 10, 13)
    tilde(c, 8, 15, 13)


def draw_not_equal(c):
    c.line(8, 10, 20, 10)
    c.line(8, 15, 20, 15)
    c.line(17, 5, 11, 20)


def draw_less_equal(c):
    c.line(20, 5, 9, 10)
    c.line(9, 10, 20, 15)
    c.line(9, 19, 20, 19)


def draw_greater_equal(c):
    c.line(9, 5, 20, 10)
    c.line(20, 10, 9, 15)
    c.line(9, 19, 20, 19)


def draw_parallel(c):
    c.line(8, 20, 14, 5)
    c.line(15, 20, 21, 5)


def draw_perpendicular(c):
    c.line(14, 5, 14, 19)
    c.line(7, 19, 21, 19)


def draw_angle(c):
    c.line(7, 19, 21, 19)
    c.line(7, 19, 20, 8)


def draw_roundness(c):
    c.ring(14, 12, 7)


def draw_position(c):
    c.ring(14, 12, 6)
    c.line(5, 12, 23, 12)
    c.line(14, 3, 14, 21)


def draw_concentricity(c):
    c.ring(14, 12, 8)
    c.ring(14, 12, 4)


def draw_slope(c):
    c.polygon([(7, 19), (21, 19), (21, 7)])


def draw_triangle(c):
    c.polygon([(14, 5), (21, 19), (7, 19)])


def draw_down_triangle(c):
    c.polygon([(7, 6), (21, 6), (14, 20)])


def draw_root(c):
    c.line(6, 13, 9, 11)
    c.line(9, 11, 13, 20)
    c.line(13, 20, 19, 5)
    c.line(19, 5, 24, 5)


def draw_infinity(c):
    """A lemniscate, its two loops crossing in the middle."""
    steps = 48
    points = []
    for i in range(steps + 1):
        t = 2 * math.pi * i / steps
        d = 1 + math.sin(t) ** 2
        points.append((int(round(14.5 + 9 * math.cos(t) / d)), int(round(12.5 + 9 * math.sin(t) * math.cos(t) / d))))
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.line(x0, y0, x1, y1)


def draw_minute(c):
    c.line(15, 5, 13, 11)


def draw_second(c):
    c.line(13, 5, 11, 11)
    c.line(18, 5, 16, 11)


def draw_alpha(c):
    c.glyph(10, 9, ALPHA)


def draw_beta(c):
    c.glyph(11, 5, BETA)


def draw_mu(c):
    c.glyph(11, 8, MU)


def draw_wave(c):
    tilde(c, 7, 13, 16)


def draw_equally_spaced(c):
    c.glyph(3, 7, JUN)
    c.glyph(16, 7, BU)


def draw_filled_triangle(c):
    c.fill_polygon([(14, 5), (21, 19), (7, 19)])


def draw_celsius(c):
    c.glyph(7, 6, DEGREE)
    c.glyph(13, 8, C)


# The drawing of each translation the table may give.
DRAWINGS = {
    "Φ": draw_diameter, "°": draw_degree, "±": draw_plus_minus, "□": draw_square,
    "∪": draw_counterbore, "∨": draw_countersink, "↓": draw_depth, "SR": draw_sr,
    "SΦ": draw_sphere_diameter, "⌒": draw_arc, "×": draw_times, "≈": draw_approx,
    "≠": draw_not_equal, "≤": draw_less_equal, "≥": draw_greater_equal, "∥": draw_parallel,
    "⊥": draw_perpendicular, "∠": draw_angle, "○": draw_roundness, "⊕": draw_position,
    "◎": draw_concentricity, "⊿": draw_slope, "△": draw_triangle, "▽": draw_down_triangle,
    "√": draw_root, "∞": draw_infinity, "′": draw_minute, "″": draw_second, "α": draw_alpha,
    "β": draw_beta, "μ": draw_mu, "～": draw_wave, "均布": draw_equally_spaced,
    "▲": draw_filled_triangle, "℃": draw_celsius,
}


def number_of(line):
    """The number line read like C atoi: blanks skipped, an optional sign, digits."""
    s = line.lstrip(" \t")
    sign = 1
    if s[:1] in ("+", "-"):
        sign = -1 if s[0] == "-" else 1
        s = s[1:]
    digits = ""
    for ch in s:
        if not ch.isdigit():
            break
        digits += ch
    return sign * int(digits) if digits else 0


def read_table(path):
    """Number -> (code, translation), later groups replacing earlier ones, as the library reads it."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    lines = [l[:-1] if l.endswith("\r") else l for l in lines]
    table = {}
    for i in range(0, len(lines) - 2, 3):
        table[number_of(lines[i])] = (lines[i + 1], lines[i + 2])
    return table


def pictures(table):
    out = []
    for k in range(1, BUTTONS + 1):
        if k not in table:
            sys.exit("gen_symbol_bitmaps: the table has no number %d" % k)
        code, text = table[k]
        if text not in DRAWINGS:
            sys.exit("gen_symbol_bitmaps: no drawing for %r (number %d, code %s)" % (text, k, code))
        c = Canvas()
        DRAWINGS[text](c)
        out.append((k, code, text, ["".join("#" if p else "." for p in row) for row in c.px]))
    return out


def render(table):
    lines = [
        "// Generated by scripts/orsel_symbols/gen_symbol_bitmaps.py from symbol_asscii.txt; do not edit.",
        "// The pictures of the text editor's symbol buttons (bitmaps 1003 to 1037): button k shows the",
        "// symbol of the code stored under k, '#' the ink on the button face.",
        "#include \"symbol_bitmaps.h\"",
        "",
        "// clang-format off",
        "namespace orsel_res {",
        "",
        "const SymbolPicture kSymbolPictures[%d] = {" % BUTTONS,
    ]
    for k, code, text, rows in pictures(table):
        lines.append("    // %d %s %s" % (k, code, text))
        lines.append("    {{")
        lines.extend("        \"%s\"," % row for row in rows)
        lines.append("    }},")
    lines += ["};", "", "}  // namespace orsel_res", "// clang-format on", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--show", action="store_true")
    parser.add_argument("--table", default=TABLE)
    args = parser.parse_args()
    table = read_table(args.table)
    if args.show:
        for k, code, t, rows in pictures(table):
            print(k, code, t)
            print("\n".join(rows))
        return
    text = render(table)
    if args.check:
        with open(OUTPUT, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit("gen_symbol_bitmaps: %s differs from the table; run the script" % OUTPUT)
        return
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
