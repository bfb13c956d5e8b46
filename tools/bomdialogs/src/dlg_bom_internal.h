// Helpers of the balloon dialogs.
#pragma once

#include "bomdialogs/dlg_bom.h"

namespace bomdlg {

ProMdl CurrentModel();
void Regenerate();
bool ViewInSession(ProView view);
bool ModelInSession(ProMdl model);
CString ViewName(ProView view);
// The five columns of a balloon table, full-row selection and grid lines.
void AddTableColumns(CListCtrl& table, int first_width, int model_width);
// Row `row` of a balloon table: number, id, the model of the first leader with its common name,
// the start mark.
void FillBalloonRow(CListCtrl& table, int row, const sym_def::pro_untity_item& balloon, int start_id);

// The view list: one entry per view of the map, in key order (a sorted list sorts them by name),
// the view handle as its data, the first entry selected; each name goes to trace when given.
template <typename ViewMap>
void FillViewList(CListBox& list, const ViewMap& views, void (*trace)(const CString&) = nullptr) {
  list.ResetContent();
  for (const auto& entry : views) {
    const CString name = ViewName(entry.first);
    if (trace) trace("sort..." + name);
    const int at = list.AddString(name);
    list.SetItemData(at, reinterpret_cast<DWORD_PTR>(entry.first));
  }
  if (list.GetCount() > 0) list.SetCurSel(0);
}

}  // namespace bomdlg
