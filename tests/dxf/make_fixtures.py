#!/usr/bin/python3
"""Writes the DXF fixtures of the DXF and user-symbol tests into the folder given as argument,
and expected.json: what ezdxf itself says each drawing shows in the XY plane of the world."""
import json
import os
import sys

import ezdxf
from ezdxf.tools.text import plain_mtext


def rectangle_drawing(doc, text):
    # A 100 x 50 drawing whose extents start at (10, 20): a rectangle, a circle, an arc and a text
    # inside it.
    msp = doc.modelspace()
    msp.add_line((10, 20), (110, 20))
    msp.add_line((110, 20), (110, 70))
    msp.add_line((110, 70), (10, 70))
    msp.add_line((10, 70), (10, 20))
    msp.add_circle((60, 45), 10)
    msp.add_arc((30, 40), 5, 0, 90)
    msp.add_text(text, dxfattribs={"insert": (20, 30), "height": 5})


MIRRORED = {"extrusion": (0, 0, -1)}


def outline(layout, points, close=False, dxfattribs=None):
    # (x, y, start width, end width, bulge) points as LWPOLYLINE, or as POLYLINE before R2000.
    if layout.doc.dxfversion >= "AC1015":
        return layout.add_lwpolyline(points, format="xyseb", close=close, dxfattribs=dxfattribs)
    return layout.add_polyline2d(points, format="xyseb", close=close, dxfattribs=dxfattribs)


def mirrored(doc):
    # What a CAD program writes after mirroring about the Y axis: the entities keep their own
    # coordinates and get the extrusion (0, 0, -1).
    msp = doc.modelspace()
    msp.add_circle((10, 5), 2, dxfattribs=MIRRORED)
    msp.add_arc((10, 5), 3, 0, 90, dxfattribs=MIRRORED)
    msp.add_text("M", dxfattribs={"insert": (3, 4), "height": 1.5, **MIRRORED})
    outline(msp, [(0, 0, 0, 0, 0.5), (4, 0, 0, 0, 0), (4, 2, 0, 0, 0)], dxfattribs=MIRRORED)


def polylines(doc):
    msp = doc.modelspace()
    # A closed rectangle, and an open outline with bulges of both signs and a closing arc.
    outline(msp, [(0, 0, 0, 0, 0), (20, 0, 0, 0, 0), (20, 10, 0, 0, 0), (0, 10, 0, 0, 0)], close=True)
    outline(msp, [(30, 0, 0, 0, 1), (40, 0, 0, 0, -0.4142135623730951), (45, 5, 0, 0, 0),
                  (45, 12, 0, 0, 0.25)], close=True)
    # An old-style 2D polyline with bulges and an elevation, and a 3D polyline.
    p = msp.add_polyline2d([(0, 20, 0, 0, 0.5), (10, 20, 0, 0, 0), (10, 30, 0, 0, -1), (0, 30, 0, 0, 0)],
                           format="xyseb", close=True)
    p.dxf.elevation = (0, 0, 3)
    msp.add_polyline3d([(20, 20, 0), (30, 25, 5), (35, 30, -2)])


def blocks(doc):
    msp = doc.modelspace()
    inner = doc.blocks.new("INNER", base_point=(1, 1))
    inner.add_line((1, 1), (5, 1))
    inner.add_arc((3, 3), 2, 10, 100)
    inner.add_circle((4, 4), 1)
    inner.add_text("I", dxfattribs={"insert": (2, 2), "height": 0.5})
    outline(inner, [(1, 5, 0, 0, 0.3), (5, 5, 0, 0, 0), (5, 7, 0, 0, 0)])
    outer = doc.blocks.new("Outer")
    outer.add_blockref("INNER", (10, 0), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 30})
    outer.add_line((0, 0), (0, 10))
    # Nested, rotated and mirrored by a negative scale.
    msp.add_blockref("OUTER", (100, 50), dxfattribs={"rotation": 45, "xscale": 1, "yscale": -1})
    # Inserted with the extrusion of a mirror.
    msp.add_blockref("INNER", (-20, 0), dxfattribs={"rotation": 20, **MIRRORED})
    # A 2 x 3 array.
    msp.add_blockref("INNER", (0, -50), dxfattribs={"column_count": 2, "row_count": 3,
                                                     "column_spacing": 12, "row_spacing": 9,
                                                     "rotation": 10})
    # A block that inserts itself draws its own entities once.
    cycle = doc.blocks.new("CYCLE")
    cycle.add_line((0, 0), (1, 0))
    cycle.add_blockref("CYCLE", (0, 1))
    msp.add_blockref("CYCLE", (200, 0))
    # A block nobody defined draws nothing.
    msp.add_blockref("INNER", (0, 100)).dxf.name = "NOBODY"


def stretched(doc):
    # Scaled unequally, circles and arcs become ellipses.
    block = doc.blocks.new("RING")
    block.add_circle((0, 0), 2)
    block.add_arc((0, 0), 3, 0, 120)
    block.add_line((-3, 0), (3, 0))
    doc.modelspace().add_blockref("RING", (10, 10), dxfattribs={"xscale": 3, "yscale": 1, "rotation": 30})


def curves(doc):
    msp = doc.modelspace()
    msp.add_ellipse((0, 0), major_axis=(6, 2), ratio=0.5, start_param=0.3, end_param=4.0)
    msp.add_ellipse((20, 0), major_axis=(0, 5), ratio=0.25)
    # A circle standing in a tilted plane is an ellipse seen from above.
    msp.add_circle((0, 0, 0), 4, dxfattribs={"extrusion": (0.6, 0, 0.8), "center": (30, 10, 0)})


def spline(doc):
    msp = doc.modelspace()
    msp.add_open_spline([(0, 0), (10, 20), (30, -10), (40, 10), (50, 0)], degree=3)
    msp.add_rational_spline([(0, 30), (10, 50), (20, 30), (30, 50)], weights=[1, 3, 0.5, 1], degree=2)


MTEXT = "{\\fArial|b1;Top}\\Pline \\H2.5x;two\\~\\S1/2;\\P\\L50\\l%\\\\"


def mtexts(doc):
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0))
    msp.add_mtext(MTEXT, dxfattribs={"insert": (2, 20), "char_height": 2, "attachment_point": 1})
    msp.add_mtext("A\\PB", dxfattribs={"insert": (2, 50), "char_height": 3, "attachment_point": 7,
                                        "line_spacing_factor": 1.5})


def layers(doc):
    msp = doc.modelspace()
    doc.layers.add("OFF").off()
    doc.layers.add("FROZEN").freeze()
    doc.layers.add("SHOWN")
    msp.add_line((0, 0), (1, 0), dxfattribs={"layer": "SHOWN"})
    msp.add_line((0, 0), (0, 1), dxfattribs={"layer": "OFF"})
    msp.add_circle((0, 0), 1, dxfattribs={"layer": "FROZEN"})
    msp.add_line((5, 5), (6, 6), dxfattribs={"layer": "INVISIBLE"})  # made invisible (60 = 1) below
    block = doc.blocks.new("ONZERO")
    block.add_line((0, 0), (2, 0))  # on layer 0: shown as the INSERT's layer
    msp.add_blockref("ONZERO", (0, 10), dxfattribs={"layer": "OFF"})
    msp.add_blockref("ONZERO", (0, 20), dxfattribs={"layer": "SHOWN"})
    # Outlines of filled shapes.
    msp.add_solid([(10, 0), (14, 0), (10, 3), (14, 3)])
    msp.add_solid([(20, 0), (24, 0), (22, 3)])


def far(doc):
    # A 2 x 1 rectangle a million units from the origin.
    msp = doc.modelspace()
    x, y = 1000000.1, 500000.3
    for a, b in [((0, 0), (2, 0)), ((2, 0), (2, 1)), ((2, 1), (0, 1)), ((0, 1), (0, 0))]:
        msp.add_line((x + a[0], y + a[1]), (x + b[0], y + b[1]))
    msp.add_circle((x + 0.53, y + 0.47), 0.25)


def far_block(doc):
    # A block of an arc (radius 2) and a circle (radius 1) about its base point, inserted 1e20
    # units out in x (where a radius is far below a coordinate's precision) and 8.6e9 in y.
    block = doc.blocks.new("FAR")
    block.add_arc((0, 0), 2, 0, 90)
    block.add_circle((0, 0), 1)
    doc.modelspace().add_blockref("FAR", (1e20, 8590328067.0323238))


def bombs(out):
    # Nine blocks, each inserting the one before ten times: a billion lines.
    doc = ezdxf.new("R2010")
    doc.blocks.new("B0").add_line((0, 0), (1, 0))
    for k in range(1, 10):
        block = doc.blocks.new(f"B{k}")
        for i in range(10):
            block.add_blockref(f"B{k - 1}", (i, 0))
    doc.modelspace().add_blockref("B9", (0, 0))
    doc.saveas(os.path.join(out, "nested_bomb.dxf"))
    # An array of 32767 x 32767 references to an empty block.
    doc = ezdxf.new("R2010")
    doc.blocks.new("EMPTY")
    doc.modelspace().add_line((0, 0), (1, 0))
    doc.modelspace().add_blockref("EMPTY", (0, 0), dxfattribs={
        "column_count": 32767, "row_count": 32767, "column_spacing": 1, "row_spacing": 1})
    doc.saveas(os.path.join(out, "array_bomb.dxf"))
    # A spline of 20000 control points: 320000 lines.
    doc = ezdxf.new("R2010")
    doc.modelspace().add_open_spline([(i, (i * 7919) % 13) for i in range(20000)], degree=3)
    doc.saveas(os.path.join(out, "spline_bomb.dxf"))


# What ezdxf says a drawing shows: lines, arcs (centre, radius, both ends and the middle of the
# curve), circles, texts, and curves drawn as points of ezdxf's own flattening.
def xy(v):
    return [v.x, v.y]


def collect(entity, out, inside=()):
    kind = entity.dxftype()
    if kind == "LINE":
        out["lines"].append(xy(entity.dxf.start) + xy(entity.dxf.end))
    elif kind in ("CIRCLE", "ARC"):
        ocs = entity.ocs()
        if abs(abs(ocs.uz.z) - 1) > 1e-12:
            out["curves"].append([xy(p) for p in entity.to_ellipse().flattening(1e-5)])
            return
        c = ocs.to_wcs(entity.dxf.center)
        if kind == "CIRCLE":
            out["circles"].append(xy(c) + [entity.dxf.radius])
        else:
            start, end = entity.dxf.start_angle, entity.dxf.end_angle
            sweep = (end - start) % 360
            mid = list(entity.vertices([start + sweep / 2]))[0]
            out["arcs"].append({"center": xy(c), "radius": entity.dxf.radius,
                                "ends": [xy(entity.start_point), xy(entity.end_point)], "mid": xy(mid)})
    elif kind in ("TEXT", "ATTRIB"):
        p = entity.ocs().to_wcs(entity.dxf.insert)
        out["texts"].append({"point": xy(p), "height": entity.dxf.height, "text": entity.dxf.text})
    elif kind in ("ELLIPSE", "SPLINE"):
        out["curves"].append([xy(p) for p in entity.flattening(1e-5)])
    elif kind == "INSERT":
        name = entity.dxf.name.upper()
        if name in inside or entity.block() is None:  # inside itself, or never defined
            return
        for single in entity.multi_insert():
            for e in single.virtual_entities():
                collect(e, out, inside + (name,))
    elif kind in ("LWPOLYLINE", "POLYLINE"):
        for e in entity.virtual_entities():
            collect(e, out, inside)


def expected(doc):
    out = {"lines": [], "arcs": [], "circles": [], "texts": [], "curves": []}
    for entity in doc.modelspace():
        collect(entity, out)
    return out


def main(out):
    os.makedirs(out, exist_ok=True)
    oracle = {}

    def save(doc, name, fmt="asc"):
        doc.saveas(os.path.join(out, name), fmt=fmt)
        return doc

    doc = ezdxf.new("R12")
    doc.encoding = "gbk"  # $DWGCODEPAGE ANSI_936, texts stored as GBK bytes
    rectangle_drawing(doc, "中文字")
    # Not part of the model space: a paper-space line and the contents of a block nobody inserts.
    doc.layout("Layout1").add_line((500, 500), (600, 600))
    block = doc.blocks.new("B")
    block.add_line((-900, -900), (900, 900))
    save(doc, "r12_gbk.dxf")

    doc = ezdxf.new("R2010")  # UTF-8
    rectangle_drawing(doc, "中文é")
    save(doc, "r2010_utf8.dxf")

    doc = ezdxf.new("R12")  # ANSI_1252: the Chinese character is written as \U+4E2D
    doc.modelspace().add_line((0, 0), (1, 1))
    doc.modelspace().add_text("中é", dxfattribs={"insert": (0, 0), "height": 1})
    save(doc, "r12_1252.dxf")

    doc = ezdxf.new("R12")
    doc.modelspace().add_text("only text", dxfattribs={"insert": (1, 1), "height": 2})
    doc.modelspace().add_text("more text", dxfattribs={"insert": (5, 5), "height": 2})
    save(doc, "texts_only.dxf")

    doc = ezdxf.new("R2010")  # a text longer than a symbol's text field
    doc.modelspace().add_line((0, 0), (10, 10))
    doc.modelspace().add_text("字" * 300, dxfattribs={"insert": (0, 0), "height": 1})
    save(doc, "long_text.dxf")

    with open(os.path.join(out, "junk.dxf"), "w") as f:
        f.write("this is not a drawing\n0\nSECTION\n")

    # Drawings compared with what ezdxf says they show; blocks also as binary DXF of both kinds.
    for name, version, make, fmt in [
        ("mirrored.dxf", "R2010", mirrored, "asc"),
        ("mirrored_r12.dxf", "R12", mirrored, "asc"),
        ("polylines.dxf", "R2010", polylines, "asc"),
        ("polylines_r12.dxf", "R12", polylines, "asc"),
        ("blocks.dxf", "R2010", blocks, "asc"),
        ("blocks_bin.dxf", "R2010", blocks, "bin"),
        ("blocks_r12_bin.dxf", "R12", blocks, "bin"),
        ("stretched.dxf", "R2010", stretched, "asc"),
        ("curves.dxf", "R2010", curves, "asc"),
        ("spline.dxf", "R2010", spline, "asc"),
        ("far.dxf", "R2010", far, "asc"),
    ]:
        doc = ezdxf.new(version)
        make(doc)
        save(doc, name, fmt)
        oracle[name] = expected(ezdxf.readfile(os.path.join(out, name)))

    for name, fmt in [("far_block.dxf", "asc"), ("far_block_bin.dxf", "bin")]:
        doc = ezdxf.new("R2010")
        far_block(doc)
        save(doc, name, fmt)

    doc = ezdxf.new("R2010")  # a 100 x 50 rectangle drawn as one closed polyline
    doc.modelspace().add_lwpolyline([(10, 20), (110, 20), (110, 70), (10, 70)], close=True)
    save(doc, "rect_pline.dxf")

    bombs(out)

    doc = ezdxf.new("R2010")
    layers(doc)
    save(doc, "layers.dxf")
    path = os.path.join(out, "layers.dxf")
    with open(path) as f:
        text = f.read()
    with open(path, "w") as f:  # ezdxf writes no group 60
        f.write(text.replace("  8\nINVISIBLE\n", "  8\nINVISIBLE\n 60\n1\n"))

    doc = ezdxf.new("R2010")
    mtexts(doc)
    save(doc, "mtext.dxf")
    oracle["mtext.dxf"] = {"plain": [plain_mtext(e.text, split=True) for e in doc.modelspace().query("MTEXT")]}

    with open(os.path.join(out, "expected.json"), "w") as f:
        json.dump(oracle, f, indent=1)


if __name__ == "__main__":
    main(sys.argv[1])
