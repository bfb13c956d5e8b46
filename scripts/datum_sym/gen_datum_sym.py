#!/usr/bin/env python3
"""Writes the four datum symbol files of Dravik's folder "sym" (resources/dravik/sym):
dtm_box_fill.sym, dtm_box_empty.sym, dtm_circle_fill.sym, dtm_circle_empty.sym.

Each is one symbol definition of the host's model format: a datum triangle standing on the
attachment point (the origin, y up), its stem, and a square or a circle holding the datum letter,
the variable text whose prompt is "A". The symbol is 12.89 high, its reference height, so an
instance of scaled height 12.89 is drawn at its own size. A filled triangle is hatched with
horizontal lines 0.15 apart (the definitions hold lines, arcs and circles only).
"""
import json
import os
import sys

HEIGHT = 12.89
HALF_BASE = 1.8
APEX = 3.1
FRAME_BOTTOM = 6.0
FRAME = HEIGHT - FRAME_BOTTOM  # side of the square, diameter of the circle
TEXT_HEIGHT = 3.5
TEXT_ADVANCE = 0.9 * TEXT_HEIGHT  # one single-byte character at width factor 1
HATCH = 0.15


def r(x):
    return round(x, 6)


def line(ident, a, b):
    return {"id": ident, "curve": {"type": 2, "end1": [r(a[0]), r(a[1]), 0], "end2": [r(b[0]), r(b[1]), 0]}}


def definition(frame, fill):
    entities = []
    ids = iter(range(1, 1000))
    tri = [(-HALF_BASE, 0), (HALF_BASE, 0), (0, APEX)]
    for a, b in zip(tri, tri[1:] + tri[:1]):
        entities.append(line(next(ids), a, b))
    if fill:
        y = HATCH
        while y < APEX - 1e-9:
            half = HALF_BASE * (1 - y / APEX)
            entities.append(line(next(ids), (-half, y), (half, y)))
            y += HATCH
    entities.append(line(next(ids), (0, APEX), (0, FRAME_BOTTOM)))
    half = FRAME / 2
    centre_y = FRAME_BOTTOM + half
    if frame == "box":
        box = [(-half, FRAME_BOTTOM), (half, FRAME_BOTTOM), (half, HEIGHT), (-half, HEIGHT)]
        for a, b in zip(box, box[1:] + box[:1]):
            entities.append(line(next(ids), a, b))
    else:
        entities.append({"id": next(ids), "curve": {"type": 10, "centre": [0, r(centre_y), 0], "radius": r(half),
                                                    "normal": [0, 0, 1]}})
    note = {"id": next(ids),
            "attach": {"type": 1, "at": [r(-TEXT_ADVANCE / 2), r(centre_y - TEXT_HEIGHT / 2)]},
            "lines": [[{"text": "\\A\\", "height": TEXT_HEIGHT, "width": 1}]]}
    return {"height_type": 1, "ref_height": HEIGHT,
            "options": [{"type": t, "at": [0, 0]} for t in (1, 4, 5)],
            "entities": entities, "notes": [note]}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources",
                                                             "dravik", "sym")
    os.makedirs(out, exist_ok=True)
    for frame in ("box", "circle"):
        for fill in (True, False):
            name = "dtm_%s_%s.sym" % (frame, "fill" if fill else "empty")
            with open(os.path.join(out, name), "w", encoding="utf-8") as f:
                json.dump(definition(frame, fill), f, indent=1)
                f.write("\n")


if __name__ == "__main__":
    main()
