// CDlgTextEdit: loads the file at construction, inserts symbol codes, writes the file on OK.
#include <cstdio>
#include <memory>

#include "dialogs/dialogs.h"
#include "resources/orsel/resource.h"
#include "symcode/symbol_codes.h"
#include "win/file.h"
#include "win/ui.h"

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgTextEdit, CDialog)
  ON_COMMAND_RANGE(IDC_TEXT_EDIT_FIRST, IDC_TEXT_EDIT_LAST, &CDlgTextEdit::OnSymbol)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

// The text: the file's lines joined with CR LF, empty lines before the first one left out.
CDlgTextEdit::CDlgTextEdit(const CString& path, CWnd* parent) : CDialog(IDD_TEXT_EDIT, parent) {
  std::unique_ptr<FILE, FileCloser> file(win::OpenFile(path, "r"));
  if (file) {
    CString line;
    bool pending = false;
    auto take = [&] {
      if (m_text.IsEmpty()) {
        m_text = line;
      } else {
        m_text += "\r\n";
        m_text += line;
      }
      line.Empty();
      pending = false;
    };
    int c;
    while ((c = std::fgetc(file.get())) != EOF) {
      if (c == '\n') {
        take();
      } else {
        line += static_cast<char>(c);
        pending = true;
      }
    }
    if (pending) take();
  }
  m_path = path;
}

BOOL CDlgTextEdit::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int k = 1; k <= 35; ++k) {
    const UINT picture = IDB_TEXT_EDIT_SYMBOL_1 + k - 1;  // one picture for all four states
    m_buttons[k - 1].LoadBitmaps(picture, picture, picture, picture);
  }
  return TRUE;
}

void CDlgTextEdit::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int k = 0; k < 35; ++k) DDX_Control(pDX, kTextEditSymbolIds[k], m_buttons[k]);
  DDX_Text(pDX, IDC_TEXT_EDIT_TEXT, m_text);
}

void CDlgTextEdit::OnSymbol(UINT id) {
  UpdateData(TRUE);
  int number = 0;
  for (int k = 0; k < 35; ++k) {
    if (kTextEditSymbolIds[k] == static_cast<int>(id)) number = k + 1;
  }
  CString code;
  if (number == 0 || !symcode::CodeForNumber(number, &code)) return;
  CWnd* edit = GetDlgItem(IDC_TEXT_EDIT_TEXT);
  if (!edit) return;
  edit->SendMessage(EM_SETSEL, static_cast<WPARAM>(-1), 0);
  edit->SendMessage(EM_SCROLLCARET);
  edit->SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(code)));
  UpdateData(TRUE);
}

std::vector<CString> CDlgTextEdit::SplitLines(const CString& text) {
  if (text.GetLength() == 2) return {text};
  std::vector<CString> lines;
  CString line;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text.GetAt(i);
    if (c == '\r' || c == '\n') {
      if (!line.IsEmpty()) lines.push_back(line);
      line.Empty();
    } else {
      line += c;
    }
  }
  if (!line.IsEmpty()) lines.push_back(line);
  return lines;
}

// Writes the lines and ends the dialog; a file that cannot be written ends it all the same,
// with m_written false.
void CDlgTextEdit::OnOK() {
  UpdateData(TRUE);
  m_written = false;
  std::unique_ptr<FILE, FileCloser> file(win::OpenFile(m_path, "w"));
  if (file) {
    bool ok = true;
    for (const CString& line : SplitLines(m_text)) {
      ok = ok && std::fputs(line, file.get()) >= 0 && std::fputc('\n', file.get()) != EOF;
    }
    m_written = std::fclose(file.release()) == 0 && ok;
  }
  EndDialog(IDOK);
}
