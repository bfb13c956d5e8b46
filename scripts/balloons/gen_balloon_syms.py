#!/usr/bin/env python3
"""Writes the 45 stacked-balloon symbol files of Dravik's folder sym into OUTDIR.

ball_note_h_<n>.sym: n balloons side by side, left to right.
ball_note_v_<n>_<down|up>_<right|left>.sym: n balloons one below (down) or above (up) the other;
the leader leaves the stack on its left side (left) or its right side (right).

Each balloon is a circle with a note "\\index\\", "\\index1\\" ... "\\index<n-1>\\" in it, first
to last; the definition's origin, where the leader starts, is the first balloon's leader side.
Usage: gen_balloon_syms.py OUTDIR
"""
import json
import os
import sys

RADIUS = 4.5
TEXT_HEIGHT = 3.5
TEXT_WIDTH = 0.8
# The note's lower-left corner relative to the balloon's centre: two digits centred.
TEXT_OFFSET = (-2 * 0.9 * TEXT_HEIGHT * TEXT_WIDTH / 2, -TEXT_HEIGHT / 2)


def prompt(k):
    return "index" if k == 0 else "index%d" % k


def definition(name, centres):
    entities, notes = [], []
    next_id = 1
    for k, (x, y) in enumerate(centres):
        entities.append({"id": next_id, "curve": {"type": 10, "centre": [x, y], "radius": RADIUS}})
        next_id += 1
    for k, (x, y) in enumerate(centres):
        at = [round(x + TEXT_OFFSET[0], 4), round(y + TEXT_OFFSET[1], 4)]
        notes.append({"id": next_id, "attach": {"type": 1, "at": at},
                      "lines": [[{"text": "\\%s\\" % prompt(k), "height": TEXT_HEIGHT, "width": TEXT_WIDTH}]]})
        next_id += 1
    return {"name": name, "height_type": 1,
            "options": [{"type": 1, "at": [0, 0]}, {"type": 2, "at": [0, 0]}],
            "entities": entities, "notes": notes}


def files():
    for n in range(2, 11):
        yield "ball_note_h_%d" % n, [(RADIUS + 2 * RADIUS * k, 0.0) for k in range(n)]
        for down in ("down", "up"):
            for side in ("right", "left"):
                x = RADIUS if side == "left" else -RADIUS
                step = -2 * RADIUS if down == "down" else 2 * RADIUS
                yield "ball_note_v_%d_%s_%s" % (n, down, side), [(x, step * k + 0.0) for k in range(n)]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, centres in files():
        with open(os.path.join(out, name + ".sym"), "w", encoding="utf-8", newline="\n") as f:
            json.dump(definition(name, centres), f)
            f.write("\n")


if __name__ == "__main__":
    main()
