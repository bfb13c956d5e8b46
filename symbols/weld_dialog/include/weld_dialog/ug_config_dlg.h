// Cug_configDlg (dialog 9004 IDD_WELD), the modeless weld symbol dialog of JOB_NEW_WELD: one weld
// record edited through the controls and the clickable preview, placed on the current drawing
// with picked leaders (once, or until the user cancels a pick), rebuilt in place of a picked
// symbol, read back from a picked symbol, and kept as named presets.
#pragma once

#include <memory>

#include "afx/afxwin.h"
#include "afx/kit/buttons.h"
#include "symbols/weld_files.h"
#include "symbols/weld_record.h"

class Cug_configDlg : public CDialog {
  DECLARE_DYNAMIC(Cug_configDlg)

 public:
  explicit Cug_configDlg(CWnd* pParent = nullptr);
  ~Cug_configDlg() override;

  // Reads the controls into the record (the dialog-wide fields and the staggered texts in
  // parentheses). False when the exchange failed (its message was shown): the road ends.
  bool UpdateRecordFromControls();
  // The record's values into the members, when the layer combo box has a selection.
  void UpdateControlsFromRecord();
  // Keeps the shown layer: the controls into the selected layer of the record, then
  // UpdateRecordFromControls. False when an exchange failed.
  bool StoreLayerControls();
  // The stored record of a placed symbol (the current drawing's PMI_INFO records).
  static bool FindStoredRecord(int id, hf_record* out);

  // Size factor c of a record: 1.0, or 1.5 with a second upper layer, plus 0.5 for each further
  // layer side; times 1.35714211303788 for a one-layer symbol with the site flag.
  static double SizeFactor(const hf_record& record);

  // ---- preview (weld_preview.cpp) ----
  // The painter's spots S1..S6 at the origin (90, 115) before scaling.
  static void Spots(POINT out[6]);
  // A client point scaled by the interface scale of the settings (x by m_ui_scale[0], y by
  // m_ui_scale[1], truncated).
  static POINT Scaled(int x, int y);
  static int ShowBasePalette(CWnd* dialog, CPoint point, int icon_offset);
  static int ShowAuxPalette(CWnd* dialog, CPoint point, int icon_offset);
  static int ShowThreeSidedPalette(CWnd* dialog, CPoint point);

  // ---- state ----
  weld_files::weld_presets m_presets;
  POINT m_hit_points[6] = {};
  int m_up_base = -1;
  int m_up_add = 0;
  int m_down_base = -1;
  int m_down_add = 0;
  int m_sanmian_up = 0;
  int m_sanmian_down = 0;
  int m_all_around = 1;
  int m_site_flag = 1;
  hf_record m_record;
  SettingsFileState m_settings_file;  // weld_nx.xml as this dialog read or last wrote it
  HICON m_icon = nullptr;

  int m_dash_pos = 2;
  int m_tail_kind = 0;
  int m_staggered = 0;
  int m_layer2 = 0;
  int m_layer3 = 0;
  int m_leader_side = 0;
  CComboBox m_layer_combo;
  // Upper top 1-3, lower top 1-3, upper right 1-3, lower right 1-3, upper left, lower left.
  CString m_texts[14];
  double m_text_height = 3.5;
  double m_angle_value = 0.0;
  CString m_stagger_up_text;
  CString m_stagger_down_text;
  CString m_tail_text;
  CString m_preset_name;
  int m_continuous = 1;
  CColorButton m_colours[3];
  int m_multi_arrow = 1;
  CListBox m_preset_list;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnDashPosition();
  afx_msg void OnTailKindSelChange();
  afx_msg void OnStaggeredClicked();
  afx_msg void OnLayerSelChange();
  afx_msg void OnLayerSetFocus();
  afx_msg void OnSwapSides();
  afx_msg void OnCreateSymbol();
  afx_msg void OnUpdateSymbol();
  afx_msg void OnPickSymbol();
  afx_msg void OnClearAll();
  afx_msg void OnUpperMarkingSelChange();
  afx_msg void OnLowerMarkingSelChange();
  afx_msg void OnAddPreset();
  afx_msg void OnDeletePreset();
  afx_msg void OnPresetSelChange();
  afx_msg void OnEditTailText();
  afx_msg void OnNothing() {}
  DECLARE_MESSAGE_MAP()

 private:
  // The selected layer's texts, symbols and staggered texts into the members (parentheses removed).
  void LayerToMembers(int layer);
  void MembersToLayer(int layer);
  void EnableTailText();
  void ShowAgain();
  void MarkingIntoTopText(int combo, int first, int second, int third);
  void PaintPreview(CDC* dc);
  void RefreshPresetList();
};

// The one weld dialog, owned by JOB_NEW_WELD; null before the first run.
extern Cug_configDlg* g_weld_dialog;

// JOB_NEW_WELD's dialog step: deletes the previous dialog, then creates and shows a new one.
void OpenWeldDialog();
// Deletes the dialog (at unload).
void CloseWeldDialog();
