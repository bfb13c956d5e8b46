#include "usersym/user_symbol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "usersym/dxf_binding.h"
#include "usersym/library_folder.h"
#include "usf_io.h"
#include "win/codepage.h"
#include "win/file.h"

namespace {

const char kMagic[3] = {'6', '4', '\0'};
constexpr std::int32_t kVersion = 1;

// Copies text into a fixed field: at most size - 1 bytes, never half a GBK character, NUL-filled.
void SetField(char* field, std::size_t size, const char* text) { win::CopyGbkToField(field, size, text); }

// --- writing -------------------------------------------------------------------------------

class Writer {
 public:
  void Bytes(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }
  void Zeros(std::size_t n) { out_.append(n, '\0'); }
  void Int32(std::int32_t v) {
    std::uint32_t u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  void Double(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  void Byte(bool b) { out_.push_back(b ? 1 : 0); }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// --- reading -------------------------------------------------------------------------------

// Reads fields from the file's bytes; any read past the end marks the reader failed.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  std::size_t left() const { return in_.size() - pos_; }
  bool Bytes(void* p, std::size_t n) {
    if (!ok_ || n > left()) return ok_ = false;
    std::memcpy(p, in_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  std::int32_t Int32() {
    unsigned char b[4] = {};
    Bytes(b, 4);
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | b[i];
    return static_cast<std::int32_t>(u);
  }
  double Double() {
    unsigned char b[8] = {};
    Bytes(b, 8);
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
    double v;
    std::memcpy(&v, &u, 8);
    return v;
  }
  bool Byte() {
    unsigned char b = 0;
    Bytes(&b, 1);
    return b != 0;
  }
  // A fixed text field; a field without its NUL is cut to size - 1 bytes.
  void Field(char* field, std::size_t size) {
    if (!Bytes(field, size)) return;
    if (std::memchr(field, 0, size)) return;
    field[win::GbkCutLength(std::string_view(field, size), size - 1)] = '\0';
  }
  // Number of records that follow; false when the file cannot hold them.
  bool Count(std::size_t record_size, std::size_t& count) {
    std::int32_t n = Int32();
    if (!ok_) return false;
    count = n > 0 ? static_cast<std::size_t>(n) : 0;  // zero or less: no records
    if (count > left() / record_size) return ok_ = false;
    return true;
  }

 private:
  std::string_view in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

void WriteText(Writer& w, const UserSymbolText& t) {
  w.Double(t.x);
  w.Double(t.y);
  w.Bytes(t.text, sizeof t.text);
  w.Zeros(4);
  w.Double(t.height);
  w.Byte(t.replace);
  w.Bytes(t.value, sizeof t.value);
  w.Byte(t.use_param);
  w.Zeros(2);
}

void ReadText(Reader& r, UserSymbolText& t) {
  char gap[4];
  t.x = r.Double();
  t.y = r.Double();
  r.Field(t.text, sizeof t.text);
  r.Bytes(gap, 4);
  t.height = r.Double();
  t.replace = r.Byte();
  r.Field(t.value, sizeof t.value);
  t.use_param = r.Byte();
  r.Bytes(gap, 2);
}

// The smallest box around the points added; empty (all 0) until the first point.
struct Extent {
  bool any = false;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  void Add(double x, double y) {
    if (!any) {
      min_x = max_x = x;
      min_y = max_y = y;
      any = true;
      return;
    }
    min_x = std::fmin(min_x, x);
    max_x = std::fmax(max_x, x);
    min_y = std::fmin(min_y, y);
    max_y = std::fmax(max_y, y);
  }
  double Width() const { return max_x - min_x; }
  double Height() const { return max_y - min_y; }
};

}  // namespace

UserSymbol::UserSymbol()
    : m_scale(1.0),
      m_reserved(0),
      m_arrow_x(0),
      m_arrow_y(0),
      m_border(0),
      m_path(),
      m_name(),
      m_description(),
      m_script(),
      m_placement(1),
      m_aspect(0) {
  SetField(m_path, sizeof m_path, "user_sym");
  SetField(m_name, sizeof m_name, "user_sym");
  SetField(m_description, sizeof m_description, "自定义符号");
  ComputeLibraryFolder();
}

bool UserSymbol::LoadUsf(const CString& path) {
  std::string bytes;
  if (!win::ReadWholeFile(path, false, &bytes)) return false;
  return LoadUsfImage(bytes, path);
}

bool UserSymbol::LoadUsfImage(std::string_view bytes, const CString& path) {
  // Everything is read into a copy and taken over only when the whole file was read: a refused
  // file leaves the record as it was.
  UserSymbol in(*this);
  in.m_lines.clear();
  in.m_arcs.clear();
  in.m_texts.clear();
  Reader r(bytes);
  char magic[3] = {};
  r.Bytes(magic, 3);
  std::string magic_text(magic, strnlen(magic, 3));
  usf::Trace("win_version :%s %s", magic_text.c_str(), "64");
  if (!r.ok() || std::memcmp(magic, kMagic, 3) != 0) return false;
  std::int32_t version = r.Int32();
  usf::Trace("version :%d %d", version, kVersion);
  if (!r.ok() || version != kVersion) return false;

  in.m_scale = r.Double();
  in.m_reserved = r.Double();
  in.m_arrow_x = r.Double();
  in.m_arrow_y = r.Double();
  in.m_border = r.Int32();
  in.m_placement = r.Int32();
  r.Field(in.m_path, sizeof in.m_path);
  r.Field(in.m_name, sizeof in.m_name);
  r.Field(in.m_description, sizeof in.m_description);
  r.Field(in.m_script, sizeof in.m_script);

  std::size_t n = 0;
  if (!r.Count(sizeof(UserSymbolLine), n)) return false;
  in.m_lines.resize(n);
  for (auto& l : in.m_lines) {
    l.x1 = r.Double();
    l.y1 = r.Double();
    l.x2 = r.Double();
    l.y2 = r.Double();
  }
  if (!r.Count(sizeof(UserSymbolArc), n)) return false;
  in.m_arcs.resize(n);
  for (auto& a : in.m_arcs) {
    a.cx = r.Double();
    a.cy = r.Double();
    a.start_angle = r.Double();
    a.end_angle = r.Double();
    a.radius = r.Double();
  }
  if (!r.Count(sizeof(UserSymbolText), n)) return false;
  in.m_texts.resize(n);
  for (auto& t : in.m_texts) ReadText(r, t);
  if (!r.ok()) return false;

  // The path field: the path opened, without the library folder.
  SetField(in.m_path, sizeof in.m_path, usf::StripLibraryFolder(path));
  *this = std::move(in);
  return true;
}

bool UserSymbol::SaveUsf(const CString& path) {
  CString target = path;
  if (target.Left(12) == "\\user_symbol") target = LibraryFolder() + target;
  return win::ReplaceFileWithBytes(target, UsfImage(), false);
}

std::string UserSymbol::UsfImage() const {
  Writer w;
  w.Bytes(kMagic, 3);
  w.Int32(kVersion);
  w.Double(m_scale);
  w.Double(m_reserved);
  w.Double(m_arrow_x);
  w.Double(m_arrow_y);
  w.Int32(m_border);
  w.Int32(m_placement);
  w.Bytes(m_path, sizeof m_path);
  w.Bytes(m_name, sizeof m_name);
  w.Bytes(m_description, sizeof m_description);
  w.Bytes(m_script, sizeof m_script);
  w.Int32(static_cast<std::int32_t>(m_lines.size()));
  for (const auto& l : m_lines) {
    w.Double(l.x1);
    w.Double(l.y1);
    w.Double(l.x2);
    w.Double(l.y2);
  }
  w.Int32(static_cast<std::int32_t>(m_arcs.size()));
  for (const auto& a : m_arcs) {
    w.Double(a.cx);
    w.Double(a.cy);
    w.Double(a.start_angle);
    w.Double(a.end_angle);
    w.Double(a.radius);
  }
  w.Int32(static_cast<std::int32_t>(m_texts.size()));
  for (const auto& t : m_texts) WriteText(w, t);
  return std::move(w.bytes());
}

void UserSymbol::ResetToNew() {
  m_lines.clear();
  m_arcs.clear();
  m_texts.clear();
  m_scale = 1.0;
  m_reserved = 0;
  m_arrow_x = 0;
  m_arrow_y = 0;
  m_border = 0;
  std::memset(m_path, 0, sizeof m_path);
  std::memset(m_name, 0, sizeof m_name);
  std::memset(m_description, 0, sizeof m_description);
  std::memset(m_script, 0, sizeof m_script);
  m_lines.push_back({0, 0, 1, 1});
  m_arcs.push_back({0.5, 0.5, 0, 360, 0.5});
}

void UserSymbol::RegenerateScript() {
  std::string script;
  char line[512];
  for (const auto& l : m_lines) {
    std::snprintf(line, sizeof line, "line(%.3f,%.3f,%.3f,%.3f)\r\n", l.x1, l.y1, l.x2, l.y2);
    script += line;
  }
  for (const auto& a : m_arcs) {
    std::snprintf(line, sizeof line, "arc(%.3f,%.3f,%.3f,%.3f,%.3f)\r\n", a.cx, a.cy, a.start_angle, a.end_angle,
                  a.radius);
    script += line;
  }
  SetField(m_script, sizeof m_script, script.c_str());
}

double UserSymbol::ComputeAspect() {
  Extent box;
  auto add = [&](double x, double y) { box.Add(x, y); };
  for (const auto& t : m_texts) add(t.x, t.y);
  for (const auto& l : m_lines) {
    add(l.x1, l.y1);
    add(l.x2, l.y2);
  }
  for (const auto& a : m_arcs) {
    add(a.cx - a.radius, a.cy - a.radius);
    add(a.cx + a.radius, a.cy + a.radius);
  }
  // A symbol without height (or without geometry) has no aspect: 0.
  const double h = box.Height();
  m_aspect = h > 0 ? box.Width() / h : 0;
  return m_aspect;
}

bool UserSymbol::ImportDxf(const CString& path, DrawingLibBinding& binding) {
  if (!usf::FileExists(path)) return false;
  if (!binding.IsUsable()) return false;
  if (binding.m_drawing) {
    binding.drwDestroy(binding.m_drawing);
    binding.m_drawing = nullptr;
  }
  if (!binding.CreateDrawing()) return false;
  if (!binding.drwLoadDataFromFile(binding.m_drawing, 0, 0, path, nullptr)) return false;

  m_lines.clear();
  m_arcs.clear();
  m_texts.clear();
  DrwEntityList list{};
  if (!binding.drwExportEntities(binding.m_drawing, &list)) return false;
  // Lists as the library gave them; a count without its array counts as empty.
  const int n_arcs = list.Arcs ? std::max(list.ArcCount, 0) : 0;
  const int n_circles = list.Circles ? std::max(list.CircleCount, 0) : 0;
  const int n_lines = list.Lines ? std::max(list.LineCount, 0) : 0;
  const int n_texts = list.Texts ? std::max(list.TextCount, 0) : 0;
  if (n_arcs == 0 && n_circles == 0 && n_lines == 0) {
    binding.drwExportEntitiesFree(binding.m_drawing, &list);
    return false;
  }

  // Bounding box in the order texts, arcs, circles, lines; the first text with its height. It is
  // taken of offsets from the first point met, so that a radius far below the precision of the
  // coordinates themselves (a symbol drawn 1e10 or 1e300 units out, a block inserted there) counts
  // as it is counted in the mapping below, and every element maps into the unit square. Offsets
  // are of the coordinates scaled by 1/8 (exact but below 1e-307): between -1e308 and 1e308, with
  // a radius of 1e308, the extent and every difference stay below the largest double.
  const DrwPoint first = n_texts     ? list.Texts[0]->Point
                         : n_arcs    ? list.Arcs[0]->Center
                         : n_circles ? list.Circles[0]->Center
                                     : list.Lines[0]->Point0;
  constexpr double kScale = 0.125;
  auto off_x = [&](double x) { return x * kScale - first.x * kScale; };
  auto off_y = [&](double y) { return y * kScale - first.y * kScale; };
  auto size = [&](double d) { return d * kScale; };
  Extent box;
  auto add_round = [&](const DrwPoint& c, double r) {
    box.Add(off_x(c.x) - size(r), off_y(c.y) - size(r));
    box.Add(off_x(c.x) + size(r), off_y(c.y) + size(r));
  };
  for (int i = 0; i < n_texts; ++i) {
    const DrwTextData& t = *list.Texts[i];
    box.Add(off_x(t.Point.x), off_y(t.Point.y));
    if (i == 0) box.Add(off_x(t.Point.x) + size(t.Height), off_y(t.Point.y) + size(t.Height));
  }
  for (int i = 0; i < n_arcs; ++i) add_round(list.Arcs[i]->Center, list.Arcs[i]->Radius);
  for (int i = 0; i < n_circles; ++i) add_round(list.Circles[i]->Center, list.Circles[i]->Radius);
  for (int i = 0; i < n_lines; ++i) {
    const DrwLineData& l = *list.Lines[i];
    box.Add(off_x(l.Point0.x), off_y(l.Point0.y));
    box.Add(off_x(l.Point1.x), off_y(l.Point1.y));
  }

  // The larger extent becomes 1; a drawing of a single point keeps its size.
  double u = std::fmax(box.Width(), box.Height());
  if (!(u > 0)) u = kScale;
  auto mx = [&](double x) { return (off_x(x) - box.min_x) / u; };
  auto my = [&](double y) { return (off_y(y) - box.min_y) / u; };
  auto unit = [&](double d) { return size(d) / u; };

  for (int i = 0; i < n_arcs; ++i) {
    const DrwArcData& a = *list.Arcs[i];
    m_arcs.push_back({mx(a.Center.x), my(a.Center.y), a.StartAngle, a.EndAngle, unit(a.Radius)});
  }
  for (int i = 0; i < n_circles; ++i) {
    const DrwCircleData& c = *list.Circles[i];
    m_arcs.push_back({mx(c.Center.x), my(c.Center.y), 0, 360, unit(c.Radius)});
  }
  for (int i = 0; i < n_lines; ++i) {
    const DrwLineData& l = *list.Lines[i];
    m_lines.push_back({mx(l.Point0.x), my(l.Point0.y), mx(l.Point1.x), my(l.Point1.y)});
  }
  for (int i = 0; i < n_texts; ++i) {
    const DrwTextData& src = *list.Texts[i];
    UserSymbolText t{};
    SetField(t.text, sizeof t.text, src.Text);
    t.x = mx(src.Point.x);
    t.y = my(src.Point.y);
    t.height = unit(src.Height);
    m_texts.push_back(t);
  }

  binding.drwExportEntitiesFree(binding.m_drawing, &list);
  RegenerateScript();
  return true;
}

bool UserSymbol::CopyOut(UserSymbolResult& result) {
  ComputeAspect();
  result.m_lines = m_lines;
  result.m_arcs = m_arcs;
  result.m_texts = m_texts;
  result.m_name = m_name;
  result.m_scale = m_scale;
  result.m_placement = m_placement;

  // The arrow position becomes the origin. Without an aspect (no height) y is not moved.
  const double dx = m_arrow_x;
  const double dy = m_aspect > 0 && std::isfinite(m_aspect) ? m_arrow_y / m_aspect : 0;
  for (auto& l : result.m_lines) {
    l.x1 -= dx;
    l.x2 -= dx;
    l.y1 -= dy;
    l.y2 -= dy;
  }
  for (auto& a : result.m_arcs) {
    a.cx -= dx;
    a.cy -= dy;
  }
  for (auto& t : result.m_texts) {
    t.x -= dx;
    t.y -= dy;
  }
  return true;
}
