// CDlgBarCode, dialog 1051 IDD_BAR_CODE.
#include "barcode/dlg_bar_code.h"

#include <memory>

#include "barcode/barcode.h"
#include "resources/orsel/symbol_resource.h"

namespace {

// The width factors and heights (millimetres) taken. Beyond the largest, and for numbers that are
// not finite, the symbol would not fit any sheet; below the smallest its bars could not be seen
// (a module is height x factor / 50 mm wide). Each bound has a six-decimal form of its own, so a
// value taken is stored by the settings ("%f") as one that is taken again.
constexpr float kMinWidthFactor = 0.1f;
constexpr float kMaxWidthFactor = 100.0f;
constexpr double kMinHeight = 1.0;
constexpr double kMaxHeight = 10000.0;

// One-pixel vertical lines of the preview in black or white.
class DcCanvas final : public BarRunCanvas {
 public:
  explicit DcCanvas(CDC& dc) : dc_(dc) {}
  void VerticalLine(int x, int top, int bottom, bool dark) override {
    dc_.FillSolidRect(x, top, 1, bottom - top, dark ? RGB(0, 0, 0) : RGB(255, 255, 255));
  }

 private:
  CDC& dc_;
};

// The symbology name and content shown by the controls; false when none is selected.
bool ReadSelection(CWnd& dialog, CComboBox& type, CString* name, CString* content) {
  int selected = type.GetCurSel();
  if (selected < 0) return false;
  type.GetLBText(selected, *name);
  dialog.GetDlgItemText(IDC_BAR_CODE_CONTENT, *content);
  return true;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgBarCode, CDialog)

BEGIN_MESSAGE_MAP(CDlgBarCode, CDialog)
  ON_WM_PAINT()
  ON_EN_CHANGE(IDC_BAR_CODE_CONTENT, &CDlgBarCode::OnRedrawPreview)
  ON_EN_CHANGE(IDC_BAR_CODE_WIDTH, &CDlgBarCode::OnRedrawPreview)
  ON_CBN_SELCHANGE(IDC_BAR_CODE_TYPE, &CDlgBarCode::OnRedrawPreview)
END_MESSAGE_MAP()

CDlgBarCode::CDlgBarCode(CWnd* pParent) : CDialog(IDD_BAR_CODE, pParent) {}

CDlgBarCode::~CDlgBarCode() = default;

void CDlgBarCode::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BAR_CODE_TYPE, m_type);
  DDX_Text(pDX, IDC_BAR_CODE_WIDTH, m_width_factor);
  DDX_Text(pDX, IDC_BAR_CODE_HEIGHT, m_height);
  DDX_Text(pDX, IDC_BAR_CODE_CONTENT, m_content);
}

BOOL CDlgBarCode::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const char* name : g_barcode_symbologies) m_type.AddString(name);
  m_type.SetCurSel(m_symbology);
  Invalidate();
  return TRUE;
}

void CDlgBarCode::OnRedrawPreview() { Invalidate(FALSE); }

bool CDlgBarCode::EncodeFromControls() {
  m_colours.clear();
  m_widths.clear();
  CString name, content;
  if (!ReadSelection(*this, m_type, &name, &content)) return false;
  auto buffer = std::make_unique<BarRunBuffer>();
  ResetBarRunBuffer(buffer.get());
  if (!EncodeBySymbology(buffer.get(), name, content)) return false;
  ExportBarRuns(*buffer, &m_colours, &m_widths);
  return !m_colours.empty();
}

// The preview reads the controls as they stand without checking the size fields: a half-typed
// number must not raise a message on every paint.
void CDlgBarCode::OnPaint() {
  CPaintDC dc(this);
  m_colours.clear();
  m_widths.clear();
  CString name, content;
  if (!ReadSelection(*this, m_type, &name, &content)) return;
  CRect client;
  GetClientRect(&client);
  const int bars_top = client.bottom - (client.bottom - client.top) / 3;
  dc.FillSolidRect(client.left, bars_top - 10, client.Width(), client.bottom - (bars_top - 10), RGB(255, 255, 255));
  auto buffer = std::make_unique<BarRunBuffer>();
  ResetBarRunBuffer(buffer.get());
  if (!EncodeBySymbology(buffer.get(), name, content)) return;
  DcCanvas canvas(dc);
  DrawBarRuns(*buffer, canvas, client.left + 20, bars_top, client.bottom - 10, client.bottom);
  ExportBarRuns(*buffer, &m_colours, &m_widths);
}

// OK hands back the pattern of the symbology and content shown now, whatever was painted last.
void CDlgBarCode::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!(m_height >= kMinHeight && m_height <= kMaxHeight) ||
      !(m_width_factor >= kMinWidthFactor && m_width_factor <= kMaxWidthFactor)) {
    AfxMessageBox("参数有误", MB_OK);
    return;
  }
  if (!EncodeFromControls()) {
    AfxMessageBox("所选条形码类型不能表示此内容", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_symbology = m_type.GetCurSel();
  EndDialog(IDOK);
}
