// CDlgDxfManager (dialog 1050): the symbol manager. A tree of the user-symbol library, a
// property grid of the symbol, its preview through the DXF library, and the buttons New, Save,
// Update, Dxf and Insert.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "afx/afxwin.h"
#include "afx/kit/column_tree.h"
#include "afx/kit/prop_ctrl.h"
#include "usersym/dxf_binding.h"
#include "usersym/user_symbol.h"

// What the grid shows of a symbol: fields bound to the grid, copied from and to the record.
class PropSymbol : public IPropertyHost {
 public:
  struct TextItem {
    CString text;
    double height = 0.0;
    bool replace = false;
    CString value;
    bool use_param = false;
  };

  PropSymbol(UserSymbol& symbol, EPropCtrl* grid);
  void GetProperties(EPropCtrl* pList) override;
  bool PropertyChanging(const void*, void*) override { return true; }
  bool IsPropertyEnabled(const void*) override { return true; }
  ~PropSymbol() override;

  UserSymbol& m_symbol;
  int m_line_count = 0, m_arc_count = 0, m_text_count = 0, m_placement = 0;
  double m_arrow_x = 0.0, m_arrow_y = 0.0;
  bool m_border = false;
  double m_size = 1.0;
  CString m_path, m_name, m_description;
  EPropCtrl* m_grid;
  CString m_script;
  std::vector<TextItem> m_items;
};

// The preview: painted by the DXF library, dragged with the left or middle button.
class CDrawingView : public CWnd {
 public:
  explicit CDrawingView(DrawingLibBinding& binding) : m_binding(binding) {}
  // Multiplies the zoom by 1.5 (delta > 0) or divides it, about the centre of the view.
  void Zoom(short delta);

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  bool Live() const { return m_binding.IsUsable() && m_binding.m_drawing; }
  void StartDrag(CPoint point);
  void StopDrag();

  DrawingLibBinding& m_binding;
  bool m_dragging = false;
  CPoint m_last{0, 0};
};

class CDlgDxfManager : public CDialog {
  DECLARE_DYNAMIC(CDlgDxfManager)

 public:
  explicit CDlgDxfManager(CWnd* pParent = nullptr);
  ~CDlgDxfManager() override;

  void RefreshSymbolView();
  void ApplyGridToRecord();
  void OpenSymbolFile(const CString& path);

  EPropCtrl m_grid;
  UserSymbol m_symbol;
  DrawingLibBinding m_binding;
  CDrawingView m_view{m_binding};
  CString m_script;
  CColumnTreeCtrl m_tree;
  std::unique_ptr<PropSymbol> m_prop;
  // The symbol file last read or updated (Windows path) and the record as it held it then: what
  // "Update" tells this session's changes from another session's by.
  CString m_read_path;
  std::optional<UserSymbol> m_read;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnNew();
  afx_msg void OnSave();
  afx_msg void OnUpdate();
  afx_msg void OnDxf();
  afx_msg void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnMouseHWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void NewPropSymbol();
  void RepaintPreview();
  // SaveUsf with its failure shown.
  bool SaveSymbol(const CString& path);
  void ShowSaveFailed(const CString& path);
  // Keeps the record as the file at path holds it.
  void KeepAsRead(const CString& path);
};
