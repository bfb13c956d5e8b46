// CFileDialog answered by the scripted user.
#include "afx/file_dialog.h"

#include "win/user.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR, LPCTSTR lpszFileName, DWORD dwFlags, LPCTSTR lpszFilter, CWnd*)
    : m_open(bOpenFileDialog), m_filter(lpszFilter), m_path(lpszFileName) {
  m_ofn.Flags = dwFlags;
}

// Takes the next scripted file answer. No answer, one marked none, or empty text counts as cancel
// and keeps the path given to the constructor. Every call logs the request, with flags in hex
// (flags 6 log as 0x6).
INT_PTR CFileDialog::DoModal() {
  std::optional<win::user::Entry> answer = win::user::Take(win::user::Kind::File, "CFileDialog");
  const bool chosen = answer && !answer->none && !answer->text.empty();
  if (chosen) m_path = answer->text.c_str();
  CString flags;
  flags.Format("0x%lx", static_cast<unsigned long>(m_ofn.Flags));
  win::user::Log({"file",
                  {{"kind", m_open ? "open" : "save"},
                   {"title", m_ofn.lpstrTitle ? m_ofn.lpstrTitle : ""},
                   {"filter", std::string(m_filter)},
                   {"folder", m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : ""},
                   {"flags", std::string(flags)},
                   {"answer", chosen ? std::string(m_path) : std::string()}}});
  return chosen ? IDOK : IDCANCEL;
}
