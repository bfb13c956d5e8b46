// CDlgBomManager: the balloon sorting dialog of USER_BOM_SORT.
#include <memory>
#include <vector>

#include "balloons/arrow_style.h"
#include "balloons/balloon_align.h"
#include "balloons/balloon_collect.h"
#include "balloons/balloon_numbering.h"
#include "balloons/balloon_stack.h"
#include "binding/text_prompt.h"
#include "dlg_bom_internal.h"
#include "host/macros.h"
#include "resources/dravik/resource.h"
#include "settings/global_configure.h"
#include "win/debug.h"

using bomdlg::CurrentModel;
using bomdlg::Regenerate;

namespace {

// Has the signature FillViewList expects, so RefreshViewList can pass it as the trace.
void Trace(const CString& text) { OutputDebugStringA(text); }

// A function-local static holds the single manager dialog. OpenBomManagerDialog resets it before
// making a new one, so the earlier dialog object is deleted.
std::unique_ptr<CDlgBomManager>& Dialog() {
  static std::unique_ptr<CDlgBomManager> dialog;
  return dialog;
}

// The position page: shown on tab page 1, with the table hidden.
constexpr int kPositionPage[] = {IDC_BOM_SORT_POS_GROUP,
                                 IDC_BOM_SORT_POS_AUTO,
                                 IDC_BOM_SORT_POS_RECT,
                                 IDC_BOM_SORT_POS_CIRCLE,
                                 IDC_BOM_SORT_Y_LABEL,
                                 IDC_BOM_SORT_X_LABEL,
                                 IDC_BOM_SORT_X,
                                 IDC_BOM_SORT_Y,
                                 IDC_BOM_SORT_RADIUS_LABEL,
                                 IDC_BOM_SORT_RADIUS,
                                 IDC_BOM_SORT_RECT_PICTURE,
                                 IDC_BOM_SORT_CIRCLE_PICTURE};

}  // namespace

IMPLEMENT_DYNAMIC(CDlgBomManager, CDialog)

BEGIN_MESSAGE_MAP(CDlgBomManager, CDialog)
  ON_BN_CLICKED(IDC_BOM_SORT_INIT, &CDlgBomManager::OnCollect)
  ON_BN_CLICKED(IDC_BOM_SORT_START, &CDlgBomManager::OnChooseStart)
  ON_BN_CLICKED(IDC_BOM_SORT_SORT, &CDlgBomManager::OnSort)
  ON_BN_CLICKED(IDC_BOM_SORT_COLLECT, &CDlgBomManager::OnCollectStackSymbols)
  ON_BN_CLICKED(IDC_BOM_SORT_UP, &CDlgBomManager::OnViewUp)
  ON_BN_CLICKED(IDC_BOM_SORT_DOWN, &CDlgBomManager::OnViewDown)
  ON_BN_CLICKED(IDC_BOM_SORT_ALIGN_H, &CDlgBomManager::OnAlignHorizontal)
  ON_BN_CLICKED(IDC_BOM_SORT_ALIGN_V, &CDlgBomManager::OnAlignVertical)
  ON_BN_CLICKED(IDC_BOM_SORT_BRACKETS, &CDlgBomManager::OnToggleBrackets)
  ON_BN_CLICKED(IDC_BOM_SORT_MERGE, &CDlgBomManager::OnMerge)
  ON_BN_CLICKED(IDC_BOM_SORT_DIVIDE, &CDlgBomManager::OnDivide)
  ON_BN_CLICKED(IDC_BOM_SORT_STYLE, &CDlgBomManager::OnConvertStyle)
  ON_BN_CLICKED(IDC_BOM_SORT_CLEAN, &CDlgBomManager::OnCleanBalloons)
  ON_BN_CLICKED(IDC_BOM_SORT_UNFIX, &CDlgBomManager::OnUnfixIndex)
  ON_BN_CLICKED(IDC_BOM_SORT_FIX, &CDlgBomManager::OnFixIndex)
  ON_BN_CLICKED(IDC_BOM_SORT_RESTORE, &CDlgBomManager::OnRestore)
  ON_BN_CLICKED(IDC_BOM_SORT_ORDER, &CDlgBomManager::OnToggleOrder)
  ON_BN_CLICKED(IDC_BOM_SORT_POS_AUTO, &CDlgBomManager::OnPositionAuto)
  ON_BN_CLICKED(IDC_BOM_SORT_POS_RECT, &CDlgBomManager::OnPositionRectangular)
  ON_BN_CLICKED(IDC_BOM_SORT_POS_CIRCLE, &CDlgBomManager::OnPositionCircular)
  ON_BN_CLICKED(IDC_BOM_SORT_SETTINGS, &CDlgBomManager::OnSortSettings)
  ON_LBN_SELCHANGE(IDC_BOM_SORT_VIEWS, &CDlgBomManager::OnViewChanged)
  ON_NOTIFY(TCN_SELCHANGE, IDC_BOM_SORT_TABS, &CDlgBomManager::OnTabChanged)
  ON_EN_CHANGE(IDC_BOM_SORT_SCALE, &CDlgBomManager::OnScaleChanged)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgBomManager::CDlgBomManager(CWnd* pParent)
    : CDialog(IDD_BOM_SORT, pParent), m_scale(g_global_configure.m_bom_scale) {}

CDlgBomManager::~CDlgBomManager() = default;

// m_style and m_position_mode are indexes within radio groups that start at IDC_BOM_SORT_STYLE_H
// and IDC_BOM_SORT_POS_AUTO, so 0 is the first button of each group.
void CDlgBomManager::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BOM_SORT_VIEWS, m_view_list);
  DDX_Control(pDX, IDC_BOM_SORT_TABLE, m_table);
  DDX_Check(pDX, IDC_BOM_SORT_CLOCKWISE, m_clockwise);
  DDX_Radio(pDX, IDC_BOM_SORT_STYLE_H, m_style);
  DDX_Text(pDX, IDC_BOM_SORT_SCALE, m_scale);
  DDX_Control(pDX, IDC_BOM_SORT_TABS, m_tabs);
  DDX_Radio(pDX, IDC_BOM_SORT_POS_AUTO, m_position_mode);
}

BOOL CDlgBomManager::OnInitDialog() {
  CDialog::OnInitDialog();
  m_sorted = false;
  DropBalloonRecordsOutOfSession();
  bomdlg::AddTableColumns(m_table, 20, 80);
  m_tabs.InsertItem(0, "排序列表");
  m_tabs.InsertItem(1, "球标调整");
  RefreshViewList();
  RefreshTable();
  const balloon_tool_state& tool = g_balloon_tool;
  // Horizontal gives 0. Otherwise the value is 1, plus 1 when not down, plus 2 when right: down
  // and left gives 1, up and left gives 2, down and right gives 3, up and right gives 4.
  // SetStyleFields maps these values back.
  m_style = tool.m_style_horizontal == 1 ? 0 : 1 + (tool.m_style_down ? 0 : 1) + (tool.m_style_right ? 2 : 0);
  CString trace;
  trace.Format("style=%d", m_style);
  Trace(trace);
  UpdateData(FALSE);
  // Before any collection only Unfix is usable. The other buttons are enabled as the steps Unfix,
  // Collect, Start, Sort, Fix and Restore proceed.
  Enable({IDC_BOM_SORT_UNFIX},
         {IDC_BOM_SORT_INIT, IDC_BOM_SORT_START, IDC_BOM_SORT_SORT, IDC_BOM_SORT_FIX, IDC_BOM_SORT_RESTORE});
  ApplyTabPage();
  // Called directly to disable the inputs of the rectangular and circular modes; it also refreshes
  // the table.
  OnPositionAuto();
  return TRUE;
}

// Ids that have no control on the dialog are skipped.
void CDlgBomManager::Enable(std::initializer_list<int> on, std::initializer_list<int> off) {
  for (int id : on)
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(TRUE);
  for (int id : off)
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(FALSE);
}

void CDlgBomManager::RefreshViewList() {
  Trace("InitViewList");
  bomdlg::FillViewList(m_view_list, g_balloon_tool.m_view_balloons, Trace);
}

// With a single list entry, the map's first view is returned even when nothing is selected.
ProView CDlgBomManager::CurrentView() const {
  if (m_view_list.GetCount() == 1 && !g_balloon_tool.m_view_balloons.empty())
    return g_balloon_tool.m_view_balloons.begin()->first;
  const int selected = m_view_list.GetCurSel();
  // The item data is the view handle that FillViewList stored.
  return selected < 0 ? nullptr : reinterpret_cast<ProView>(m_view_list.GetItemData(selected));
}

void CDlgBomManager::RefreshTable() {
  m_table.DeleteAllItems();
  if (m_view_list.GetCurSel() < 0) return;
  const ProView view = CurrentView();
  const balloon_tool_state& tool = g_balloon_tool;
  auto ids = tool.m_view_balloons.find(view);
  if (ids == tool.m_view_balloons.end()) return;
  auto start = tool.m_view_start.find(view);
  const int start_id = start == tool.m_view_start.end() ? -1 : start->second;
  // Rows follow the view's stored id order. Each balloon is wrapped again from the current model
  // for every refresh.
  for (size_t i = 0; i < ids->second.size(); ++i) {
    const int id = ids->second[i];
    CString trace;
    trace.Format("UpdateTableData start id=%d", start_id);
    Trace(trace);
    sym_def::pro_untity_syminst balloon(CurrentModel(), id);
    bomdlg::FillBalloonRow(m_table, static_cast<int>(i), balloon, start_id);
    // A balloon with no leader gets a fixed text in column 3 in place of a common name.
    if (balloon.m_leader_count == 0) m_table.SetItemText(static_cast<int>(i), 3, "族表零件");
  }
}

// Inverse of the mapping in OnInitDialog. For style 0 only the horizontal flag is written, so the
// down and right flags keep their last values.
void CDlgBomManager::SetStyleFields() {
  balloon_tool_state& tool = g_balloon_tool;
  if (m_style == 0) {
    tool.m_style_horizontal = 1;
    return;
  }
  tool.m_style_horizontal = 0;
  tool.m_style_down = m_style == 1 || m_style == 3 ? 1 : 0;
  tool.m_style_right = m_style == 3 || m_style == 4 ? 1 : 0;
}

// Page 0 shows the table and page 1 the position controls, so only one of the two is visible.
void CDlgBomManager::ApplyTabPage() {
  const bool position = m_tabs.GetCurSel() == 1;
  if (CWnd* table = GetDlgItem(IDC_BOM_SORT_TABLE)) table->ShowWindow(position ? SW_HIDE : SW_SHOW);
  for (int id : kPositionPage)
    if (CWnd* c = GetDlgItem(id)) c->ShowWindow(position ? SW_SHOW : SW_HIDE);
}

// The dialog is hidden while collecting and shown again whatever the result. The typed scale is
// saved to the global configure first. A successful collection clears the start choices and the
// made instances, so the next Sort starts from the new balloons.
void CDlgBomManager::OnCollect() {
  ShowWindow(SW_HIDE);
  UpdateData(TRUE);
  g_global_configure.m_bom_scale = m_scale;
  balloon_tool_state& tool = g_balloon_tool;
  if (CollectUserBalloons(tool)) {
    CString trace;
    trace.Format("ball note size collect=%d", static_cast<int>(tool.m_view_balloons.size()));
    Trace(trace);
    m_sorted = false;
    tool.m_view_start.clear();
    DeleteMadeInstances(tool);
    RefreshViewList();
    RefreshTable();
    // One selection of every view's balloons: the macro acts on the buffer as it stands when it
    // runs, so one call per view would leave only the last view's leaders changed.
    std::vector<int> all;
    for (const auto& [view, ids] : tool.m_view_balloons) all.insert(all.end(), ids.begin(), ids.end());
    SetArrowStyleFilledDot(CurrentModel(), all);
    // Collect stays disabled until Unfix enables it again.
    Enable({IDC_BOM_SORT_UNFIX, IDC_BOM_SORT_START, IDC_BOM_SORT_SORT, IDC_BOM_SORT_FIX},
           {IDC_BOM_SORT_CLEAN, IDC_BOM_SORT_INIT, IDC_BOM_SORT_RESTORE});
  }
  ShowWindow(SW_SHOW);
  Regenerate();
}

// The list selection is read before the dialog hides, and it only decides whether the pick counts.
// The start is stored under the view of the picked symbol, not the view selected in the list.
void CDlgBomManager::OnChooseStart() {
  const int selected = m_view_list.GetCurSel();
  ShowWindow(SW_HIDE);
  ProSelection selection = nullptr;
  ProModelitem picked{};
  if (PickOne("dtl_symbol", &selection, &picked) && selected >= 0) {
    ProView view = nullptr;
    ProSelectionViewGet(selection, &view);
    g_balloon_tool.m_view_start[view] = picked.id;
    CString trace;
    trace.Format("choose start id=%d", picked.id);
    Trace(trace);
    RefreshTable();
  }
  ShowWindow(SW_SHOW);
}

// Numbers the views in list order, which MoveView can change. The value UserBalloenSort returns
// for one view becomes the first number of the next view.
void CDlgBomManager::OnSort() {
  DropBalloonRecordsOutOfSession();
  RefreshTable();
  m_sorted = true;
  UpdateData(TRUE);
  balloon_tool_state& tool = g_balloon_tool;
  // Saved names are put back before each view's saved list is cleared below, so a repeated Sort
  // starts from the names as they were before sorting.
  RestoreCommonNames(tool.m_saved_common_names);
  std::map<int, ProMdl> rows;
  ReadBomTableModels(&rows);
  // Each balloon is read once for the lookup and the numbering.
  const balloon_views wrapped = WrapBalloons(tool, CurrentModel());
  FindRefMdl(tool, rows, wrapped);
  balloon_numbering_run run;
  int n = 1;
  for (int i = 0; i < m_view_list.GetCount(); ++i) {
    const ProView view = reinterpret_cast<ProView>(m_view_list.GetItemData(i));
    auto found = wrapped.find(view);
    if (found == wrapped.end() || found->second.empty()) continue;
    auto start = tool.m_view_start.find(view);
    // Without a chosen start, the view's first wrapped balloon starts the numbering.
    const int start_id = start == tool.m_view_start.end() ? found->second.front()->m_id : start->second;
    std::vector<std::shared_ptr<sym_def::pro_untity_syminst>> balloons;
    for (const auto& balloon : found->second) {
      // A balloon with no model record is reported and left out, while the rest of its view is
      // still numbered.
      if (tool.m_balloon_models.count(balloon->m_id)) {
        balloons.push_back(balloon);
        continue;
      }
      CString text;
      text.Format("无效符号：id=%d", balloon->m_id);
      DisplayUserMessage(text);
      ProWindowRepaint(-1);
    }
    tool.m_saved_common_names[view].clear();
    n = UserBalloenSort(n, start_id, m_clockwise != 0, tool.m_saved_common_names, view, balloons, tool.m_balloon_models,
                        run);
  }
  // The same run object is passed to every view's numbering call, and RewriteStackNumbers reads it
  // once after the last view.
  RewriteStackNumbers(tool, run);
  Regenerate();
  // After sorting, Collect, Unfix and Restore stay off until the index is fixed.
  Enable({IDC_BOM_SORT_START, IDC_BOM_SORT_SORT, IDC_BOM_SORT_FIX},
         {IDC_BOM_SORT_UNFIX, IDC_BOM_SORT_INIT, IDC_BOM_SORT_RESTORE});
  AfxMessageBox("排序完成，请固定索引");
}

// Collects the ball_note symbols of the whole model, then appends only those of one picked view to
// that view's record. The view's start becomes the first id in its list.
void CDlgBomManager::OnCollectStackSymbols() {
  pro_untity_sym_collect collection("ball_note");
  if (!collection.CollectDtlsym(CurrentModel()) || collection.m_map.empty()) {
    AfxMessageBox("收集sym失败或者没有sym");
    return;
  }
  DisplayUserMessage("选取视图");
  ProSelection selection = nullptr;
  ProModelitem picked{};
  if (!PickOne("dwg_view", &selection, &picked)) return;
  ProView view = nullptr;
  ProSelectionViewGet(selection, &view);
  balloon_tool_state& tool = g_balloon_tool;
  std::vector<int>& ids = tool.m_view_balloons[view];
  auto found = collection.m_map.find(view);
  if (found != collection.m_map.end())
    for (const sym_def::pro_untity_syminst* inst : found->second) ids.push_back(inst->m_id);
  if (!ids.empty()) tool.m_view_start[view] = ids.front();
  RefreshViewList();
  RefreshTable();
}

// Swaps the selected entry with its neighbour, text and item data both, and keeps the moved entry
// selected. At either end, or with no selection, nothing changes. Only the list order changes, and
// OnSort numbers views in that order.
void CDlgBomManager::MoveView(int step) {
  const int at = m_view_list.GetCurSel(), to = at + step;
  if (at < 0 || to < 0 || to >= m_view_list.GetCount()) return;
  CString text, other;
  m_view_list.GetText(at, text);
  m_view_list.GetText(to, other);
  const DWORD_PTR data = m_view_list.GetItemData(at), other_data = m_view_list.GetItemData(to);
  m_view_list.DeleteString(at);
  m_view_list.InsertString(at, other);
  m_view_list.SetItemData(at, other_data);
  m_view_list.DeleteString(to);
  m_view_list.InsertString(to, text);
  m_view_list.SetItemData(to, data);
  m_view_list.SetCurSel(to);
}

void CDlgBomManager::OnViewUp() { MoveView(-1); }
void CDlgBomManager::OnViewDown() { MoveView(1); }

void CDlgBomManager::OnAlignHorizontal() {
  sym_def::pro_untity_note_replace::SetInstHorAlgin();
  Regenerate();
}

void CDlgBomManager::OnAlignVertical() {
  sym_def::pro_untity_note_replace::SetInstVerAlgin();
  Regenerate();
}

// Brackets are toggled on every recorded balloon of every view, then on the instances the tool
// made.
void CDlgBomManager::OnToggleBrackets() {
  for (const auto& [view, ids] : g_balloon_tool.m_view_balloons)
    for (int id : ids) {
      sym_def::pro_untity_syminst balloon(CurrentModel(), id);
      balloon._toggle_brackets();
    }
  ToggleMadeInstanceBrackets(g_balloon_tool, CurrentModel());
  Regenerate();
}

// Merge and Convert read the controls and save the scale first. Divide does not read them, so it
// uses the style from the last UpdateData.
void CDlgBomManager::OnMerge() {
  UpdateData(TRUE);
  g_global_configure.m_bom_scale = m_scale;
  SetStyleFields();
  ShowWindow(SW_HIDE);
  MergeBalloons(g_balloon_tool);
  ShowWindow(SW_SHOW);
}

void CDlgBomManager::OnDivide() {
  SetStyleFields();
  ShowWindow(SW_HIDE);
  DivideBalloon(g_balloon_tool);
  ShowWindow(SW_SHOW);
}

void CDlgBomManager::OnConvertStyle() {
  UpdateData(TRUE);
  g_global_configure.m_bom_scale = m_scale;
  SetStyleFields();
  ShowWindow(SW_HIDE);
  ConvertBalloonStyle(g_balloon_tool);
  ShowWindow(SW_SHOW);
}

void CDlgBomManager::OnToggleOrder() { ToggleIndexOrder(g_balloon_tool); }

// The clean macro is loaded first. Then start choices and made instances are cleared and both
// lists are refilled from the remaining records.
void CDlgBomManager::OnCleanBalloons() {
  ProMacroLoad(kBomCleanBalloonsMacro);
  ShowWindow(SW_HIDE);
  m_sorted = false;
  g_balloon_tool.m_view_start.clear();
  DeleteMadeInstances(g_balloon_tool);
  RefreshViewList();
  RefreshTable();
  ShowWindow(SW_SHOW);
  Regenerate();
}

// CheckStackRecord runs before the unfix macro is loaded. Afterwards Collect is enabled, so a new
// round can begin.
void CDlgBomManager::OnUnfixIndex() {
  CheckStackRecord(g_balloon_tool);
  ProMacroLoad(kBomUnfixIndexMacro);
  Enable({IDC_BOM_SORT_UNFIX, IDC_BOM_SORT_INIT},
         {IDC_BOM_SORT_START, IDC_BOM_SORT_SORT, IDC_BOM_SORT_FIX, IDC_BOM_SORT_RESTORE});
}

// Once the index is fixed, only Restore stays usable.
void CDlgBomManager::OnFixIndex() {
  ProMacroLoad(kBomFixIndexMacro);
  Enable({IDC_BOM_SORT_RESTORE},
         {IDC_BOM_SORT_UNFIX, IDC_BOM_SORT_INIT, IDC_BOM_SORT_START, IDC_BOM_SORT_SORT, IDC_BOM_SORT_FIX});
}

// Shared by Restore and Close, so closing the window also puts the saved common names back and
// leaves only Unfix enabled.
void CDlgBomManager::RestoreNames() {
  DropBalloonRecordsOutOfSession();
  RestoreCommonNames(g_balloon_tool.m_saved_common_names);
  Regenerate();
  Enable({IDC_BOM_SORT_UNFIX},
         {IDC_BOM_SORT_RESTORE, IDC_BOM_SORT_INIT, IDC_BOM_SORT_START, IDC_BOM_SORT_SORT, IDC_BOM_SORT_FIX});
}

void CDlgBomManager::OnRestore() { RestoreNames(); }

void CDlgBomManager::OnClose() {
  RestoreNames();
  CDialog::OnClose();
}

void CDlgBomManager::OnSortSettings() { ProMacroLoad(kBomSortSettingsMacro); }

void CDlgBomManager::OnViewChanged() { RefreshTable(); }

// The message box appears each time page 1 is chosen; the page switches either way.
void CDlgBomManager::OnTabChanged(NMHDR*, LRESULT* pResult) {
  if (m_tabs.GetCurSel() == 1) AfxMessageBox("该功能还在调试中");
  ApplyTabPage();
  *pResult = 0;
}

void CDlgBomManager::OnScaleChanged() {}

// Each position mode refreshes the table and enables only its own inputs: none for automatic, X, Y
// and the rectangle picture for rectangular, the radius and circle picture for circular.
void CDlgBomManager::OnPositionAuto() {
  RefreshTable();
  Enable({}, {IDC_BOM_SORT_POS_GROUP, IDC_BOM_SORT_Y_LABEL, IDC_BOM_SORT_X_LABEL, IDC_BOM_SORT_X, IDC_BOM_SORT_Y,
              IDC_BOM_SORT_RADIUS_LABEL, IDC_BOM_SORT_RADIUS, IDC_BOM_SORT_RECT_PICTURE, IDC_BOM_SORT_CIRCLE_PICTURE});
}

void CDlgBomManager::OnPositionRectangular() {
  RefreshTable();
  Enable({IDC_BOM_SORT_RECT_PICTURE, IDC_BOM_SORT_Y_LABEL, IDC_BOM_SORT_X_LABEL, IDC_BOM_SORT_X, IDC_BOM_SORT_Y},
         {IDC_BOM_SORT_POS_GROUP, IDC_BOM_SORT_RADIUS_LABEL, IDC_BOM_SORT_RADIUS, IDC_BOM_SORT_CIRCLE_PICTURE});
}

void CDlgBomManager::OnPositionCircular() {
  RefreshTable();
  Enable({IDC_BOM_SORT_POS_GROUP, IDC_BOM_SORT_RADIUS_LABEL, IDC_BOM_SORT_RADIUS, IDC_BOM_SORT_CIRCLE_PICTURE},
         {IDC_BOM_SORT_RECT_PICTURE, IDC_BOM_SORT_Y_LABEL, IDC_BOM_SORT_X_LABEL, IDC_BOM_SORT_X, IDC_BOM_SORT_Y});
}

// The usage note runs modally first. The old manager is deleted before a new one is created, so at
// most one exists. If Create fails, the new object is still held but never shown.
void OpenBomManagerDialog() {
  CDlgAboutBom note;
  note.DoModal();
  auto& dialog = Dialog();
  dialog.reset();
  dialog = std::make_unique<CDlgBomManager>();
  if (dialog->Create(IDD_BOM_SORT)) dialog->ShowWindow(SW_SHOW);
}
