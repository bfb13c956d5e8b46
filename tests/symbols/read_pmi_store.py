#!/usr/bin/env python3
"""Reads the PMI_INFO store of a saved model file with json, base64 and struct alone.

usage: read_pmi_store.py MODEL_FILE [DUMP_DIR]
Prints one JSON object:
  classes      the external-data class names, in file order
  foreign      {class: [base64 data of each slot]} for every class but PMI_INFO
  slots        number of slots of PMI_INFO
  header_ok    the last slot's value begins with data type 4, "PMI_INFO", a NUL and zeros to byte 23
  value_length the length of that value (header included)
  version, n_hf, n_xwgc, hf_ids, xwgc_ids   the payload's fields (ids in stored order)
  length_ok    the payload is exactly 12 + 12,368 n_hf + 44,824 n_xwgc bytes long
With DUMP_DIR, each record is written there as hf_<id>.bin or xwgc_<id>.bin.
"""
import base64
import json
import os
import struct
import sys

HF_SIZE = 12368
XWGC_SIZE = 44824


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        doc = json.load(f)
    dump = sys.argv[2] if len(sys.argv) > 2 else None
    classes = doc.get("extdata", [])
    out = {"classes": [c["class"] for c in classes], "foreign": {}}
    store = None
    for c in classes:
        if c["class"] == "PMI_INFO":
            store = c
        else:
            out["foreign"][c["class"]] = [s.get("data") for s in c.get("slots", [])]
    if store is None:
        print(json.dumps(out))
        return
    slots = store.get("slots", [])
    out["slots"] = len(slots)
    value = base64.b64decode(slots[-1]["data"], validate=True)
    out["value_length"] = len(value)
    data_type, name = struct.unpack_from("<I20s", value, 0)
    out["header_ok"] = data_type == 4 and name == b"PMI_INFO" + bytes(12) and slots[-1]["type"] == 4
    payload = value[24:]
    version, n_hf, n_xwgc = struct.unpack_from("<III", payload, 0)
    out.update(version=version, n_hf=n_hf, n_xwgc=n_xwgc)
    out["length_ok"] = len(payload) == 12 + HF_SIZE * n_hf + XWGC_SIZE * n_xwgc
    out["hf_ids"], out["xwgc_ids"] = [], []
    at = 12
    for kind, size, count, id_at in (("hf", HF_SIZE, n_hf, 12360), ("xwgc", XWGC_SIZE, n_xwgc, 44820)):
        for _ in range(count):
            record = payload[at:at + size]
            (rid,) = struct.unpack_from("<i", record, id_at)
            out[kind + "_ids"].append(rid)
            if dump:
                with open(os.path.join(dump, "%s_%d.bin" % (kind, rid)), "wb") as f:
                    f.write(record)
            at += size
    print(json.dumps(out))


if __name__ == "__main__":
    main()
