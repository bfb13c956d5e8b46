// CDlgQQCode, dialog 5006 IDD_QR.
#include "dlg_qq_code.h"

#include "addin/addin_frame.h"
#include "qr_parameters.h"
#include "qr_settings.h"
#include "resources/tessin/resource.h"
#include "win/file.h"
#include "win/process.h"
#include "win/timer.h"

IMPLEMENT_DYNAMIC(CDlgQQCode, CDialog)

BEGIN_MESSAGE_MAP(CDlgQQCode, CDialog)
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_QR_USE_PARAM, &CDlgQQCode::OnUseParam)
  ON_BN_CLICKED(IDC_QR_UPDATE, &CDlgQQCode::OnUpdateList)
  ON_BN_CLICKED(IDC_QR_PREVIEW, &CDlgQQCode::OnPreview)
END_MESSAGE_MAP()

namespace {

// Shared by OnPreview and OnOK; each shows it and then returns, so the dialog stays open.
constexpr const char* kWrongInput = "参数有误";

}  // namespace

// Starts from the shared settings record, so the dialog shows the size, content and check state
// last stored there; the parameter name is taken from the record later, by FillParamList.
CDlgQQCode::CDlgQQCode(CWnd* pParent) : CDialog(IDD_QR, pParent) {
  const qr_settings& s = QrSettings();
  m_size = s.m_qr_size;
  m_content = s.m_qr_caption;
  m_use_param = s.m_qr_use_param;
}

CDlgQQCode::~CDlgQQCode() = default;

void CDlgQQCode::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_QR_SIZE, m_size);
  DDX_Text(pDX, IDC_QR_CONTENT, m_content);
  DDX_Check(pDX, IDC_QR_USE_PARAM, m_use_param);
  DDX_Control(pDX, IDC_QR_PARAM_NAME, m_param_names);
}

BOOL CDlgQQCode::OnInitDialog() {
  CDialog::OnInitDialog();
  FillParamList();
  // The parameter box can be used only while the parameter check box is set.
  m_param_names.EnableWindow(m_use_param != 0);
  return TRUE;
}

void CDlgQQCode::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialog::OnShowWindow(bShow, nStatus);
  // Refilled on each show so the list follows the current model; on the first show this repeats
  // the fill done in OnInitDialog.
  if (bShow) FillParamList();
}

void CDlgQQCode::OnUseParam() {
  // Pulls every field from the controls, not only the check state.
  UpdateData(TRUE);
  m_param_names.EnableWindow(m_use_param != 0);
}

void CDlgQQCode::OnUpdateList() { FillParamList(); }

// A stored name goes into the box's edit text even when the list lacks it; without one the first
// entry is chosen, and an empty list leaves the box empty.
void CDlgQQCode::FillParamList() {
  m_param_names.ResetContent();
  for (const CString& name : CurrentModelTextParameters()) m_param_names.AddString(name);
  const CString& chosen = QrSettings().m_qr_param_name;
  if (!chosen.IsEmpty())
    m_param_names.SetWindowText(chosen);
  else if (m_param_names.GetCount() > 0)
    m_param_names.SetCurSel(0);
}

// Reads the box's text rather than its selection, so a typed name that is not in the list is used
// too.
CString CDlgQQCode::ParamNameText() const {
  CString name;
  GetDlgItemText(IDC_QR_PARAM_NAME, name);
  return name;
}

CString CDlgQQCode::TextToEncode() {
  if (!m_use_param) return m_content;
  const CString name = ParamNameText();
  CString value;
  // With no parameter of that name the name itself is encoded: a box reading "X" on a model
  // without X gives "X".
  return CurrentModelParameterText(name, &value) ? value : name;
}

bool CDlgQQCode::RenderQr(bool preview) {
  // The record takes the dialog's values before encoding, whatever the outcome; within this dialog
  // only OnOK writes the record to the file.
  qr_settings& s = QrSettings();
  s.m_qr_size = m_size;
  s.m_qr_caption = m_content;
  s.m_qr_use_param = m_use_param;
  s.m_qr_param_name = ParamNameText();

  const CString text = TextToEncode();
  // The file is named from the local time down to milliseconds, so renders in different
  // milliseconds write different files.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const CString folder = GetTextFolder() + "temp";
  const CString path = folder + "\\" + QrBitmapName(now);
  // On failure m_columns still holds the symbol of the previous successful render.
  if (!EncodeQrColumns(text, &m_columns)) {
    AfxMessageBox("转换错误", MB_OK);
    return false;
  }
  // Mode 0 tests only for existence, and CreateDirectoryA makes just the last folder level.
  if (_access(folder, 0) != 0) CreateDirectoryA(folder, nullptr);
  if (!WriteQrBitmapFile(m_columns, path)) {
    AfxMessageBox("二维码预览图片无法保存：" + path, MB_OK | MB_ICONWARNING);
    // The text was encoded, so true lets OnOK go on and place the symbol even without a preview
    // file.
    return true;
  }
  if (preview) ShellExecuteA(m_hWnd, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
  return true;
}

void CDlgQQCode::OnPreview() {
  UpdateData(TRUE);  // a number that cannot be read keeps the value held before
  // Checks the typed content and the size; RenderQr shows its own messages, so its result is not
  // needed here.
  if (m_content.IsEmpty() || !QrSizeServes(m_size)) {
    AfxMessageBox(kWrongInput, MB_OK);
    return;
  }
  RenderQr(true);
}

// Nothing is placed unless this encoding succeeded: a failure keeps the dialog open.
void CDlgQQCode::OnOK() {
  UpdateData(TRUE);
  // Checks the text that will actually be encoded, so an empty parameter value is refused as well
  // as empty typed content.
  if (TextToEncode().IsEmpty() || !QrSizeServes(m_size)) {
    AfxMessageBox(kWrongInput, MB_OK);
    return;
  }
  if (!RenderQr(false)) return;
  // The runs come from the columns this render just filled; CmdQrCode reads m_runs after DoModal
  // returns IDOK.
  MakeQrRuns(m_columns, &m_runs);
  WriteQrSettings();
  EndDialog(IDOK);
}
