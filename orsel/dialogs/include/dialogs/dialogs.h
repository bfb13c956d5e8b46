// The modal dialogs of Orsel: the text editor, the tolerance-zone and fit pickers, the datum,
// font, same-hole and note-item settings. The exports fill the members before DoModal and read
// them after it.
#pragma once

#include <vector>

#include "afx/afxwin.h"
#include "afx/kit/buttons.h"

// The text editor (1000): a text file in a multi-line edit box, with 35 buttons that insert
// the symbol codes of the buttons' numbers at the caret.
class CDlgTextEdit : public CDialog {
 public:
  explicit CDlgTextEdit(const CString& path, CWnd* parent = nullptr);

  CString m_path;
  CBitmapButton m_buttons[100];
  CString m_text;
  // Whether OK wrote the file.
  bool m_written = false;

  BOOL OnInitDialog() override;
  void OnOK() override;
  // The lines OK writes: the text cut at CR and LF, empty lines left out; a text of exactly two
  // characters is written as it is, as one line.
  static std::vector<CString> SplitLines(const CString& text);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSymbol(UINT id);
  DECLARE_MESSAGE_MAP()
};

// The datum symbol settings (1005).
class CDlgDatumConfigure : public CDialog {
 public:
  explicit CDlgDatumConfigure(CWnd* parent = nullptr);

  CString m_letter;
  int m_frameShape = 0;
  double m_leaderFactor = 0;
  double m_lineGap = 0;
  int m_fill = 0;
  int m_placement = 0;
  int m_textMirror = 0;
  // Set when the dialog was ended through its place button 1010, which closes it as cancelled.
  bool m_placeChosen = false;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Reads the controls and checks letter and factor (with their messages); false keeps the dialog.
  bool ReadChecked();
  afx_msg void OnPlace();
  DECLARE_MESSAGE_MAP()
};

// The hole-zone (1041) and shaft-zone (1042) pickers. Deviations in micrometres.
class CDlgZoneGC : public CDialog {
 public:
  CDlgZoneGC(bool hole, CWnd* parent);

  CString m_folder;
  double m_size = 0;
  int m_grade = 0;
  double m_lower = 0;
  double m_upper = 0;
  CButtonST m_buttons[200];
  CString m_zoneCode;
  int m_displayForm = 0;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnZoneButton(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  bool hole_;
};

class CDlgHoleGC : public CDlgZoneGC {
 public:
  explicit CDlgHoleGC(CWnd* parent = nullptr) : CDlgZoneGC(true, parent) {}
};

class CDlgShaftGC : public CDlgZoneGC {
 public:
  explicit CDlgShaftGC(CWnd* parent = nullptr) : CDlgZoneGC(false, parent) {}
};

// The fit pickers of the shaft-basis (1043) and hole-basis (1044) systems.
class CDlgFitGC : public CDialog {
 public:
  CDlgFitGC(bool shaftBasis, CWnd* parent);

  CString m_folder;
  double m_size = 0;
  int m_holeGrade = 0;
  int m_shaftGrade = 0;
  double m_holeLower = 0;
  double m_shaftLower = 0;
  double m_holeUpper = 0;
  double m_shaftUpper = 0;
  CButtonST m_buttons[200];
  CString m_holeCode;
  CString m_shaftCode;
  CString m_fitText;
  int m_showHole = 0;
  int m_showShaft = 0;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnFitButton(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  bool shaftBasis_;
};

class CDlgBaseShaft : public CDlgFitGC {
 public:
  explicit CDlgBaseShaft(CWnd* parent = nullptr) : CDlgFitGC(true, parent) {}
};

class CDlgBaseHole : public CDlgFitGC {
 public:
  explicit CDlgBaseHole(CWnd* parent = nullptr) : CDlgFitGC(false, parent) {}
};

// One technical-requirement item (1045).
class CDlgNoteItemEdit : public CDialog {
 public:
  explicit CDlgNoteItemEdit(CWnd* parent = nullptr);

  CString m_title;
  CString m_content;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
};

// The font of a note (1046).
class CDlgFontEditor : public CDialog {
 public:
  explicit CDlgFontEditor(CWnd* parent = nullptr);

  int m_colour = 0;
  CString m_fontName;
  CString m_colourName;
  std::vector<CString> m_colourNames;
  std::vector<CString> m_fontNames;
  int m_useSystemColour = 0;
  CComboBox m_colourList;
  CMFCColorButton m_colourButton;
  int m_underline = 0;
  int m_bold = 0;
  double m_height = 0;
  double m_widthFactor = 0;
  CComboBox m_fontList;
  double m_angle = 0;
  int m_verticalAlign = 0;
  int m_horizontalAlign = 0;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSystemColour();
  afx_msg void OnColourDropDown();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableColourChoice();
};

// The layout of a same-hole annotation (1048); "放置" is its only button.
class CDlgHoleSet : public CDialog {
 public:
  explicit CDlgHoleSet(CWnd* parent = nullptr);

  int m_layout = 0;
  double m_angle = 0;
  double m_radius = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
};
