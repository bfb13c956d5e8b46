#!/usr/bin/python3
"""Writes the DXF fixtures of the DXF and user-symbol tests into the folder given as argument."""
import os
import sys

import ezdxf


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


def main(out):
    os.makedirs(out, exist_ok=True)

    doc = ezdxf.new("R12")
    doc.encoding = "gbk"  # $DWGCODEPAGE ANSI_936, texts stored as GBK bytes
    rectangle_drawing(doc, "中文字")
    # Not part of the model space: a paper-space line and the contents of a block.
    doc.layout("Layout1").add_line((500, 500), (600, 600))
    block = doc.blocks.new("B")
    block.add_line((-900, -900), (900, 900))
    doc.modelspace().add_blockref("B", (40, 40))
    doc.saveas(os.path.join(out, "r12_gbk.dxf"))

    doc = ezdxf.new("R2010")  # UTF-8
    rectangle_drawing(doc, "中文é")
    doc.saveas(os.path.join(out, "r2010_utf8.dxf"))

    doc = ezdxf.new("R12")  # ANSI_1252: the Chinese character is written as \U+4E2D
    doc.modelspace().add_line((0, 0), (1, 1))
    doc.modelspace().add_text("中é", dxfattribs={"insert": (0, 0), "height": 1})
    doc.saveas(os.path.join(out, "r12_1252.dxf"))

    doc = ezdxf.new("R12")
    doc.modelspace().add_text("only text", dxfattribs={"insert": (1, 1), "height": 2})
    doc.modelspace().add_text("more text", dxfattribs={"insert": (5, 5), "height": 2})
    doc.saveas(os.path.join(out, "texts_only.dxf"))

    doc = ezdxf.new("R2010")  # a text longer than a symbol's text field
    doc.modelspace().add_line((0, 0), (10, 10))
    doc.modelspace().add_text("字" * 300, dxfattribs={"insert": (0, 0), "height": 1})
    doc.saveas(os.path.join(out, "long_text.dxf"))

    with open(os.path.join(out, "junk.dxf"), "w") as f:
        f.write("this is not a drawing\n0\nSECTION\n")


if __name__ == "__main__":
    main(sys.argv[1])
