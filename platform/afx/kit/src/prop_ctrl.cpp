// EPropCtrl and its scripted property setting.
#include "afx/kit/prop_ctrl.h"

#include "win/actions.h"
#include "win/dialog.h"
#include "win/ui.h"
#include "kit_paint.h"

// Renders the bound field by kind. A choice shows the name whose value equals the int, or an empty
// text when none does.
CString EProperty::GetText() const {
  CString s;
  switch (kind) {
    case Kind::Text: return *static_cast<CString*>(field);
    case Kind::Int: s.Format("%d", *static_cast<int*>(field)); return s;
    case Kind::Real: return afx::FormatDouble(*static_cast<double*>(field)).c_str();
    case Kind::Check: return *static_cast<bool*>(field) ? "1" : "0";
    case Kind::Choice:
      for (const auto& c : choices)
        if (c.second == *static_cast<int*>(field)) return c.first;
      return CString();
  }
  return s;
}

// Writes the field only when the text parses for its kind, so a false return leaves the old value
// in place.
bool EProperty::SetText(const std::string& text) {
  switch (kind) {
    case Kind::Text: *static_cast<CString*>(field) = text.c_str(); return true;
    case Kind::Int: {
      long long v = 0;
      // Parsed wide first so that values outside a 32-bit int, such as 3000000000, are refused
      // instead of wrapping.
      if (!afx::ParseInt(text, &v) || v < INT32_MIN || v > INT32_MAX) return false;
      *static_cast<int*>(field) = static_cast<int>(v);
      return true;
    }
    case Kind::Real: {
      double v = 0;
      if (!afx::ParseDouble(text, &v)) return false;
      // Bounds apply only when min is below max; equal bounds, such as 0 and 0, leave the value
      // unchecked.
      if (min < max && (v < min || v > max)) return false;
      *static_cast<double*>(field) = v;
      return true;
    }
    case Kind::Check:
      if (text != "0" && text != "1") return false;
      *static_cast<bool*>(field) = text == "1";
      return true;
    case Kind::Choice:
      // Matches a choice name exactly; with duplicate names the first one wins.
      for (const auto& c : choices)
        if (text == std::string(c.first)) {
          *static_cast<int*>(field) = c.second;
          return true;
        }
      return false;
  }
  return false;
}

EPropCtrl::EPropCtrl() = default;
EPropCtrl::~EPropCtrl() = default;

// Creates a plain STATIC child and subclasses it onto this object, so this message map does the
// painting. Fails without a live parent window.
BOOL EPropCtrl::Create(const RECT& rect, CWnd* pParent, UINT nID) {
  if (!pParent || !pParent->m_hWnd) return FALSE;
  HWND hwnd = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, pParent->m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr, nullptr);
  return hwnd && SubclassWindow(hwnd);
}

// Rebuilds every row. The host calls back StartTab, StartGroup and the AddProp methods, and each
// row takes the page and group current when it is added, so StartTab must come before the rows of
// its page.
void EPropCtrl::SetPropertyHost(IPropertyHost* pHost) {
  m_props.clear();
  m_page = m_group = "";
  m_host = pHost;
  if (m_host) m_host->GetProperties(this);
  RefreshHostList();
}

void EPropCtrl::StartTab(LPCTSTR title) {
  m_page = title;
  m_group = "";
}

void EPropCtrl::StartGroup(LPCTSTR title) { m_group = title; }

// Rows are held by unique_ptr, so the returned pointer stays valid as the vector grows, until the
// next SetPropertyHost clears it.
EProperty* EPropCtrl::Add(EProperty::Kind kind, LPCTSTR label, void* field) {
  auto p = std::make_unique<EProperty>();
  p->kind = kind;
  p->page = m_page;
  p->group = m_group;
  p->label = label;
  p->field = field;
  m_props.push_back(std::move(p));
  return m_props.back().get();
}

EProperty* EPropCtrl::AddPropString(IPropertyHost*, LPCTSTR label, CString* field) {
  return Add(EProperty::Kind::Text, label, field);
}
EProperty* EPropCtrl::AddPropInt(IPropertyHost*, LPCTSTR label, int* field) {
  return Add(EProperty::Kind::Int, label, field);
}
EProperty* EPropCtrl::AddPropDouble(IPropertyHost*, LPCTSTR label, double* field, LPCTSTR unit, double min,
                                    double max) {
  EProperty* p = Add(EProperty::Kind::Real, label, field);
  p->unit = unit;
  p->min = min;
  p->max = max;
  return p;
}
EProperty* EPropCtrl::AddPropCombo(IPropertyHost*, LPCTSTR label, int* field) {
  return Add(EProperty::Kind::Choice, label, field);
}
EProperty* EPropCtrl::AddPropCheck(IPropertyHost*, LPCTSTR label, bool* field) {
  return Add(EProperty::Kind::Check, label, field);
}

BEGIN_MESSAGE_MAP(EPropCtrl, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void EPropCtrl::OnPaint() {
  afx_kit::KitPaint paint(this);
  HDC dc = paint.dc();
  const CRect& client = paint.client();
  // The label takes the left half and the value the right: a 300 pixel client gives labels 14..148
  // and values 154..298.
  const int middle = client.right / 2;
  int top = 0;
  CString page, group;
  auto title = [&](const CString& t, int indent) {
    paint.Fill(RECT{0, top, client.right, top + kRowHeight}, GetSysColor(COLOR_BTNFACE));
    paint.Text(t, RECT{indent, top, client.right - 2, top + kRowHeight});
    top += kRowHeight;
  };
  for (size_t i = 0; i < m_props.size() && top < client.bottom; ++i) {
    const EProperty& p = *m_props[i];
    // A page change resets the group, so a group name repeated under a new page gets its heading
    // again.
    if (i == 0 || p.page != page) {
      page = p.page;
      group = "";
      if (!page.IsEmpty()) title(page, 2);
    }
    if (p.group != group) {
      group = p.group;
      if (!group.IsEmpty()) title(group, 8);
    }
    paint.Text(p.label, RECT{14, top, middle - 2, top + kRowHeight});
    if (p.kind == EProperty::Kind::Check) {
      // Centres a 13 pixel check box in the row, e.g. 4 pixels down when the row is 21 high.
      const int y = top + (kRowHeight - 13) / 2;
      RECT box{middle + 4, y, middle + 17, y + 13};
      DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (*static_cast<bool*>(p.field) ? DFCS_CHECKED : 0));
    } else {
      CString value = p.GetText();
      if (!p.unit.IsEmpty()) value += CString(" ") + p.unit;
      paint.Text(value, RECT{middle + 4, top, client.right - 2, top + kRowHeight});
    }
    paint.Fill(RECT{0, top + kRowHeight - 1, client.right, top + kRowHeight}, GetSysColor(COLOR_3DSHADOW));
    paint.Fill(RECT{middle, top, middle + 1, top + kRowHeight}, GetSysColor(COLOR_3DSHADOW));
    top += kRowHeight;
  }
  // The list text only appears if a 4 pixel gap and one full row fit below the last row.
  if (!m_list_text.IsEmpty() && top + 4 + kRowHeight <= client.bottom) {  // where the rows leave room
    RECT below{2, top + 4, client.right - 2, client.bottom};
    DrawTextA(dc, m_list_text, -1, &below, DT_LEFT);
  }
}

void EPropCtrl::RefreshHostList() {
  if (m_hWnd) Invalidate();
}

// Returns the n-th row with this label, counting from 0, so n of 1 picks the second of two rows
// called Width.
EProperty* EPropCtrl::FindProperty(const std::string& label, int n) const {
  for (const auto& p : m_props)
    if (std::string(p->label) == label && n-- == 0) return p.get();
  return nullptr;
}

// The host hears of the change only after the field holds the new value; the grid then repaints.
bool EPropCtrl::SetPropertyText(EProperty* prop, const std::string& text) {
  if (!prop || !prop->SetText(text)) return false;
  if (m_host) {
    m_host->PropertyChanging(prop, prop->field);
    m_host->IsPropertyEnabled(prop);
  }
  RefreshHostList();
  return true;
}

namespace {

// Arguments are the control, the label, the new text, and an optional index among rows sharing the
// label. The index is read with atoi, so a non-number gives 0.
bool SetProp(HWND dialog, const win::user::Entry& e) {
  if (e.args.size() < 3) return win::ActionMismatch(e, "set_prop needs a control, a label and a text");
  auto* grid = dynamic_cast<EPropCtrl*>(CWnd::FromHandlePermanent(win::FindControl(dialog, e.args[0])));
  if (!grid) return win::ActionMismatch(e, "control " + e.args[0] + " is no property grid");
  EProperty* prop = grid->FindProperty(e.args[1], e.args.size() > 3 ? std::atoi(e.args[3].c_str()) : 0);
  if (!prop) return win::ActionMismatch(e, "no property " + e.args[1]);
  if (!grid->SetPropertyText(prop, e.args[2]))
    return win::ActionMismatch(e, "property " + e.args[1] + " refuses " + e.args[2]);
  return true;
}

// Registers the action during static initialisation of this file.
const bool kRegistered = (win::RegisterDialogAction("set_prop", SetProp), true);

}  // namespace
