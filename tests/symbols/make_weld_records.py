#!/usr/bin/env python3
"""Writes weld-record images with the struct module, from the stored layout alone.

usage: make_weld_records.py OUT_DIR
  default.bin  the record as constructed
  values.bin   the record filled with the values of tests/symbols/test_weld_record.cpp
"""
import os
import struct
import sys

RECORD_SIZE = 12368
LAYER_SIZE = 4036
LAYER_OFFSETS = (224, 4260, 8296)

# Layer fields: name -> (offset, struct format). Texts are 200-byte NUL-padded GBK fields.
LAYER_TEXTS = [
    "up_left_text", "down_left_text",
    "up_up_text", "up_up_text1", "up_up_text2", "up_up_text3",
    "down_up_text", "down_up_text1", "down_up_text2", "down_up_text3",
    "up_right_text", "up_right_text1", "up_right_text2", "up_right_text3",
    "down_right_text", "down_right_text1", "down_right_text2", "down_right_text3",
]
LAYER_FIELDS = {name: (200 * i, "200s") for i, name in enumerate(LAYER_TEXTS)}
LAYER_FIELDS.update({
    "up_base_sym": (3600, "<i"),
    "up_addition_sym": (3604, "<i"),
    "down_base_sym": (3608, "<i"),
    "down_addition_sym": (3612, "<i"),
    "down_offset": (3616, "<f"),
    "up_offset": (3620, "<f"),
    "sanmian_up": (3624, "<i"),
    "sanmian_down": (3628, "<i"),
    "jiaocuo_up_text": (3632, "200s"),
    "jiaocuo_down_text": (3832, "200s"),
    "side": (4032, "<B"),
})

RECORD_FIELDS = {
    "xianchang": (0, "<i"),
    "zhouwei": (4, "<i"),
    "weibu": (8, "<i"),
    "weibu_text": (12, "200s"),
    "xuxian": (212, "<i"),
    "jiaocuo": (216, "<i"),
    "bsec": (220, "<B"),
    "bthird": (221, "<B"),
    "scale": (12336, "<d"),
    "angle": (12344, "<d"),
    "loc_plane": (12352, "<i"),
    "leader_side": (12356, "<i"),
    "id": (12360, "<i"),
}


def put(buf, base, fields, values):
    for name, value in values.items():
        offset, fmt = fields[name]
        if fmt.endswith("s"):
            value = value.encode("gbk")
        struct.pack_into(fmt, buf, base + offset, value)


def record(values, layers):
    buf = bytearray(RECORD_SIZE)
    put(buf, 0, RECORD_FIELDS, values)
    for base, layer in zip(LAYER_OFFSETS, layers):
        put(buf, base, LAYER_FIELDS, layer)
    return bytes(buf)


DEFAULT_LAYER = {
    "up_base_sym": -1, "down_base_sym": -1, "sanmian_up": 1, "sanmian_down": 1,
    "jiaocuo_up_text": "jiaocuo_up_text", "jiaocuo_down_text": "jiaocuo_down_text",
}
DEFAULT = record({"xianchang": 1, "zhouwei": 1, "weibu": 1, "weibu_text": "weibu_text", "scale": 1.0},
                 [DEFAULT_LAYER] * 3)


def values_layer(k):
    """Layer k (1..3) of the filled record: every text names its field and layer."""
    layer = {name: "%s%d" % (name, k) for name in LAYER_TEXTS}
    layer["up_left_text"] = "左%d" % k
    layer.update({
        "up_base_sym": k, "up_addition_sym": k + 1, "down_base_sym": 10 + k, "down_addition_sym": 5,
        "down_offset": -1.25 * k, "up_offset": 0.5 * k, "sanmian_up": k - 1, "sanmian_down": 1,
        "jiaocuo_up_text": "(Z%d)" % k, "jiaocuo_down_text": "(焊%d)" % k, "side": 0,
    })
    return layer


VALUES = record({
    "xianchang": 0, "zhouwei": 2, "weibu": 2, "weibu_text": "尾注\n第二行", "xuxian": 1, "jiaocuo": 1,
    "bsec": 1, "bthird": 0, "scale": 2.5, "angle": 30.25, "loc_plane": 2, "leader_side": 1, "id": 1234567,
}, [values_layer(k) for k in (1, 2, 3)])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in (("default.bin", DEFAULT), ("values.bin", VALUES)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
