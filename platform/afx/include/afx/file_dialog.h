// CFileDialog: the open and save-as dialogs. The scripted user answers them with a file entry
// (a Windows-form path, or none for Cancel); each is logged as "file" with its kind, title,
// filter, folder and flags.
#pragma once

#include "afx/afxwin.h"

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAMEA {
  DWORD Flags = 0;
  LPCSTR lpstrTitle = nullptr;
  LPCSTR lpstrInitialDir = nullptr;
};

class CFileDialog {
 public:
  CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
              CWnd* pParentWnd = nullptr);
  virtual ~CFileDialog() = default;

  // IDOK with the chosen path, or IDCANCEL.
  virtual INT_PTR DoModal();
  CString GetPathName() const { return m_path; }

  OPENFILENAMEA m_ofn;

 private:
  BOOL m_open;
  CString m_filter;
  CString m_path;
};
