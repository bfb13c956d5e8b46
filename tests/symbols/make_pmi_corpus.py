#!/usr/bin/env python3
"""Writes the hostile PMI_INFO inputs of fuzz/corpus/pmi.

usage: make_pmi_corpus.py OUT_DIR
An input is the list of slot values of a drawing's class PMI_INFO, in slot order: each value is
a 32-bit little-endian length and that many bytes. Slot ids are 1, 2, ... in that order.
"""
import os
import struct
import sys

HF_SIZE = 12368
XWGC_SIZE = 44824


def header(name=b"PMI_INFO", data_type=4):
    return struct.pack("<I20s", data_type, name)


def weld(rid, fill=0):
    record = bytearray([fill]) * HF_SIZE
    struct.pack_into("<i", record, 12360, rid)
    return bytes(record)


def tolerance(rid):
    record = bytearray(XWGC_SIZE)
    struct.pack_into("<i", record, 44820, rid)
    return bytes(record)


def store(version, n_hf, n_xwgc, body):
    return header() + struct.pack("<III", version, n_hf, n_xwgc) + body


def huge_head(size, ids, n=None):
    head = struct.pack("<Ii", size, len(ids) if n is None else n) + bytes(264)
    return header(b"HUGE_DATA_HEAD") + head + b"".join(struct.pack("<i", i) for i in ids)


def huge_body(payload):
    return header(b"HUGE_DATA_BODY") + payload


INPUTS = {
    "header_short.bin": [b"\x04\x00\x00\x00PMI_INF"],
    "name_not_ended.bin": [header(b"PMI_INFO" * 2 + b"PMI_") + struct.pack("<III", 1, 0, 0)],
    "payload_under_12.bin": [header() + struct.pack("<II", 1, 1)],
    "version_2.bin": [store(2, 1, 0, weld(7))],
    "counts_beyond_payload.bin": [store(1, 0xFFFFFFFF, 0xFFFFFFFF, weld(7) + bytes(100))],
    "weld_cut_short.bin": [store(1, 2, 1, weld(7) + weld(8)[: HF_SIZE // 2])],
    "tolerance_cut_short.bin": [store(1, 1, 3, weld(7) + tolerance(9) + tolerance(10)[:1000])],
    "weld_texts_not_ended.bin": [store(1, 1, 0, weld(7, fill=0x41))],
    # A large-value head that claims far more ids than it holds, beside a good store.
    "huge_ids_past_end.bin": [huge_head(0xFFFFFFFF, [], n=0x7FFFFFFF), store(1, 1, 0, weld(7))],
    # Bodies that hold more than the head says, beside a good store.
    "huge_bodies_over_size.bin": [huge_head(10, [2, 3]), huge_body(bytes(100)), huge_body(bytes(100)),
                                  store(1, 1, 0, weld(7))],
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, slots in INPUTS.items():
        with open(os.path.join(out, name), "wb") as f:
            for value in slots:
                f.write(struct.pack("<I", len(value)) + value)


if __name__ == "__main__":
    main()
