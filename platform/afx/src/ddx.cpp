// Data exchange with MFC's semantics: load writes each member into its control; save reads
// each control, stopping at the first failure with the framework's message (earlier members
// hold new values, later ones keep theirs).
#include <cfloat>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "afx/wnd.h"
#include "afx_internal.h"
#include "win/user.h"
#include "win/window_state.h"

namespace afx {
namespace {

// Gives strtod_l the C locale, so the decimal point is '.' whatever the process locale.
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return c;
}

// Only space and tab count as blanks around numbers; a newline makes the text invalid.
bool Blank(char c) { return c == ' ' || c == '\t'; }

// Substitutes the first "%1" (and, in the overload below, the first "%2") in a message template.
std::string Replace(std::string text, const std::string& a) {
  text.replace(text.find("%1"), 2, a);
  return text;
}

std::string Replace(std::string text, const std::string& a, const std::string& b) {
  text.replace(text.find("%1"), 2, a);
  text.replace(text.find("%2"), 2, b);
  return text;
}

// Reads n characters into a buffer of n + 1 so the terminator fits, then trims the string to n.
std::string WindowText(HWND h) {
  int n = GetWindowTextLengthA(h);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(h, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

void SetText(HWND h, const std::string& text) { SetWindowTextA(h, text.c_str()); }

// Skips blanks; true when only blanks follow.
bool OnlyBlanksFrom(const char* p) {
  while (Blank(*p)) ++p;
  return *p == '\0';
}

}  // namespace

// Formats with DBL_DIG significant digits in %g style through CString::Format, which uses the C
// locale. FormatFloat does the same with FLT_DIG, so 3.14159274f shows as "3.14159".
std::string FormatDouble(double value) {
  CString s;
  s.Format("%.*g", DBL_DIG, value);
  return static_cast<LPCTSTR>(s);
}

std::string FormatFloat(float value) {
  CString s;
  s.Format("%.*g", FLT_DIG, static_cast<double>(value));
  return static_cast<LPCTSTR>(s);
}

// Accepts optional blanks, a base-10 integer and optional trailing blanks: " 42 " gives 42, while
// "12a" fails. Values beyond long long saturate in strtoll, and IntegerText then clamps them.
bool ParseInt(const std::string& text, long long* value) {
  const char* p = text.c_str();
  while (Blank(*p)) ++p;
  char first = *p;
  char* end = nullptr;
  long long v = std::strtoll(p, &end, 10);
  if (v == 0 && first != '0') return false;  // "", "-0", "x": no number read
  if (!OnlyBlanksFrom(end)) return false;
  *value = v;
  return true;
}

bool ParseDouble(const std::string& text, double* value) {
  const char* p = text.c_str();
  while (Blank(*p)) ++p;
  // Only a decimal number with an optional exponent: no hexadecimal, inf or nan.
  const char* q = p;
  // The scan below finds where a plain decimal number ends, and strtod_l must stop at exactly that
  // point.
  if (*q == '+' || *q == '-') ++q;
  bool digits = false;
  while (*q >= '0' && *q <= '9') ++q, digits = true;
  if (*q == '.') {
    ++q;
    while (*q >= '0' && *q <= '9') ++q, digits = true;
  }
  if (!digits) return false;
  // An exponent counts only with at least one digit. For "1e", q stays at 'e'; strtod also stops
  // there, and the trailing 'e' then fails the blank check.
  if (*q == 'e' || *q == 'E') {
    const char* e = q + 1;
    if (*e == '+' || *e == '-') ++e;
    if (*e >= '0' && *e <= '9') {
      while (*e >= '0' && *e <= '9') ++e;
      q = e;
    }
  }
  char first = *p;
  char* end = nullptr;
  double v = strtod_l(p, &end, CLocale());
  if (end != q) return false;                  // strtod read more than a decimal number ("0x10")
  if (v == 0.0 && first != '0') return false;  // "", ".0", "-0"
  if (!OnlyBlanksFrom(end)) return false;
  *value = v;
  return true;
}

}  // namespace afx

// ---- CDataExchange ----------------------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int nIDC) {
  // Looks the control up in the dialog. With no dialog or no such control, the framework message
  // is shown and DataExchangeStop is thrown, ending the exchange.
  HWND dialog = m_pDlgWnd ? m_pDlgWnd->m_hWnd : nullptr;
  HWND h = dialog ? ::GetDlgItem(dialog, nIDC) : nullptr;
  if (!h) {
    afx::FrameworkMessage(dialog, afx::Replace(std::string("数据交换失败：控件 %1 不存在。"), std::to_string(nIDC)));
    throw afx::DataExchangeStop{};
  }
  // Remembers the control so that a later Fail, including one from a DDV check, focuses it.
  last_ = h;
  last_edit_ = false;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Marks the control as an edit so that Fail also selects all of its text.
  last_edit_ = true;
  return h;
}

void CDataExchange::Fail() {
  // Focuses the last prepared control only while it still exists; the throw always happens, so
  // code after a Fail call never runs.
  if (last_ && IsWindow(last_)) {
    ::SetFocus(last_);
    if (last_edit_) ::SendMessageA(last_, EM_SETSEL, 0, -1);
  }
  throw afx::DataExchangeStop{};
}

namespace {

HWND Dialog(CDataExchange* pDX) { return pDX->m_pDlgWnd ? pDX->m_pDlgWnd->m_hWnd : nullptr; }

// On load the value is written with the printf format for its type. On save the text must parse as
// an integer, or a message is shown and Fail throws, leaving value unchanged. Input out of range
// is clamped to [lo, hi]: "3000000000" into an int becomes 2147483647, and "-1" into a UINT
// becomes 0.
template <class T>
void IntegerText(CDataExchange* pDX, int nIDC, T& value, const char* format, long long lo, long long hi) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    CString s;
    s.Format(format, value);
    afx::SetText(h, static_cast<LPCTSTR>(s));
    return;
  }
  long long v = 0;
  if (!afx::ParseInt(afx::WindowText(h), &v)) {
    afx::FrameworkMessage(Dialog(pDX), "请输入整数。");
    pDX->Fail();
  }
  if (v < lo) v = lo;  // beyond 32 bits clamps, as the 32-bit long did
  if (v > hi) v = hi;
  value = static_cast<T>(v);
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  // The text is copied as is, with no trimming or validation.
  if (pDX->m_bSaveAndValidate)
    value = afx::WindowText(h).c_str();
  else
    afx::SetText(h, static_cast<LPCTSTR>(value));
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { IntegerText(pDX, nIDC, value, "%d", INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { IntegerText(pDX, nIDC, value, "%u", 0, UINT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { IntegerText(pDX, nIDC, value, "%ld", INT_MIN, INT_MAX); }

// Load writes DBL_DIG significant digits via FormatDouble; save accepts only what ParseDouble
// accepts, so "1e5" passes and "inf" fails.
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    afx::SetText(h, afx::FormatDouble(value));
    return;
  }
  double v = 0;
  if (!afx::ParseDouble(afx::WindowText(h), &v)) {
    afx::FrameworkMessage(Dialog(pDX), "请输入数字。");
    pDX->Fail();
  }
  value = v;
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    afx::SetText(h, afx::FormatFloat(value));
    return;
  }
  // Follows the same parsing rules as the double overload; the value is narrowed only after the
  // text passes.
  double v = 0;
  if (!afx::ParseDouble(afx::WindowText(h), &v)) {
    afx::FrameworkMessage(Dialog(pDX), "请输入数字。");
    pDX->Fail();
  }
  value = static_cast<float>(v);  // the nearest float
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // Save stores the button's check state as BM_GETCHECK returns it.
    value = static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0));
    return;
  }
  // On load, a state outside 0..2 is logged and replaced by 0, which also changes the caller's
  // variable before the button is set.
  if (value < 0 || value > 2) {
    win::user::Log(win::user::Record{
        "ddx", {{"call", "DDX_Check"}, {"id", std::to_string(nIDC)}, {"value", std::to_string(value)}}});
    value = 0;
  }
  ::SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND first = pDX->PrepareCtrl(nIDC);
  win::WindowState* dlg = win::FindWindowState(Dialog(pDX));
  // The group: this control and those after it in template order up to the next WS_GROUP.
  std::vector<HWND> radios;
  bool in_group = false;
  // Walks the dialog's children in order from the given control; a later child with WS_GROUP ends
  // the group. Only radio-style buttons are counted, so value indexes the radios alone. With
  // children R1, R2, a static, R3 and a grouped edit, the radios are R1, R2 and R3, and value 2
  // means R3.
  for (HWND c : dlg->children) {
    win::WindowState* w = win::FindWindowState(c);
    if (c == first) {
      in_group = true;
    } else if (in_group && (w->style & WS_GROUP)) {
      break;
    }
    if (in_group && w->kind == win::WindowKind::Button &&
        ((w->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON || (w->style & BS_TYPEMASK) == BS_RADIOBUTTON))
      radios.push_back(c);
  }
  if (pDX->m_bSaveAndValidate) {
    // Saves -1 when no button is checked.
    value = -1;
    for (size_t i = 0; i < radios.size(); ++i)
      if (::SendMessageA(radios[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
        value = static_cast<int>(i);
        break;
      }
    return;
  }
  // A value outside the radio range leaves every button unchecked.
  for (size_t i = 0; i < radios.size(); ++i)
    ::SendMessageA(radios[i], BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  // Save stores CB_GETCURSEL's result, which is CB_ERR (-1) when nothing is selected.
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageA(h, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageA(h, LB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = afx::WindowText(h).c_str();  // a drop-down's edit text, a drop list's selected text
    return;
  }
  // The first entry starting with the text in any case, else the edit text.
  if (::SendMessageA(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) == CB_ERR)
    afx::SetText(h, static_cast<LPCTSTR>(value));
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // With no selection the saved string is empty; the buffer always has room for the terminator.
    int i = static_cast<int>(::SendMessageA(h, LB_GETCURSEL, 0, 0));
    int n = i < 0 ? 0 : static_cast<int>(::SendMessageA(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
    std::string s(static_cast<size_t>(n) + 1, '\0');
    if (i >= 0) ::SendMessageA(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    value = s.c_str();
    return;
  }
  ::SendMessageA(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Later exchanges return before PrepareCtrl, so they neither look the control up again nor
  // report it missing.
  if (rControl.m_hWnd) return;  // attaches once
  rControl.SubclassWindow(pDX->PrepareCtrl(nIDC));
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  // Checks run only while saving, and the bounds are inclusive: a range of 1..10 accepts 1 and 10
  // but rejects 0. A rejected value shows the message and focuses the control prepared by the
  // preceding DDX call.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  afx::FrameworkMessage(Dialog(pDX),
                        afx::Replace("请输入 %1 到 %2 之间的整数。", std::to_string(minVal), std::to_string(maxVal)));
  pDX->Fail();
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
  // A NaN fails both comparisons and is rejected.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  afx::FrameworkMessage(
      Dialog(pDX), afx::Replace("请输入 %1 到 %2 之间的数字。", afx::FormatDouble(minVal), afx::FormatDouble(maxVal)));
  pDX->Fail();
}

void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  afx::FrameworkMessage(
      Dialog(pDX), afx::Replace("请输入 %1 到 %2 之间的数字。", afx::FormatFloat(minVal), afx::FormatFloat(maxVal)));
  pDX->Fail();
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  // The limit is compared with GetLength, the byte count that the CString methods index by, so a
  // two-byte character counts as two.
  if (!pDX->m_bSaveAndValidate || value.GetLength() <= nChars) return;
  afx::FrameworkMessage(Dialog(pDX), afx::Replace("请输入不超过 %1 个字符。", std::to_string(nChars)));
  pDX->Fail();
}
