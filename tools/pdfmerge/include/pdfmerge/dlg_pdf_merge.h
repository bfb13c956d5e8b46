// CDlgPdfMerge (dialog 9132 IDD_PDF_MERGE), the modeless dialog of USER_PDF_MERGE: the sheets of
// one or more drawings in a column tree, a picture of the clicked sheet, and the road that exports
// every listed sheet to a PDF of its own, writes the merge configuration through Orsel, runs the
// merger Folvir on it and hands the merged file to the shell to be opened and printed.
#pragma once

#include <memory>
#include <vector>

#include "afx/afxwin.h"
#include "afx/kit/column_tree.h"
#include "host/kit.h"

// One row of the sheet list: a drawing (sheet -1) or one of its sheets (from 1).
struct SheetItem {
  ProMdl model = nullptr;
  int sheet = -1;
  char paper[3] = {0, 0, 0};  // "A0" to "A4" when the sheet's size code is known
};

// The rows of the last dialog, in row order; kept until the next dialog rebuilds them.
std::vector<std::unique_ptr<SheetItem>>& SheetItems();

// The model's name as a narrow text.
CString MdlNameText(ProMdl model);

class CDlgPdfMerge : public CDialogEx {
  DECLARE_DYNAMIC(CDlgPdfMerge)

 public:
  explicit CDlgPdfMerge(CWnd* pParent = nullptr);
  ~CDlgPdfMerge() override;

  // One sheet to one PDF file; true when the export succeeded.
  static bool ExportSheetPdf(ProMdl model, int sheet, const CString& file);
  // Starts pdf\Folvir.exe on the configuration, waits for it, and answers whether it produced
  // the output (exit code 1).
  static bool RunPdfMerger();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnClickList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnPaint();
  afx_msg void OnMergeOnly();
  afx_msg void OnAddDrawing();
  afx_msg void OnShowList();
  DECLARE_MESSAGE_MAP()

 private:
  void AddDrawing(ProMdl model);
  // Under the merge lock. False when the export was stopped (a path too long, a sheet not
  // exported, the configuration not written).
  bool ExportSheets();
  // Under the merge lock: Folvir on the configuration, and the output, once it holds every sheet
  // of the record, opened and printed.
  void PrintMerged();

  CColumnTreeCtrl m_list;
  CComboBox m_paper;
  CString m_output_path;
  double m_margin = 10.0;
  double m_spacing = 10.0;
  int m_continuous = 0;
};

// USER_PDF_MERGE: deletes the previous dialog and shows a new one.
void OpenPdfMergeDialog();

// How long a merge print waits for another one in its folder to end (ms).
constexpr int kMergeWaitMs = 10 * 60 * 1000;
// Sets that wait (tests, which meet a merge that does not end).
void SetMergeWaitForTests(int wait_ms);
