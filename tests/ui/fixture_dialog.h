// A dialog of the tests: edits for every kind of data exchange, a radio group whose ids run
// out of template order, a sorted list box, a combo box and a check box; it records every
// notification it receives in order.
#pragma once

#include <string>
#include <vector>

#include "afx/afxwin.h"

constexpr int IDD_FIXTURE = 7001;
constexpr int IDC_FIX_NAME = 7010;    // CString
constexpr int IDC_FIX_COUNT = 7011;   // int, 0 to 100
constexpr int IDC_FIX_HEIGHT = 7012;  // double, 1e-9 to 1e9
constexpr int IDC_FIX_RATIO = 7013;   // float
constexpr int IDC_FIX_SIDE = 7032;    // first radio of the group 7032, 7005, 7006
constexpr int IDC_FIX_SIDE_B = 7005;
constexpr int IDC_FIX_SIDE_C = 7006;
constexpr int IDC_FIX_LIST = 7015;  // sorted, notify
constexpr int IDC_FIX_KIND = 7016;  // drop list
constexpr int IDC_FIX_CHECK = 7017;
constexpr int IDC_FIX_APPLY = 7018;
constexpr int IDC_FIX_PLAIN_LIST = 7019;  // no notify
constexpr int IDD_FIXTURE_MODELESS = 7002;

class CFixtureDlg : public CDialog {
 public:
  explicit CFixtureDlg(UINT id = IDD_FIXTURE) : CDialog(id) {}

  CString m_name = "first";
  int m_count = 7;
  double m_height = 3.5;
  float m_ratio = 1.1f;
  int m_side = 2;
  int m_kind = 0;
  int m_check = 1;
  CListBox m_list;

  std::vector<std::string> events;  // "id:code" of each notification, "apply", "timer"
  int* destroyed_flag = nullptr;    // set by the derived OnDestroy

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FIX_NAME, m_name);
    DDX_Text(pDX, IDC_FIX_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 0, 100);
    DDX_Text(pDX, IDC_FIX_HEIGHT, m_height);
    DDV_MinMaxDouble(pDX, m_height, 1e-9, 1e9);
    DDX_Text(pDX, IDC_FIX_RATIO, m_ratio);
    DDX_Radio(pDX, IDC_FIX_SIDE, m_side);
    DDX_CBIndex(pDX, IDC_FIX_KIND, m_kind);
    DDX_Check(pDX, IDC_FIX_CHECK, m_check);
    DDX_Control(pDX, IDC_FIX_LIST, m_list);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    auto* kind = static_cast<CComboBox*>(GetDlgItem(IDC_FIX_KIND));
    kind->AddString("alpha");
    kind->AddString("beta");
    kind->SetCurSel(m_kind);
    return TRUE;
  }
  // Every command that passes the lock-out of data exchange, before its handler runs.
  BOOL OnCmdMsg(UINT nID, int nCode) override {
    events.push_back(std::to_string(nID) + ":" + std::to_string(nCode));
    return CDialog::OnCmdMsg(nID, nCode);
  }
  afx_msg void OnApply() { events.push_back("apply"); }
  afx_msg void OnTimer(UINT_PTR id) {
    events.push_back("timer " + std::to_string(id));
    CDialog::OnTimer(id);
  }
  afx_msg void OnDestroy() {
    if (destroyed_flag) ++*destroyed_flag;
    CDialog::OnDestroy();
  }
  DECLARE_MESSAGE_MAP()
};

// The program's own resources: the two fixture dialogs.
extern const win::ResourceSet kFixtureResources;
