// The standard controls: buttons (push, check, radio), edits, combo and list boxes, progress
// bars, statics, and the dialog class's default procedure. Program operations never notify
// unless said; the person's actions (actions.cpp) notify as Windows does.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "ui_internal.h"
#include "win/codepage.h"
#include "win/gdi.h"
#include "win/user.h"

namespace win::ui {
namespace {

// Lowercases single-byte characters only. A byte of 0x81 or above with a byte after it is taken as
// a two-byte character, and both of its bytes are left as they are.
std::string Lower(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 0x81 && i + 1 < out.size()) {
      ++i;
      continue;
    }
    out[i] = static_cast<char>(std::tolower(c));
  }
  return out;
}

// A null lParam reads as an empty string.
const char* TextArg(LPARAM l) { return l ? reinterpret_cast<const char*>(l) : ""; }

// ---- buttons ----------------------------------------------------------------------------------

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // type is the BS_TYPEMASK part of the style and decides how a click and a check behave.
  WindowState* w = FindWindowState(hwnd);
  if (!w) return 0;
  DWORD type = w->style & BS_TYPEMASK;
  switch (msg) {
    case BM_GETCHECK: return w->check;
    case BM_SETCHECK:
      // Only check boxes and radio buttons store a check state; other types ignore BM_SETCHECK.
      if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
          type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        w->check = static_cast<int>(wparam);
        w->invalid = true;
      }
      return 0;
    case BM_SETSTYLE:
      // Replaces the low 16 bits of the style and keeps the high window-style bits.
      w->style = (w->style & ~0xFFFFu) | static_cast<DWORD>(wparam & 0xFFFF);
      w->invalid = true;
      return 0;
    case BM_SETIMAGE: {
      HGDIOBJ old = w->image;
      w->image = reinterpret_cast<HGDIOBJ>(lparam);
      // template_image marks an image the control created from its template. Once a caller
      // replaces it, the returned handle is the caller's to free.
      if (old == w->template_image) w->template_image = nullptr;  // handed back: the caller's now
      w->invalid = true;
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_PAINT:
      if (type == BS_OWNERDRAW && w->parent) {
        // The parent draws the button (WM_DRAWITEM with the whole item).
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // Only the focus and disabled states are reported to the parent.
        UINT state = (GetFocus() == hwnd ? ODS_FOCUS : 0) | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
        DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE, state, hwnd, dc, ps.rcPaint, 0};
        SendMessageA(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&dis));
        EndPaint(hwnd, &ps);
        return 0;
      }
      return CommonProc(hwnd, msg, wparam, lparam);
    case BM_CLICK: {
      // A disabled button changes nothing and sends no notification.
      if (!IsWindowEnabled(hwnd)) return 0;
      if (type == BS_AUTOCHECKBOX) {
        w->check = w->check ? 0 : 1;
      } else if (type == BS_AUTO3STATE) {
        // A three-state box cycles 0, 1, 2, 0.
        w->check = (w->check + 1) % 3;
      } else if (type == BS_AUTORADIOBUTTON) {
        // Checked, and the other radios of its group cleared (also when it was checked).
        WindowState* p = FindWindowState(w->parent);
        if (p) {
          const auto& c = p->children;
          size_t at = std::find(c.begin(), c.end(), hwnd) - c.begin();
          // The group runs from the nearest sibling at or before the button that has WS_GROUP, up
          // to the next sibling after it that has WS_GROUP. Example: with children A (WS_GROUP),
          // B, C, D (WS_GROUP), clicking C clears A and B, and D starts the next group.
          size_t first = at;
          while (first > 0 && !(FindWindowState(c[first])->style & WS_GROUP)) --first;
          size_t last = at + 1;
          while (last < c.size() && !(FindWindowState(c[last])->style & WS_GROUP)) ++last;
          for (size_t i = first; i < last; ++i) {
            WindowState* r = FindWindowState(c[i]);
            if (r && r->kind == WindowKind::Button && (r->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && c[i] != hwnd) {
              r->check = 0;
              r->invalid = true;
            }
          }
        }
        w->check = 1;
      }
      // Every enabled click repaints and sends BN_CLICKED. For push buttons and non-auto boxes the
      // check state is left to the dialog.
      w->invalid = true;
      Notify(hwnd, BN_CLICKED);
      return 0;
    }
    default: return CommonProc(hwnd, msg, wparam, lparam);
  }
}

// ---- edits -------------------------------------------------------------------------------------

bool MultiLine(const WindowState* w) { return (w->style & ES_MULTILINE) != 0; }

// EN_UPDATE is sent before EN_CHANGE, as for a change the person makes.
void EditChanged(HWND hwnd) {
  Notify(hwnd, EN_UPDATE);
  Notify(hwnd, EN_CHANGE);
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WindowState* w = FindWindowState(hwnd);
  if (!w) return 0;
  // len is taken before any change and bounds EM_SETSEL.
  int len = static_cast<int>(w->text.size());
  switch (msg) {
    case WM_SETTEXT:
      w->text = TextArg(lparam);
      // Setting the text puts the caret and anchor at 0.
      w->sel_anchor = w->sel_caret = 0;
      w->invalid = true;
      if (!MultiLine(w)) Notify(hwnd, EN_CHANGE);  // as Windows: single-line edits only
      return TRUE;
    case EM_GETSEL: {
      DWORD a = static_cast<DWORD>(std::min(w->sel_anchor, w->sel_caret));
      DWORD b = static_cast<DWORD>(std::max(w->sel_anchor, w->sel_caret));
      if (wparam) *reinterpret_cast<DWORD*>(wparam) = a;
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = b;
      // The return value packs each position into 16 bits; the pointers receive the full values.
      return MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b));
    }
    case EM_SETSEL: {
      int start = static_cast<int>(static_cast<std::intptr_t>(wparam));
      int end = static_cast<int>(lparam);
      if (start == -1) {
        w->sel_anchor = w->sel_caret;  // the selection collapses onto the caret
      } else {
        // An end below 0 or past the text means the end of the text, and start is clamped to
        // 0..len. The anchor may exceed the caret. Example: len 5 with (3, -1) selects 3..5.
        if (end < 0 || end > len) end = len;
        start = std::min(std::max(start, 0), len);
        w->sel_anchor = start;
        w->sel_caret = end;
      }
      return 0;
    }
    case EM_REPLACESEL: {
      int a = std::min(w->sel_anchor, w->sel_caret), b = std::max(w->sel_anchor, w->sel_caret);
      std::string insert = TextArg(lparam);
      // Example: "hello" with the selection 1..4 and "EY" inserted gives "hEYo" with the caret at
      // 3.
      w->text = w->text.substr(0, static_cast<size_t>(a)) + insert + w->text.substr(static_cast<size_t>(b));
      w->sel_anchor = w->sel_caret = a + static_cast<int>(insert.size());
      w->invalid = true;
      EditChanged(hwnd);
      return 0;
    }
    case EM_SCROLLCARET: return TRUE;
    // A limit of 0 or less means no limit to UserSetEditText and UserSetComboText.
    case EM_LIMITTEXT: w->limit = static_cast<int>(wparam); return 0;
    case EM_SETREADONLY:
      if (wparam)
        w->style |= ES_READONLY;
      else
        w->style &= ~ES_READONLY;
      return TRUE;
    case WM_SETFOCUS: Notify(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: Notify(hwnd, EN_KILLFOCUS); return 0;
    default: return CommonProc(hwnd, msg, wparam, lparam);
  }
}

// ---- combo and list boxes ----------------------------------------------------------------------

bool IsCombo(const WindowState* w) { return w->kind == WindowKind::ComboBox; }
bool Sorted(const WindowState* w) { return IsCombo(w) ? (w->style & CBS_SORT) != 0 : (w->style & LBS_SORT) != 0; }
// The low two style bits choose the combo type.
bool DropList(const WindowState* w) { return IsCombo(w) && (w->style & 0x3) == CBS_DROPDOWNLIST; }

int Count(const WindowState* w) { return static_cast<int>(w->items.size()); }

// A sorted list inserts the item after the last item that ListCollate finds equal, so equal items
// keep their order of adding. Any other list appends. The selected index moves with its item.
int AddItem(WindowState* w, const std::string& text) {
  size_t at = w->items.size();
  if (Sorted(w)) {
    at = 0;
    while (at < w->items.size() && ListCollate(w->items[at].text, text) <= 0) ++at;  // after its equals
  }
  w->items.insert(w->items.begin() + static_cast<std::ptrdiff_t>(at), ListItem{text, 0});
  // Example: selection 2 and an insert at 1 give selection 3. A selection of -1 never shifts,
  // since at is at least 0.
  if (w->cur_sel >= static_cast<int>(at)) ++w->cur_sel;
  w->invalid = true;
  return static_cast<int>(at);
}

void Select(WindowState* w, int index) {
  w->cur_sel = index;
  // A combo mirrors the selected item's text into its own text, and -1 clears it.
  if (IsCombo(w)) w->text = index >= 0 ? w->items[static_cast<size_t>(index)].text : std::string();
  w->invalid = true;
}

// Searches without regard to case, starting just after start and wrapping round. A start of -1 or
// out of range starts at 0. Example: n = 4 and start 2 search 3, 0, 1, 2. Unless exact, a prefix
// matches, so empty text matches the first item searched.
int Find(const WindowState* w, int start, const std::string& text, bool exact) {
  int n = Count(w);
  if (n == 0) return -1;
  std::string want = Lower(text);
  int first = (start < -1 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    std::string item = Lower(w->items[static_cast<size_t>(i)].text);
    if (exact ? item == want : item.compare(0, want.size(), want) == 0) return i;
  }
  return -1;
}

// The buffer must hold the text plus its NUL. The length returned excludes the NUL, and -1 means
// out of range.
LRESULT CopyItem(const WindowState* w, WPARAM index, LPARAM buffer) {
  if (static_cast<int>(index) < 0 || static_cast<int>(index) >= Count(w)) return -1;
  const std::string& t = w->items[index].text;
  if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), t.c_str(), t.size() + 1);
  return static_cast<LRESULT>(t.size());
}

// One procedure for both kinds: the messages differ only in number.
struct ListMessages {
  // The field order must match the initializer order of kCombo and kList.
  UINT add, insert, del, reset, count, getsel, setsel, gettext, gettextlen, find, findexact, select, getdata, setdata;
};
constexpr ListMessages kCombo{CB_ADDSTRING,       CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT,
                              CB_GETCURSEL,       CB_SETCURSEL,    CB_GETLBTEXT,    CB_GETLBTEXTLEN, CB_FINDSTRING,
                              CB_FINDSTRINGEXACT, CB_SELECTSTRING, CB_GETITEMDATA,  CB_SETITEMDATA};
constexpr ListMessages kList{LB_ADDSTRING,       LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
                             LB_GETCURSEL,       LB_SETCURSEL,    LB_GETTEXT,      LB_GETTEXTLEN,   LB_FINDSTRING,
                             LB_FINDSTRINGEXACT, LB_SELECTSTRING, LB_GETITEMDATA,  LB_SETITEMDATA};

LRESULT ListProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WindowState* w = FindWindowState(hwnd);
  if (!w) return 0;
  const ListMessages& m = IsCombo(w) ? kCombo : kList;
  const int n = Count(w);
  // wParam is read as signed, so -1 stays -1.
  const int index = static_cast<int>(static_cast<std::intptr_t>(wparam));
  if (msg == m.add) return AddItem(w, TextArg(lparam));
  if (msg == m.insert) {
    // An insert at -1 appends; an insert never sorts, even in a sorted list.
    int at = index == -1 ? n : index;
    if (at < 0 || at > n) return -1;
    w->items.insert(w->items.begin() + at, ListItem{TextArg(lparam), 0});
    if (w->cur_sel >= at) ++w->cur_sel;
    w->invalid = true;
    return at;
  }
  if (msg == m.del) {
    if (index < 0 || index >= n) return -1;
    w->items.erase(w->items.begin() + index);
    // Items after the deleted one move down by one. The return value is the number left.
    if (w->cur_sel == index)
      Select(w, -1);  // deleting the selected entry leaves none
    else if (w->cur_sel > index)
      --w->cur_sel;
    w->invalid = true;
    return Count(w);
  }
  if (msg == m.reset) {
    w->items.clear();
    w->cur_sel = -1;
    if (IsCombo(w)) w->text.clear();
    w->invalid = true;
    return 0;
  }
  if (msg == m.count) return n;
  if (msg == m.getsel) return w->cur_sel;
  if (msg == m.setsel) {
    // An out-of-range index clears the selection and returns -1, so -1 is the way to clear it.
    if (index < 0 || index >= n) {
      Select(w, -1);
      return -1;
    }
    Select(w, index);
    return index;
  }
  if (msg == m.gettext) return CopyItem(w, wparam, lparam);
  if (msg == m.gettextlen) return index >= 0 && index < n ? static_cast<LRESULT>(w->items[wparam].text.size()) : -1;
  if (msg == m.find || msg == m.findexact) return Find(w, index, TextArg(lparam), msg == m.findexact);
  if (msg == m.select) {
    // Selects by prefix, searching from just after the index.
    int i = Find(w, index, TextArg(lparam), false);
    if (i >= 0) Select(w, i);
    return i;
  }
  if (msg == m.getdata) return index >= 0 && index < n ? w->items[wparam].data : -1;
  if (msg == m.setdata) {
    if (index < 0 || index >= n) return -1;
    w->items[wparam].data = lparam;
    return 0;
  }
  switch (msg) {
    case WM_SETTEXT:
      // List boxes leave WM_SETTEXT to the common handling.
      if (!IsCombo(w)) return CommonProc(hwnd, msg, wparam, lparam);
      if (DropList(w)) {
        // A drop list shows only its entries: the text selects an equal one.
        int i = Find(w, -1, TextArg(lparam), true);
        // No equal entry leaves the selection as it was.
        if (i < 0) return -1;
        Select(w, i);
        return TRUE;
      }
      // Other combos take any text and keep their selection index.
      w->text = TextArg(lparam);
      w->invalid = true;
      return TRUE;
    case WM_SETFOCUS:
      // Combos always notify focus changes; list boxes only with LBS_NOTIFY.
      if (IsCombo(w))
        Notify(hwnd, CBN_SETFOCUS);
      else if (w->style & LBS_NOTIFY)
        Notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (IsCombo(w))
        Notify(hwnd, CBN_KILLFOCUS);
      else if (w->style & LBS_NOTIFY)
        Notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case CB_LIMITTEXT: w->limit = static_cast<int>(wparam); return TRUE;
    default: return CommonProc(hwnd, msg, wparam, lparam);
  }
}

// ---- progress bars ------------------------------------------------------------------------------

LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WindowState* w = FindWindowState(hwnd);
  if (!w) return 0;
  // Clamps into the range. When range_lo exceeds range_hi, the result is always range_hi.
  auto clamp = [w](int p) { return std::min(std::max(p, w->range_lo), w->range_hi); };
  switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // The old range is packed into 16-bit halves, for the 32-bit message too.
      LRESULT old = MAKELONG(static_cast<WORD>(w->range_lo), static_cast<WORD>(w->range_hi));
      if (msg == PBM_SETRANGE) {
        // PBM_SETRANGE carries the low bound in the low word and the high bound in the high word,
        // both from 0 to 65535.
        w->range_lo = LOWORD(static_cast<DWORD_PTR>(lparam));
        w->range_hi = HIWORD(static_cast<DWORD_PTR>(lparam));
      } else {
        w->range_lo = static_cast<int>(wparam);
        w->range_hi = static_cast<int>(lparam);
      }
      w->pos = clamp(w->pos);
      w->invalid = true;
      return old;
    }
    // A non-zero wParam asks for the low bound and zero asks for the high one; only one bound is
    // returned.
    case PBM_GETRANGE: return wparam ? w->range_lo : w->range_hi;
    case PBM_SETPOS: {
      int old = w->pos;
      w->pos = clamp(static_cast<int>(wparam));
      w->invalid = true;
      return old;
    }
    case PBM_DELTAPOS: {
      int old = w->pos;
      // The delta may be negative. The result is clamped, and the old position is returned.
      w->pos = clamp(w->pos + static_cast<int>(wparam));
      w->invalid = true;
      return old;
    }
    case PBM_GETPOS: return w->pos;
    default: return CommonProc(hwnd, msg, wparam, lparam);
  }
}

// ---- tabs ------------------------------------------------------------------------------------------

LRESULT TabProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WindowState* w = FindWindowState(hwnd);
  if (!w) return 0;
  const int n = static_cast<int>(w->pages.size());
  switch (msg) {
    case TCM_GETITEMCOUNT: return n;
    case TCM_INSERTITEMA: {
      const auto* item = reinterpret_cast<const TCITEMA*>(lparam);
      int at = static_cast<int>(wparam);
      // An index past the end appends.
      if (!item || at < 0) return -1;
      if (at > n) at = n;
      // The text is taken only with TCIF_TEXT and a non-null pointer.
      w->pages.insert(w->pages.begin() + at, (item->mask & TCIF_TEXT) && item->pszText ? item->pszText : "");
      // Inserting at or before the current page moves the current index with it. Example: current
      // 1 and an insert at 0 give current 2.
      if (w->cur_page < 0)
        w->cur_page = 0;  // the first page inserted is the current one
      else if (at <= w->cur_page)
        ++w->cur_page;
      w->invalid = true;
      return at;
    }
    case TCM_GETCURSEL: return w->cur_page;
    case TCM_SETCURSEL: {
      // No notification, as on Windows; out of range answers -1 and changes nothing.
      int page = static_cast<int>(wparam);
      if (page < 0 || page >= n) return -1;
      int old = w->cur_page;
      w->cur_page = page;
      w->invalid = true;
      return old;
    }
    default: return CommonProc(hwnd, msg, wparam, lparam);
  }
}

// ---- list views (report style) -------------------------------------------------------------------
// Rows hold one text per column; a row is as wide as the columns inserted when it is read.

LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WindowState* w = FindWindowState(hwnd);
  if (!w) return 0;
  const int rows = static_cast<int>(w->rows.size());
  switch (msg) {
    case LVM_INSERTCOLUMNA: {
      const auto* c = reinterpret_cast<const LVCOLUMNA*>(lparam);
      int at = static_cast<int>(wparam);
      if (!c || at < 0) return -1;
      // An index past the last column appends.
      at = std::min(at, static_cast<int>(w->columns.size()));
      ListColumn column;
      if ((c->mask & LVCF_TEXT) && c->pszText) column.text = c->pszText;
      if (c->mask & LVCF_FMT) column.format = c->fmt;
      if (c->mask & LVCF_WIDTH) column.width = c->cx;
      w->columns.insert(w->columns.begin() + at, column);
      // Only rows reaching the new column get an empty cell there. Shorter rows stay short, and
      // their missing cells read as empty.
      for (auto& row : w->rows)
        if (static_cast<int>(row.size()) > at) row.insert(row.begin() + at, std::string());
      w->invalid = true;
      return at;
    }
    case LVM_INSERTITEMA: {
      const auto* item = reinterpret_cast<const LVITEMA*>(lparam);
      // Only the item itself can be inserted; subitem text comes through LVM_SETITEMTEXTA.
      if (!item || item->iItem < 0 || item->iSubItem != 0) return -1;
      const int at = std::min(item->iItem, rows);
      // A row has at least one cell, even with no columns.
      std::vector<std::string> row(std::max<size_t>(w->columns.size(), 1));
      if ((item->mask & LVIF_TEXT) && item->pszText) row[0] = item->pszText;
      w->rows.insert(w->rows.begin() + at, row);
      w->invalid = true;
      return at;
    }
    case LVM_SETITEMTEXTA: {
      const auto* item = reinterpret_cast<const LVITEMA*>(lparam);
      const int row = static_cast<int>(wparam);
      if (!item || row < 0 || row >= rows || item->iSubItem < 0) return FALSE;
      auto& cells = w->rows[row];
      // A row grows to reach the subitem, also past the inserted columns.
      if (static_cast<int>(cells.size()) <= item->iSubItem) cells.resize(item->iSubItem + 1);
      cells[item->iSubItem] = item->pszText ? item->pszText : "";
      w->invalid = true;
      return TRUE;
    }
    case LVM_GETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEMA*>(lparam);
      const int row = static_cast<int>(wparam);
      if (!item || !item->pszText || item->cchTextMax <= 0) return 0;
      std::string text;
      // A missing row or cell copies an empty string and returns 0. Otherwise the text is cut to
      // cchTextMax - 1 bytes, leaving room for the NUL.
      if (row >= 0 && row < rows && item->iSubItem >= 0 && item->iSubItem < static_cast<int>(w->rows[row].size()))
        text = win::CutGbk(w->rows[row][item->iSubItem], static_cast<size_t>(item->cchTextMax - 1));
      std::memcpy(item->pszText, text.c_str(), text.size() + 1);
      return static_cast<LRESULT>(text.size());
    }
    case LVM_GETITEMCOUNT: return rows;
    case LVM_DELETEALLITEMS:
      w->rows.clear();
      w->invalid = true;
      return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = w->lv_ext_style;
      // A mask of 0 means every bit. Example: mask 0x20 with lParam 0x20 sets only that bit.
      const DWORD mask = wparam ? static_cast<DWORD>(wparam) : 0xFFFFFFFFu;
      w->lv_ext_style = (old & ~mask) | (static_cast<DWORD>(lparam) & mask);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return w->lv_ext_style;
    case LVM_SETBKCOLOR:
      w->lv_bk = static_cast<COLORREF>(lparam);
      w->invalid = true;
      return TRUE;
    default: return CommonProc(hwnd, msg, wparam, lparam);
  }
}

// ---- statics -------------------------------------------------------------------------------------

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WindowState* w = FindWindowState(hwnd);
  if (!w) return 0;
  switch (msg) {
    case STM_SETIMAGE: {
      HGDIOBJ old = w->image;
      w->image = reinterpret_cast<HGDIOBJ>(lparam);
      if (old == w->template_image) w->template_image = nullptr;  // handed back: the caller's now
      w->invalid = true;
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(w->image);
    default: return CommonProc(hwnd, msg, wparam, lparam);
  }
}

// ---- the dialog class -------------------------------------------------------------------------------

LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WindowState* w = FindWindowState(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CLOSE:
      // The close box ends a dialog as Cancel does, through a posted IDCANCEL.
      PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
      return 0;
    // DC_HASDEFID goes in the high word when a default id is set; with no default id the reply is
    // 0.
    case DM_GETDEFID: return w->def_id ? MAKELONG(static_cast<WORD>(w->def_id), DC_HASDEFID) : 0;
    case DM_SETDEFID: w->def_id = static_cast<int>(wparam); return TRUE;
    case WM_SETFOCUS:
      // The focus returns to the remembered control if it still exists.
      if (w->focus && IsWindow(w->focus)) SetFocus(w->focus);
      return 0;
    default: return CommonProc(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

void RegisterStandardClasses() {
  // The second and later calls return at once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterWindowClass("#32770", WindowKind::Dialog, DialogProc);
  RegisterWindowClass("Button", WindowKind::Button, ButtonProc);
  RegisterWindowClass("Edit", WindowKind::Edit, EditProc);
  RegisterWindowClass("ComboBox", WindowKind::ComboBox, ListProc);
  RegisterWindowClass("ListBox", WindowKind::ListBox, ListProc);
  RegisterWindowClass("msctls_progress32", WindowKind::Progress, ProgressProc);
  RegisterWindowClass("Static", WindowKind::Static, StaticProc);
  RegisterWindowClass("SysListView32", WindowKind::ListView, ListViewProc);
  RegisterWindowClass("SysTabControl32", WindowKind::Tab, TabProc);
}

// Unlike WM_SETTEXT, this cuts the text to the limit, puts the caret at the end, and sends
// EN_UPDATE and EN_CHANGE for multi-line edits too.
void UserSetEditText(HWND edit, const std::string& text) {
  WindowState* w = FindWindowState(edit);
  if (!w) return;
  w->text = w->limit > 0 ? win::CutGbk(text, static_cast<size_t>(w->limit)) : text;
  w->sel_anchor = w->sel_caret = static_cast<int>(w->text.size());
  w->invalid = true;
  EditChanged(edit);
}

void UserSetComboText(HWND combo, const std::string& text) {
  WindowState* w = FindWindowState(combo);
  if (!w) return;
  w->text = w->limit > 0 ? win::CutGbk(text, static_cast<size_t>(w->limit)) : text;
  // Typed text no longer matches a chosen entry, so the selection is cleared before CBN_EDITUPDATE
  // and CBN_EDITCHANGE.
  w->cur_sel = -1;
  w->invalid = true;
  Notify(combo, CBN_EDITUPDATE);
  Notify(combo, CBN_EDITCHANGE);
}

}  // namespace win::ui

namespace win {

// Compares one character at a time. Single-byte characters compare without regard to case and sort
// before two-byte ones; two-byte characters compare by lead byte, then trail byte. When one string
// is a prefix of the other, the shorter sorts first. Strings equal except for case fall through to
// a.compare, so "A" sorts before "a" and 0 means identical.
int ListCollate(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    bool da = ca >= 0x81 && i + 1 < a.size(), db = cb >= 0x81 && j + 1 < b.size();
    if (da != db) return da ? 1 : -1;  // single-byte characters first
    if (!da) {
      int la = std::tolower(ca), lb = std::tolower(cb);
      if (la != lb) return la - lb;
      ++i, ++j;
      continue;
    }
    unsigned char ta = static_cast<unsigned char>(a[i + 1]), tb = static_cast<unsigned char>(b[j + 1]);
    if (ca != cb) return ca - cb;
    if (ta != tb) return ta - tb;
    i += 2, j += 2;
  }
  if (i < a.size()) return 1;  // a prefix sorts first
  if (j < b.size()) return -1;
  return a.compare(b);
}

}  // namespace win
