// A placed symbol as the host's renderer draws it: the SVG of the sheet, read with libxml2,
// holds the symbol's line, arc and text where the instance puts them.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "builder_fixture.h"

namespace symtest {
namespace {

struct Point {
  double x, y;
};

// The drawn paths (as point lists) and glyph positions of an SVG, outside its definitions.
struct SvgContent {
  std::vector<std::vector<Point>> paths;
  std::vector<Point> glyphs;
};

std::string Attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

// "M x y L x y C x y x y x y ... Z": the points passed through (a curve's end), in order.
std::vector<Point> PathPoints(const std::string& d) {
  std::istringstream in(d);
  std::vector<Point> points;
  std::string token;
  while (in >> token) {
    if (token == "M" || token == "L" || token == "C") {
      Point p{};
      for (int i = token == "C" ? 3 : 1; i > 0; --i) in >> p.x >> p.y;
      points.push_back(p);
    }
  }
  return points;
}

void Collect(xmlNode* node, SvgContent* out) {
  for (xmlNode* n = node; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    const std::string name = reinterpret_cast<const char*>(n->name);
    if (name == "defs") continue;
    if (name == "path") out->paths.push_back(PathPoints(Attribute(n, "d")));
    if (name == "use") out->glyphs.push_back({std::stod(Attribute(n, "x")), std::stod(Attribute(n, "y"))});
    Collect(n->children, out);
  }
}

SvgContent ReadSvg(const std::string& path) {
  SvgContent content;
  xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
  EXPECT_NE(doc, nullptr) << path;
  if (!doc) return content;
  Collect(xmlDocGetRootElement(doc), &content);
  xmlFreeDoc(doc);
  return content;
}

bool Near(double a, double b) { return std::fabs(a - b) < 1e-3; }

using Render = BuilderSession;

TEST_F(Render, PlacedSymbolHoldsItsLineArcAndTextWhereTheInstancePutsThem) {
  // The line (0, 0)-(20, 0), the half circle about (10, 0) of radius 5 and "A1" at (2, 2),
  // 3.5 high, at (100, 50); the scaled height 7 over the reference height 3.5 (the note's)
  // makes it twice the size.
  ASSERT_NE(PlaceTestSymbolAt(100, 50, 2.0), 0);
  std::string error;
  const std::string svg = (dir_ / "sheet.svg").string();
  ASSERT_TRUE(host::RenderSheet(drawing_, 1, svg, &error)) << error;

  // The SVG runs down from the top of the 297 high sheet.
  const double top = 297;
  const SvgContent content = ReadSvg(svg);
  // The paper, the fixture's two lines, and the symbol's line and arc: the items drawn to make
  // the definition are gone from the sheet.
  ASSERT_EQ(content.paths.size(), 5u);
  bool line = false, arc = false;
  for (const auto& points : content.paths) {
    if (points.size() == 2 && Near(points[0].x, 100) && Near(points[0].y, top - 50) && Near(points[1].x, 140) &&
        Near(points[1].y, top - 50))
      line = true;
    if (points.size() >= 3 && Near(points.front().x, 130) && Near(points.back().x, 110)) {
      arc = true;
      for (const Point& p : points) {
        EXPECT_NEAR(std::hypot(p.x - 120, p.y - (top - 50)), 10.0, 0.01);
        EXPECT_LE(p.y, top - 50 + 1e-3);  // the upper half
      }
    }
  }
  EXPECT_TRUE(line);
  EXPECT_TRUE(arc);

  // "A1" at (104, 54), 7 high: one glyph a character, 0.9 x 7 x 0.7 apart, each narrower than
  // its cell and centred in it, on a baseline in the text's cell.
  ASSERT_EQ(content.glyphs.size(), 2u);
  EXPECT_GT(content.glyphs[0].x, 104.0);
  EXPECT_LT(content.glyphs[0].x, 104.0 + 0.9 * 7 * 0.7 / 2);
  EXPECT_NEAR(content.glyphs[1].x - content.glyphs[0].x, 0.9 * 7 * 0.7, 1e-3);
  for (const Point& g : content.glyphs) {
    EXPECT_LE(g.y, top - 54 + 1e-3);
    EXPECT_GE(g.y, top - 54 - 7);
  }
}

}  // namespace
}  // namespace symtest
