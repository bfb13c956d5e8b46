// The two balloon dialogs and the usage note before them: CDlgBomManager (dialog 9098), the
// modeless desk of the add-in's own balloons (collection, start balloons, numbering around the
// views, the repeat region's index, stacked balloons); CDlgBomMerge (dialog 9099), the modeless
// numbering of the host's own balloon notes or user-defined balloon symbols; CDlgAboutBom (9138).
// Both dialogs work on the current drawing each time a handler runs and on the balloon records
// of tools/balloons, which outlive them.
#pragma once

#include "afx/afxwin.h"
#include "balloons/balloon_records.h"

// The repeat-region macros of both dialogs.
extern const wchar_t kBomSortSettingsMacro[];
extern const wchar_t kBomFixIndexMacro[];
extern const wchar_t kBomUnfixIndexMacro[];
extern const wchar_t kBomCleanBalloonsMacro[];

class CDlgAboutBom : public CDialog {
  DECLARE_DYNAMIC(CDlgAboutBom)

 public:
  explicit CDlgAboutBom(CWnd* pParent = nullptr);
};

class CDlgBomManager : public CDialog {
  DECLARE_DYNAMIC(CDlgBomManager)

 public:
  explicit CDlgBomManager(CWnd* pParent = nullptr);
  ~CDlgBomManager() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnCollect();
  afx_msg void OnChooseStart();
  afx_msg void OnSort();
  afx_msg void OnCollectStackSymbols();
  afx_msg void OnViewUp();
  afx_msg void OnViewDown();
  afx_msg void OnAlignHorizontal();
  afx_msg void OnAlignVertical();
  afx_msg void OnToggleBrackets();
  afx_msg void OnMerge();
  afx_msg void OnDivide();
  afx_msg void OnConvertStyle();
  afx_msg void OnCleanBalloons();
  afx_msg void OnUnfixIndex();
  afx_msg void OnFixIndex();
  afx_msg void OnRestore();
  afx_msg void OnToggleOrder();
  afx_msg void OnPositionAuto();
  afx_msg void OnPositionRectangular();
  afx_msg void OnPositionCircular();
  afx_msg void OnSortSettings();
  afx_msg void OnViewChanged();
  afx_msg void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnScaleChanged();
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  void RefreshViewList();
  void RefreshTable();
  ProView CurrentView() const;
  void MoveView(int step);
  void SetStyleFields();
  void ApplyTabPage();
  void Enable(std::initializer_list<int> on, std::initializer_list<int> off);
  void RestoreNames();

  bool m_sorted = false;
  CListBox m_view_list;
  CListCtrl m_table;
  int m_clockwise = 0;
  int m_style = 0;
  double m_scale = 1.0;
  CTabCtrl m_tabs;
  int m_position_mode = 0;
};

class CDlgBomMerge : public CDialog {
  DECLARE_DYNAMIC(CDlgBomMerge)

 public:
  explicit CDlgBomMerge(CWnd* pParent = nullptr);
  ~CDlgBomMerge() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnUnfixIndex();
  afx_msg void OnFixIndex();
  afx_msg void OnCollect();
  afx_msg void OnChooseStart();
  afx_msg void OnSort();
  afx_msg void OnClockwise();
  afx_msg void OnRestore();
  afx_msg void OnViewChanged();
  DECLARE_MESSAGE_MAP()

 private:
  template <typename Records>
  void RefreshTable(Records& records);
  template <typename Records>
  void RefreshViewList(Records& records);
  void RefreshViewList();
  void RefreshTable();
  ProView SelectedView() const;
  // The clockwise box shows the direction the next sort of the selected view uses; the controls
  // are written.
  void ShowDirection();

  bool m_notes = true;  // the records in use: the host's balloon notes, else balloon symbols
  CListBox m_view_list;
  int m_clockwise = 0;
  CString m_text;
  CListCtrl m_table;
  double m_scale = 0.0;
};

// The balloon records' views and models that are no longer in session are dropped.
void DropBalloonRecordsOutOfSession();

// USER_BOM_SORT and BOM_PTC: the usage note, then the previous dialog deleted and a new one shown.
void OpenBomManagerDialog();
void OpenBomMergeDialog();
