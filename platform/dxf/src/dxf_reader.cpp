#include "dxf_reader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "dxf_groups.h"
#include "geometry.h"

namespace curvon {
namespace {

// Names of layers and blocks are compared without regard to the case of ASCII letters (a byte
// after a byte above 0x7F is the second byte of a double-byte character and stays as it is).
std::string NameKey(std::string_view name) {
  std::string key(Trimmed(name));
  bool trail = false;
  for (char& c : key) {
    const auto b = static_cast<unsigned char>(c);
    if (!trail && b >= 'a' && b <= 'z') c = static_cast<char>(b - 'a' + 'A');
    trail = !trail && b > 0x7F;
  }
  return key;
}

DrwPoint Flat(const Vec3& p) { return {p.x, p.y}; }

// Length of a direction of the world seen from above.
double FlatLength(const Vec3& v) { return std::hypot(v.x, v.y); }

// An entity of the drawing: point p0 is a line's start, a centre or a text's insertion point;
// radius is a radius or a text height.
Entity Primitive(DWORD type, DrwPoint p0, double radius) {
  Entity e;
  e.type = type;
  e.p0 = p0;
  e.radius = radius;
  return e;
}

// One entity: its groups from the type group (code 0) up to the next type group.
class Record {
 public:
  Record(const Group* begin, const Group* end) : begin_(begin), end_(end) {}

  std::string_view Type() const { return Trimmed(begin_->text); }
  const Group* begin() const { return begin_ + 1; }
  const Group* end() const { return end_; }

  const Group* Find(int code) const {
    for (const Group& g : *this)
      if (g.code == code) return &g;
    return nullptr;
  }
  double Num(int code, double otherwise = 0) const {
    const Group* g = Find(code);
    return g ? g->number : otherwise;
  }
  int Int(int code, int otherwise = 0) const {
    const double v = Num(code, otherwise);
    return v >= -2147483647.0 && v <= 2147483647.0 ? static_cast<int>(v) : otherwise;
  }
  std::string_view Text(int code) const {
    const Group* g = Find(code);
    return g ? std::string_view(g->text) : std::string_view();
  }
  // The point of x code c (y c + 10, z c + 20).
  Vec3 Point(int code, Vec3 otherwise = {}) const {
    return {Num(code, otherwise.x), Num(code + 10, otherwise.y), Num(code + 20, otherwise.z)};
  }
  Vec3 Extrusion() const { return Point(210, {0, 0, 1}); }

 private:
  const Group* begin_;
  const Group* end_;
};

std::vector<Record> SplitRecords(const Group* begin, const Group* end) {
  std::vector<Record> records;
  const Group* start = nullptr;
  for (const Group* g = begin; g != end; ++g) {
    if (g->code != 0) continue;
    if (start) records.emplace_back(start, g);
    start = g;
  }
  if (start) records.emplace_back(start, end);
  return records;
}

struct Block {
  Vec3 base;
  std::vector<Record> records;
};

struct LayerState {
  bool off = false;
  bool frozen = false;
};

// A polyline vertex in its object coordinate system, with the bulge of the segment after it.
struct Vertex {
  Vec3 p;
  double bulge = 0;
};

class Reader : public Sketch {
 public:
  explicit Reader(std::vector<Entity>& out) : out_(out) {}

  bool Read(const std::vector<Group>& groups);

  void Line(DrwPoint a, DrwPoint b) override {
    Entity e = Primitive(DRW_ENT_LINE, a, 0);
    e.p1 = b;
    Add(std::move(e));
  }
  void Arc(DrwPoint center, double radius, double start_deg, double end_deg) override {
    Entity e = Primitive(DRW_ENT_ARC, center, radius);
    e.start_angle = start_deg;
    e.end_angle = end_deg;
    Add(std::move(e));
  }
  void Circle(DrwPoint center, double radius) override { Add(Primitive(DRW_ENT_CIRCLE, center, radius)); }
  bool Full() const override { return Over(); }

 private:
  // Where the entities of a list are drawn: the map into the world, and for the contents of a
  // block the layer and colour its entities on layer 0 and of colour BYBLOCK take, and the
  // blocks it is nested in.
  struct Context {
    Affine world;
    std::string layer;
    int color = DRW_COLOR_BYLAYER;
    std::vector<const Block*> blocks;
  };

  void ReadHeader(const Group* begin, const Group* end);
  void ReadTables(const std::vector<Record>& records);
  void ReadBlocks(const std::vector<Record>& records);

  void Draw(const std::vector<Record>& records, const Context& ctx, bool model_space);
  void DrawEntity(const Record& r, const Record* followers, size_t follower_count, const Context& ctx);
  void DrawText(const Record& r, const Context& ctx);
  void DrawMText(const Record& r, const Context& ctx);
  void DrawPolyline(const Affine& ocs, const std::vector<Vertex>& vertices, bool closed);
  void DrawOutline(const std::vector<Vec3>& points, unsigned hidden_edges);
  void DrawInsert(const Record& r, const Record* attribs, size_t attrib_count, const Context& ctx);

  std::string LayerOf(const Record& r, const Context& ctx) const;
  const LayerState* StateOf(const std::string& layer) const;
  void Text(const Vec3& world_point, double height, std::string text);
  void Add(Entity e);
  bool Charge() { return ++work_ <= kMaxDxfWork; }
  bool Over() const { return work_ > kMaxDxfWork; }

  std::vector<Entity>& out_;
  std::string acadver_, codepage_;
  std::map<std::string, LayerState> layers_;
  std::map<std::string, Block> blocks_;
  int color_ = DRW_COLOR_BYLAYER;  // colour of what is drawn now
  std::size_t work_ = 0;
};

bool Reader::Read(const std::vector<Group>& groups) {
  const Group* p = groups.data();
  const Group* const end = p + groups.size();
  std::vector<Record> entities;
  // Sections up to the EOF group; comments (999) may stand between them.
  while (p != end && !IsEof(*p)) {
    if (p->code == 999) {
      ++p;
      continue;
    }
    if (p->code != 0 || Trimmed(p->text) != "SECTION") return false;
    if (++p == end || p->code != 2) return false;
    const std::string name(Trimmed(p->text));
    const Group* body = ++p;
    while (p != end && !(p->code == 0 && Trimmed(p->text) == "ENDSEC")) ++p;
    if (p == end) return false;
    if (name == "HEADER") ReadHeader(body, p);
    if (name == "TABLES") ReadTables(SplitRecords(body, p));
    if (name == "BLOCKS") ReadBlocks(SplitRecords(body, p));
    if (name == "ENTITIES") {
      std::vector<Record> more = SplitRecords(body, p);
      entities.insert(entities.end(), more.begin(), more.end());
    }
    ++p;
  }
  if (p == end) return false;
  Draw(entities, Context(), true);
  return !Over();
}

void Reader::ReadHeader(const Group* begin, const Group* end) {
  for (const Group* g = begin; g != end && g + 1 != end; ++g) {
    if (g->code != 9) continue;
    const std::string_view name = Trimmed(g->text);
    if (name == "$ACADVER" && g[1].code == 1) acadver_ = std::string(Trimmed(g[1].text));
    if (name == "$DWGCODEPAGE" && g[1].code == 3) codepage_ = std::string(Trimmed(g[1].text));
  }
}

// Layers: off (negative colour) or frozen (flag 1).
void Reader::ReadTables(const std::vector<Record>& records) {
  for (const Record& r : records) {
    if (r.Type() != "LAYER") continue;
    LayerState& state = layers_[NameKey(r.Text(2))];
    state.off = r.Num(62, 7) < 0;
    state.frozen = (r.Int(70) & 1) != 0;
  }
}

void Reader::ReadBlocks(const std::vector<Record>& records) {
  Block* current = nullptr;
  for (const Record& r : records) {
    const std::string_view type = r.Type();
    if (type == "BLOCK") {
      current = &blocks_[NameKey(r.Find(2) ? r.Text(2) : r.Text(3))];
      *current = Block{r.Point(10), {}};
    } else if (type == "ENDBLK") {
      current = nullptr;
    } else if (current) {
      current->records.push_back(r);
    }
  }
}

std::string Reader::LayerOf(const Record& r, const Context& ctx) const {
  std::string layer = NameKey(r.Text(8));
  if ((layer.empty() || layer == "0") && !ctx.layer.empty()) return ctx.layer;
  return layer.empty() ? "0" : layer;
}

const LayerState* Reader::StateOf(const std::string& layer) const {
  auto it = layers_.find(layer);
  return it == layers_.end() ? nullptr : &it->second;
}

void Reader::Draw(const std::vector<Record>& records, const Context& ctx, bool model_space) {
  for (size_t i = 0; i < records.size() && !Over(); ++i) {
    const Record& r = records[i];
    const std::string_view type = r.Type();
    // A POLYLINE owns the VERTEX records after it, an INSERT the ATTRIB records; a SEQEND ends them.
    size_t followers = 0;
    if (type == "POLYLINE" || type == "INSERT") {
      const std::string_view kind = type == "POLYLINE" ? "VERTEX" : "ATTRIB";
      while (i + 1 + followers < records.size() && records[i + 1 + followers].Type() == kind) ++followers;
    }
    const size_t first = i + 1;
    i += followers;
    if (i + 1 < records.size() && followers > 0 && records[i + 1].Type() == "SEQEND") ++i;

    if (model_space && r.Num(67) != 0) continue;  // paper space
    if (r.Int(60) == 1) continue;                 // invisible
    DrawEntity(r, records.data() + first, followers, ctx);
  }
}

void Reader::DrawEntity(const Record& r, const Record* followers, size_t follower_count, const Context& ctx) {
  const std::string_view type = r.Type();
  const LayerState* layer = StateOf(LayerOf(r, ctx));
  if (type == "INSERT") {
    // A block inserted on an off layer still shows what lies on other layers.
    if (!layer || !layer->frozen) DrawInsert(r, followers, follower_count, ctx);
    return;
  }
  if (layer && (layer->off || layer->frozen)) return;
  const int color = r.Int(62, DRW_COLOR_BYLAYER);
  color_ = color == 0 ? ctx.color : color;
  const Affine& world = ctx.world;

  if (type == "LINE") {
    Line(Flat(world.Point(r.Point(10))), Flat(world.Point(r.Point(11))));
  } else if (type == "CIRCLE" || type == "ARC") {
    const Affine ocs = world * OcsToWorld(r.Extrusion());
    const double radius = r.Num(40);
    if (!(radius > 0)) return;
    const bool arc = type == "ARC";
    DrawConic(*this, ocs.Point(r.Point(10)), ocs.Direction({radius, 0, 0}), ocs.Direction({0, radius, 0}),
              arc ? r.Num(50) : 0, arc ? r.Num(51) : 360, !arc);
  } else if (type == "TEXT" || type == "ATTRIB") {
    if (type == "ATTRIB" && (r.Int(70) & 1)) return;  // an invisible attribute
    DrawText(r, ctx);
  } else if (type == "MTEXT") {
    DrawMText(r, ctx);
  } else if (type == "LWPOLYLINE") {
    std::vector<Vertex> vertices;
    const double elevation = r.Num(38);
    for (const Group& g : r) {
      if (g.code == 10) vertices.push_back({{g.number, 0, elevation}, 0});
      if (vertices.empty()) continue;
      if (g.code == 20) vertices.back().p.y = g.number;
      if (g.code == 42) vertices.back().bulge = g.number;
    }
    DrawPolyline(world * OcsToWorld(r.Extrusion()), vertices, r.Int(70) & 1);
  } else if (type == "POLYLINE") {
    const int flags = r.Int(70);
    if (flags & (16 | 64)) return;  // polygon and polyface meshes
    const bool is3d = flags & 8;
    const double elevation = r.Num(30);
    std::vector<Vertex> vertices;
    for (size_t k = 0; k < follower_count; ++k) {
      const Record& v = followers[k];
      if (v.Int(70) & 16) continue;  // a control point of a spline-fit polyline's frame
      Vec3 p = v.Point(10);
      if (!is3d) p.z = elevation;
      vertices.push_back({p, is3d ? 0 : v.Num(42)});
    }
    DrawPolyline(is3d ? world : world * OcsToWorld(r.Extrusion()), vertices, flags & 1);
  } else if (type == "SOLID" || type == "TRACE") {
    const Affine ocs = world * OcsToWorld(r.Extrusion());
    const Vec3 third = r.Point(12);
    // The corners in the order 1, 2, 4, 3.
    DrawOutline({ocs.Point(r.Point(10)), ocs.Point(r.Point(11)), ocs.Point(r.Point(13, third)), ocs.Point(third)}, 0);
  } else if (type == "3DFACE") {
    const Vec3 third = r.Point(12);
    DrawOutline(
        {world.Point(r.Point(10)), world.Point(r.Point(11)), world.Point(third), world.Point(r.Point(13, third))},
        static_cast<unsigned>(r.Int(70)));
  } else if (type == "ELLIPSE") {
    const Vec3 n = r.Extrusion();
    const double len = Length(n);
    if (!(len > 0)) return;
    const Vec3 major = r.Point(11);
    const Vec3 minor = Cross(n * (1 / len), major) * r.Num(40, 1);
    const double start = r.Num(41, 0), end = r.Num(42, 2 * M_PI);
    const bool full = std::fabs(std::remainder(end - start, 2 * M_PI)) < 1e-9;
    DrawConic(*this, world.Point(r.Point(10)), world.Direction(major), world.Direction(minor), start * 180 / M_PI,
              end * 180 / M_PI, full);
  } else if (type == "SPLINE") {
    std::vector<Vec3> control, fit;
    std::vector<double> knots, weights;
    for (const Group& g : r) {
      if (g.code == 10) control.push_back({g.number, 0, 0});
      if (g.code == 20 && !control.empty()) control.back().y = g.number;
      if (g.code == 30 && !control.empty()) control.back().z = g.number;
      if (g.code == 11) fit.push_back({g.number, 0, 0});
      if (g.code == 21 && !fit.empty()) fit.back().y = g.number;
      if (g.code == 31 && !fit.empty()) fit.back().z = g.number;
      if (g.code == 40) knots.push_back(g.number);
      if (g.code == 41) weights.push_back(g.number);
    }
    for (Vec3& p : control) p = world.Point(p);
    if (control.size() >= 2) {
      DrawSpline(*this, r.Int(71, 3), control, weights, std::move(knots));
    } else {
      for (size_t k = 1; k < fit.size(); ++k) Line(Flat(world.Point(fit[k - 1])), Flat(world.Point(fit[k])));
    }
  }
}

void Reader::DrawText(const Record& r, const Context& ctx) {
  const Affine ocs = ctx.world * OcsToWorld(r.Extrusion());
  Text(ocs.Point(r.Point(10)), r.Num(40) * FlatLength(ocs.y_axis), DxfTextToGbk(r.Text(1), acadver_, codepage_));
}

// One text a paragraph, each on its baseline: the first one text height below the top, the
// next 5/3 of the height (times the spacing factor) further down; the attachment point is the
// top, the middle or the bottom of the lines.
void Reader::DrawMText(const Record& r, const Context& ctx) {
  std::string content;
  for (const Group& g : r) {
    if (g.code == 101) break;  // an embedded object follows
    if (g.code == 1 || g.code == 3) content += g.text;
  }
  const std::vector<std::string> lines = MTextToGbk(content, acadver_, codepage_);
  const double height = r.Num(40);
  const double spacing = height * 5 / 3 * r.Num(44, 1);
  const int row = (std::min(std::max(r.Int(71, 1), 1), 9) - 1) / 3;  // 0 top, 1 middle, 2 bottom
  const double span = static_cast<double>(lines.size() - 1) * spacing;
  const double first = row == 0 ? -height : row == 1 ? (height + span) / 2 - height : span;
  const Vec3 up = OcsToWorld(r.Extrusion()).y_axis;
  const Vec3 at = r.Point(10);
  const double scale = FlatLength(ctx.world.Direction(up));
  for (size_t k = 0; k < lines.size(); ++k)
    if (!lines[k].empty())
      Text(ctx.world.Point(at + up * (first - static_cast<double>(k) * spacing)), height * scale, lines[k]);
}

void Reader::DrawPolyline(const Affine& ocs, const std::vector<Vertex>& vertices, bool closed) {
  const size_t n = vertices.size();
  for (size_t k = 0; k + 1 < n; ++k) DrawBulge(*this, ocs, vertices[k].p, vertices[k + 1].p, vertices[k].bulge);
  if (closed && n > 1) DrawBulge(*this, ocs, vertices[n - 1].p, vertices[0].p, vertices[n - 1].bulge);
}

// The closed outline through the points; edge k (from point k to the next) is left out when
// bit k of hidden_edges is set, and so is an edge of no length.
void Reader::DrawOutline(const std::vector<Vec3>& points, unsigned hidden_edges) {
  for (size_t k = 0; k < points.size(); ++k) {
    const DrwPoint a = Flat(points[k]), b = Flat(points[(k + 1) % points.size()]);
    if ((hidden_edges >> k) & 1u) continue;
    if (a.x == b.x && a.y == b.y) continue;
    Line(a, b);
  }
}

void Reader::DrawInsert(const Record& r, const Record* attribs, size_t attrib_count, const Context& ctx) {
  auto it = blocks_.find(NameKey(r.Text(2)));
  if (it != blocks_.end() && static_cast<int>(ctx.blocks.size()) < kMaxBlockDepth) {
    const Block& block = it->second;
    bool nested_in_itself = false;
    for (const Block* b : ctx.blocks) nested_in_itself = nested_in_itself || b == &block;
    if (!nested_in_itself) {
      Context inner;
      inner.layer = LayerOf(r, ctx);
      const int color = r.Int(62, DRW_COLOR_BYLAYER);
      inner.color = color == 0 ? ctx.color : color;
      inner.blocks = ctx.blocks;
      inner.blocks.push_back(&block);
      const Affine placed =
          ctx.world * OcsToWorld(r.Extrusion()) * Affine::Translation(r.Point(10)) * Affine::RotationZ(r.Num(50));
      const Affine scaled =
          Affine::Scaling(r.Num(41, 1), r.Num(42, 1), r.Num(43, 1)) * Affine::Translation(block.base * -1);
      // MINSERT: columns and rows, their spacing along the turned axes.
      const int columns = std::max(1, r.Int(70, 1)), rows = std::max(1, r.Int(71, 1));
      const double column_spacing = r.Num(44), row_spacing = r.Num(45);
      for (int row = 0; row < rows && !Over(); ++row)
        for (int col = 0; col < columns && Charge(); ++col) {
          inner.world = placed * Affine::Translation({col * column_spacing, row * row_spacing, 0}) * scaled;
          Draw(block.records, inner, false);
        }
    }
  }
  // Attributes stand where they were placed, in the drawing that holds the INSERT.
  for (size_t k = 0; k < attrib_count && !Over(); ++k)
    if (attribs[k].Int(60) != 1) DrawEntity(attribs[k], nullptr, 0, ctx);
}

void Reader::Text(const Vec3& world_point, double height, std::string text) {
  Entity e = Primitive(DRW_ENT_TEXT, Flat(world_point), height);
  e.text = std::move(text);
  Add(std::move(e));
}

// Primitives whose numbers overflowed are dropped.
void Reader::Add(Entity e) {
  if (!Charge()) return;
  for (double v : {e.p0.x, e.p0.y, e.p1.x, e.p1.y, e.radius, e.start_angle, e.end_angle})
    if (!std::isfinite(v)) return;
  e.color = color_;
  out_.push_back(std::move(e));
}

}  // namespace

bool ReadDxf(std::string_view data, std::vector<Entity>& out) {
  std::vector<Group> groups;
  if (!ReadGroups(data, groups)) return false;
  std::vector<Entity> entities;
  Reader reader(entities);
  if (!reader.Read(groups)) return false;
  out.swap(entities);
  return true;
}

}  // namespace curvon
