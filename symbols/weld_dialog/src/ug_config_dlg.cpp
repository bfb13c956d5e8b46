// The weld dialog: data exchange, the record and its controls, the create, update and pick roads,
// clearing, swapping, markings, presets and the tail-text editor.
#include "weld_dialog/ug_config_dlg.h"

#include <algorithm>
#include <utility>

#include "afx/dc.h"
#include "binding/orsel_binding.h"
#include "binding/text_prompt.h"
#include "host/kit.h"
#include "resources/dravik/resource.h"
#include "weld_icons.h"
#include "symbols/pmi_info.h"
#include "symbols/sym_creaters.h"
#include "win/codepage.h"
#include "win/debug.h"
#include "xml/xml_values.h"

// OpenWeldDialog sets this to the dialog that Dialog() owns, and that dialog's destructor clears
// it.
Cug_configDlg* g_weld_dialog = nullptr;

namespace {

// Longest texts the record's fields take: 199 bytes; a staggered text keeps room for its
// parentheses; a preset name 99 bytes.
constexpr int kFieldText = 199;
// Two bytes are kept free so that StoreStaggered's parentheses still fit: 197 + 2 = 199.
constexpr int kStaggeredText = kFieldText - 2;
// One byte of the preset name field is left for its terminator.
constexpr int kPresetName = static_cast<int>(weld_files::kPresetNameSize) - 1;
// SizeFactor applies this only when no second or third layer side holds a base symbol and the site
// flag is set.
constexpr double kSiteFlagFactor = 1.35714211303788;

// The side-text controls in the order of m_texts.
constexpr int kTextControls[14] = {
    IDC_WELD_UP_TOP_1,     IDC_WELD_UP_TOP_2,     IDC_WELD_UP_TOP_3,   IDC_WELD_DOWN_TOP_1, IDC_WELD_DOWN_TOP_2,
    IDC_WELD_DOWN_TOP_3,   IDC_WELD_UP_RIGHT_1,   IDC_WELD_UP_RIGHT_2, IDC_WELD_UP_RIGHT_3, IDC_WELD_DOWN_RIGHT_1,
    IDC_WELD_DOWN_RIGHT_2, IDC_WELD_DOWN_RIGHT_3, IDC_WELD_UP_LEFT,    IDC_WELD_DOWN_LEFT};

// The record field of m_texts[i] in a layer.
char* TextField(hf_layer& layer, int i) {
  // m_texts 0..2 map to the upper up_text[1..3] and 3..5 to the lower ones; for example, i = 4
  // gives the lower up_text[2]. The unnumbered index-0 fields are never reached from here.
  if (i < 3) return Up(layer).up_text[i + 1];
  if (i < 6) return Down(layer).up_text[i - 2];
  if (i < 9) return Up(layer).right_text[i - 5];
  if (i < 12) return Down(layer).right_text[i - 8];
  return i == 12 ? Up(layer).left_text : Down(layer).left_text;
}

// Every field passed here is a 200-byte record text field.
void SetField(char* field, const CString& text) { win::CopyGbkToField(field, 200, text); }

CString WithoutParentheses(CString text) {
  text.Remove('(');
  text.Remove(')');
  return text;
}

void StripParentheses(char* field) { SetField(field, WithoutParentheses(field)); }

// A staggered text as the record keeps it: in parentheses unless it already holds one; empty stays
// empty.
void StoreStaggered(char* field) {
  CString text = field;
  // A text that already holds a parenthesis is left alone, so calling this twice does not wrap it
  // twice: "5" becomes "(5)" and "(5)" stays as it is.
  if (text.IsEmpty() || text.Find('(') >= 0 || text.Find(')') >= 0) return;
  // The text is cut to 197 bytes so that "(" + text + ")" fits in the 199 that a field takes.
  SetField(field, "(" + CString(win::CutGbk(static_cast<LPCTSTR>(text), kStaggeredText).c_str()) + ")");
}

// Both -1 and 0 mean no auxiliary symbol, matching what MendSide keeps.
bool NoAux(int value) { return value == -1 || value == 0; }

// A layer holds a symbol: a base symbol or an auxiliary symbol on either side.
bool LayerInUse(hf_layer& l) {
  // Only symbols count and texts do not; the create and update roads use this to decide the layer
  // 2 and layer 3 flags they save.
  return !(NoAux(l.up_addition_sym) && l.up_base_sym == -1 && l.down_base_sym == -1 && NoAux(l.down_addition_sym));
}

// The create road's checks: the message of the first that fails, or null.
const char* CheckRecord(hf_record& r) {
  hf_layer(&l)[3] = r.layers;
  // Layers fill from the first one, side by side. A base symbol (>= 1) in layer 3 needs one on the
  // same side in layers 1 and 2, and one in layer 2 needs one in layer 1. For example, an upper
  // base only in layer 2 is refused.
  if ((l[2].up_base_sym >= 1 && (l[1].up_base_sym < 0 || l[0].up_base_sym < 0)) ||
      (l[2].down_base_sym >= 1 && (l[1].down_base_sym < 0 || l[0].down_base_sym < 0)) ||
      (l[1].up_base_sym >= 1 && l[0].up_base_sym < 0) || (l[1].down_base_sym >= 1 && l[0].down_base_sym < 0))
    return "请从第一层开始配置符号!";
  // An auxiliary symbol (>= 1) needs a base symbol on the same side of the same layer.
  for (hf_layer& layer : l)
    if ((layer.up_base_sym < 0 && layer.up_addition_sym >= 1) ||
        (layer.down_base_sym < 0 && layer.down_addition_sym >= 1))
      return "补充符号不能独立配置!";
  // When zhouwei is 1, a three-sided decoration on any side of any layer is refused.
  if (r.zhouwei == 1)
    for (hf_layer& layer : l)
      if (layer.sanmian_up >= 1 || layer.sanmian_down >= 1) return "不允许同时存在周围焊缝和三面焊缝";
  return nullptr;
}

CString SettingsPath() { return GetTextFolder() + "weld_nx.xml"; }
CString PresetPath() { return GetTextFolder() + "user_save.dat"; }

// The one symbol instance the user picks; 0 (nothing) when the pick was cancelled.
int PickSymbolId() {
  ProSelection* selections = nullptr;
  int count = 0;
  // A failed call, a cancelled pick or any count other than one gives 0, which every caller treats
  // as no symbol.
  if (ProSelect("dtl_symbol", 1, nullptr, nullptr, nullptr, nullptr, &selections, &count) != PRO_TK_NO_ERROR ||
      count != 1)
    return 0;
  ProModelitem item{};
  if (ProSelectionModelitemGet(selections[0], &item) != PRO_TK_NO_ERROR) return 0;
  return item.id;
}

// A function-local static owns the dialog until OpenWeldDialog replaces it, CloseWeldDialog resets
// it, or the program ends.
std::unique_ptr<Cug_configDlg>& Dialog() {
  static std::unique_ptr<Cug_configDlg> dialog;
  return dialog;
}

}  // namespace

IMPLEMENT_DYNAMIC(Cug_configDlg, CDialog)

BEGIN_MESSAGE_MAP(Cug_configDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_BN_CLICKED(IDC_WELD_DASH_ABOVE, &Cug_configDlg::OnDashPosition)
  ON_BN_CLICKED(IDC_WELD_DASH_BELOW, &Cug_configDlg::OnDashPosition)
  ON_BN_CLICKED(IDC_WELD_DASH_NONE, &Cug_configDlg::OnDashPosition)
  ON_CBN_SELCHANGE(IDC_WELD_TAIL_KIND, &Cug_configDlg::OnTailKindSelChange)
  ON_BN_CLICKED(IDC_WELD_STAGGERED, &Cug_configDlg::OnStaggeredClicked)
  ON_CBN_SELCHANGE(IDC_WELD_LAYER, &Cug_configDlg::OnLayerSelChange)
  ON_CBN_SETFOCUS(IDC_WELD_LAYER, &Cug_configDlg::OnLayerSetFocus)
  ON_BN_CLICKED(IDC_WELD_SWAP, &Cug_configDlg::OnSwapSides)
  ON_BN_CLICKED(IDC_WELD_CREATE, &Cug_configDlg::OnCreateSymbol)
  ON_BN_CLICKED(IDC_WELD_UPDATE, &Cug_configDlg::OnUpdateSymbol)
  ON_BN_CLICKED(IDC_WELD_PICK, &Cug_configDlg::OnPickSymbol)
  ON_BN_CLICKED(IDC_WELD_CLEAR, &Cug_configDlg::OnClearAll)
  ON_CBN_SELCHANGE(IDC_WELD_MARKING_UP, &Cug_configDlg::OnUpperMarkingSelChange)
  ON_CBN_SELCHANGE(IDC_WELD_MARKING_DOWN, &Cug_configDlg::OnLowerMarkingSelChange)
  ON_BN_CLICKED(IDC_WELD_PRESET_ADD, &Cug_configDlg::OnAddPreset)
  ON_BN_CLICKED(IDC_WELD_PRESET_DELETE, &Cug_configDlg::OnDeletePreset)
  ON_LBN_SELCHANGE(IDC_WELD_PRESETS, &Cug_configDlg::OnPresetSelChange)
  ON_BN_CLICKED(IDC_WELD_EDIT_TAIL, &Cug_configDlg::OnEditTailText)
  ON_BN_CLICKED(IDC_WELD_PLANE_PLACE, &Cug_configDlg::OnNothing)
  ON_BN_CLICKED(IDC_WELD_LEADER_RIGHT, &Cug_configDlg::OnNothing)
END_MESSAGE_MAP()

Cug_configDlg::Cug_configDlg(CWnd* pParent) : CDialog(IDD_WELD, pParent), m_presets(PresetPath()) {
  weld_icons::Registered();
  m_icon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_WELD) : nullptr;
  // The hit spots are fixed at construction from the unscaled positions.
  Spots(m_hit_points);
  // The record's values and those of layer 1; no control exists yet.
  bool unreadable = false;
  // This runs before the window exists, so only the members are filled, from layer 1; the controls
  // receive them at OnInitDialog's UpdateData(FALSE). If the load fails, the members keep their
  // initial values.
  if (weld_files::LoadWeldXml(m_record, SettingsPath(), &unreadable, &m_settings_file)) UpdateControlsFromRecord();
  // A file that exists but cannot be parsed, or has no Weld root, is moved aside, and the state
  // remembered for it is forgotten.
  if (unreadable) {
    weld_files::SetAside(SettingsPath());
    m_settings_file.Forget();
  }
}

Cug_configDlg::~Cug_configDlg() {
  // The global is cleared only while it still points here, so deleting an older dialog does not
  // clear a newer one.
  if (g_weld_dialog == this) g_weld_dialog = nullptr;
}

void Cug_configDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // DDX_Radio gives the index of the checked button in the group that starts at
  // IDC_WELD_DASH_ABOVE; for example, the third button gives 2.
  DDX_Radio(pDX, IDC_WELD_DASH_ABOVE, m_dash_pos);
  DDX_CBIndex(pDX, IDC_WELD_TAIL_KIND, m_tail_kind);
  DDX_Check(pDX, IDC_WELD_STAGGERED, m_staggered);
  DDX_Check(pDX, IDC_WELD_LAYER2, m_layer2);
  DDX_Check(pDX, IDC_WELD_LAYER3, m_layer3);
  DDX_Control(pDX, IDC_WELD_LAYER, m_layer_combo);
  // The 14 edits are exchanged in kTextControls order, which is the order m_texts and TextField
  // use.
  for (int i = 0; i < 14; ++i) DDX_Text(pDX, kTextControls[i], m_texts[i]);
  DDX_Text(pDX, IDC_WELD_TAIL_TEXT, m_tail_text);
  DDX_Text(pDX, IDC_WELD_STAGGER_UP, m_stagger_up_text);
  DDX_Text(pDX, IDC_WELD_STAGGER_DOWN, m_stagger_down_text);
  DDX_Text(pDX, IDC_WELD_TEXT_HEIGHT, m_text_height);
  // When a range check fails, UpdateData(TRUE) shows its message and returns FALSE, and every road
  // stops on that.
  DDV_MinMaxDouble(pDX, m_text_height, 1e-9, 1e9);
  DDX_Text(pDX, IDC_WELD_ANGLE, m_angle_value);
  DDV_MinMaxDouble(pDX, m_angle_value, -1, 361);
  DDX_Radio(pDX, IDC_WELD_LEADER_LEFT, m_leader_side);
  DDX_Text(pDX, IDC_WELD_PRESET_NAME, m_preset_name);
  DDX_Check(pDX, IDC_WELD_CONTINUOUS, m_continuous);
  DDX_Control(pDX, IDC_WELD_COLOUR_1, m_colours[0]);
  DDX_Control(pDX, IDC_WELD_COLOUR_2, m_colours[1]);
  DDX_Control(pDX, IDC_WELD_COLOUR_3, m_colours[2]);
  DDX_Check(pDX, IDC_WELD_MULTI_ARROW, m_multi_arrow);
  DDX_Control(pDX, IDC_WELD_PRESETS, m_preset_list);
}

BOOL Cug_configDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* plane = static_cast<CComboBox*>(GetDlgItem(IDC_WELD_PLANE));
  for (const char* p : {"X-Y", "Y-Z", "X-Z"}) plane->AddString(p);
  // loc_plane 0, 1 and 2 select the three strings added just above.
  plane->SetCurSel(m_record.loc_plane);
  SetIcon(m_icon, TRUE);
  SetIcon(m_icon, FALSE);

  m_layer_combo.AddString("第一");
  m_layer_combo.AddString("第二层");
  auto* tail = static_cast<CComboBox*>(GetDlgItem(IDC_WELD_TAIL_KIND));
  tail->ResetContent();
  for (const char* k : {"无", "有", "封闭"}) tail->AddString(k);
  tail->SetCurSel(1);
  m_layer_combo.SetCurSel(0);
  EnableTailText();

  // A negative leader side in the record shows as the first leader radio button.
  m_leader_side = m_record.leader_side < 0 ? 0 : m_record.leader_side;
  // The edits hold no more than their record fields take.
  for (int id : kTextControls) static_cast<CEdit*>(GetDlgItem(id))->LimitText(kFieldText);
  static_cast<CEdit*>(GetDlgItem(IDC_WELD_TAIL_TEXT))->LimitText(kFieldText);
  static_cast<CEdit*>(GetDlgItem(IDC_WELD_STAGGER_UP))->LimitText(kStaggeredText);
  static_cast<CEdit*>(GetDlgItem(IDC_WELD_STAGGER_DOWN))->LimitText(kStaggeredText);
  static_cast<CEdit*>(GetDlgItem(IDC_WELD_PRESET_NAME))->LimitText(kPresetName);

  // The members go to the controls first, OnStaggeredClicked then reads them back and shows or
  // hides the staggered edits, and the last UpdateData(TRUE) leaves the members as the controls
  // hold them.
  UpdateData(FALSE);
  OnStaggeredClicked();
  UpdateData(TRUE);
  Invalidate();
  EnableTailText();
  // These are the same numbers that user_symbols.cpp uses for line and text colours.
  m_colours[0].SetColor(65280);
  m_colours[1].SetColor(65280);
  m_colours[2].SetColor(25600);
  // Layered, with the colour key (1, 2, 3): no pixel of the dialog has that colour.
  ModifyStyleEx(GetExStyle() & WS_EX_LAYERED, ~GetExStyle() & WS_EX_LAYERED);

  // Each line of the marking file, with any carriage return removed, goes into both marking combo
  // boxes in file order; a missing file leaves both empty.
  for (const CString& marking : weld_files::ReadMarkings(GetTextFolder() + "常用焊缝标识.txt")) {
    static_cast<CComboBox*>(GetDlgItem(IDC_WELD_MARKING_UP))->AddString(marking);
    static_cast<CComboBox*>(GetDlgItem(IDC_WELD_MARKING_DOWN))->AddString(marking);
  }
  // The preset file fills m_presets and its name list, and an unreadable file is set aside; the
  // list box then shows the names.
  m_presets.ReadPresets();
  RefreshPresetList();
  return TRUE;
}

// ---- the record and the controls ---------------------------------------------------------------

bool Cug_configDlg::UpdateRecordFromControls() {
  // Only the dialog-wide fields and the staggered wrapping happen here; the shown layer's fields
  // reach the record through MembersToLayer in StoreLayerControls.
  if (!UpdateData(TRUE)) return false;
  hf_record& r = m_record;
  r.xuxian = m_dash_pos;
  r.jiaocuo = m_staggered;
  r.bsec = m_layer2 != 0;
  r.bthird = m_layer3 != 0;
  r.xianchang = m_site_flag;
  r.zhouwei = m_all_around;
  // The record keeps the text height as a multiple of 3.5; for example, 7.0 gives a scale of 2.0.
  r.scale = m_text_height / 3.5;
  r.angle = m_angle_value;
  r.weibu = m_tail_kind;
  r.leader_side = m_leader_side;
  SetField(r.weibu_text, m_tail_text);
  for (hf_layer& l : r.layers) {
    // The staggered texts of all three layers are wrapped, not only those of the shown layer.
    StoreStaggered(l.jiaocuo_up_text);
    StoreStaggered(l.jiaocuo_down_text);
  }
  return true;
}

void Cug_configDlg::LayerToMembers(int layer) {
  hf_layer& l = m_record.layers[layer];
  for (int i = 0; i < 14; ++i) m_texts[i] = TextField(l, i);
  m_up_base = l.up_base_sym;
  m_up_add = l.up_addition_sym;
  m_down_base = l.down_base_sym;
  m_down_add = l.down_addition_sym;
  m_sanmian_up = l.sanmian_up;
  m_sanmian_down = l.sanmian_down;
  // The parentheses are removed for the edit boxes; UpdateRecordFromControls puts them back.
  m_stagger_up_text = WithoutParentheses(l.jiaocuo_up_text);
  m_stagger_down_text = WithoutParentheses(l.jiaocuo_down_text);
}

void Cug_configDlg::MembersToLayer(int layer) {
  hf_layer& l = m_record.layers[layer];
  for (int i = 0; i < 14; ++i) SetField(TextField(l, i), m_texts[i]);
  l.up_base_sym = m_up_base;
  l.up_addition_sym = m_up_add;
  l.down_base_sym = m_down_base;
  l.down_addition_sym = m_down_add;
  l.sanmian_up = m_sanmian_up;
  l.sanmian_down = m_sanmian_down;
  // These are stored without parentheses, which is why StoreLayerControls calls
  // UpdateRecordFromControls last, to wrap them.
  SetField(l.jiaocuo_up_text, m_stagger_up_text);
  SetField(l.jiaocuo_down_text, m_stagger_down_text);
}

void Cug_configDlg::UpdateControlsFromRecord() {
  // Before the window exists the first layer is the one shown.
  const int layer = m_layer_combo.m_hWnd ? m_layer_combo.GetCurSel() : 0;
  if (layer < 0 || layer > 2) return;
  const hf_record& r = m_record;
  m_layer2 = r.bsec;
  m_dash_pos = r.xuxian;
  m_all_around = r.zhouwei;
  m_layer3 = r.bthird;
  m_site_flag = r.xianchang;
  m_staggered = r.jiaocuo;
  m_tail_kind = r.weibu;
  m_tail_text = r.weibu_text;
  // Only the tail text edit is set here; the other members reach their controls at the caller's
  // next UpdateData(FALSE).
  if (m_hWnd) SetDlgItemText(IDC_WELD_TAIL_TEXT, m_tail_text);
  LayerToMembers(layer);
}

bool Cug_configDlg::StoreLayerControls() {
  const int layer = m_layer_combo.GetCurSel();
  // With no selection the record is left untouched and the call reports success.
  if (layer < 0 || layer > 2) return true;
  if (!UpdateData(TRUE)) return false;
  MembersToLayer(layer);
  return UpdateRecordFromControls();
}

bool Cug_configDlg::FindStoredRecord(int id, hf_record* out) { return FindWeldRecord(id, out); }

double Cug_configDlg::SizeFactor(const hf_record& r) {
  // With a layer 2 upper base and a layer 3 lower base, c = 1.5 + 0.5 = 2.0; with only layer 1 and
  // the site flag, c = 1.0 × 1.35714211303788.
  double c = r.layers[1].up_base_sym == -1 ? 1.0 : 1.5;
  for (int base : {r.layers[1].down_base_sym, r.layers[2].up_base_sym, r.layers[2].down_base_sym})
    if (base != -1) c += 0.5;
  // c stays 1.0 only when every other layer side is -1; the 1.001 bound allows for rounding.
  if (c <= 1.001 && r.xianchang != 0) c *= kSiteFlagFactor;
  return c;
}

// Tail kind 0, the first entry of the tail combo, disables the tail text edit; any other value
// enables it.
void Cug_configDlg::EnableTailText() { GetDlgItem(IDC_WELD_TAIL_TEXT)->EnableWindow(m_tail_kind != 0); }

void Cug_configDlg::ShowAgain() { ShowWindow(SW_SHOW); }

// ---- control handlers --------------------------------------------------------------------------

void Cug_configDlg::OnRButtonDown(UINT nFlags, CPoint point) {
  UpdateData(TRUE);
  Invalidate();
  CDialog::OnRButtonDown(nFlags, point);
}

void Cug_configDlg::OnDashPosition() {
  UpdateData(TRUE);
  Invalidate();
}

void Cug_configDlg::OnTailKindSelChange() {
  UpdateData(TRUE);
  Invalidate();
  EnableTailText();
}

void Cug_configDlg::OnStaggeredClicked() {
  UpdateData(TRUE);
  for (int id : {IDC_WELD_STAGGER_UP, IDC_WELD_STAGGER_DOWN}) {
    GetDlgItem(id)->EnableWindow(m_staggered != 0);
    GetDlgItem(id)->ShowWindow(m_staggered ? SW_SHOW : SW_HIDE);
  }
  Invalidate();
}

void Cug_configDlg::OnLayerSelChange() {
  UpdateData(TRUE);
  const int layer = m_layer_combo.GetCurSel();
  // The height is rebuilt from the scale, rounded through its two-decimal text; for example, a
  // scale of 0.5714 gives 1.9999, then "2.00", then 2.0. The height and angle are set even when no
  // layer is selected.
  m_text_height = XmlToReal(XmlRealText(m_record.scale * 3.5, 2));  // two decimals
  m_angle_value = m_record.angle;
  if (layer < 0 || layer > 2) return;
  GetDlgItem(IDC_WELD_STAGGER_UP)->EnableWindow(m_staggered != 0);
  GetDlgItem(IDC_WELD_STAGGER_DOWN)->EnableWindow(m_staggered != 0);
  LayerToMembers(layer);
  UpdateData(FALSE);
  Invalidate();
}

// Focus reaches the combo box before its selection changes, so the layer shown so far is stored
// into the record before OnLayerSelChange loads the new one.
void Cug_configDlg::OnLayerSetFocus() { StoreLayerControls(); }

void Cug_configDlg::OnSwapSides() {
  // The record takes the shown layer first; after the swap only the members and controls are
  // exchanged, and the record receives the swapped layer at the next StoreLayerControls.
  if (!UpdateRecordFromControls() || !StoreLayerControls()) return;
  for (int i = 0; i < 3; ++i) {
    // The upper top texts 0..2 swap with the lower 3..5, and the upper right texts 6..8 swap with
    // the lower 9..11.
    std::swap(m_texts[i], m_texts[i + 3]);
    std::swap(m_texts[i + 6], m_texts[i + 9]);
  }
  std::swap(m_texts[12], m_texts[13]);
  std::swap(m_stagger_up_text, m_stagger_down_text);
  std::swap(m_up_base, m_down_base);
  std::swap(m_up_add, m_down_add);
  std::swap(m_sanmian_up, m_sanmian_down);
  UpdateData(FALSE);
  Invalidate();
}

void Cug_configDlg::OnClearAll() {
  for (int id : {IDC_WELD_UP_LEFT, IDC_WELD_DOWN_LEFT, IDC_WELD_STAGGER_UP, IDC_WELD_STAGGER_DOWN, IDC_WELD_TAIL_TEXT})
    SetDlgItemText(id, "");
  m_stagger_up_text = m_stagger_down_text = m_tail_text = "";
  UpdateData(FALSE);
  // Every layer is cleared: no base symbol, no auxiliary symbol, no decoration, and empty left,
  // staggered and pieces 1..3 of the top and right texts.
  for (hf_layer& l : m_record.layers) {
    for (hf_layer_side s : {Up(l), Down(l)}) {
      *s.base_sym = -1;
      *s.addition_sym = 0;
      *s.sanmian = 0;
      SetField(s.left_text, "");
      for (int piece = 1; piece <= 3; ++piece) {
        SetField(s.up_text[piece], "");
        SetField(s.right_text[piece], "");
      }
      SetField(s.jiaocuo_text, "");
    }
  }
  // The cleared record is loaded back into the members and controls for the selected layer.
  OnLayerSelChange();
}

void Cug_configDlg::MarkingIntoTopText(int combo, int first, int second, int third) {
  auto* box = static_cast<CComboBox*>(GetDlgItem(combo));
  const int sel = box->GetCurSel();
  CString text;
  if (sel >= 0) box->GetLBText(sel, text);
  text.Trim();
  // The chosen marking, trimmed, goes into the middle top edit and the other two are emptied; with
  // no selection the middle edit is emptied too. The members follow only at the next
  // UpdateData(TRUE).
  SetDlgItemText(second, text);
  SetDlgItemText(first, "");
  SetDlgItemText(third, "");
}

void Cug_configDlg::OnUpperMarkingSelChange() {
  MarkingIntoTopText(IDC_WELD_MARKING_UP, IDC_WELD_UP_TOP_1, IDC_WELD_UP_TOP_2, IDC_WELD_UP_TOP_3);
}

void Cug_configDlg::OnLowerMarkingSelChange() {
  MarkingIntoTopText(IDC_WELD_MARKING_DOWN, IDC_WELD_DOWN_TOP_1, IDC_WELD_DOWN_TOP_2, IDC_WELD_DOWN_TOP_3);
}

// ---- presets -----------------------------------------------------------------------------------

void Cug_configDlg::RefreshPresetList() {
  m_preset_list.ResetContent();
  // The box lists m_list in order, so a row index is also an index into m_list, which Delete
  // relies on.
  for (const CString& name : m_presets.m_list) m_preset_list.AddString(name);
}

void Cug_configDlg::OnAddPreset() {
  if (!UpdateData(TRUE)) return;
  if (m_preset_name.IsEmpty()) {
    AfxMessageBox("请输入名称");
    return;
  }
  // The preset is what the controls show now.
  if (!UpdateRecordFromControls() || !StoreLayerControls()) return;
  // After Add the list is refreshed whatever the result, because Change may have re-read the file.
  m_presets.Add(m_preset_name, m_record);
  RefreshPresetList();
}

void Cug_configDlg::OnDeletePreset() {
  if (!UpdateData(TRUE)) return;
  // The selected row is passed as an index into m_presets.m_list.
  const int sel = m_preset_list.GetCurSel();
  if (sel < 0) {
    AfxMessageBox("请输入名称");
    return;
  }
  m_presets.Delete(sel);
  RefreshPresetList();
  // The first remaining row is then selected and loaded; with no rows left, OnPresetSelChange
  // returns at once.
  if (m_preset_list.GetCount() > 0) m_preset_list.SetCurSel(0);
  OnPresetSelChange();
}

void Cug_configDlg::OnPresetSelChange() {
  const int sel = m_preset_list.GetCurSel();
  if (sel < 0) return;
  CString name;
  // The name is read before Refresh, because refreshing rebuilds the list box and may move or drop
  // the row.
  m_preset_list.GetText(sel, name);
  // The preset as the file holds it now: another session may have changed or removed it.
  m_presets.Refresh();
  RefreshPresetList();
  const auto at = std::find(m_presets.m_list.begin(), m_presets.m_list.end(), name);
  const hf_record* preset = m_presets.Find(name);
  // A preset that is gone from the file leaves the record and the controls as they were.
  if (!preset || at == m_presets.m_list.end()) return;
  m_preset_list.SetCurSel(static_cast<int>(at - m_presets.m_list.begin()));
  m_preset_name = name;
  // The preset replaces the whole record, and the controls show its selected layer.
  m_record = *preset;
  UpdateControlsFromRecord();
  UpdateData(FALSE);
  Invalidate();
}

void Cug_configDlg::OnEditTailText() {
  if (!UpdateData(TRUE)) return;
  CString edited;
  if (!PromptForText("编辑文本", "值", &edited, m_tail_text)) return;
  // The edited text is cut to the 199 bytes that the tail text field takes.
  m_tail_text = win::CutGbk(static_cast<LPCTSTR>(edited), kFieldText).c_str();
  UpdateData(FALSE);
}

// ---- the roads ---------------------------------------------------------------------------------

void Cug_configDlg::OnCreateSymbol() {
  if (!CheckCurrentIsDrawing()) return;
  // Both calls are needed: the first stores the dialog-wide fields, and the second moves the shown
  // layer into the record and then repeats the first.
  if (!UpdateRecordFromControls() || !StoreLayerControls()) return;
  if (const char* refused = CheckRecord(m_record)) {
    AfxMessageBox(refused, MB_OK);
    return;
  }
  // The layer flags come from the symbols the layers hold, not from the checkboxes, and layer 3 is
  // saved as set only together with layer 2.
  m_layer2 = LayerInUse(m_record.layers[1]);
  m_layer3 = LayerInUse(m_record.layers[2]);
  // The choices are saved before placing, so they are kept even when the placement is cancelled.
  weld_files::SaveWeldXml(m_record, SettingsPath(), m_layer2 != 0, m_layer2 && m_layer3, &m_settings_file);
  ShowWindow(SW_HIDE);
  UpdateData(TRUE);
  // Each pass places one symbol; the loop ends when a placement fails or continuous mode is off.
  for (;;) {
    DisplayUserMessage("指引线选取");
    ProWindowRefresh(-1);
    DisplayUserMessage("鼠标左键选择若干个指引线位置，点击鼠标中键结束");
    ProWindowRefresh(-1);
    ShowWindow(SW_HIDE);
    int id = 0;
    bool placed = false;
    {
      ug_sym::ug_sym_creater creater(&m_record);
      creater.m_attach_x = 0.0;
      creater.m_attach_y = 5.0;
      const double c = SizeFactor(m_record);
      // The size is the text height / 3.5 × the size factor; for example, a height of 3.5 with a
      // layer 2 upper base gives 1.5.
      placed = creater.CreateUserSymbol(m_text_height / 3.5 * c, &id, 0, m_multi_arrow != 0);
    }
    if (placed) {
      m_record.id = id;
      // The record is stored under the new instance id, which is where the pick and update roads
      // look it up.
      StoreWeldRecord(id, m_record);
    }
    if (!placed || !m_continuous) break;
  }
  ShowAgain();
  // The PMI records are saved once, after the loop.
  SavePmiInfo();
}

void Cug_configDlg::OnUpdateSymbol() {
  if (!CheckCurrentIsDrawing()) return;
  if (!UpdateData(TRUE)) return;
  ShowWindow(SW_HIDE);
  try {
    // The dialog is hidden while the user picks; a result of 0 skips straight to showing it again.
    const int old_id = PickSymbolId();
    if (old_id != 0) {
      ShowAgain();
      // When an exchange fails, the road ends with the dialog shown and without saving the PMI
      // records.
      if (!UpdateRecordFromControls() || !StoreLayerControls()) return;
      m_layer2 = LayerInUse(m_record.layers[1]);
      m_layer3 = LayerInUse(m_record.layers[2]);
      weld_files::SaveWeldXml(m_record, SettingsPath(), m_layer2 != 0, m_layer2 && m_layer3, &m_settings_file);
      ShowWindow(SW_HIDE);
      ug_sym::ug_sym_creater creater(&m_record);
      creater.m_attach_x = 0.0;
      creater.m_attach_y = 5.0;
      // id goes in as the old symbol's id and comes back as the id of the rebuilt symbol.
      int id = old_id;
      // Sized as the create road sizes a new symbol, the site flag included.
      if (creater.UpdateUserSymbol(&id, m_text_height / 3.5 * SizeFactor(m_record))) {
        m_record.id = id;
        StoreWeldRecord(id, m_record);
        ProMdl model = nullptr;
        ProModelitem old{};
        // The old instance is removed only after the new one is stored; if the deletion fails, the
        // old record is kept.
        if (ProMdlCurrentGet(&model) == PRO_TK_NO_ERROR &&
            ProModelitemInit(model, old_id, 76, &old) == PRO_TK_NO_ERROR) {
          ProDtlsyminstRemove(&old);
          // The old symbol's record goes with it.
          if (ProDtlsyminstDelete(&old) == PRO_TK_NO_ERROR) EraseWeldRecord(old_id);
        }
      }
    }
  } catch (...) {
    OutputDebugStringA("Cug_configDlg::OnUpdateSymbol: exception");
  }
  ShowAgain();
  SavePmiInfo();
}

void Cug_configDlg::OnPickSymbol() {
  if (!CheckCurrentIsDrawing()) return;
  ShowWindow(SW_HIDE);
  const int id = PickSymbolId();
  // A cancelled pick, or a symbol with no stored record, just shows the dialog again.
  if (id == 0 || !FindStoredRecord(id, &m_record)) {
    ShowAgain();
    return;
  }
  ShowAgain();
  OutputDebugStringA("ReadConfigure");
  for (hf_layer& l : m_record.layers) {
    // The edits show the staggered texts without parentheses; UpdateRecordFromControls adds them
    // back.
    StripParentheses(l.jiaocuo_up_text);
    StripParentheses(l.jiaocuo_down_text);
  }
  m_layer2 = m_record.bsec;
  m_layer3 = m_record.bthird;
  m_staggered = m_record.jiaocuo;
  m_dash_pos = m_record.xuxian;
  m_tail_kind = m_record.weibu;
  m_leader_side = m_record.leader_side < 0 ? 0 : m_record.leader_side;
  UpdateData(FALSE);
  // These members are pushed to the controls first; OnLayerSelChange then reads those controls
  // back, reloads the selected layer from the record and shows it.
  UpdateControlsFromRecord();
  OnLayerSelChange();
  OnStaggeredClicked();
  EnableTailText();
  AfxMessageBox("读取符号信息成功！");
}

void Cug_configDlg::OnOK() {
  if (!UpdateRecordFromControls() || !StoreLayerControls()) return;
  // Unlike the create road, the OK road takes the layer flags from the checkboxes.
  weld_files::SaveWeldXml(m_record, SettingsPath(), m_layer2 != 0, m_layer3 != 0, &m_settings_file);
  // The modeless dialog is hidden, not ended, so the same object is kept for reuse.
  ShowWindow(SW_HIDE);
}

// Cancelling writes neither the record nor the settings file.
void Cug_configDlg::OnCancel() { ShowWindow(SW_HIDE); }

// ---- the command's side ------------------------------------------------------------------------

void OpenWeldDialog() {
  auto& dialog = Dialog();
  // The previous dialog is deleted first; its destructor clears g_weld_dialog, which is then
  // pointed at the new one.
  dialog.reset();
  dialog = std::make_unique<Cug_configDlg>();
  g_weld_dialog = dialog.get();
  if (dialog->Create(IDD_WELD)) dialog->ShowWindow(SW_SHOW);
}

// Deleting the dialog clears g_weld_dialog through its destructor.
void CloseWeldDialog() { Dialog().reset(); }
