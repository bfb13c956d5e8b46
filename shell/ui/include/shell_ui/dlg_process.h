// CDlgProcess (dialog 9141 IDD_PROGRESS): the bar-code command's hidden busy window, whose bar
// cycles through 1 to 98 and back to 0, one step every half second.
#pragma once

#include <memory>

#include "afx/afxwin.h"

class CDlgProcess : public CDialog {
  DECLARE_DYNAMIC(CDlgProcess)

 public:
  explicit CDlgProcess(CWnd* pParent = nullptr);
  ~CDlgProcess() override;

  CProgressCtrl m_progress;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()
};

// The one progress dialog of a run: made at the first need and kept; its holder deletes it at
// teardown, so its timer never fires into an unloaded add-in.
class ProgressDialogSlot {
 public:
  // Creates the modeless dialog (9141, no parent) when none exists; answers it.
  CDlgProcess* Ensure();
  CDlgProcess* Get() const { return dialog_.get(); }
  void Reset() { dialog_.reset(); }

 private:
  std::unique_ptr<CDlgProcess> dialog_;
};
