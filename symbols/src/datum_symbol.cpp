#include "symbols/datum_symbol.h"

#include "binding/orsel_binding.h"
#include "host/kit.h"
#include "selection/us_select.h"
#include "symbols/sym_creaters.h"
#include "symbols/symdef_builder.h"
#include "win/debug.h"

namespace {

constexpr double kDatumHeight = 12.89;  // mm

}  // namespace

CString DatumSymbolPath(const pro_sym_datum& record) {
  return GetTextFolder() + "sym\\" + (record.m_type == 1 ? "dtm_box_" : "dtm_circle_") +
         (record.m_fill_base != 0 ? "fill.sym" : "empty.sym");
}

bool InsertDatumSymbol(const pro_sym_datum& record) {
  sym_def::us_select_collect collect;  // the default filter
  collect.m_count = 1;
  if (collect.SelectAndCollect("：", 1) != 1) return false;
  ug_sym_insert::ug_sym_creater insert;
  insert.m_var_texts[CString("A")] = record.m_datum;
  insert.m_selection = collect.m_records[0]->m_selection;
  insert.m_place_mode = 2;
  int id = 0;
  const bool placed = insert.CreateUserSymbol(DatumSymbolPath(record), 0.0, &id, kDatumHeight);
  ProMdl drawing = nullptr;
  if (placed) {
    ProMdlCurrentGet(&drawing);
    BollenXYposSet(id, kDatumHeight / ug_symdef_builder::GetSheetUnitScale(drawing));
    ProDwgDraftRegenerate(drawing);
  }
  return placed;
}

bool PlaceDatumSymbol() {
  pro_sym_datum record;
  ReadDatumConfigure(&record);
  if (!CallSetDatumConfigure(&record.m_datum, &record.m_len_factor, &record.m_base_line_deta, &record.m_type,
                             &record.m_fill_base, &record.m_style, &record.m_b_string_mirror))
    return false;
  WriteDatumConfigure(record);
  // Placed from the record the user confirmed: the file just written may not read back the same
  // (a write that failed, a letter the file cannot hold).
  return InsertDatumSymbol(record);
}
