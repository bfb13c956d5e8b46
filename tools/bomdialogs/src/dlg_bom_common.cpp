// What both balloon dialogs share: the macros, the usage note, dropping the records of models no
// longer in session, and the rows of the balloon table.
#include "dlg_bom_internal.h"

#include "balloons/balloon_collect.h"
#include "balloons/balloon_numbering.h"
#include "helpers/param_component.h"
#include "resources/dravik/resource.h"

const wchar_t kBomSortSettingsMacro[] =
    L"~ Command `ProCmdDwgTblRepeatRegion` ;#SORT REGIONS;@PAUSE_FOR_SCREEN_PICK;#CLEAR ALL;是;#ADD;#FORWARD;"
    L"@PAUSE_FOR_SCREEN_PICK;~ Activate `GET SELECT` `done_sel`;#DONE;#DONE;";
const wchar_t kBomFixIndexMacro[] =
    L"~ Command `ProCmdDwgTblRepeatRegion` ;#SORT REGIONS;#FIX INDEX;\\\t\t\t\t  "
    L"@PAUSE_FOR_SCREEN_PICK;#REGION;#CONFIRM;#DONE;#DONE;";
const wchar_t kBomUnfixIndexMacro[] =
    L"~ Command `ProCmdDwgTblRepeatRegion` ;#FIX INDEX;\\\t\t\t\t  "
    L"@PAUSE_FOR_SCREEN_PICK;#UNFIX;#REGION;#CONFIRM;#DONE;#DONE;";
const wchar_t kBomCleanBalloonsMacro[] = L"~ Command `ProCmdDwgTblBlnClrReg` ;是;";

IMPLEMENT_DYNAMIC(CDlgAboutBom, CDialog)

CDlgAboutBom::CDlgAboutBom(CWnd* pParent) : CDialog(IDD_BOM_NOTE, pParent) {}

namespace bomdlg {

ProMdl CurrentModel() {
  ProMdl mdl = nullptr;
  ProMdlCurrentGet(&mdl);
  return mdl;
}

void Regenerate() { ProDwgDraftRegenerate(CurrentModel()); }

// A view counts as in session while its name can still be read. DropBalloonRecordsOutOfSession
// applies this test to every stored view handle.
bool ViewInSession(ProView view) {
  KitName name;
  return view && ProViewNameGet(view, name) == PRO_TK_NO_ERROR;
}

// A model counts as in session while its type can still be read. A null model is never in session.
bool ModelInSession(ProMdl model) {
  ProMdlType type = 0;
  return model && ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR;
}

CString ViewName(ProView view) {
  KitName name = {};
  ProViewNameGet(view, name);
  return sym_def::NarrowText(name);
}

// Columns 0, 1 and 4 are filled for every balloon. Columns 2 and 3 stay empty when the balloon has
// no leader or its first leader gives no model. A start_id of -1 means no start was chosen, so row
// 0 gets the start mark; otherwise the row whose id equals start_id gets it.
void FillBalloonRow(CListCtrl& table, int row, const sym_def::pro_untity_item& balloon, int start_id) {
  CString text;
  text.Format("%d", row + 1);
  table.InsertItem(row, text);
  text.Format("id=%d", balloon.m_id);
  table.SetItemText(row, 1, text);
  if ((start_id == -1 && row == 0) || balloon.m_id == start_id) table.SetItemText(row, 4, "起始标注");
  if (balloon.m_leader_wrappers.empty() || !LeaderModel(*balloon.m_leader_wrappers.front())) return;
  ProMdl model = FirstLeaderModel(balloon);
  if (!model) return;
  table.SetItemText(row, 2, ModelName(model));
  ProModelitem item{};
  CString common_name;
  // Column 3 is set only when the model has a PTC_COMMON_NAME parameter that can be read.
  if (ProMdlToModelitem(model, &item) == PRO_TK_NO_ERROR && GetParamString(&item, "PTC_COMMON_NAME", &common_name))
    table.SetItemText(row, 3, common_name);
}

// Only the widths of the first and model columns vary; the manager passes 20 and 80.
void AddTableColumns(CListCtrl& table, int first_width, int model_width) {
  table.SetExtendedStyle(table.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  table.InsertColumn(0, "序号", 0, first_width);
  table.InsertColumn(1, "标注", 0, 40);
  table.InsertColumn(2, "模型名称", 0, model_width);
  table.InsertColumn(3, "公用名称", 0, 70);
  table.InsertColumn(4, "起始标记", 0, 70);
}

namespace {

template <typename Map>
void DropDeadViews(Map& map) {
  // erase returns the next iterator, so the loop moves on in both branches without stepping from
  // an erased node.
  for (auto it = map.begin(); it != map.end();) it = ViewInSession(it->first) ? std::next(it) : map.erase(it);
}

// Dead views are dropped first. Then, inside each surviving view, the saved names of models no
// longer in session are dropped.
void DropDeadModels(saved_names_by_view& saved) {
  DropDeadViews(saved);
  for (auto& [view, names] : saved)
    for (auto it = names.begin(); it != names.end();) it = ModelInSession(it->first) ? std::next(it) : names.erase(it);
}

template <typename Records>
void DropDeadPtcRecords(Records& records) {
  DropDeadViews(records.m_view_balloons);
  DropDeadViews(records.m_view_start);
  DropDeadViews(records.m_view_clockwise);
  DropDeadModels(records.m_saved_common_names);
}

}  // namespace

}  // namespace bomdlg

// The dialogs call this before they read the records, so later calls get no handle of a closed
// view or model. m_balloon_models is tested by its mapped model and m_checked_records by its key.
// The view clockwise map is pruned only in the two records sets.
void DropBalloonRecordsOutOfSession() {
  using namespace bomdlg;
  balloon_tool_state& tool = g_balloon_tool;
  DropDeadViews(tool.m_view_balloons);
  DropDeadViews(tool.m_view_start);
  DropDeadModels(tool.m_saved_common_names);
  for (auto it = tool.m_balloon_models.begin(); it != tool.m_balloon_models.end();)
    it = ModelInSession(it->second) ? std::next(it) : tool.m_balloon_models.erase(it);
  for (auto it = tool.m_checked_records.begin(); it != tool.m_checked_records.end();)
    it = ModelInSession(it->first) ? std::next(it) : tool.m_checked_records.erase(it);
  DropDeadPtcRecords(g_native_balloons);
  DropDeadPtcRecords(g_symbol_balloons);
}
