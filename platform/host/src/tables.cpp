// Drawing tables: the file's "tables", repeat-region refresh and the indexes of BOM-linked
// balloons, the cell calls; and the drawing reads of the balloon tools (setup options, view
// names, the drawing's solids).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <unordered_map>

#include "drawing_objects.h"
#include "host/relation_eval.h"
#include "win/codepage.h"

using namespace host::detail;
using json = nlohmann::ordered_json;

namespace {

constexpr ProError kBI = KIT_E_BAD_INPUTS;
constexpr ProError kOK = PRO_TK_NO_ERROR;

// Accepts the five fixed column kinds, or "param:" followed by at least one character; the rfind
// at position 0 is a prefix test, so a bare "param:" (size 6) is refused.
bool KnownColumn(const std::string& kind) {
  return kind == "index" || kind == "name" || kind == "common_name" || kind == "qty" || kind == "text" ||
         (kind.rfind("param:", 0) == 0 && kind.size() > 6);
}

// Always returns false so that parsers can write `return Fail(...)`; the reason is kept only when
// the caller passed somewhere to put it.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// False for a non-array or for any element that is not an integer. Elements are pushed as they are
// read, so on failure out may already hold the earlier ones; callers pass a fresh vector each
// time.
bool ParseIds(const json& j, std::vector<int>* out) {
  if (!j.is_array()) return false;
  for (const auto& x : j) {
    if (!x.is_number_integer()) return false;
    out->push_back(x.get<int>());
  }
  return true;
}

bool ParseRegion(const json& j, Region* r, std::string* error) {
  if (!j.is_object()) return Fail(error, "\"region\" is not an object");
  // The whole object is kept so that keys this parser does not read can be merged back when the
  // table is written.
  r->raw = j;
  if (j.contains("columns")) {
    if (!j["columns"].is_array()) return Fail(error, "region \"columns\" is not an array");
    for (const auto& c : j["columns"]) {
      if (!c.is_string() || !KnownColumn(c.get<std::string>()))
        return Fail(error, "region column must be index, name, common_name, qty, param:NAME or text");
      r->columns.push_back(c.get<std::string>());
    }
  }
  auto records = j.find("records");
  // A missing or null "records", or the string "top_level", means the solid's first-level
  // components. An array lists explicit paths. Any other value, such as another string or a
  // number, is refused.
  if (records == j.end() || records->is_null() || (records->is_string() && *records == "top_level")) {
    r->top_level = true;
  } else if (records->is_array()) {
    r->top_level = false;
    for (const auto& rec : *records) {
      std::vector<int> path;
      // Each record needs a path of 1 to 32 integer component ids. ProDwgtableCellComponentGet
      // clips a path to the same 32 ids.
      if (!rec.is_object() || !rec.contains("path") || !ParseIds(rec["path"], &path) || path.empty() ||
          path.size() > 32)
        return Fail(error, "a region record needs a \"path\" of 1 to 32 component ids");
      r->paths.push_back(std::move(path));
    }
  } else {
    return Fail(error, "region \"records\" must be \"top_level\" or a list");
  }
  auto sort = j.find("sort");
  // A null "sort" counts as absent and leaves sort empty, so rows keep record order. A non-null
  // value must be one of the column kinds.
  if (sort != j.end() && !sort->is_null()) {
    if (!sort->is_string() || !KnownColumn(sort->get<std::string>())) return Fail(error, "bad region \"sort\"");
    r->sort = sort->get<std::string>();
  }
  auto fixed = j.find("fixed");
  if (fixed != j.end() && !fixed->is_null()) {
    if (!fixed->is_boolean()) return Fail(error, "region \"fixed\" is not true or false");
    r->fixed = fixed->get<bool>();
  }
  auto index = j.find("index");
  // The saved path-key-to-index map. A fixed region reuses it on refresh, so rows keep their
  // numbers across saves.
  if (index != j.end() && !index->is_null()) {
    if (!index->is_object()) return Fail(error, "region \"index\" is not an object");
    for (auto it = index->begin(); it != index->end(); ++it) {
      if (!it.value().is_number_integer()) return Fail(error, "region \"index\" holds a non-integer");
      r->index[it.key()] = it.value().get<int>();
    }
  }
  return true;
}

bool ParseTable(const json& j, Drawing* d, Table* t, std::string* error) {
  if (!j.is_object()) return Fail(error, "a table is not an object");
  t->raw = j;
  std::string bad;
  // Errors from reading the field come back in bad and are prefixed before being returned. The id
  // must then be positive.
  if (!ReadFields([&] { t->id = Int(j, "id", 0); }, &bad)) return Fail(error, "a table: " + bad);
  if (t->id <= 0) return Fail(error, "a table without a positive \"id\"");
  std::string what = "table " + std::to_string(t->id);
  // The sheet defaults to the drawing's current sheet and must name one that exists.
  if (!ReadFields([&] { t->sheet = Int(j, "sheet", d->current_sheet); }, &bad)) return Fail(error, what + ": " + bad);
  if (!d->FindSheet(t->sheet)) return Fail(error, what + " on a missing sheet");
  if (j.contains("at")) {
    const json& at = j["at"];
    // Only the first two elements are read; a longer array is accepted.
    if (!at.is_array() || at.size() < 2 || !at[0].is_number() || !at[1].is_number())
      return Fail(error, what + ": \"at\" is not a point");
    t->at[0] = at[0].get<double>();
    t->at[1] = at[1].get<double>();
  }
  if (j.contains("col_widths")) {
    if (!j["col_widths"].is_array()) return Fail(error, what + ": \"col_widths\" is not an array");
    for (const auto& w : j["col_widths"]) {
      if (!w.is_number() || w.get<double>() <= 0) return Fail(error, what + ": column widths must be positive");
      t->col_widths.push_back(w.get<double>());
    }
  }
  if (j.contains("header")) {
    if (!j["header"].is_array()) return Fail(error, what + ": \"header\" is not an array of rows");
    for (const auto& row : j["header"]) {
      if (!row.is_array()) return Fail(error, what + ": a header row is not an array of texts");
      std::vector<std::wstring> texts;
      for (const auto& cell : row) {
        if (!cell.is_string()) return Fail(error, what + ": a header cell is not a text");
        texts.push_back(Utf8ToWide(cell.get<std::string>()));
      }
      t->header.push_back(std::move(texts));
    }
  }
  // A null "region" counts as absent. On a parse failure the region's message is prefixed with
  // "table N: ".
  if (j.contains("region") && !j["region"].is_null()) {
    t->has_region = true;
    if (!ParseRegion(j["region"], &t->region, error)) {
      if (error) *error = what + ": " + *error;
      return false;
    }
  }
  return true;
}

// The GBK text of a value of a parameter of the model ("" when it has none).
std::string ParameterText(ProMdl mdl, const std::string& name) {
  // The result is empty when the model is not live, has no such parameter, or the parameter cannot
  // be read. Doubles use %g, so 2.5 gives "2.5" and 1000000 gives "1e+06". Integers print in
  // decimal, booleans as YES or NO, and any other type goes through StringOf and is converted to
  // GBK.
  Model* m = LiveModel(mdl);
  json* p = m ? FindParameter(m, name) : nullptr;
  KitParamvalue v{};
  if (!p || !ReadParameter(*p, &v)) return {};
  char buf[64];
  switch (v.type) {
    case KIT_PARAM_DOUBLE: std::snprintf(buf, sizeof buf, "%g", v.v.d); return buf;
    case KIT_PARAM_INTEGER: return std::to_string(v.v.i);
    case KIT_PARAM_BOOLEAN: return v.v.b ? "YES" : "NO";
  }
  return win::Utf8ToGbk(host::StringOf(v));
}

// "text" columns and unknown kinds give "" here. For "param:MASS", substr(6) yields the parameter
// name MASS.
std::string RowText(const RegionRow& row, const std::string& kind) {
  if (kind == "index") return std::to_string(row.index);
  if (kind == "qty") return std::to_string(row.quantity);
  if (kind == "name") return LiveModel(row.model) ? win::Utf8ToGbk(LiveModel(row.model)->name) : std::string();
  if (kind == "common_name") return CommonNameGbk(row.model);
  if (kind.rfind("param:", 0) == 0) return ParameterText(row.model, kind.substr(6));
  return {};
}

ProMdl CurrentSolid(KitMdlObj* mdl, const Drawing& d) {
  // This is the first file the drawing lists, resolved relative to the drawing. It is null when
  // the list is empty or the file does not resolve.
  return d.solids.empty() ? nullptr : ResolveModelFile(d.solids.front(), mdl);
}

// The records of a region: distinct models of the solid's shown first-level components, or the
// paths the file names.
std::vector<RegionRow> Records(ProMdl solid, const Region& r) {
  std::vector<RegionRow> rows;
  if (!solid) return rows;
  // Explicit paths that do not resolve to a model are dropped. Each kept path gets quantity 1, and
  // repeats are not merged.
  if (!r.top_level) {
    for (const auto& p : r.paths)
      if (ProMdl m = PathModel(solid, p)) rows.push_back(RegionRow{m, p, 1, 0});
    return rows;
  }
  Solid* s = SolidOf(solid);
  if (!s) return rows;
  std::unordered_map<ProMdl, size_t> seen;
  // Only active or frozen, visible component features count, and the skeleton is skipped. A
  // repeated model raises the quantity of its first row, which keeps that occurrence's path. For
  // example, features A(12), B(15), A(21) give rows A with quantity 2 and path [12], then B with
  // quantity 1 and path [15].
  for (auto& f : s->features) {
    if (f.type != KIT_FEAT_COMPONENT || (f.status != KIT_FEAT_ACTIVE && f.status != KIT_FEAT_FROZEN) || !f.visible ||
        f.id == s->skeleton)
      continue;
    ProMdl m = ComponentModel(solid, &f);
    if (!m) continue;
    auto it = seen.find(m);
    if (it != seen.end()) {
      ++rows[it->second].quantity;
      continue;
    }
    seen.emplace(m, rows.size());
    rows.push_back(RegionRow{m, {f.id}, 1, 0});
  }
  return rows;
}

// The value a balloon shows for an index: in brackets when its old value held "(".
std::wstring Shown(int index, const std::wstring& old) {
  // Index 3 with an old value of "(7)" gives "(3)". With an old value of "7" or "" it gives "3".
  std::wstring n = std::to_wstring(index);
  return old.find(L'(') != std::wstring::npos ? L"(" + n + L")" : n;
}

// Writes the indexes of the region's rows into the balloons linked to the table.
void UpdateBalloons(ProMdl solid, Drawing* d, const Table& t) {
  std::unordered_map<std::string, int> by_key;
  std::unordered_map<ProMdl, int> by_model;
  for (const auto& row : t.region.rows) {
    // emplace keeps the first row for a duplicate key or model.
    by_key.emplace(PathKey(row.path), row.index);
    by_model.emplace(row.model, row.index);
  }
  // A balloon's "bom" must name this table's id and hold a path. An exact path-key match wins.
  // Otherwise the model at that path is matched, so a balloon on A's second occurrence [21] takes
  // the index of A's row [12].
  auto index_of = [&](const json& bom, int* index) {
    if (Int(bom, "table", 0) != t.id || !Find(bom, "path")) return false;
    std::vector<int> path;
    if (!ParseIds(bom["path"], &path)) return false;
    auto k = by_key.find(PathKey(path));
    if (k != by_key.end()) {
      *index = k->second;
      return true;
    }
    auto m = by_model.find(PathModel(solid, path));
    if (m == by_model.end()) return false;
    *index = m->second;
    return true;
  };
  int index = 0;
  for (auto& [id, in] : d->instances) {
    if (!index_of(in.bom, &index)) continue;
    bool done = false;
    // Only the first variable text prompted "index" is rewritten. When there is none, a plain
    // number is appended.
    for (auto& [prompt, value] : in.vartexts)
      if (!done && prompt == L"index") {
        value = Shown(index, value);
        done = true;
      }
    if (!done) in.vartexts.emplace_back(L"index", std::to_wstring(index));
  }
  for (auto& [id, n] : d->notes) {
    if (!index_of(n.bom, &index)) continue;
    // A note's first line is collapsed to a single text. That text is Shown applied to the
    // concatenation of the line's old texts. An empty note first gets a line, and the note's other
    // lines are untouched.
    if (n.lines.empty()) n.lines.emplace_back();
    TextLine& line = n.lines.front();
    std::wstring old;
    for (const auto& text : line) old += text.text;
    if (line.empty()) line.emplace_back();
    line.resize(1);
    line.front().text = Shown(index, old);
  }
}

Table* TableOf(const ProDwgtable* table, const char* call, Drawing** drawing = nullptr) {
  // A null or non-table handle gives null with no warning. A table id no longer in the drawing is
  // warned about. *drawing is set only on success.
  if (!table || table->type != KIT_TYPE_TABLE) return nullptr;
  Drawing* d = LiveDrawing(table->owner, call);
  if (!d) return nullptr;
  auto it = d->tables.find(table->id);
  if (it == d->tables.end()) {
    Warn(std::string(call) + ": no table " + std::to_string(table->id) + " (deleted?)");
    return nullptr;
  }
  if (drawing) *drawing = d;
  return &it->second;
}

// The region row of a cell, null outside region cells.
const RegionRow* RegionCell(const Table& t, int column, int row) {
  if (!t.has_region || column < 1 || column > TableColumns(t)) return nullptr;
  // Region rows follow the header rows, and both are numbered from 1. With 2 header rows, table
  // row 3 is region row 0. The column is checked against TableColumns, not against the region's
  // columns.
  int r = row - static_cast<int>(t.header.size()) - 1;
  if (r < 0 || r >= static_cast<int>(t.region.rows.size())) return nullptr;
  return &t.region.rows[r];
}

}  // namespace

namespace host::detail {

std::string PathKey(const std::vector<int>& path) {
  std::string key;
  // {21, 7} gives "21/7", and an empty path gives "".
  for (size_t i = 0; i < path.size(); ++i) key += (i ? "/" : "") + std::to_string(path[i]);
  return key;
}

// Region rows are counted as of the last refresh.
int TableRows(const Table& t) { return static_cast<int>(t.header.size() + (t.has_region ? t.region.rows.size() : 0)); }

int TableColumns(const Table& t) {
  size_t n = t.col_widths.size();
  // The column count is the largest of the width list, any header row, and the region's column
  // list.
  for (const auto& row : t.header) n = std::max(n, row.size());
  if (t.has_region) n = std::max(n, t.region.columns.size());
  return static_cast<int>(n);
}

std::string CellText(const Table& t, int row, int column) {
  if (row < 1 || column < 1) return {};
  if (row <= static_cast<int>(t.header.size())) {
    const auto& texts = t.header[row - 1];
    // A header row shorter than the column index gives "". Header text is converted from wide to
    // GBK.
    return column <= static_cast<int>(texts.size()) ? win::WideToGbk(texts[column - 1]) : std::string();
  }
  const RegionRow* r = RegionCell(t, column, row);
  // Cells past the region's own columns, and "text" columns, are empty.
  if (!r || column > static_cast<int>(t.region.columns.size())) return {};
  return RowText(*r, t.region.columns[column - 1]);
}

double RowHeight(const Drawing& d) { return 2 * d.TextHeight(); }

void CellCentre(const Drawing& d, const Table& t, int row, int column, double out[2]) {
  double x = t.at[0];
  // Columns without a listed width count as 20 wide, and rows go down from at[1]. Take at (100,
  // 200), widths {30}, column 2, row 1 and text height 3. Then x = 100 + 30 + 20/2 = 140, the row
  // height is 6, and y = 200 - 0.5*6 = 197.
  for (int c = 1; c < column; ++c) x += c <= static_cast<int>(t.col_widths.size()) ? t.col_widths[c - 1] : 20.0;
  double w = column <= static_cast<int>(t.col_widths.size()) ? t.col_widths[column - 1] : 20.0;
  out[0] = x + w / 2;
  out[1] = t.at[1] - (row - 0.5) * RowHeight(d);
}

bool ParseTables(KitMdlObj*, const json& doc, Drawing* d, std::string* error) {
  auto tables = doc.find("tables");
  // A missing or null "tables" is not an error. Parsing stops at the first bad table, and tables
  // already parsed stay in d->tables.
  if (tables == doc.end() || tables->is_null()) return true;
  if (!tables->is_array()) return Fail(error, "\"tables\" is not an array");
  for (const auto& j : *tables) {
    Table t;
    if (!ParseTable(j, d, &t, error)) return false;
    if (!d->tables.emplace(t.id, std::move(t)).second) return Fail(error, "two tables share an id");
  }
  return true;
}

void WriteTables(const json& doc, const Drawing& d, json* fresh) {
  // When the file had "tables" but the drawing now has none, an empty array is written.
  if (d.tables.empty() && !doc.contains("tables")) return;
  json tables = json::array();
  for (const auto& [id, t] : d.tables) {
    json j = json::object();
    j["id"] = t.id;
    j["sheet"] = t.sheet;
    j["at"] = json::array({t.at[0], t.at[1]});
    j["col_widths"] = t.col_widths;
    json header = json::array();
    for (const auto& row : t.header) {
      json texts = json::array();
      for (const auto& cell : row) texts.push_back(WideToUtf8(cell));
      header.push_back(texts);
    }
    j["header"] = header;
    json index = json::object();
    if (t.has_region) {
      json region = json::object();
      region["columns"] = t.region.columns;
      region["sort"] = t.region.sort.empty() ? json(nullptr) : json(t.region.sort);
      region["fixed"] = t.region.fixed;
      j["region"] = region;
      for (const auto& row : t.region.rows) index[PathKey(row.path)] = row.index;
    }
    // The fields written here are merged with the JSON the table was read from.
    j = MergeRaw(t.raw, j);
    // The indexes are the region's own: none of an earlier file survives.
    if (t.has_region && t.region.refreshed) j["region"]["index"] = index;
    tables.push_back(j);
  }
  (*fresh)["tables"] = tables;
}

void RefreshRegion(KitMdlObj* mdl, Drawing* d, Table* t) {
  if (!t->has_region) return;
  Region& r = t->region;
  ProMdl solid = CurrentSolid(mdl, *d);
  // Without its solid a region has no rows; the indexes it was saved with are kept.
  r.refreshed = solid != nullptr;
  if (!solid) {
    r.rows.clear();
    return;
  }
  std::vector<RegionRow> rows = Records(solid, r);
  // In a non-fixed region, rows are numbered 1 to n in their final order, after an optional sort
  // by the text of the sort column.
  if (!r.fixed) {
    if (!r.sort.empty()) {
      std::vector<std::string> keys;
      keys.reserve(rows.size());
      for (const auto& row : rows) keys.push_back(RowText(row, r.sort));
      std::vector<size_t> order(rows.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      // GBK bytes (std::string compares them unsigned); stable.
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
      std::vector<RegionRow> sorted;
      sorted.reserve(order.size());
      for (size_t i : order) sorted.push_back(rows[i]);
      rows.swap(sorted);
    }
    for (size_t i = 0; i < rows.size(); ++i) rows[i].index = static_cast<int>(i) + 1;
  } else {
    // In a fixed region, rows keep their saved index by path key, and new rows are numbered past
    // the largest saved one in record order. Take saved {"12":1, "15":2} and rows 15, 30, 12. They
    // get 2, 3, 1 and are then ordered 12, 15, 30.
    int next = 0;
    for (const auto& [key, index] : r.index) next = std::max(next, index);
    for (auto& row : rows) {
      auto it = r.index.find(PathKey(row.path));
      row.index = it != r.index.end() ? it->second : ++next;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RegionRow& a, const RegionRow& b) { return a.index < b.index; });
  }
  r.rows = std::move(rows);
  // The map is rebuilt from the current rows, so the indexes of rows that are gone are dropped.
  r.index.clear();
  for (const auto& row : r.rows) r.index[PathKey(row.path)] = row.index;
  // This must run after r.rows is set, because the balloon indexes are read from the region's
  // rows.
  UpdateBalloons(solid, d, *t);
}

void RefreshRegions(KitMdlObj* mdl, Drawing* d) {
  for (auto& [id, t] : d->tables) RefreshRegion(mdl, d, &t);
}

}  // namespace host::detail

extern "C" {

// ---- drawing reads ----------------------------------------------------------------------------

ProError ProDrawingSetupOptionGet(ProDrawing drawing, const wchar_t* name, KitLine value) {
  Drawing* d = LiveDrawing(drawing, __func__);
  // Names longer than 80 wide characters are refused. A missing or null option gives NOT_FOUND,
  // except default_bom_balloon_type, which falls back to "simple_circle".
  if (!d || !name || !value || std::wcslen(name) > 80) return kBI;
  std::string key = WideToUtf8(name);
  auto it = d->setup.find(key);
  std::string text;
  if (it == d->setup.end() || it->is_null()) {
    if (key != "default_bom_balloon_type") return KIT_E_NOT_FOUND;
    text = "simple_circle";
  } else {
    // Non-string values are returned as JSON text, so 2.5 gives "2.5" and true gives "true".
    text = it->is_string() ? it->get<std::string>() : it->dump();
  }
  return CopyWide(value, Utf8ToWide(text), 81) ? kOK : kBI;
}

ProError ProViewNameGet(ProView view, KitName name) {
  KitViewObj* v = LiveView(view);
  if (!v || !name) {
    // A warning is given only for a non-null handle that is not a live view. A null handle just
    // gives BI.
    if (view && !v) Warn(std::string(__func__) + ": dead or foreign view handle");
    return kBI;
  }
  return CopyWide(name, Utf8ToWide(v->name), 32) ? kOK : kBI;
}

ProError ProDrawingSolidsCollect(ProDrawing drawing, ProSolid** solids) {
  Drawing* d = LiveDrawing(drawing, __func__);
  if (!d || !solids) return kBI;
  *solids = nullptr;
  std::vector<ProSolid> out;
  // Listed files that do not resolve are skipped. NOT_FOUND is returned when none resolve, with
  // *solids left null.
  for (const auto& file : d->solids)
    if (ProMdl m = ResolveModelFile(file, drawing)) out.push_back(m);
  if (out.empty()) return KIT_E_NOT_FOUND;
  *solids = static_cast<ProSolid*>(NewArray(sizeof(ProSolid), out.data(), static_cast<int>(out.size())));
  // GENERAL is returned when NewArray yields null.
  return *solids ? kOK : KIT_E_GENERAL;
}

// ---- tables -----------------------------------------------------------------------------------

ProError ProDwgtableRowsCount(ProDwgtable* table, int* rows) {
  Table* t = TableOf(table, __func__);
  if (!t || !rows) return kBI;
  *rows = TableRows(*t);
  return kOK;
}

ProError ProDwgtableColumnsCount(ProDwgtable* table, int* columns) {
  Table* t = TableOf(table, __func__);
  if (!t || !columns) return kBI;
  *columns = TableColumns(*t);
  return kOK;
}

ProError ProDwgtableCellIsComment(ProDwgtable* table, int column, int row, ProBoolean* is_comment) {
  Table* t = TableOf(table, __func__);
  if (!t || !is_comment || column < 1 || column > TableColumns(*t) || row < 1 || row > TableRows(*t)) return kBI;
  *is_comment = row <= static_cast<int>(t->header.size()) ? PRO_B_TRUE : PRO_B_FALSE;
  return kOK;
}

ProError ProDwgtableCellRefmodelGet(ProDwgtable* table, int column, int row, ProMdl* model) {
  Table* t = TableOf(table, __func__);
  if (!t || !model) return kBI;
  *model = nullptr;
  const RegionRow* r = RegionCell(*t, column, row);
  if (!r || !LiveModel(r->model)) return KIT_E_NOT_FOUND;
  *model = r->model;
  return kOK;
}

ProError ProDwgtableCellComponentGet(ProDwgtable* table, int column, int row, ProAsmcomppath* path) {
  Drawing* d = nullptr;
  Table* t = TableOf(table, __func__, &d);
  if (!t || !path) return kBI;
  const RegionRow* r = RegionCell(*t, column, row);
  // The table's owner is looked up as a model to resolve the current solid. *path is left
  // untouched when NOT_FOUND is returned.
  ProMdl solid = CurrentSolid(LiveModel(table->owner), *d);
  if (!r || !solid) return KIT_E_NOT_FOUND;
  *path = ProAsmcomppath{};
  path->owner = solid;
  // The path is clipped to at most 32 ids, copied from the row's first occurrence.
  path->table_num = static_cast<int>(std::min<size_t>(r->path.size(), 32));
  std::copy_n(r->path.begin(), path->table_num, path->comp_id_table);
  return kOK;
}

ProError ProSelectionDwgtblcellGet(ProSelection selection, int* segment, int* row, int* column) {
  auto* s = LiveObject<KitSelectionObj>(selection, __func__);
  if (!s || !segment || !row || !column) return kBI;
  // The selection stores its cell from 1; it is returned from 0, with segment always 0.
  if (!s->has_cell) return KIT_E_NOT_FOUND;
  *segment = 0;
  *row = s->cell_row - 1;
  *column = s->cell_column - 1;
  return kOK;
}

}  // extern "C"
