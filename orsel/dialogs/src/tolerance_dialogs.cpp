// The tolerance-zone and fit pickers: button grids from the zone and fit tables, their colours,
// and the table lookups of OK.
#include <cctype>
#include <cstdlib>
#include <string>

#include "dialogs/dialogs.h"
#include "resources/orsel/resource.h"
#include "tolerance/tolerance_table.h"
#include "resources/orsel/zone_fit_buttons.h"

namespace {

// Background of the blue zone buttons. kRed serves the red zone buttons and also every fit button
// that is not in kFitBlueIds.
constexpr COLORREF kBlue = RGB(0, 100, 200);
constexpr COLORREF kRed = RGB(255, 0, 0);
// Background of the fit buttons listed in kFitBlueIds.
constexpr COLORREF kFitBlue = RGB(120, 120, 200);
// Text colour of every coloured grid button, both normal and hovered.
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Zone buttons drawn blue. Together with kZoneRed this is the full list that OnInitDialog binds,
// in this order, so the m_buttons slots follow it.
constexpr int kZoneBlue[] = {1004, 1007, 1008, 1016, 1017, 1019, 1022, 1023, 1025, 1027, 1028,
                             1031, 1035, 1037, 1039, 1049, 1050, 1051, 1067, 1069, 1072, 1073,
                             1074, 1077, 1079, 1084, 1088, 1089, 1093, 1096, 1097, 1062};
// Zone buttons drawn red. No id here repeats one in kZoneBlue, so each bound zone button gets
// exactly one of the two colours.
constexpr int kZoneRed[] = {1012, 1018, 1026, 1030, 1033, 1034, 1040, 1038, 1068, 1078, 1083, 1092, 1099, 1113};
// Fit buttons drawn in kFitBlue. They are bound first and take the first slots of m_buttons.
constexpr int kFitBlueIds[] = {1003, 1004, 1005, 1007, 1008, 1010, 1011, 1012, 1013, 1015, 1016, 1017,
                               1018, 1019, 1023, 1024, 1026, 1028, 1029, 1030, 1031, 1032, 1034, 1035,
                               1036, 1037, 1038, 1040, 1041, 1043, 1044, 1045, 1047, 1048, 1051};
// Fit buttons drawn red. They are bound after kFitBlueIds and take the following slots of
// m_buttons.
constexpr int kFitRedIds[] = {1006, 1009, 1014, 1020, 1022, 1021, 1025, 1027, 1033, 1039, 1042, 1046, 1049, 1050};

// Linear search of a fixed-size id table. N comes from the array type, so only real arrays can be
// passed, not pointers.
template <std::size_t N>
bool Contains(const int (&ids)[N], int id) {
  for (int x : ids) {
    if (x == id) return true;
  }
  return false;
}

// Binds a grid button and gives it its background colour (normal and hovered) and black text;
// buttons of neither group keep the system colours.
void BindButton(CWnd* dialog, CButtonST& button, int id, const COLORREF* colour) {
  // The button is subclassed first, so the colour calls act on a button already tied to its dialog
  // control. A null colour stops after binding.
  button.SubclassDlgItem(id, dialog);
  if (!colour) return;
  button.SetColor(CButtonST::BTNST_COLOR_BK_IN, *colour);
  button.SetColor(CButtonST::BTNST_COLOR_BK_OUT, *colour);
  button.SetColor(CButtonST::BTNST_COLOR_FG_IN, kBlack);
  button.SetColor(CButtonST::BTNST_COLOR_FG_OUT, kBlack);
}

// Looks a zone code up in "<folder>\hole_<letters>.ttl" or "<folder>\shaft_<letters>.ttl": the
// letters of its lower-cased copy (its other characters never reach the file name) and the
// grade of its digits.
bool LookupZone(const CString& folder, bool hole, const CString& code, double size, int* grade,
                orsel::ToleranceRowEntry* entry) {
  std::string letters, digits;
  for (int i = 0; i < code.GetLength(); ++i) {
    const unsigned char c = static_cast<unsigned char>(code.GetAt(i));
    // Digits anywhere in the code form the grade: "H7" gives letters "h" and grade 7, and "js6"
    // gives "js" and 6. A code with no digits gives atoi of an empty string, which is 0.
    if (std::isdigit(c)) {
      digits.push_back(static_cast<char>(c));
    } else if (c < 0x80 && std::isalpha(c)) {
      letters.push_back(static_cast<char>(std::tolower(c)));
    }
  }
  *grade = std::atoi(digits.c_str());
  CString path;
  // With folder "tables" and hole code "H7" the path is tables\hole_h.ttl. The grade and the size
  // then pick the entry inside that table.
  path.Format(hole ? "%s\\hole_%s.ttl" : "%s\\shaft_%s.ttl", static_cast<LPCTSTR>(folder), letters.c_str());
  return orsel::LookupTolerance(path, size, *grade, entry);
}

// A zone or fit is chosen and the size is positive; otherwise the message, and the dialog stays.
bool ReadyToLookUp(const CString& choice, double size) {
  if (choice.IsEmpty()) {
    AfxMessageBox("请选取公差");
    return false;
  }
  // A size of exactly zero is refused too, not only negative sizes.
  if (size <= 0) {
    AfxMessageBox("尺寸值不能小于0");
    return false;
  }
  return true;
}

}  // namespace

// ---- zone pickers --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgZoneGC, CDialog)
  ON_COMMAND_RANGE(IDC_GC_FIRST, IDC_GC_LAST, &CDlgZoneGC::OnZoneButton)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgZoneGC::CDlgZoneGC(bool hole, CWnd* parent) : CDialog(hole ? IDD_HOLE_GC : IDD_SHAFT_GC, parent), hole_(hole) {}

void CDlgZoneGC::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_GC_CURRENT, m_zoneCode);
  DDX_Radio(pDX, IDC_GC_VALUE, m_displayForm);
}

BOOL CDlgZoneGC::OnInitDialog() {
  CDialog::OnInitDialog();
  int slot = 0;
  auto bind = [&](int id) {
    const COLORREF* colour = Contains(kZoneBlue, id) ? &kBlue : Contains(kZoneRed, id) ? &kRed : nullptr;
    BindButton(this, m_buttons[slot++], id, colour);
  };
  for (int id : kZoneBlue) bind(id);
  for (int id : kZoneRed) bind(id);
  return TRUE;
}

void CDlgZoneGC::OnZoneButton(UINT id) {
  // The controls are read first, so the display-form choice is kept when UpdateData(FALSE) below
  // rewrites every exchanged control.
  UpdateData(TRUE);
  // Legend buttons fall inside the command range but pick nothing.
  for (const orsel::ToleranceButton& legend : orsel::kZoneLegends) {
    if (legend.control == static_cast<int>(id)) return;
  }
  CWnd* button = GetDlgItem(static_cast<int>(id));
  if (!button) return;
  CString caption;
  button->GetWindowText(caption);
  // A caption holding this heading text belongs to a label button, not to a zone code.
  if (caption.Find("公差") >= 0) return;
  m_zoneCode = caption;
  UpdateData(FALSE);
}

void CDlgZoneGC::OnOK() {
  // m_size and m_folder are not exchanged with controls; they hold what the caller set before
  // DoModal. A failed check leaves the dialog open.
  if (!UpdateData(TRUE) || !ReadyToLookUp(m_zoneCode, m_size)) return;
  orsel::ToleranceRowEntry entry;
  if (!LookupZone(m_folder, hole_, m_zoneCode, m_size, &m_grade, &entry)) {
    // A failed table lookup ends the dialog as cancelled, so the exports copy nothing back to
    // their caller.
    EndDialog(IDCANCEL);
    return;
  }
  m_lower = entry.lowerDeviation;
  m_upper = entry.upperDeviation;
  EndDialog(IDOK);
}

// ---- fit pickers ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgFitGC, CDialog)
  ON_COMMAND_RANGE(IDC_GC_FIRST, IDC_GC_LAST, &CDlgFitGC::OnFitButton)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgFitGC::CDlgFitGC(bool shaftBasis, CWnd* parent)
    : CDialog(shaftBasis ? IDD_BASE_SHAFT : IDD_BASE_HOLE, parent), shaftBasis_(shaftBasis) {}

void CDlgFitGC::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_GC_CURRENT, m_fitText);
  DDX_Check(pDX, IDC_BASE_SHOW_HOLE, m_showHole);
  DDX_Check(pDX, IDC_BASE_SHOW_SHAFT, m_showShaft);
}

BOOL CDlgFitGC::OnInitDialog() {
  CDialog::OnInitDialog();
  int slot = 0;
  // Every fit button gets a colour: kFitBlue for ids in kFitBlueIds and red for the rest.
  auto bind = [&](int id) { BindButton(this, m_buttons[slot++], id, Contains(kFitBlueIds, id) ? &kFitBlue : &kRed); };
  for (int id : kFitBlueIds) bind(id);
  for (int id : kFitRedIds) bind(id);
  CString hole = m_holeCode;
  hole.MakeUpper();
  // The hole code is shown upper-cased and the shaft code as given, so "h7" and "g6" show as
  // "H7/g6".
  m_fitText.Format("%s/%s", static_cast<LPCTSTR>(hole), static_cast<LPCTSTR>(m_shaftCode));
  UpdateData(FALSE);
  return TRUE;
}

// Only the fit buttons pick a fit: the legends and the two check boxes of the range do not.
void CDlgFitGC::OnFitButton(UINT id) {
  UpdateData(TRUE);
  bool fit = false;
  if (shaftBasis_) {
    // Membership is checked only in the table of this dialog's basis, so a button listed only for
    // the other basis picks nothing here.
    for (const orsel::ToleranceButton& b : orsel::kShaftBasisFitButtons) fit = fit || b.control == static_cast<int>(id);
  } else {
    for (const orsel::ToleranceButton& b : orsel::kHoleBasisFitButtons) fit = fit || b.control == static_cast<int>(id);
  }
  CWnd* button = GetDlgItem(static_cast<int>(id));
  if (!fit || !button) return;
  button->GetWindowText(m_fitText);
  UpdateData(FALSE);
}

void CDlgFitGC::OnOK() {
  if (!UpdateData(TRUE) || !ReadyToLookUp(m_fitText, m_size)) return;
  // The text is split at the first slash: "H7/g6" gives hole "H7" and shaft "g6". Without a slash
  // the hole code is empty and the whole text becomes the shaft code.
  const int slash = m_fitText.Find('/');
  m_holeCode = slash >= 0 ? m_fitText.Left(slash) : CString();
  m_shaftCode = slash >= 0 ? m_fitText.Mid(slash + 1) : m_fitText;
  orsel::ToleranceRowEntry entry;
  // The hole side is looked up and stored first. If the shaft lookup then fails, the dialog still
  // ends as cancelled and the caller discards the partly updated members.
  if (!LookupZone(m_folder, true, m_holeCode, m_size, &m_holeGrade, &entry)) {
    EndDialog(IDCANCEL);
    return;
  }
  m_holeLower = entry.lowerDeviation;
  m_holeUpper = entry.upperDeviation;
  if (!LookupZone(m_folder, false, m_shaftCode, m_size, &m_shaftGrade, &entry)) {
    EndDialog(IDCANCEL);
    return;
  }
  m_shaftLower = entry.lowerDeviation;
  m_shaftUpper = entry.upperDeviation;
  EndDialog(IDOK);
}
