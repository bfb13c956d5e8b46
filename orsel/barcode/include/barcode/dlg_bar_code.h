// CDlgBarCode (dialog 1051): asks for a bar code and previews its pattern in the lower third of
// the dialog; on OK its run vectors hold the pattern of the final symbology and content.
#pragma once

#include <vector>

#include "afx/afxwin.h"
#include "afx/controls.h"

class CDlgBarCode : public CDialog {
  DECLARE_DYNAMIC(CDlgBarCode)

 public:
  explicit CDlgBarCode(CWnd* pParent = nullptr);
  ~CDlgBarCode() override;

  std::vector<int> m_colours;  // 1 bar, 0 space, one per run
  std::vector<int> m_widths;   // modules of each run
  int m_symbology = 0;         // index into the symbology list, selected at start and read at OK
  float m_width_factor = 1.0f;
  double m_height = 10.0;
  CString m_content;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnPaint();
  afx_msg void OnRedrawPreview();
  DECLARE_MESSAGE_MAP()

 private:
  // Encodes the symbology and content the controls show now into the run vectors; false when
  // no symbology is selected or the content cannot be encoded (the vectors are then empty).
  bool EncodeFromControls();

  CComboBox m_type;
};
