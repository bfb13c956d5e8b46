// The host's own side of tables, the selection buffer and the macro queue: what the host
// program and the tests read and run. Texts are GBK unless the name says UTF-8.
#pragma once

#include <string>
#include <vector>

#include "host/kit.h"

namespace host {

struct TableInfo {
  int id = 0;
  int sheet = 0;
  int header_rows = 0;
  std::vector<std::vector<std::string>> cells;  // every row, header rows first
  bool has_region = false;
  std::string sort;  // the region's sort key (a column kind), "" for none
  bool fixed = false;
};
std::vector<TableInfo> Tables(ProMdl drawing);

struct SelectionInfo {
  int type = 0;
  int id = 0;
  std::string owner;      // the file name of the item's model ("FRAME.drw")
  std::vector<int> path;  // component ids
};
std::vector<SelectionInfo> SelectionBuffer();

// Runs the queued macros now (the host also runs them when an add-in entry returns); how many
// ran.
int RunMacros();
int PendingMacros();
// Each macro run ("macro: TEXT") followed by what it did, since the session began.
std::vector<std::string> MacroLog();

}  // namespace host
