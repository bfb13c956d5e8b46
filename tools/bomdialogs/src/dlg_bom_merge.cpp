// CDlgBomMerge: the dialog of BOM_PTC for the host's own balloon notes or, when a drawing has
// none, its user-defined balloon symbols; a start balloon and a direction per view.
#include <memory>
#include <vector>

#include "balloons/balloon_collect.h"
#include "balloons/balloon_numbering.h"
#include "dlg_bom_internal.h"
#include "host/macros.h"
#include "resources/dravik/resource.h"
#include "settings/global_configure.h"
#include "win/debug.h"

using bomdlg::CurrentModel;
using bomdlg::Regenerate;

namespace {

// Holds the single modeless merge dialog for the whole program. OpenBomMergeDialog resets it
// before assigning a new one, so the previous window object is destroyed before its replacement
// exists.
std::unique_ptr<CDlgBomMerge>& Dialog() {
  static std::unique_ptr<CDlgBomMerge> dialog;
  return dialog;
}

// This overload and the next one are picked by the balloon element type of the records passed in.
// That lets the generic lambda in OnSort call Sort for notes and symbols alike.
int Sort(int first, int start, bool clockwise, const std::vector<std::shared_ptr<sym_def::pro_untity_note>>& balloons,
         saved_names_by_view& saved, ProView view) {
  return NoteBalloonSort(first, start, clockwise, balloons, saved, view);
}

int Sort(int first, int start, bool clockwise,
         const std::vector<std::shared_ptr<sym_def::pro_untity_syminst>>& balloons, saved_names_by_view& saved,
         ProView view) {
  return SymbolBalloonSort(first, start, clockwise, balloons, saved, view);
}

// Runs f on the records in use.
template <typename F>
void WithRecords(bool notes, F&& f) {
  // f is called with g_native_balloons when notes is true and with g_symbol_balloons otherwise.
  // The lambdas passed in are generic, so both record types must offer m_view_balloons,
  // m_view_start, m_view_clockwise and m_saved_common_names.
  if (notes)
    f(g_native_balloons);
  else
    f(g_symbol_balloons);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgBomMerge, CDialog)

BEGIN_MESSAGE_MAP(CDlgBomMerge, CDialog)
  ON_BN_CLICKED(IDC_BOM_NATIVE_UNFIX, &CDlgBomMerge::OnUnfixIndex)
  ON_BN_CLICKED(IDC_BOM_NATIVE_FIX, &CDlgBomMerge::OnFixIndex)
  ON_BN_CLICKED(IDC_BOM_NATIVE_INIT, &CDlgBomMerge::OnCollect)
  ON_BN_CLICKED(IDC_BOM_NATIVE_START, &CDlgBomMerge::OnChooseStart)
  ON_BN_CLICKED(IDC_BOM_NATIVE_SORT, &CDlgBomMerge::OnSort)
  ON_BN_CLICKED(IDC_BOM_NATIVE_CLOCKWISE, &CDlgBomMerge::OnClockwise)
  ON_BN_CLICKED(IDC_BOM_NATIVE_RESTORE, &CDlgBomMerge::OnRestore)
  ON_LBN_SELCHANGE(IDC_BOM_NATIVE_VIEWS, &CDlgBomMerge::OnViewChanged)
END_MESSAGE_MAP()

// A new dialog shows the last collection: the notes' records unless only the symbols' hold one.
CDlgBomMerge::CDlgBomMerge(CWnd* pParent)
    : CDialog(IDD_BOM_NATIVE, pParent),
      m_notes(!g_native_balloons.m_view_balloons.empty() || g_symbol_balloons.m_view_balloons.empty()) {}

CDlgBomMerge::~CDlgBomMerge() = default;

void CDlgBomMerge::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BOM_NATIVE_VIEWS, m_view_list);
  DDX_Check(pDX, IDC_BOM_NATIVE_CLOCKWISE, m_clockwise);
  DDX_Text(pDX, IDC_BOM_NATIVE_HIDDEN_TEXT, m_text);
  DDX_Control(pDX, IDC_BOM_NATIVE_TABLE, m_table);
  DDX_Text(pDX, IDC_BOM_NATIVE_SCALE, m_scale);
}

// Out-of-session records are dropped before anything is shown. The view list is filled before the
// table and direction, because both read the list's current selection.
BOOL CDlgBomMerge::OnInitDialog() {
  CDialog::OnInitDialog();
  DropBalloonRecordsOutOfSession();
  bomdlg::AddTableColumns(m_table, 30, 100);
  m_scale = g_global_configure.m_bom_scale;
  RefreshViewList();
  RefreshTable();
  ShowDirection();
  return TRUE;
}

// Returns null when no view row is selected. Otherwise the row's item data is read back as the
// view handle.
ProView CDlgBomMerge::SelectedView() const {
  const int selected = m_view_list.GetCurSel();
  return selected < 0 ? nullptr : reinterpret_cast<ProView>(m_view_list.GetItemData(selected));
}

template <typename Records>
void CDlgBomMerge::RefreshViewList(Records& records) {
  bomdlg::FillViewList(m_view_list, records.m_view_balloons);
}

template <typename Records>
void CDlgBomMerge::RefreshTable(Records& records) {
  m_table.DeleteAllItems();
  m_table.SetBkColor(RGB(200, 200, 200));
  // With no view selected the table stays empty. start_id is -1 when no start balloon was chosen
  // for the view. The operator[] on the next line adds an empty list for a view that has none.
  if (m_view_list.GetCurSel() < 0) return;
  const ProView view = SelectedView();
  auto start = records.m_view_start.find(view);
  const int start_id = start == records.m_view_start.end() ? -1 : start->second;
  const auto& balloons = records.m_view_balloons[view];
  for (size_t i = 0; i < balloons.size(); ++i) {
    bomdlg::FillBalloonRow(m_table, static_cast<int>(i), *balloons[i], start_id);
    // The table's background turns red once any listed balloon has zero leaders.
    if (balloons[i]->m_leader_count == 0) m_table.SetBkColor(RGB(200, 50, 50));
  }
}

void CDlgBomMerge::RefreshViewList() {
  WithRecords(m_notes, [this](auto& records) { RefreshViewList(records); });
}

void CDlgBomMerge::RefreshTable() {
  WithRecords(m_notes, [this](auto& records) { RefreshTable(records); });
}

// Notes are collected first, and symbols only when that fails. If both fail, the dialog reappears
// with m_notes false and the lists are not refreshed. Restore is disabled on every path.
void CDlgBomMerge::OnCollect() {
  ShowWindow(SW_HIDE);
  if (CollectNoteBalloons(g_native_balloons)) {
    m_notes = true;
  } else {
    m_notes = false;
    if (!CollectSymbolBalloons(g_symbol_balloons)) {
      ShowWindow(SW_SHOW);
      if (CWnd* restore = GetDlgItem(IDC_BOM_NATIVE_RESTORE)) restore->EnableWindow(FALSE);
      return;
    }
  }
  OutputDebugStringA("初始化成功");
  RefreshViewList();
  OutputDebugStringA("初始化成功1");
  RefreshTable();
  ShowDirection();
  OutputDebugStringA("初始化成功2");
  ShowWindow(SW_SHOW);
  if (CWnd* restore = GetDlgItem(IDC_BOM_NATIVE_RESTORE)) restore->EnableWindow(FALSE);
}

// The list selection is read before the dialog hides. A pick is accepted only when a view was
// selected and the picked balloon lies in that view; its id then replaces the view's default
// start.
void CDlgBomMerge::OnChooseStart() {
  const int selected = m_view_list.GetCurSel();
  ShowWindow(SW_HIDE);
  ProSelection selection = nullptr;
  ProModelitem picked{};
  if (PickOne(m_notes ? "any_note" : "dtl_symbol", &selection, &picked) && selected >= 0) {
    ProView view = nullptr;
    ProSelectionViewGet(selection, &view);
    if (view != SelectedView()) {
      ShowWindow(SW_SHOW);
      AfxMessageBox("请选择相应视图下的球标");
    } else {
      WithRecords(m_notes, [&](auto& records) { records.m_view_start[view] = picked.id; });
      RefreshTable();
    }
  }
  ShowWindow(SW_SHOW);
}

// Saved common names are restored and the model regenerated before numbering, so each sort starts
// from the restored names. The scale typed in the dialog is also stored in the global
// configuration.
void CDlgBomMerge::OnSort() {
  DropBalloonRecordsOutOfSession();
  RefreshTable();
  WithRecords(m_notes, [](auto& records) { RestoreCommonNames(records.m_saved_common_names); });
  Regenerate();
  UpdateData(TRUE);
  g_global_configure.m_bom_scale = m_scale;
  // Views are numbered in list order, with n starting at 1. Each Sort result is fed in as the
  // first number of the next view, so numbering carries on across views. A view with no chosen
  // start uses its first balloon's id, or -1 when it is empty; a view with no stored direction is
  // sorted clockwise.
  WithRecords(m_notes, [this](auto& records) {
    int n = 1;
    for (int i = 0; i < m_view_list.GetCount(); ++i) {
      const ProView view = reinterpret_cast<ProView>(m_view_list.GetItemData(i));
      const auto balloons = records.m_view_balloons[view];
      auto start = records.m_view_start.find(view);
      const int start_id =
          start != records.m_view_start.end() ? start->second : (balloons.empty() ? -1 : balloons.front()->m_id);
      auto clockwise = records.m_view_clockwise.find(view);
      const bool cw = clockwise == records.m_view_clockwise.end() || clockwise->second != 0;
      n = Sort(n, start_id, cw, balloons, records.m_saved_common_names, view);
    }
  });
  RefreshTable();
  Regenerate();
}

void CDlgBomMerge::ShowDirection() {
  const ProView view = SelectedView();
  WithRecords(m_notes, [&](auto& records) {
    auto found = records.m_view_clockwise.find(view);
    // A view with no stored direction shows as clockwise (1), matching the default OnSort uses.
    m_clockwise = found == records.m_view_clockwise.end() ? 1 : found->second;
  });
  UpdateData(FALSE);
}

void CDlgBomMerge::OnViewChanged() {
  RefreshTable();
  ShowDirection();
}

void CDlgBomMerge::OnClockwise() {
  UpdateData(TRUE);
  if (m_view_list.GetCurSel() < 0) return;
  const ProView view = SelectedView();
  // The checkbox value is stored as is. OnSort treats any nonzero value as clockwise.
  WithRecords(m_notes, [&](auto& records) { records.m_view_clockwise[view] = m_clockwise; });
}

void CDlgBomMerge::OnUnfixIndex() { ProMacroLoad(kBomUnfixIndexMacro); }

void CDlgBomMerge::OnFixIndex() {
  ProMacroLoad(kBomFixIndexMacro);
  // Restore becomes available only after the fix macro has been loaded; OnCollect disables it
  // again.
  if (CWnd* restore = GetDlgItem(IDC_BOM_NATIVE_RESTORE)) restore->EnableWindow(TRUE);
}

// Reverts the common names saved by earlier sorts for the records in use, then regenerates.
void CDlgBomMerge::OnRestore() {
  DropBalloonRecordsOutOfSession();
  WithRecords(m_notes, [](auto& records) { RestoreCommonNames(records.m_saved_common_names); });
  Regenerate();
}

// The about dialog is shown modally before the merge dialog is opened. An existing merge dialog is
// replaced by a fresh one each call.
void OpenBomMergeDialog() {
  CDlgAboutBom note;
  note.DoModal();
  auto& dialog = Dialog();
  dialog.reset();
  dialog = std::make_unique<CDlgBomMerge>();
  if (dialog->Create(IDD_BOM_NATIVE)) dialog->ShowWindow(SW_SHOW);
}
