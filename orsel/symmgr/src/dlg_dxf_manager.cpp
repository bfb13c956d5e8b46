// CDlgDxfManager, dialog 1050 IDD_DXF_MANAGER, with PropSymbol and the preview CDrawingView.
#include "symmgr/dlg_dxf_manager.h"

#include <cstring>

#include "afx/file_dialog.h"
#include "resources/orsel/symbol_resource.h"
#include "usersym/library_folder.h"
#include "usersym/symbol_folder.h"
#include "usersym/symbol_tree.h"
#include "usersym/usf_update.h"
#include "win/file.h"
#include "win/path.h"
#include "xml/xml_doc.h"

namespace {

// Copies text into a fixed char field and truncates it to size - 1 bytes. The field always ends
// with '\0', so size must be at least 1.
void CopyField(char* field, std::size_t size, const CString& text) {
  std::strncpy(field, text, size - 1);
  field[size - 1] = '\0';
}

// True only when the first occurrence of suffix is at the end, e.g. "a.usf" (Find gives 1 = 5 -
// 4). For "a.usf.bak" Find gives 1, not 5, so it is false.
bool EndsWithOnce(const CString& path, LPCTSTR suffix) {
  const int n = static_cast<int>(std::strlen(suffix));
  const int at = path.Find(suffix);
  return at >= 0 && at == path.GetLength() - n;
}

// Looked up without opening the file: a file that is there but cannot be read is said so by the
// load that follows.
bool FileExists(const CString& path) { return _access(path, 0) == 0; }

}  // namespace

// ---- PropSymbol ------------------------------------------------------------------------------------

PropSymbol::PropSymbol(UserSymbol& symbol, EPropCtrl* grid) : m_symbol(symbol), m_grid(grid) {
  // The text items are copied once, here. When the record's text list changes, a new PropSymbol is
  // needed for the grid to show it.
  for (const UserSymbolText& t : symbol.m_texts) m_items.push_back({t.text, t.height, t.replace, t.value, t.use_param});
}

PropSymbol::~PropSymbol() = default;

void PropSymbol::GetProperties(EPropCtrl* pList) {
  // Grid labels: tab "自定义图形" holds groups "基本信息" (path and the three entity counts), "属性" (name,
  // size, placement, description, border) and "箭头位置" (arrow x and y).
  pList->StartTab("自定义图形");
  pList->StartGroup("基本信息");
  pList->AddPropString(this, "符号", &m_path);
  pList->AddPropInt(this, "直线数量", &m_line_count);
  pList->AddPropInt(this, "圆弧数量", &m_arc_count);
  pList->AddPropInt(this, "文本数量", &m_text_count);
  pList->StartGroup("属性");
  pList->AddPropString(this, "符号(用英文)", &m_name);
  // The size is limited to 1 to 100000 mm; the arrow position below is limited to 0 to 1.
  pList->AddPropDouble(this, "图形尺寸", &m_size, "mm", 1.0, 100000.0);
  pList->AddPropCombo(this, "放置", &m_placement)
      ->AddCombobox("自由", 0)
      ->AddCombobox("单箭头", 1)
      ->AddCombobox("多箭头", 2);
  pList->AddPropString(this, "说明", &m_description);
  pList->AddPropCheck(this, "边框", &m_border);
  pList->StartGroup("箭头位置");
  pList->AddPropDouble(this, "x", &m_arrow_x, "", 0.0, 1.0);
  pList->AddPropDouble(this, "y", &m_arrow_y, "", 0.0, 1.0);
  pList->SetListText(m_script);
  // The second tab ("符号内容") exists only when the symbol has texts. Each text item shows its text,
  // two checks and a replacement value, but not its height.
  if (m_items.empty()) return;
  pList->StartTab("符号内容");
  for (TextItem& item : m_items) {
    pList->AddPropString(this, "文本内容", &item.text);
    pList->AddPropCheck(this, "是否替换文本", &item.replace);
    pList->AddPropCheck(this, "是否使用模型参数", &item.use_param);
    pList->AddPropString(this, "替换值(参数值)", &item.value);
  }
}

// ---- CDrawingView ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDrawingView, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CDrawingView::OnPaint() {
  CPaintDC dc(this);
  // While no drawing exists the view is filled black instead.
  if (Live()) {
    m_binding.drwPaint(m_binding.m_drawing, dc.m_hDC);
    return;
  }
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(0, 0, 0));
}

void CDrawingView::StartDrag(CPoint point) {
  SetCapture();
  m_last = point;
  m_dragging = true;
}

void CDrawingView::StopDrag() {
  ReleaseCapture();
  m_dragging = false;
}

void CDrawingView::OnLButtonDown(UINT, CPoint point) { StartDrag(point); }
void CDrawingView::OnLButtonUp(UINT, CPoint) { StopDrag(); }
void CDrawingView::OnMButtonDown(UINT, CPoint point) { StartDrag(point); }
void CDrawingView::OnMButtonUp(UINT, CPoint) { StopDrag(); }

void CDrawingView::OnMouseMove(UINT, CPoint point) {
  if (!m_dragging || !Live()) return;
  CRect client;
  GetClientRect(&client);
  // Moves outside the client area are ignored and m_last is kept, so the next move inside covers
  // the whole distance.
  if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom) return;
  DrwViewRecord view{};
  if (!m_binding.drwGetViewProperties(m_binding.m_drawing, &view)) return;
  // s is drawing units per pixel. With ZoomLevel 2 and PixelsPerUnit 5, s = 0.1, so a 10-pixel
  // drag moves the view by 1 unit.
  const double s = 1.0 / (view.ZoomLevel * view.PixelsPerUnit);
  view.ViewLeft -= (point.x - m_last.x) * s;
  // Screen y grows downward while drawing y grows upward, so the bottom edge rises as the mouse
  // moves down and the drawing follows the cursor.
  view.ViewBottom += (point.y - m_last.y) * s;
  m_binding.drwSetViewProperties(m_binding.m_drawing, &view);
  RedrawWindow();
  m_last = point;
}

void CDrawingView::Zoom(short delta) {
  if (!Live()) return;
  DrwViewRecord view{};
  if (!m_binding.drwGetViewProperties(m_binding.m_drawing, &view)) return;
  const double w = (view.WindowRight - view.WindowLeft) / 2.0;
  const double h = (view.WindowBottom - view.WindowTop) / 2.0;
  const double before = 1.0 / (view.ZoomLevel * view.PixelsPerUnit);
  view.ZoomLevel = delta > 0 ? view.ZoomLevel * 1.5 : view.ZoomLevel / 1.5;
  const double after = 1.0 / (view.ZoomLevel * view.PixelsPerUnit);
  // Keeps the centre still: w and h are half the window in pixels. With w = 100, ZoomLevel 1 and
  // PixelsPerUnit 1, a zoom-in moves ViewLeft by 100 × (1 − 0.667) ≈ 33.3, and the centre stays at
  // ViewLeft + 100.
  view.ViewLeft += w * (before - after);
  view.ViewBottom += h * (before - after);
  m_binding.drwSetViewProperties(m_binding.m_drawing, &view);
  RedrawWindow();
}

// ---- CDlgDxfManager --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgDxfManager, CDialog)

BEGIN_MESSAGE_MAP(CDlgDxfManager, CDialog)
  ON_BN_CLICKED(IDC_DXF_MANAGER_NEW, &CDlgDxfManager::OnNew)
  ON_BN_CLICKED(IDC_DXF_MANAGER_SAVE, &CDlgDxfManager::OnSave)
  ON_BN_CLICKED(IDC_DXF_MANAGER_UPDATE, &CDlgDxfManager::OnUpdate)
  ON_BN_CLICKED(IDC_DXF_MANAGER_DXF, &CDlgDxfManager::OnDxf)
  ON_NOTIFY(NM_CLICK, IDC_DXF_MANAGER_TREE, &CDlgDxfManager::OnTreeClick)
  ON_WM_MOUSEWHEEL()
  ON_WM_MOUSEHWHEEL()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgDxfManager::CDlgDxfManager(CWnd* pParent) : CDialog(IDD_DXF_MANAGER, pParent) {}

// The drawing made in RefreshSymbolView lives as long as the dialog.
CDlgDxfManager::~CDlgDxfManager() { m_binding.DestroyDrawing(); }

void CDlgDxfManager::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DXF_MANAGER_TREE, m_tree);
  // The preview window is bound to its placeholder control. The script edit box is exchanged with
  // m_script through UpdateData.
  DDX_Control(pDX, IDC_DXF_MANAGER_VIEW, m_view);
  DDX_Text(pDX, IDC_DXF_MANAGER_SCRIPT, m_script);
}

BOOL CDlgDxfManager::OnInitDialog() {
  CDialog::OnInitDialog();
  m_tree.SetTreeStyles(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_FULLROWSELECT);
  m_tree.UseKitImages();  // the library, its folders and its files
  SetupSymbolTreeHeader(m_tree);
  // An index that cannot be written is said so, and the tree shows the library as listed.
  const CString index = LibraryFolder() + "\\Folder.xml";
  CXmlDoc listing;
  // The index is rebuilt from the user_symbol folder on every opening.
  if (WriteFolderXml(LibraryFolder() + "\\user_symbol\\", index, listing)) {
    LoadFolderTree(m_tree, index);
  } else {
    AfxMessageBox("符号库索引保存失败：" + index, MB_OK | MB_ICONEXCLAMATION);
    LoadFolderTree(m_tree, listing);
  }
  const CString current = LibraryFolder() + "\\current.usf";
  // When current.usf cannot be loaded, m_read stays empty, so the first Update has no earlier
  // reading to compare against.
  if (m_symbol.LoadUsf(current)) KeepAsRead(current);

  // The grid takes the place and the id of its placeholder.
  CRect place(0, 0, 0, 0);
  if (CWnd* placeholder = GetDlgItem(IDC_DXF_MANAGER_GRID)) {
    placeholder->GetWindowRect(&place);
    ScreenToClient(&place);
    placeholder->DestroyWindow();
  }
  // Without a placeholder the grid is created with an empty rectangle.
  m_grid.Create(place, this, IDC_DXF_MANAGER_GRID);
  // Must come before RefreshSymbolView, which dereferences m_prop.
  NewPropSymbol();
  RefreshSymbolView();
  return TRUE;
}

void CDlgDxfManager::NewPropSymbol() {
  auto prop = std::make_unique<PropSymbol>(m_symbol, &m_grid);
  // The grid is detached before the old PropSymbol is destroyed, so it never holds a pointer to a
  // freed host. RefreshSymbolView attaches the new one.
  m_grid.SetPropertyHost(nullptr);
  m_prop = std::move(prop);
}

void CDlgDxfManager::RefreshSymbolView() {
  PropSymbol& p = *m_prop;
  p.m_size = m_symbol.m_scale;
  p.m_line_count = static_cast<int>(m_symbol.m_lines.size());
  p.m_arc_count = static_cast<int>(m_symbol.m_arcs.size());
  p.m_text_count = static_cast<int>(m_symbol.m_texts.size());
  p.m_placement = m_symbol.m_placement;
  p.m_name = m_symbol.m_name;
  p.m_description = m_symbol.m_description;
  p.m_path = m_symbol.m_path;
  p.m_border = m_symbol.m_border != 0;
  p.m_arrow_x = m_symbol.m_arrow_x;
  p.m_arrow_y = m_symbol.m_arrow_y;
  p.m_script = m_symbol.m_script;
  m_script = m_symbol.m_script;
  m_grid.SetPropertyHost(&p);

  // Each refresh builds the preview drawing anew from the record.
  if (m_binding.m_drawing && m_binding.drwDestroy) {
    m_binding.drwDestroy(m_binding.m_drawing);
    m_binding.m_drawing = nullptr;
  }
  if (!m_binding.CreateDrawing()) {
    // The grid and script are still updated. With m_drawing null, the preview paints black.
    AfxMessageBox("Fatal error on creating CDrawing!", MB_OK | MB_ICONERROR);
    UpdateData(FALSE);
    return;
  }
  DRW_HANDLE d = m_binding.m_drawing;
  DrwLineTypeRecord continuous{};
  std::strcpy(continuous.Name, "Continuous");
  std::strcpy(continuous.Description, "Solid line");
  const DRW_OBJHANDLE solid = m_binding.drwAddTableType(d, DRW_TAB_LTYPE, &continuous);
  DrwLineTypeRecord dashdot{};
  std::strcpy(dashdot.Name, "DASHDOT2");
  std::strcpy(dashdot.Description, "Dash dot (.5x) _._._._._._._._._._._._._._._.");
  dashdot.PatternLength = 0.5;
  dashdot.ElementCount = 4;
  // Dash 0.25, gap 0.125, dot, gap 0.125: the four lengths sum to the 0.5 pattern length.
  const double elements[] = {0.25, -0.125, 0.0, -0.125};
  std::memcpy(dashdot.Elements, elements, sizeof elements);
  m_binding.drwAddTableType(d, DRW_TAB_LTYPE, &dashdot);
  DRW_OBJHANDLE layer = 0;
  // Four layers with colours 1 to 4. Only the handle of Layer1 is kept, and every entity goes on
  // it.
  for (int i = 1; i <= 4; ++i) {
    DrwLayerRecord rec{};
    std::snprintf(rec.Name, sizeof rec.Name, "Layer%d", i);
    rec.Color = i;
    rec.LineTypeObjhandle = solid;
    const DRW_OBJHANDLE h = m_binding.drwAddTableType(d, DRW_TAB_LAYER, &rec);
    if (i == 1) layer = h;
  }
  auto header = [&](DWORD type) {
    DrwEntityHeader h{};
    h.EntityType = type;
    h.LayerObjhandle = layer;
    h.LineTypeObjhandle = solid;
    h.Color = DRW_COLOR_BYLAYER;
    h.LineTypeScale = 1.0;
    return h;
  };
  for (const UserSymbolLine& l : m_symbol.m_lines) {
    DrwEntityHeader h = header(DRW_ENT_LINE);
    DrwLineData data{{l.x1, l.y1}, {l.x2, l.y2}};
    m_binding.drwAddEntity(d, 0, &h, &data);
  }
  for (const UserSymbolArc& a : m_symbol.m_arcs) {
    DrwEntityHeader h = header(DRW_ENT_ARC);
    DrwArcData data{{a.cx, a.cy}, a.radius, a.start_angle, a.end_angle};
    m_binding.drwAddEntity(d, 0, &h, &data);
  }
  for (UserSymbolText& t : m_symbol.m_texts) {
    DrwEntityHeader h = header(DRW_ENT_TEXT);
    DrwTextData data{{t.x, t.y}, t.height, t.text};
    m_binding.drwAddEntity(d, 0, &h, &data);
  }
  CRect client(0, 0, 0, 0);
  if (m_view.m_hWnd) m_view.GetClientRect(&client);
  // Before the view window exists, the drawing view is set up with a 0 × 0 size.
  m_binding.drwInitView(d, 0, 0, client.Width(), client.Height());
  m_binding.drwZoomExtents(d);
  RepaintPreview();
  UpdateData(FALSE);
}

void CDlgDxfManager::RepaintPreview() {
  if (m_view.m_hWnd) m_view.RedrawWindow();
}

void CDlgDxfManager::ApplyGridToRecord() {
  // Pulls the grid's and edit box's values into PropSymbol and m_script before they are copied to
  // the record.
  UpdateData(TRUE);
  PropSymbol& p = *m_prop;
  m_symbol.m_scale = p.m_size;
  m_symbol.m_placement = p.m_placement;
  CopyField(m_symbol.m_name, sizeof m_symbol.m_name, p.m_name);
  CopyField(m_symbol.m_description, sizeof m_symbol.m_description, p.m_description);
  // A border value other than 0 or 1 that the grid shows as checked stays as the file holds it, so
  // that "Update" does not count it as changed.
  if (p.m_border != (m_symbol.m_border != 0)) m_symbol.m_border = p.m_border ? 1 : 0;
  m_symbol.m_arrow_x = p.m_arrow_x;
  m_symbol.m_arrow_y = p.m_arrow_y;
  CopyField(m_symbol.m_path, sizeof m_symbol.m_path, p.m_path);
  // Only indexes present in both lists are copied. Extra texts on either side are left alone.
  for (size_t i = 0; i < p.m_items.size() && i < m_symbol.m_texts.size(); ++i) {
    UserSymbolText& t = m_symbol.m_texts[i];
    const PropSymbol::TextItem& item = p.m_items[i];
    t.use_param = item.use_param;
    CopyField(t.text, sizeof t.text, item.text);
    t.height = item.height;
    t.replace = item.replace;
    // Without replace the record keeps its previous value.
    if (item.replace) CopyField(t.value, sizeof t.value, item.value);
  }
}

bool CDlgDxfManager::SaveSymbol(const CString& path) {
  if (m_symbol.SaveUsf(path)) return true;
  ShowSaveFailed(path);
  return false;
}

void CDlgDxfManager::ShowSaveFailed(const CString& path) {
  AfxMessageBox("符号文件保存失败：" + path, MB_OK | MB_ICONEXCLAMATION);
}

void CDlgDxfManager::KeepAsRead(const CString& path) {
  m_read_path = path;
  m_read = m_symbol;
}

void CDlgDxfManager::OpenSymbolFile(const CString& path) {
  bool loaded = false;
  if (EndsWithOnce(path, ".usf") && FileExists(path)) {
    // A file that is refused leaves record, grid and preview as they were.
    loaded = m_symbol.LoadUsf(path);
    if (loaded) {
      KeepAsRead(path);
    } else {
      AfxMessageBox("符号文件无法读取：" + path, MB_OK | MB_ICONEXCLAMATION);
    }
  } else if (EndsWithOnce(path, ".dxf") && FileExists(path)) {
    loaded = m_symbol.ImportDxf(path, m_binding);
  }
  if (!loaded) return;
  NewPropSymbol();
  RefreshSymbolView();
  RepaintPreview();
  if (m_binding.IsUsable() && m_binding.m_drawing) m_binding.drwZoomExtents(m_binding.m_drawing);
}

void CDlgDxfManager::OnNew() {
  m_symbol.ResetToNew();
  NewPropSymbol();
  RefreshSymbolView();
  RepaintPreview();
  if (m_binding.IsUsable() && m_binding.m_drawing) m_binding.drwZoomExtents(m_binding.m_drawing);
}

void CDlgDxfManager::OnSave() {
  CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "usf file format(*.usf) |*.usf|All Files (*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = "Save USF File As";
  const CString& folder = LibraryFolder();
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  CString path = dialog.GetPathName();
  // A name without ".usf" at its end gets one appended. A save here does not change m_read_path or
  // m_read.
  if (!EndsWithOnce(path, ".usf")) path += ".usf";
  SaveSymbol(path);
}

// The record's path is the file opened without the library folder. This session's changes are
// made onto the file as another session may have left it since it was read; what stays of the
// other's, or gives way, is told. When nothing is written the dialog keeps the user's values.
void CDlgDxfManager::OnUpdate() {
  ApplyGridToRecord();
  const CString path = UsfFilePath(m_symbol.m_path);
  // The earlier reading is passed only when it was taken from this same file.
  const UsfUpdate update = UpdateUsf(path, m_read && m_read_path == path ? &*m_read : nullptr, m_symbol);
  const CString told = UsfUpdateMessage(update, m_symbol.m_path, path);
  if (!told.IsEmpty()) AfxMessageBox(told, MB_OK | MB_ICONEXCLAMATION);
  if (update.end == UsfUpdateEnd::kFailed) ShowSaveFailed(path);
  // On any other end the record keeps the values just taken from the grid.
  if (update.end != UsfUpdateEnd::kWritten && update.end != UsfUpdateEnd::kUnchanged) return;
  // The dialog shows what the file holds now.
  m_symbol = update.record;
  // This result becomes the reading that the next Update compares against.
  KeepAsRead(path);
  NewPropSymbol();
  RefreshSymbolView();
}

void CDlgDxfManager::OnDxf() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_HIDEREADONLY,
                     "DXF file format(*.dxf) |*.dxf|All Files (*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = "Open DXF File";
  if (dialog.DoModal() != IDOK) return;
  // On failure the record and drawing are kept; the preview is still repainted and zoomed to its
  // extents.
  if (m_symbol.ImportDxf(dialog.GetPathName(), m_binding)) {
    NewPropSymbol();
    RefreshSymbolView();
  } else {
    AfxMessageBox("dxf载入失败");
  }
  RepaintPreview();
  if (m_binding.IsUsable() && m_binding.m_drawing) m_binding.drwZoomExtents(m_binding.m_drawing);
}

void CDlgDxfManager::OnOK() {
  ApplyGridToRecord();
  // The dialog closes whether or not the save succeeded; SaveSymbol has already reported a
  // failure.
  SaveSymbol(LibraryFolder() + "\\current.usf");
  EndDialog(IDOK);
}

void CDlgDxfManager::OnTreeClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  CPoint cursor;
  // NM_CLICK carries no position, so the cursor is read and turned into tree coordinates.
  GetCursorPos(&cursor);
  m_tree.ScreenToClient(&cursor);
  HTREEITEM item = m_tree.HitTest(cursor);
  if (!item) return;
  // Folders and paths that are neither an existing .usf nor an existing .dxf open nothing.
  OpenSymbolFile(GetTreeItemPath(m_tree, item));
  Invalidate();
}

BOOL CDlgDxfManager::OnMouseWheel(UINT, short zDelta, CPoint) {
  // Both wheels zoom the preview, wherever the pointer is in the dialog.
  m_view.Zoom(zDelta);
  return TRUE;
}

void CDlgDxfManager::OnMouseHWheel(UINT, short zDelta, CPoint) { m_view.Zoom(zDelta); }

void CDlgDxfManager::OnDestroy() {
  // Cleared before the windows go, so the grid does not call into m_prop while it is being torn
  // down.
  m_grid.SetPropertyHost(nullptr);
  CDialog::OnDestroy();
}
