/*
 * Finds the drawing's BOM balloons and links them to models. User-defined balloons are symbol
 * instances with "index" and no "index1", and their ids are kept per view in the tool state. A
 * picked BOM table is read into a map from row number to model. FindRefMdl joins the two through
 * each balloon's number. Leader models come from the leader's component path, or from a table cell
 * the user picks when the path names none. Note and symbol balloons with leaders are re-wrapped
 * from the drawing into the records.
 */
#include "balloons/balloon_collect.h"

#include <utility>

#include "afx/afx.h"
#include "selection/us_select.h"
#include "balloon_trace.h"
#include "win/debug.h"

namespace {

using balloon_trace::Trace;
using balloon_trace::TraceMade;

}  // namespace

// Returns an empty name when the model's name cannot be read.
CString ModelName(ProMdl mdl) {
  KitName name;
  return ProMdlNameGet(mdl, name) == PRO_TK_NO_ERROR ? sym_def::NarrowText(name) : CString();
}

// Asks for one pick under the filter and returns false when nothing was picked.
bool PickOne(const char* filter, ProSelection* selection, ProModelitem* item) {
  sym_def::us_select_collect picks;
  picks.m_filter = filter;
  picks.m_count = 1;
  if (picks.SelectAndCollect(nullptr, 0) == 0) return false;
  *selection = picks.m_records.front()->m_selection;
  ProSelectionModelitemGet(*selection, item);
  return true;
}

namespace {

// The first-level component of the attached item's path, or the part or assembly the path
// starts at when it is empty; null when the path cannot be followed or names the drawing.
ProMdl PathComponent(const sym_def::pro_untity_attach& attach) {
  // The path is copied so that truncating it leaves the attachment untouched.
  ProAsmcomppath path = attach.m_path;
  ProMdl model = nullptr;
  // An empty path gives the root model, which is accepted only if it is a part or an assembly; a
  // drawing yields null.
  if (path.table_num == 0) {
    ProMdlType type = 0;
    if (ProAsmcomppathMdlGet(&path, &model) != PRO_TK_NO_ERROR || ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR ||
        (type != KIT_MDL_PART && type != KIT_MDL_ASSEMBLY))
      return nullptr;
    return model;
  }
  // Truncating to one entry gives the first-level component; a three-level path yields its
  // top-level subassembly.
  path.table_num = 1;
  return ProAsmcomppathMdlGet(&path, &model) == PRO_TK_NO_ERROR ? model : nullptr;
}

}  // namespace

ProMdl LeaderModel(const sym_def::pro_untity_attach& attach) {
  // A model assigned by hand in AskMissingBalloonModels takes precedence over the path.
  if (attach.m_assigned) return attach.m_model;
  if (!attach.m_ok || !attach.m_has_item) return nullptr;
  return PathComponent(attach);
}

bool LeaderComponentLost(const sym_def::pro_untity_attach& attach) {
  // This is true only for an unassigned, readable leader with a non-empty path that no longer
  // resolves to a model.
  if (attach.m_assigned || !attach.m_ok || !attach.m_has_item || attach.m_path.table_num == 0) return false;
  ProAsmcomppath path = attach.m_path;
  ProMdl model = nullptr;
  return ProAsmcomppathMdlGet(&path, &model) != PRO_TK_NO_ERROR || !model;
}

bool CollectUserBalloons(balloon_tool_state& tool, balloon_views* wrapped) {
  ProMdl drawing = nullptr;
  ProMdlCurrentGet(&drawing);
  KitLine option = {0};
  CString balloon_type;
  if (ProDrawingSetupOptionGet(drawing, L"default_bom_balloon_type", option) == PRO_TK_NO_ERROR)
    balloon_type = sym_def::NarrowText(option);
  // The option is compared in lower case. Simple-circle BOM balloons are not symbol instances, so
  // numbering refuses them.
  balloon_type.MakeLower();
  if (balloon_type == "simple_circle") {
    AfxMessageBox("提醒：当前bom球标类型为默认PTC圆球标，可能导致无法排序，请设置bom球标为用户自定义球标");
    return false;
  }
  pro_untity_sym_collect collection("");
  if (!collection.CollectDtlsym(drawing) || collection.m_map.empty()) {
    AfxMessageBox("收集PTC用户自定义球标失败,当前bom球标类型为默认PTC圆球标,请设置bom球标为用户自定义球标");
    return false;
  }
  // The tool's lists are cleared only after the collection has succeeded, so a failed collection
  // keeps the earlier state.
  tool.m_view_balloons.clear();
  // The models of an earlier collection belong to balloons that may be gone or renumbered.
  tool.m_balloon_models.clear();
  if (wrapped) wrapped->clear();
  CString offending;
  bool found = false;
  for (auto& [view, instances] : collection.m_map)
    for (sym_def::pro_untity_syminst*& inst : instances) {
      // Having "index1" marks a stacked balloon, so only instances with "index" alone count as
      // single balloons.
      const bool has_index = inst->m_plain_texts.count("index") > 0;
      const bool has_index1 = inst->m_plain_texts.count("index1") > 0;
      if (has_index) Trace("find index///////////////////");
      if (has_index1) Trace("find index1[[[[[[[[[[[[[[[[[[[[[[");
      if (has_index && !has_index1) {
        found = true;
        tool.m_view_balloons[view].push_back(inst->m_id);
        // The wrapper leaves the collection, which would delete it.
        if (wrapped) (*wrapped)[view].emplace_back(std::exchange(inst, nullptr));
      } else if (!inst->m_texts.empty() && offending.IsEmpty()) {
        Trace("bad index string:");
        offending = inst->m_texts.begin()->first;
      }
    }
  // The wrong-prompt message appears only when no balloon was found at all. True is returned
  // either way.
  if (!found && !offending.IsEmpty()) {
    CString text;
    text.Format("球标参数设置错误，请将球标参数名称从“%s”更改为“\\index\\”", static_cast<const char*>(offending));
    AfxMessageBox(text);
  }
  return true;
}

bool ReadBomTableModels(std::map<int, ProMdl>* rows) {
  ProSelection selection = nullptr;
  ProModelitem picked{};
  if (!PickOne("dwg_table", &selection, &picked)) return false;
  ProDwgtable table{KIT_TYPE_TABLE, picked.id, picked.owner};
  int row_count = 0, column_count = 0;
  ProDwgtableRowsCount(&table, &row_count);
  ProDwgtableColumnsCount(&table, &column_count);
  // r counts only rows that have a reference model. If row 1 is a header without a model, row 2
  // becomes number 1.
  int r = 1;
  for (int j = 1; j <= row_count; ++j) {
    ProBoolean comment = PRO_B_FALSE;
    // The comment flag is only traced; it does not skip the row.
    ProDwgtableCellIsComment(&table, 1, j, &comment);
    TraceMade([&] {
      CString trace;
      trace.Format("cell(%d,%d)=%d", 0, j - 1, comment ? 1 : 0);
      return trace;
    });
    ProMdl model = nullptr;
    if (ProDwgtableCellRefmodelGet(&table, 1, j, &model) != PRO_TK_NO_ERROR || !model) continue;
    TraceMade([&] {
      CString trace;
      trace.Format("find:%d=", r);
      return trace + ModelName(model);
    });
    (*rows)[r] = model;
    ++r;
  }
  return true;
}

// Each recorded id is read again from the drawing, and ids that no longer read are dropped. A view
// stays in the result even if it ends up empty.
balloon_views WrapBalloons(const balloon_tool_state& tool, ProDrawing drawing) {
  balloon_views out;
  for (const auto& [view, ids] : tool.m_view_balloons) {
    auto& wrapped = out[view];
    wrapped.reserve(ids.size());
    for (int id : ids) {
      auto inst = std::make_shared<sym_def::pro_untity_syminst>(drawing, id);
      if (inst->m_ok) wrapped.push_back(std::move(inst));
    }
  }
  return out;
}

// Every balloon whose number finds a row gets that row's model. A single missing index or lost
// component makes the result false, but the loop goes on.
bool FindRefMdl(balloon_tool_state& tool, const std::map<int, ProMdl>& rows, const balloon_views& balloons) {
  bool result = true;
  for (const auto& [view, wrapped] : balloons)
    for (const auto& inst : wrapped) {
      const int id = inst->m_id;
      CString trace;
      auto index = inst->m_texts.find("index");
      if (index == inst->m_texts.end()) {
        trace.Format("FindRefMdl:cant find index ,sym id=%d", id);
        Trace(trace);
        continue;
      }
      const CString& value = index->second;
      // A leader to a removed component: the number it shows belongs to no row any more.
      if (!inst->m_leader_wrappers.empty() && LeaderComponentLost(*inst->m_leader_wrappers.front())) {
        trace.Format("FindRefMdl:index=%s leader names no component ,sym id=%d", static_cast<const char*>(value), id);
        Trace(trace);
        // A model linked in an earlier run is dropped, so the balloon is not numbered for a
        // removed component.
        tool.m_balloon_models.erase(id);
        result = false;
        continue;
      }
      // atoi reads only leading digits. A text that does not start with a digit gives 0, which no
      // row has because rows start at 1.
      auto row = rows.find(atoi(value));
      if (row == rows.end()) {
        trace.Format("FindRefMdl:index=%s cant find ref mdl ,sym id=%d", static_cast<const char*>(value), id);
        Trace(trace);
        result = false;
        continue;
      }
      tool.m_balloon_models[id] = row->second;
      TraceMade([&] {
        CString trace;
        trace.Format("FindRefMdl:index=%s find ref mdl %s,sym id=%d", static_cast<const char*>(value),
                     static_cast<const char*>(ModelName(row->second)), id);
        return trace;
      });
    }
  return result;
}

bool PickTableCellModel(ProMdl* model) {
  ProSelection selection = nullptr;
  ProModelitem picked{};
  if (!PickOne("table_cell", &selection, &picked)) return false;
  ProDwgtable table{KIT_TYPE_TABLE, picked.id, picked.owner};
  int segment = 0, row = 0, column = 0;
  // When the cell cannot be read, true is still returned and model is left as it was; the caller
  // then finds the leader still unresolved.
  if (ProSelectionDwgtblcellGet(selection, &segment, &row, &column) != PRO_TK_NO_ERROR) return true;
  CString trace;
  trace.Format("%d %d  %d", row, column, table.id);
  Trace(trace);
  ProAsmcomppath path{};
  ProMdl found = nullptr;
  // The cell's component path is tried first, and its reference model is the fallback. Table cells
  // are 1-based while the selection is 0-based.
  if (ProDwgtableCellComponentGet(&table, column + 1, row + 1, &path) == PRO_TK_NO_ERROR)
    ProAsmcomppathMdlGet(&path, &found);
  else
    ProDwgtableCellRefmodelGet(&table, column + 1, row + 1, &found);
  if (found) {
    *model = found;
    AfxMessageBox("指定模型：" + ModelName(found));
  }
  return true;
}

bool AskMissingBalloonModels(pro_untity_sym_collect& collection) {
  for (auto& [view, instances] : collection.m_map)
    for (sym_def::pro_untity_syminst* inst : instances) {
      // Only balloons with a single leader whose leader resolves to no model are asked about.
      if (inst->m_leader_count != 1 || LeaderModel(*inst->m_leader_wrappers.front())) continue;
      std::map<CString, CString> texts = inst->_get_text_map(false);
      if (texts.empty()) continue;
      AfxMessageBox("请在表格中为序号为 \"" + texts.begin()->second + "\" 的球标指定单元格（即球标所在行任意单元格）");
      ProMdl model = nullptr;
      // A cancelled pick ends the whole collection.
      if (!PickTableCellModel(&model)) return false;
      sym_def::pro_untity_attach* leader = inst->m_leader_wrappers.front();
      if (model) {
        leader->m_model = model;
        leader->m_assigned = true;
      }
      // If the pick still gives no model, a message is shown and the collection fails.
      if (!LeaderModel(*leader)) {
        AfxMessageBox("指定模型失败");
        return false;
      }
    }
  return true;
}

bool CollectNoteBalloons(native_balloon_maps& records) {
  records.clear();
  ProMdl drawing = nullptr;
  ProMdlCurrentGet(&drawing);
  sym_def::pro_untity_note_collect collection;
  if (!collection.CollectDtlnote(drawing) || collection.m_map.empty()) {
    AfxMessageBox("收集原生PTC球标失败，尝试进行PTC用户自定义球标搜索");
    return false;
  }
  for (auto& [view, notes] : collection.m_map) {
    int i = 0;
    for (sym_def::pro_untity_note* note : notes) {
      CString trace;
      trace.Format("comp %d", ++i);
      Trace(trace);
      // Notes without a leader are skipped. The kept wrapper is a fresh read by id, owned by the
      // records.
      if (note->m_leader_count >= 1)
        records.m_view_balloons[view].push_back(std::make_shared<sym_def::pro_untity_note>(drawing, note->m_id));
    }
  }
  return true;
}

bool CollectSymbolBalloons(symbol_balloon_maps& records) {
  records.clear();
  ProMdl drawing = nullptr;
  ProMdlCurrentGet(&drawing);
  pro_untity_sym_collect collection("");
  if (!collection.CollectDtlsym(drawing) || collection.m_map.empty()) {
    AfxMessageBox("收集PTC用户自定义球标失败");
    return false;
  }
  // Models are asked for before re-wrapping, so that the hand-assigned models can be copied onto
  // the new wrappers.
  if (!AskMissingBalloonModels(collection)) return false;
  for (auto& [view, instances] : collection.m_map) {
    int i = 0;
    for (sym_def::pro_untity_syminst* inst : instances) {
      CString trace;
      trace.Format("comp %d", ++i);
      Trace(trace);
      if (inst->m_leader_count < 1) continue;
      auto wrapper = std::make_shared<sym_def::pro_untity_syminst>(drawing, inst->m_id);
      const sym_def::pro_untity_attach* picked = inst->m_leader_wrappers.front();
      // The fresh wrapper reads its leaders from the drawing, which carries no hand-assigned
      // model, so it is copied over here.
      if (picked->m_assigned && !wrapper->m_leader_wrappers.empty()) {
        wrapper->m_leader_wrappers.front()->m_model = picked->m_model;
        wrapper->m_leader_wrappers.front()->m_assigned = true;
      }
      records.m_view_balloons[view].push_back(wrapper);
    }
  }
  return true;
}
