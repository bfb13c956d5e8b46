// CDlgKeyMap (dialog 9148 IDD_KEYMAP): the editor of the key map. It lists the items by name,
// shows one item's key, modifiers, model types and three texts, adds, replaces and deletes items,
// captures a key through the keyboard hook, and switches the key map on or off. Every change acts
// on keymap_manager::g_keymap_manager at once; the file is written at teardown.
#pragma once

#include "afx/afxwin.h"
#include "keymap.h"

class CDlgKeyMap : public CDialog {
  DECLARE_DYNAMIC(CDlgKeyMap)

 public:
  explicit CDlgKeyMap(CWnd* pParent = nullptr);
  ~CDlgKeyMap() override;

  // The model-type checks in member order, each with its control and the model type it admits.
  struct ModelCheck {
    int control;
    int type;
  };
  static const ModelCheck kModelChecks[kKeymapModelTypeCount];

  CFont m_font;                                    // the three macro edits: Arial, height 15
  bool m_capture = false;                          // a key capture is running
  std::int32_t m_key_code = 0;                     // of the item being edited
  int m_model_checks[kKeymapModelTypeCount] = {};  // as kModelChecks
  int m_shift = 0;
  int m_ctrl = 0;
  CString m_key_name;   // 9138
  CString m_sel_no;     // 3030
  CString m_sel_one;    // 3029
  CString m_sel_more;   // 3031
  CString m_item_name;  // 9134
  CTabCtrl m_tab;       // 9140
  CListBox m_list;      // 9015
  int m_start = 0;      // 9142
  CString m_reference;  // 3032, the selection commands a text may hold

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnModify();
  afx_msg void OnCapture();
  afx_msg void OnStart();
  afx_msg void OnSelchangeItems();
  afx_msg void OnSelchangeTabs(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadItem(const keymap_item& item);
  keymap_item ItemFromDialog() const;
  void ShowPage(int page);
  void TakeCapturedKey();
};
