#!/usr/bin/python3
"""Writes .usf records with the struct module, independently of the code under test."""
import os
import struct
import sys


def field(text, size):
    data = text.encode("gbk")
    assert len(data) < size
    return data + b"\0" * (size - len(data))


def usf(scale, reserved, ax, ay, border, placement, path, name, desc, script, lines, arcs, texts):
    out = b"64\0" + struct.pack("<i", 1)
    out += struct.pack("<ddddii", scale, reserved, ax, ay, border, placement)
    out += field(path, 500) + field(name, 500) + field(desc, 500) + field(script, 10000)
    assert len(out) == 11547
    out += struct.pack("<i", len(lines)) + b"".join(struct.pack("<dddd", *l) for l in lines)
    out += struct.pack("<i", len(arcs)) + b"".join(struct.pack("<ddddd", *a) for a in arcs)
    out += struct.pack("<i", len(texts))
    for x, y, text, height, replace, value, use_param in texts:
        rec = struct.pack("<dd", x, y) + field(text, 500) + b"\0" * 4 + struct.pack("<d", height)
        rec += struct.pack("<B", replace) + field(value, 500) + struct.pack("<B", use_param) + b"\0" * 2
        assert len(rec) == 1032
        out += rec
    return out


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    new = usf(1.0, 0.0, 0.0, 0.0, 0, 1, "user_sym", "user_sym", "自定义符号", "", [], [], [])
    assert len(new) == 11559
    with open(os.path.join(out_dir, "new_record.usf"), "wb") as f:
        f.write(new)
    sample = usf(12.5, 7.25, 0.5, 0.25, 1, 2, "\\user_symbol\\old.usf", "weld_mark", "焊接标记",
                 "line(0.000,0.000,1.000,0.500)\r\n",
                 [(0.0, 0.0, 1.0, 0.5), (0.25, 0.125, 0.75, 0.375)],
                 [(0.5, 0.25, 0.0, 180.0, 0.25)],
                 [(0.1, 0.2, "材料", 0.05, 1, "Q235", 0), (0.3, 0.4, "PART_NO", 0.06, 0, "", 1)])
    with open(os.path.join(out_dir, "sample.usf"), "wb") as f:
        f.write(sample)


if __name__ == "__main__":
    main(sys.argv[1])
