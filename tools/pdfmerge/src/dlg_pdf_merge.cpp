// The merge printing dialog: sheet list, sheet picture, export, configuration, merger and print.
#include "pdfmerge/dlg_pdf_merge.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "binding/orsel_binding.h"
#include "binding/text_prompt.h"
#include "host/drawing.h"
#include "pdfmerge/merged_sheets.h"
#include "resources/dravik/resource.h"
#include "resources/dravik/version.h"
#include "settings/global_configure.h"
#include "win/codepage.h"
#include "win/debug.h"
#include "win/file.h"
#include "win/gdiplus.h"
#include "win/path.h"
#include "win/process.h"

namespace {

// File names the kit takes hold at most this many characters.
constexpr int kMaxKitPath = 260;
// Other names tried for a sheet file that cannot be removed: out<i>_0.pdf to out<i>_99.pdf.
constexpr int kAlternativeNames = 100;

const char* const kPapers[] = {"A0", "A1", "A2", "A3", "A4"};

// Told, with the output path, when no merged file can be written.
const char kNothingMerged[] = "拼图失败，没有生成文件：";

// How long a merge print waits for another one in its folder: longer than a merge of a few
// hundred sheets takes (exports and Folvir), so that only a merge that hangs is given up on.
int g_merge_wait_ms = kMergeWaitMs;

CString PdfFolder() { return GetTextFolder() + "pdf\\"; }
CString SheetFolder() { return PdfFolder() + "temp\\"; }
CString PicturePath() { return PdfFolder() + "tmp.tiff"; }
CString ConfigurePath() { return PdfFolder() + "pdf_conf.xml"; }
// Merge prints in one folder run one at a time: each holds the lock of this name (the lock file
// pdf\.merge.lock) from its first sheet exported until its output is checked.
CString MergeLockName() { return PdfFolder() + "merge"; }

bool Exists(const CString& path) { return _access(path, 0) == 0; }

// True when the file is gone now: removed, or never there.
bool Removable(const CString& path) { return DeleteFileA(path) || !Exists(path); }

// Whether new files can be made in the folder of path (its own folder for a bare name): a file
// that stays there in spite of DeleteFileA is held open by another program, not refused by it.
bool FolderWritable(const CString& path) {
  const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return _access(cut < 0 ? CString(".") : path.Left(cut + 1), 2) == 0;
}

// A wide copy for the kit; empty when the path is longer than the kit takes.
std::wstring KitWide(const CString& path) {
  if (path.GetLength() > kMaxKitPath) return {};
  wchar_t buffer[kMaxKitPath + 1];
  if (KitStringToWide(buffer, path, kMaxKitPath + 1) != PRO_TK_NO_ERROR) return {};
  return buffer;
}

bool RefuseLongPath(const CString& path) {
  if (path.GetLength() <= kMaxKitPath) return false;
  AfxMessageBox("路径过长：" + path);
  return true;
}

void ActivateModel(ProMdl model) {
  int window = 0;
  if (ProMdlWindowGet(model, &window) == PRO_TK_NO_ERROR)
    ProWindowCurrentSet(window);
  else
    ProMdlDisplay(model);
}

bool InSession(ProMdl model) {
  ProMdlType type = 0;
  return ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR;
}

std::unique_ptr<CDlgPdfMerge>& Dialog() {
  static std::unique_ptr<CDlgPdfMerge> dialog;
  return dialog;
}

}  // namespace

std::vector<std::unique_ptr<SheetItem>>& SheetItems() {
  static std::vector<std::unique_ptr<SheetItem>> items;
  return items;
}

CString MdlNameText(ProMdl model) {
  KitName name = {};
  ProMdlNameGet(model, name);
  char text[sizeof(KitName)] = {};
  KitWideToString(text, name, sizeof(text));
  return text;
}

namespace {

CString SheetNameText(ProMdl model, int sheet) {
  KitName name = {};
  ProDrawingSheetNameGet(model, sheet, name);
  char text[sizeof(KitName)] = {};
  KitWideToString(text, name, sizeof(text));
  return text;
}

// The sheet as the list shows it, after a message's text: "<drawing> / <sheet>".
void SayAboutSheet(const char* text, ProMdl model, int sheet) {
  AfxMessageBox(text + MdlNameText(model) + " / " + SheetNameText(model, sheet));
}

// The picture of the clicked sheet. When it cannot be made (a sheet too large for an image, a
// folder that cannot be written) the person is told, and the picture of an earlier sheet goes, so
// that the preview does not show another sheet.
void ExportSheetPicture(ProMdl model, int sheet) {
  const CString path = PicturePath();
  const std::wstring picture = KitWide(path);
  if (!picture.empty() && Pro2dExport(KIT_EXPORT_TIFF, picture.c_str(), model, nullptr) == PRO_TK_NO_ERROR) return;
  DeleteFileA(path);
  SayAboutSheet("无法生成图纸预览：", model, sheet);
}

// The merge lock of this folder, waited for as long as a merge takes. When it cannot be had the
// person is told why, and false: nothing is exported or merged.
bool TakeMergeLock(std::optional<win::FileLock>* lock) {
  CreateDirectoryA(PdfFolder(), nullptr);
  const CString name = MergeLockName();
  lock->emplace(name, 0);
  if (!(*lock)->held() && (*lock)->error() == ETIMEDOUT) {
    DisplayUserMessage("等待此文件夹中的另一拼图打印结束……");
    lock->emplace(name, g_merge_wait_ms);
  }
  if ((*lock)->held()) return true;
  if ((*lock)->error() == ETIMEDOUT) {
    AfxMessageBox("此文件夹中另一拼图打印正在进行，请稍后再试：" + PdfFolder());
  } else {
    const std::string reason = win::Utf8ToGbk(win::FileErrorText((*lock)->path(), (*lock)->error()));
    AfxMessageBox(CString("无法锁定拼图打印（") + reason.c_str() + "）：" +
                  win::ToWindowsPath((*lock)->path()).c_str());
  }
  return false;
}

// A sheet file as the record took it: its bytes' hash and size, or missing.
struct SheetFile {
  CString path;
  bool exists = false;
  std::size_t size = 0;
  std::size_t hash = 0;
  bool operator==(const SheetFile& o) const {
    return path == o.path && exists == o.exists && size == o.size && hash == o.hash;
  }
};

SheetFile LookAtSheetFile(const CString& path) {
  SheetFile f;
  f.path = path;
  std::string bytes;
  f.exists = win::ReadWholeFile(path, false, &bytes);
  f.size = bytes.size();
  f.hash = std::hash<std::string_view>()(bytes);
  return f;
}

// The sheet files of the record as this session took them (read with the record, or exported):
// what the print-only button merges again. None when the record was read while another merge
// print in the folder ran, which replaces them.
std::optional<std::vector<SheetFile>>& TakenSheets() {
  static std::optional<std::vector<SheetFile>> sheets;
  return sheets;
}

void TakeSheets(bool settled) {
  auto& taken = TakenSheets();
  taken.reset();
  if (!settled) return;
  taken.emplace();
  for (const CString& path : GlobalConfigure().m_pdf_configure.m_file_paths) taken->push_back(LookAtSheetFile(path));
}

// False, with the first sheet file of the record that is no longer as this session took it.
bool SheetsAsTaken(CString* changed) {
  const auto& taken = TakenSheets();
  const auto& paths = GlobalConfigure().m_pdf_configure.m_file_paths;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!taken || i >= taken->size() || !((*taken)[i] == LookAtSheetFile(paths[i]))) {
      *changed = paths[i];
      return false;
    }
  }
  if (taken && taken->size() == paths.size()) return true;
  *changed = SheetFolder();
  return false;
}

}  // namespace

void SetMergeWaitForTests(int wait_ms) { g_merge_wait_ms = wait_ms; }

IMPLEMENT_DYNAMIC(CDlgPdfMerge, CDialogEx)

BEGIN_MESSAGE_MAP(CDlgPdfMerge, CDialogEx)
  ON_NOTIFY(NM_CLICK, IDC_PDF_MERGE_LIST, &CDlgPdfMerge::OnClickList)
  ON_WM_PAINT()
  ON_BN_CLICKED(IDC_PDF_MERGE_PRINT, &CDlgPdfMerge::OnMergeOnly)
  ON_BN_CLICKED(IDC_PDF_MERGE_ADD, &CDlgPdfMerge::OnAddDrawing)
  ON_BN_CLICKED(IDC_PDF_MERGE_SHOW_LIST, &CDlgPdfMerge::OnShowList)
END_MESSAGE_MAP()

CDlgPdfMerge::CDlgPdfMerge(CWnd* pParent) : CDialogEx(IDD_PDF_MERGE, pParent) {
  {
    // Read while no merge print runs (none holds the lock, or none can), the record names the
    // sheet files as they are.
    const win::FileLock lock(MergeLockName(), 0);
    LoadPdfConf();
    TakeSheets(lock.held() || lock.error() != ETIMEDOUT);
  }
  const pdf_configure& p = GlobalConfigure().m_pdf_configure;
  m_output_path = p.m_output_path;
  m_margin = p.m_side_width;
  m_spacing = p.m_paper_deta;
  m_continuous = p.m_bPaperExtend;
}

CDlgPdfMerge::~CDlgPdfMerge() = default;

void CDlgPdfMerge::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PDF_MERGE_PAPER, m_paper);
  DDX_Text(pDX, IDC_PDF_MERGE_OUTPUT, m_output_path);
  DDX_Text(pDX, IDC_PDF_MERGE_MARGIN, m_margin);
  DDX_Text(pDX, IDC_PDF_MERGE_SPACING, m_spacing);
  DDX_Check(pDX, IDC_PDF_MERGE_CONTINUOUS, m_continuous);
}

BOOL CDlgPdfMerge::OnInitDialog() {
  CDialogEx::OnInitDialog();
  SetWindowText(CString("拼图打印(") + kToolSetName + ")");
  m_list.SubclassDlgItem(IDC_PDF_MERGE_LIST, this);
  m_list.SetTreeStyles(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_FULLROWSELECT);
  m_list.InsertColumn(0, "图纸名称", LVCFMT_LEFT, 180);
  m_list.InsertColumn(1, "图幅", LVCFMT_LEFT, 50);
  m_list.InsertColumn(2, "文件路径", LVCFMT_CENTER, 240);

  auto& items = SheetItems();
  if (items.empty()) {
    ProMdl current = nullptr;
    if (ProMdlCurrentGet(&current) == PRO_TK_NO_ERROR) AddDrawing(current);
  } else {
    // Drawings still in session come back with their sheets as they are now.
    std::vector<ProMdl> drawings;
    for (const auto& item : items)
      if (item->sheet == -1 && InSession(item->model)) drawings.push_back(item->model);
    items.clear();
    m_list.DeleteAllItems();
    for (ProMdl model : drawings) AddDrawing(model);
  }

  for (const char* paper : kPapers) m_paper.AddString(paper);
  const CString& paper = GlobalConfigure().m_pdf_configure.m_paper_size;
  int index = paper.GetLength() == 2 ? paper[1] - '0' : 0;
  m_paper.SetCurSel(index >= 0 && index <= 4 ? index : 0);
  m_list.ShowWindow(SW_SHOW);
  return TRUE;
}

void CDlgPdfMerge::AddDrawing(ProMdl model) {
  int count = 0;
  if (ProDrawingSheetsCount(model, &count) != PRO_TK_NO_ERROR) return;
  auto& items = SheetItems();
  items.push_back(std::make_unique<SheetItem>(SheetItem{model, -1, {}}));
  HTREEITEM drawing = m_list.InsertItem(MdlNameText(model));
  m_list.SetItemData(drawing, items.size() - 1);
  for (int i = 1; i <= count; ++i) {
    auto item = std::make_unique<SheetItem>(SheetItem{model, i, {}});
    HTREEITEM row = m_list.InsertItem(SheetNameText(model, i), 0, drawing);
    int code = 0;
    double width = 0, height = 0;
    ProDrawingSheetSizeGet(model, i, &code, &width, &height);
    const char* paper = code >= 5 && code <= 9 ? kPapers[9 - code] : nullptr;
    m_list.SetItemText(row, 1, paper ? paper : "A0");
    if (paper) std::memcpy(item->paper, paper, 3);
    items.push_back(std::move(item));
    m_list.SetItemData(row, items.size() - 1);
  }
  m_list.Expand(drawing, TVE_EXPAND);
}

void CDlgPdfMerge::OnAddDrawing() {
  KitPath path = {};
  if (ProFileOpen(L"打开绘图文件", L"*.drw", nullptr, nullptr, nullptr, nullptr, path) != PRO_TK_NO_ERROR) return;
  ProMdl model = nullptr;
  if (ProMdlLoad(path, 0, PRO_B_FALSE, &model) != PRO_TK_NO_ERROR) return;
  AfxMessageBox("success");
  AddDrawing(model);
}

void CDlgPdfMerge::OnShowList() { m_list.ShowWindow(SW_SHOW); }

void CDlgPdfMerge::OnClickList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  CPoint point;
  GetCursorPos(&point);
  m_list.ScreenToClient(&point);
  HTREEITEM row = m_list.HitTest(point);
  auto& items = SheetItems();
  size_t index = row ? m_list.GetItemData(row) : items.size();
  if (index < items.size()) {
    const SheetItem& item = *items[index];
    if (item.sheet > 0) ProDrawingCurrentSheetSet(item.model, item.sheet);
    ActivateModel(item.model);
    ProWindowRepaint(-1);
    if (item.sheet > 0) ExportSheetPicture(item.model, item.sheet);
  }
  Invalidate();
}

void CDlgPdfMerge::OnPaint() {
  CPaintDC dc(this);
  CWnd* frame = GetDlgItem(IDC_PDF_MERGE_PICTURE);
  if (!frame) return;
  CRect r;
  frame->GetWindowRect(&r);
  ScreenToClient(&r);
  Gdiplus::Graphics graphics(dc.GetSafeHdc());
  CString picture = PicturePath();
  if (Exists(picture)) {
    std::wstring wide(picture.GetLength() + 1, L'\0');
    KitStringToWide(wide.data(), picture, static_cast<int>(wide.size()));
    Gdiplus::Image image(wide.c_str());
    if (image.GetLastStatus() == Gdiplus::Ok) {
      graphics.DrawImage(&image, r.left, r.top, r.Width(), r.Height());
      return;
    }
  }
  // No picture, or one that cannot be read (damaged, cut short, too large): the plain fill.
  Gdiplus::SolidBrush brush(Gdiplus::Color(200, 200, 200, 255));
  graphics.FillRectangle(&brush, r.left, r.top, r.Width(), r.Height());
}

bool CDlgPdfMerge::ExportSheetPdf(ProMdl model, int sheet, const CString& file) {
  std::wstring wide = KitWide(file);
  if (wide.empty()) return false;
  ActivateModel(model);
  ProPDFOptions options = nullptr;
  ProPDFoptionsAlloc(&options);
  ProPDFoptionsIntpropertySet(options, KIT_PDFOPT_SHEETS, 0);
  int current = 0;
  ProDrawingCurrentSheetGet(model, &current);
  ProDrawingCurrentSheetSet(model, sheet);
  ProError status = ProPDFExport(model, wide.c_str(), options);
  KitPDFoptionsFree(options);
  ProDrawingCurrentSheetSet(model, current);
  return status == PRO_TK_NO_ERROR;
}

bool CDlgPdfMerge::ExportSheets() {
  pdf_configure& record = GlobalConfigure().m_pdf_configure;
  // The record takes the sheets once all are exported.
  std::vector<CString> files;
  CString folder = SheetFolder();
  CreateDirectoryA(PdfFolder(), nullptr);
  CreateDirectoryA(folder, nullptr);
  auto& items = SheetItems();
  for (size_t i = 1; i <= items.size(); ++i) {
    CString file;
    file.Format("%sout%d.pdf", static_cast<LPCTSTR>(folder), static_cast<int>(i));
    if (RefuseLongPath(file)) return false;
    // A file that is in use keeps its name: another one is taken, from a bounded set.
    for (int n = 0; !Removable(file); ++n) {
      if (n == kAlternativeNames) {
        OutputDebugStringA("merge printing: no free file name for " + file);
        file.Empty();
        break;
      }
      file.Format("%sout%d_%d.pdf", static_cast<LPCTSTR>(folder), static_cast<int>(i), n);
      if (RefuseLongPath(file)) return false;
    }
    const SheetItem& item = *items[i - 1];
    if (item.sheet <= 0) continue;
    // A sheet that cannot be exported (no free name, a failed export) would be missing from the
    // print: the person is told and nothing is merged.
    if (file.IsEmpty() || !ExportSheetPdf(item.model, item.sheet, file)) {
      SayAboutSheet("无法导出图纸：", item.model, item.sheet);
      return false;
    }
    files.push_back(file);
  }
  record.m_file_paths = files;
  TakeSheets(true);
  record.m_output_path = m_output_path;
  record.m_side_width = m_margin;
  record.m_paper_deta = m_spacing;
  record.m_bPaperExtend = m_continuous;
  int paper = m_paper.GetCurSel();
  record.m_paper_size.Format("A%d", paper >= 0 && paper <= 4 ? paper : 0);
  if (!SavePdfConf()) {
    AfxMessageBox("无法写入拼图配置文件：" + ConfigurePath());
    return false;
  }
  return true;
}

bool CDlgPdfMerge::RunPdfMerger() {
  CString program = PdfFolder() + "Folvir.exe";
  // One argument, whatever blanks the path holds.
  CString parameters = "\"" + ConfigurePath() + "\"";
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = program;
  info.lpParameters = parameters;
  info.nShow = SW_SHOW;
  if (!ShellExecuteExA(&info) || !info.hProcess) return false;
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 0;
  bool produced = GetExitCodeProcess(info.hProcess, &code) && code == 1;
  CloseHandle(info.hProcess);
  return produced;
}

void CDlgPdfMerge::PrintMerged() {
  const pdf_configure& record = GlobalConfigure().m_pdf_configure;
  const CString output = record.m_output_path;
  if (RefuseLongPath(output)) return;
  if (!Removable(output)) {
    // Nothing can replace the old output: the person closes it, or picks a folder they may write.
    AfxMessageBox((FolderWritable(output) ? "请先关闭文件：" : kNothingMerged) + output);
    return;
  }
  if (!RunPdfMerger() || !Exists(output)) {
    AfxMessageBox(kNothingMerged + output);
    return;
  }
  // The output as written holds every sheet merged, or it is not printed as if it did.
  const long sheets = pdfmerge::CountPlacedSheetsInFile(output);
  const long merged = static_cast<long>(record.m_file_paths.size());
  if (sheets != merged) {
    CString text;
    if (sheets == pdfmerge::kUnreadable)
      text = "无法读取拼图结果，未打印：" + output;
    else
      text.Format("拼图结果有%ld张图纸，导出的是%ld张，未打印：%s", sheets, merged, static_cast<LPCTSTR>(output));
    AfxMessageBox(text);
    return;
  }
  ShellExecuteA(m_hWnd, "open", output, nullptr, nullptr, SW_SHOWNORMAL);
  ShellExecuteA(m_hWnd, "print", output, nullptr, nullptr, SW_SHOWNORMAL);
}

void CDlgPdfMerge::OnOK() {
  if (!UpdateData(TRUE)) return;
  std::optional<win::FileLock> lock;
  if (!TakeMergeLock(&lock)) return;
  if (ExportSheets()) PrintMerged();
}

// The record's sheets merged again: this session's record, written under the merge lock, with the
// sheet files as this session took them.
void CDlgPdfMerge::OnMergeOnly() {
  std::optional<win::FileLock> lock;
  if (!TakeMergeLock(&lock)) return;
  CString changed;
  if (!SheetsAsTaken(&changed)) {
    AfxMessageBox("图纸文件已被另一拼图打印改写，请重新拼图打印：" + changed);
    return;
  }
  if (!SavePdfConf()) {
    AfxMessageBox("无法写入拼图配置文件：" + ConfigurePath());
    return;
  }
  PrintMerged();
}

void OpenPdfMergeDialog() {
  auto& dialog = Dialog();
  dialog.reset();
  dialog = std::make_unique<CDlgPdfMerge>();
  if (dialog->Create(IDD_PDF_MERGE)) dialog->ShowWindow(SW_SHOW);
}
