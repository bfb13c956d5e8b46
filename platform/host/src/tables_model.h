// Drawing tables: literal header rows and at most one repeat region whose rows list the
// components of the drawing's current solid; BOM-linked balloons show the index of their row.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/kit.h"

namespace host::detail {

struct Drawing;

// One row of a repeat region.
struct RegionRow {
  ProMdl model = nullptr;
  std::vector<int> path;  // the first occurrence, from the current solid down
  int quantity = 0;
  int index = 0;
};

struct Region {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  // Column kinds: "index", "name", "common_name", "qty", "param:NAME", "text".
  std::vector<std::string> columns;
  bool top_level = true;                // records of the solid's first-level components
  std::vector<std::vector<int>> paths;  // else the records named in the file
  std::string sort;                     // the column kind rows are sorted by, "" for none
  bool fixed = false;
  std::map<std::string, int> index;  // path key ("12", "21/7") -> index
  std::vector<RegionRow> rows;       // in row order, as of the last refresh
  bool refreshed = false;            // a refresh found the solid; else the file's indexes stay
  nlohmann::ordered_json raw;
};

struct Table {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  int id = 0;
  int sheet = 1;
  double at[2] = {0, 0};  // upper-left corner, drawing coordinates
  std::vector<double> col_widths;
  std::vector<std::vector<std::wstring>> header;  // literal rows
  bool has_region = false;
  Region region;
  nlohmann::ordered_json raw;
};

// ---- model files ---------------------------------------------------------------------------------
// Parses "tables" of a drawing's file; false with *error when one is malformed.
bool ParseTables(KitMdlObj* mdl, const nlohmann::ordered_json& doc, Drawing* d, std::string* error);
// Writes "tables" into fresh when the file had the key or the drawing has tables.
void WriteTables(const nlohmann::ordered_json& doc, const Drawing& d, nlohmann::ordered_json* fresh);

// ---- regions -------------------------------------------------------------------------------------
// Refreshes every repeat region of the drawing and the indexes its balloons show.
void RefreshRegions(KitMdlObj* mdl, Drawing* d);
void RefreshRegion(KitMdlObj* mdl, Drawing* d, Table* t);
// The path key of a record ("12", "21/7").
std::string PathKey(const std::vector<int>& path);
int TableRows(const Table& t);
int TableColumns(const Table& t);
// The text of a cell (row and column from 1), GBK.
std::string CellText(const Table& t, int row, int column);
// Row height and the drawing point of a cell's centre (row and column from 1).
double RowHeight(const Drawing& d);
void CellCentre(const Drawing& d, const Table& t, int row, int column, double out[2]);

}  // namespace host::detail
