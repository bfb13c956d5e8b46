// CDlgAbout (dialog 5001 IDD_QR_ABOUT): Tessin's about box, shown before every QR command.
#pragma once

#include "afx/afxwin.h"

class CDlgAbout : public CDialog {
  DECLARE_DYNAMIC(CDlgAbout)

 public:
  explicit CDlgAbout(CWnd* pParent = nullptr);
  ~CDlgAbout() override;

 protected:
  DECLARE_MESSAGE_MAP()
};
