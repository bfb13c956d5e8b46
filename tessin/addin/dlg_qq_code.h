// CDlgQQCode (dialog 5006 IDD_QR): the QR dialog. The content is typed, or taken from a text
// parameter of the current model; "预览" writes and opens the preview bitmap, "生成二维码" encodes,
// makes the line runs, writes the settings and closes with OK.
#pragma once

#include "afx/afxwin.h"
#include "qr_bitmap.h"

class CDlgQQCode : public CDialog {
  DECLARE_DYNAMIC(CDlgQQCode)

 public:
  explicit CDlgQQCode(CWnd* pParent = nullptr);
  ~CDlgQQCode() override;

  double m_size = 0.0;      // 5030, millimetres
  CString m_content;        // 5029
  int m_use_param = 0;      // 5032
  CComboBox m_param_names;  // 5033
  qr_columns m_columns;     // of the last successful encoding in this dialog
  qr_runs m_runs;           // made by "生成二维码"

  // Refills the parameter list with the current model's text parameters, in name order.
  void FillParamList();
  // The content, or with "使用参数" the parameter box's text; when the current model has a
  // parameter of that name, its text value instead (empty when it holds no text).
  CString TextToEncode();
  // Stores the dialog's values into the settings record, encodes and writes the bitmap under
  // the add-in folder's "temp" (made when missing), and with preview opens it. False, after
  // "转换错误", when the text cannot be encoded; a bitmap that cannot be written is only a warning.
  bool RenderQr(bool preview);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnUseParam();
  afx_msg void OnUpdateList();
  afx_msg void OnPreview();
  DECLARE_MESSAGE_MAP()

 private:
  CString ParamNameText() const;
};
