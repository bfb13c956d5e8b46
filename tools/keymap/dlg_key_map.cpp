// CDlgKeyMap, dialog 9148 IDD_KEYMAP.
#include "dlg_key_map.h"

#include "resources/dravik/resource.h"
#include "win/debug.h"

IMPLEMENT_DYNAMIC(CDlgKeyMap, CDialog)

BEGIN_MESSAGE_MAP(CDlgKeyMap, CDialog)
  ON_BN_CLICKED(IDC_KEYMAP_ADD, &CDlgKeyMap::OnAdd)
  ON_BN_CLICKED(IDC_KEYMAP_DELETE, &CDlgKeyMap::OnDelete)
  ON_BN_CLICKED(IDC_KEYMAP_MODIFY, &CDlgKeyMap::OnModify)
  ON_BN_CLICKED(IDC_KEYMAP_CAPTURE, &CDlgKeyMap::OnCapture)
  ON_BN_CLICKED(IDC_KEYMAP_START, &CDlgKeyMap::OnStart)
  ON_LBN_SELCHANGE(IDC_KEYMAP_ITEMS, &CDlgKeyMap::OnSelchangeItems)
  ON_NOTIFY(TCN_SELCHANGE, IDC_KEYMAP_TABS, &CDlgKeyMap::OnSelchangeTabs)
  ON_WM_TIMER()
  // "退出" (IDCANCEL) ends the dialog through the base class; WM_SIZE keeps its default handling.
END_MESSAGE_MAP()

const CDlgKeyMap::ModelCheck CDlgKeyMap::kModelChecks[kKeymapModelTypeCount] = {
    {IDC_KEYMAP_ASSEMBLY, 1},   {IDC_KEYMAP_PART, 2},      {IDC_KEYMAP_DRAWING, 4},  {IDC_KEYMAP_LAYOUT, 19},
    {IDC_KEYMAP_2DSECTION, 11}, {IDC_KEYMAP_3DSECTION, 7}, {IDC_KEYMAP_DWGFORM, 33}, {IDC_KEYMAP_DIAGRAM, 121},
    {IDC_KEYMAP_MFG, 37},       {IDC_KEYMAP_REPORT, 105},  {IDC_KEYMAP_MARKUP, 116},
};

namespace {

constexpr UINT_PTR kCaptureTimer = 1;
constexpr UINT kCaptureMs = 100;

// The tab pages: title, the edit each shows, and the note under the tab.
struct Page {
  const char* title;
  int edit;
  const char* note;
};
const Page kPages[] = {
    {"单选宏代码", IDC_KEYMAP_SEL_ONE, "（选择一个元素下执行该命令）"},
    {"无选宏代码", IDC_KEYMAP_SEL_NO, "（没有选择模型下执行该命令）"},
    {"多选宏代码", IDC_KEYMAP_SEL_MORE, "（多选下执行该命令）"},
    {"系统命令参考", IDC_KEYMAP_REFERENCE, "（可用于快捷键的系统命令）"},
};

// The item's flag of a model type.
int FlagOf(int type) {
  for (int i = 0; i < kKeymapModelTypeCount; ++i)
    if (kKeymapModelTypes[i].type == type) return i;
  return 0;
}

keymap_manager& Keymap() { return keymap_manager::g_keymap_manager; }

}  // namespace

CDlgKeyMap::CDlgKeyMap(CWnd* pParent) : CDialog(IDD_KEYMAP, pParent) {
  m_model_checks[0] = m_model_checks[1] = m_model_checks[2] = 1;  // ASSEMBLY, PART, DRAWING
  m_start = Keymap().m_bstart ? 1 : 0;
  m_reference = "系统命令参考\r\n[反选]\r\n[选取子对象]\r\n[反选隐藏]\r\n[选取父对象]\r\n";
}

CDlgKeyMap::~CDlgKeyMap() = default;

void CDlgKeyMap::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < kKeymapModelTypeCount; ++i) DDX_Check(pDX, kModelChecks[i].control, m_model_checks[i]);
  DDX_Check(pDX, IDC_KEYMAP_SHIFT, m_shift);
  DDX_Check(pDX, IDC_KEYMAP_CTRL, m_ctrl);
  DDX_Text(pDX, IDC_KEYMAP_KEY_NAME, m_key_name);
  DDX_Text(pDX, IDC_KEYMAP_SEL_NO, m_sel_no);
  DDX_Text(pDX, IDC_KEYMAP_SEL_ONE, m_sel_one);
  DDX_Text(pDX, IDC_KEYMAP_SEL_MORE, m_sel_more);
  DDX_Text(pDX, IDC_KEYMAP_NAME, m_item_name);
  DDX_Control(pDX, IDC_KEYMAP_TABS, m_tab);
  DDX_Control(pDX, IDC_KEYMAP_ITEMS, m_list);
  DDX_Check(pDX, IDC_KEYMAP_START, m_start);
  DDX_Text(pDX, IDC_KEYMAP_REFERENCE, m_reference);
}

BOOL CDlgKeyMap::OnInitDialog() {
  CDialog::OnInitDialog();
  m_capture = false;
  for (int i = 0; i < 4; ++i) m_tab.InsertItem(i, kPages[i].title);
  m_tab.SetCurSel(0);

  // The page edits cover the tab's area below its row of titles.
  CRect area;
  m_tab.GetWindowRect(&area);
  ScreenToClient(&area);
  area.top += 25;
  for (const Page& p : kPages) GetDlgItem(p.edit)->MoveWindow(&area);

  for (const auto& entry : Keymap().Items()) m_list.AddString(entry.first);
  m_list.SetCurSel(0);
  OnSelchangeItems();

  // Arial, height 15, normal weight, default character set; every other choice the default (0).
  m_font.CreateFont(15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  for (int edit : {IDC_KEYMAP_SEL_ONE, IDC_KEYMAP_SEL_NO, IDC_KEYMAP_SEL_MORE}) GetDlgItem(edit)->SetFont(m_font);
  SetDlgItemText(IDC_KEYMAP_NOTE, kPages[0].note);
  return TRUE;
}

void CDlgKeyMap::LoadItem(const keymap_item& item) {
  m_key_code = item.key;
  for (int i = 0; i < kKeymapModelTypeCount; ++i) m_model_checks[i] = item.mdl_types[FlagOf(kModelChecks[i].type)];
  m_shift = item.bshift;
  m_ctrl = item.bctrl;
  m_sel_one = item.action_on_sel_one;
  m_sel_no = item.action_on_sel_no;
  m_sel_more = item.action_on_sel_more;
  m_item_name = item.item_name;
  m_key_name = KeyCodeName(item.key);
  UpdateData(FALSE);
}

keymap_item CDlgKeyMap::ItemFromDialog() const {
  keymap_item item;
  item.key = m_key_code;
  for (int i = 0; i < kKeymapModelTypeCount; ++i) item.mdl_types[FlagOf(kModelChecks[i].type)] = m_model_checks[i] != 0;
  item.bshift = m_shift != 0;
  item.bctrl = m_ctrl != 0;
  item.balt = false;
  item.action_on_sel_one = m_sel_one;
  item.action_on_sel_no = m_sel_no;
  item.action_on_sel_more = m_sel_more;
  item.item_name = m_item_name;
  return item;
}

void CDlgKeyMap::OnSelchangeItems() {
  int sel = m_list.GetCurSel();
  if (sel < 0) return;
  CString name;
  m_list.GetText(sel, name);
  if (const keymap_item* item = Keymap().Find(name)) LoadItem(*item);
}

void CDlgKeyMap::OnAdd() {
  UpdateData(TRUE);
  if (m_item_name.IsEmpty()) {
    AfxMessageBox("请输入快捷键名称");
    return;
  }
  if (Keymap().Find(m_item_name)) {
    if (AfxMessageBox("快捷键名称已经存在，是否替换", MB_OKCANCEL) != IDOK) return;
  } else {
    m_list.AddString(m_item_name);
  }
  Keymap().StoreItem(ItemFromDialog());
}

void CDlgKeyMap::OnModify() {
  UpdateData(TRUE);
  if (m_item_name.IsEmpty()) {
    AfxMessageBox("请输入快捷键名称");
    return;
  }
  if (!Keymap().Find(m_item_name)) {
    AfxMessageBox("不存在相应快捷键");
    return;
  }
  Keymap().StoreItem(ItemFromDialog());
}

void CDlgKeyMap::OnDelete() {
  // The item deleted is the one the selected entry names, so the list and the key map stay alike
  // whatever was typed or loaded since.
  int sel = m_list.GetCurSel();
  if (sel < 0) return;
  CString name;
  m_list.GetText(sel, name);
  m_list.DeleteString(static_cast<UINT>(sel));
  Keymap().EraseItem(name);
}

void CDlgKeyMap::OnCapture() {
  // What was typed is kept: the controls are read before the members are written back.
  UpdateData(TRUE);
  UpdateData(FALSE);
  m_capture = !m_capture;
  if (m_capture) {
    Keymap().m_key = 0;
    SetTimer(kCaptureTimer, kCaptureMs, nullptr);
    SetDlgItemText(IDC_KEYMAP_CAPTURE, "停止");
  } else {
    KillTimer(kCaptureTimer);
    SetDlgItemText(IDC_KEYMAP_CAPTURE, "捕获");
    TakeCapturedKey();
  }
}

void CDlgKeyMap::TakeCapturedKey() {
  m_key_name = KeyCodeName(static_cast<int>(Keymap().m_key));
  m_key_code = static_cast<std::int32_t>(Keymap().m_key);
  UpdateData(FALSE);
}

void CDlgKeyMap::OnTimer(UINT_PTR nIDEvent) {
  OutputDebugStringA("keymap_manager::g_keymap_manager.m_key");  // the code itself is not traced
  // The two boxes show the modifiers the captured key went down with, or, before a key is
  // captured, those held at the last key release; typed text is kept.
  UpdateData(TRUE);
  const bool captured = Keymap().m_key != 0;
  m_shift = (captured ? Keymap().m_key_shift : Keymap().m_bshift) ? 1 : 0;
  m_ctrl = (captured ? Keymap().m_key_ctrl : Keymap().m_bctrl) ? 1 : 0;
  UpdateData(FALSE);
  if (Keymap().m_key != 0) {
    TakeCapturedKey();
    KillTimer(kCaptureTimer);
    SetDlgItemText(IDC_KEYMAP_CAPTURE, "捕获");
    m_capture = false;
  }
  CDialog::OnTimer(nIDEvent);
}

void CDlgKeyMap::OnStart() {
  UpdateData(TRUE);
  Keymap().SetStart(m_start != 0);
}

void CDlgKeyMap::OnSelchangeTabs(NMHDR*, LRESULT* pResult) {
  ShowPage(m_tab.GetCurSel());
  *pResult = 0;
}

void CDlgKeyMap::ShowPage(int page) {
  for (int i = 0; i < 4; ++i) GetDlgItem(kPages[i].edit)->ShowWindow(i == page ? SW_SHOW : SW_HIDE);
  if (page >= 0 && page < 4) SetDlgItemText(IDC_KEYMAP_NOTE, kPages[page].note);
}
