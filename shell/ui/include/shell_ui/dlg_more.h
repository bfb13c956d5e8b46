// CDlgMore (dialog 9072 IDD_MORE): the about box of ABOUT_AUTHOR; its message map is empty.
#pragma once

#include "afx/afxwin.h"

class CDlgMore : public CDialogEx {
  DECLARE_DYNAMIC(CDlgMore)

 public:
  explicit CDlgMore(CWnd* pParent = nullptr);
  ~CDlgMore() override;

 protected:
  DECLARE_MESSAGE_MAP()
};
