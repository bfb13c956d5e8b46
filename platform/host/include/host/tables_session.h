// The host's own side of tables: what the host program and the tests read (the selection buffer
// and the macro queue are host/keys_session.h's). Texts are GBK unless the name says UTF-8.
#pragma once

#include <string>
#include <vector>

#include "host/keys_session.h"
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

}  // namespace host
