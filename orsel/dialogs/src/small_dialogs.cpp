// The datum, note-item, font and same-hole dialogs.
#include "dialogs/dialogs.h"
#include "resources/orsel/resource.h"
#include "win/window.h"

// ---- datum ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgDatumConfigure, CDialog)
  ON_BN_CLICKED(IDC_DATUM_PLACE, &CDlgDatumConfigure::OnPlace)
END_MESSAGE_MAP()

CDlgDatumConfigure::CDlgDatumConfigure(CWnd* parent) : CDialog(IDD_DATUM, parent) {}

// UpdateData(TRUE) runs this in the reading direction, so ReadChecked sees the controls' current
// values. Each DDX_Radio member holds the index of the checked button within the group that starts
// at the named control, so 0 means the first button of that group.
void CDlgDatumConfigure::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DATUM_LETTER, m_letter);
  DDX_Radio(pDX, IDC_DATUM_CIRCLE, m_frameShape);
  DDX_Text(pDX, IDC_DATUM_LEADER_FACTOR, m_leaderFactor);
  DDX_Text(pDX, IDC_DATUM_LINE_GAP, m_lineGap);
  DDX_Check(pDX, IDC_DATUM_FILL, m_fill);
  DDX_Radio(pDX, IDC_DATUM_FREE, m_placement);
  DDX_Check(pDX, IDC_DATUM_MIRROR, m_textMirror);
}

BOOL CDlgDatumConfigure::OnInitDialog() {
  CDialog::OnInitDialog();
  // The base OnInitDialog has already put m_letter into the box's edit text, so filling the list
  // afterwards keeps that text. If the control is missing, the list is simply left empty.
  auto* letters = static_cast<CComboBox*>(GetDlgItem(IDC_DATUM_LETTER));
  for (char c = 'A'; c <= 'Z'; ++c) {
    CString entry;
    entry.Format("%c", c);
    if (letters) letters->AddString(entry);
  }
  return TRUE;
}

// OK and the place button both pass through this check, so either way out ends only with a
// non-empty letter and a leader factor above zero. A factor of exactly 0 is refused too. The line
// gap is not checked.
bool CDlgDatumConfigure::ReadChecked() {
  if (!UpdateData(TRUE)) return false;
  if (m_letter.IsEmpty()) {
    AfxMessageBox("内容不能为空");
    return false;
  }
  if (m_leaderFactor <= 0) {
    AfxMessageBox("系数不能小于0");
    return false;
  }
  return true;
}

void CDlgDatumConfigure::OnOK() {
  if (ReadChecked()) EndDialog(IDOK);
}

// Button 1010 "标注" places like OK, but ends the dialog by posting WM_CLOSE, which the framework
// answers with IDCANCEL, never 1010. The export accepts this road through m_placeChosen; the
// controls are read and checked first, as OK does, so what is copied out is what the user set.
void CDlgDatumConfigure::OnPlace() {
  // A failed check leaves m_placeChosen false and the dialog open.
  if (!ReadChecked()) return;
  m_placeChosen = true;
  PostMessage(WM_CLOSE);
}

// ---- note item -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgNoteItemEdit, CDialog)
END_MESSAGE_MAP()

CDlgNoteItemEdit::CDlgNoteItemEdit(CWnd* parent) : CDialog(IDD_NOTE_ITEM, parent) {}

// Both fields are plain text with no checks. The inherited OnOK reads them back before ending with
// IDOK.
void CDlgNoteItemEdit::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NOTE_ITEM_TITLE, m_title);
  DDX_Text(pDX, IDC_NOTE_ITEM_CONTENT, m_content);
}

// ---- font ----------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgFontEditor, CDialog)
  ON_BN_CLICKED(IDC_FONT_SYSTEM_COLOUR, &CDlgFontEditor::OnSystemColour)
  ON_BN_CLICKED(IDC_FONT_COLOUR_BUTTON, &CDlgFontEditor::OnColourDropDown)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgFontEditor::CDlgFontEditor(CWnd* parent) : CDialog(IDD_FONT, parent) {}

// The name lists are bound as controls, not values, so OnOK reads their selections by hand. The
// two alignment boxes are bound by index.
void CDlgFontEditor::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_FONT_SYSTEM_COLOUR, m_useSystemColour);
  DDX_Control(pDX, IDC_FONT_COLOUR_NAMES, m_colourList);
  DDX_Control(pDX, IDC_FONT_COLOUR_BUTTON, m_colourButton);
  DDX_Check(pDX, IDC_FONT_UNDERLINE, m_underline);
  DDX_Check(pDX, IDC_FONT_BOLD, m_bold);
  DDX_Text(pDX, IDC_FONT_HEIGHT, m_height);
  DDX_Text(pDX, IDC_FONT_WIDTH_FACTOR, m_widthFactor);
  DDX_Control(pDX, IDC_FONT_NAMES, m_fontList);
  DDX_Text(pDX, IDC_FONT_ANGLE, m_angle);
  DDX_CBIndex(pDX, IDC_FONT_VERTICAL, m_verticalAlign);
  DDX_CBIndex(pDX, IDC_FONT_HORIZONTAL, m_horizontalAlign);
}

namespace {

// Adds the names and selects the last one equal to the name (none when none is).
void FillAndSelect(CComboBox& list, const std::vector<CString>& names, const CString& name) {
  // This uses the index that AddString returns, which stays right even in a sorted list. With
  // names {"Red","Blue","Red"} and name "Red", the later "Red" is selected. SetCurSel(-1) leaves
  // nothing selected.
  int selected = -1;
  for (const CString& entry : names) {
    const int index = list.AddString(entry);
    if (entry == name) selected = index;
  }
  list.SetCurSel(selected);
}

}  // namespace

BOOL CDlgFontEditor::OnInitDialog() {
  CDialog::OnInitDialog();
  m_colourButton.SetColor(static_cast<COLORREF>(m_colour));
  FillAndSelect(m_colourList, m_colourNames, m_colourName);
  FillAndSelect(m_fontList, m_fontNames, m_fontName);
  // This uses the system-colour check that the base initialisation has just loaded.
  EnableColourChoice();
  auto* vertical = static_cast<CComboBox*>(GetDlgItem(IDC_FONT_VERTICAL));
  auto* horizontal = static_cast<CComboBox*>(GetDlgItem(IDC_FONT_HORIZONTAL));
  for (const char* entry : {"TOP", "MIDDL", "BOTTOM", "DEFAULT"}) vertical->AddString(entry);
  for (const char* entry : {"LEFT", "CENTER", "RIGHT", "DEFAULT"}) horizontal->AddString(entry);
  // The base OnInitDialog ran the exchange while these lists were still empty, so the indexes are
  // applied again once the lists are filled.
  vertical->SetCurSel(m_verticalAlign);
  horizontal->SetCurSel(m_horizontalAlign);
  return TRUE;
}

// Exactly one colour control is enabled: the named list when the check is set, the colour button
// otherwise.
void CDlgFontEditor::EnableColourChoice() {
  m_colourList.EnableWindow(m_useSystemColour != 0);
  m_colourButton.EnableWindow(m_useSystemColour == 0);
}

void CDlgFontEditor::OnSystemColour() {
  // Reading the controls back first makes m_useSystemColour hold the new check state before the
  // enabling is redone.
  UpdateData(TRUE);
  EnableColourChoice();
}

void CDlgFontEditor::OnColourDropDown() {}

// A list without a selected entry keeps the name it came with.
void CDlgFontEditor::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Only the colour source the check chose is copied out. The other colour member keeps the value
  // it came with.
  if (m_useSystemColour) {
    const int index = m_colourList.GetCurSel();
    if (index >= 0) m_colourList.GetLBText(index, m_colourName);
  } else {
    m_colour = static_cast<int>(m_colourButton.GetColor());
  }
  const int font = m_fontList.GetCurSel();
  if (font >= 0) m_fontList.GetLBText(font, m_fontName);
  EndDialog(IDOK);
}

// ---- same hole -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgHoleSet, CDialog)
END_MESSAGE_MAP()

CDlgHoleSet::CDlgHoleSet(CWnd* parent) : CDialog(IDD_HOLE_SET, parent) {}

// m_layout is the index of the checked button in the group that starts at the first layout button.
void CDlgHoleSet::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_HOLE_SET_LAYOUT_1, m_layout);
  DDX_Text(pDX, IDC_HOLE_SET_ANGLE, m_angle);
  DDX_Text(pDX, IDC_HOLE_SET_RADIUS, m_radius);
}
