/*
 * Binds the Orsel library lazily. Every Call function, BindGcUpdate, EditTextFile and
 * TranslateSymbolText first loads the library through LoadConfigDll, then looks up its export
 * through Export and forwards the arguments. When either step fails it answers false, or the
 * original text. The module handle, the message mode and the file name are shared globals, and
 * ResetConfigDll puts them back. The two symbol-code functions set the table symbol_asscii.txt of
 * the add-in folder before each use. The text-file helpers at the end need no library:
 * WriteTextLines writes the pieces of SplitLines one per line, and ReadTextFileJoined joins lines
 * back with CRLF.
 */
#include "binding/orsel_binding.h"

#include <cstdio>
#include <string>
#include <utility>

#include "afx/afx.h"
#include "frame/orsel_exports.h"
#include "win/debug.h"
#include "win/file.h"
#include "win/library.h"

namespace {

// The binding serves the add-in's unload too (the settings are written then), so its state is
// plain values without destructors.
HMODULE g_config_dll = nullptr;
bool g_messages_as_traces = false;
const char kDefaultConfigDllName[] = "Orsel64_v120.dll";
// Points at the default until SetConfigDllName is called, and again after ResetConfigDll.
const char* g_config_dll_name = kDefaultConfigDllName;

// The export by name; a missing one is reported with its name.
template <typename Fn>
Fn Export(const char* name) {
  // Every caller loads the library first, so the handle is set here; the lookup is repeated at
  // each call, and so is the report of a missing export.
  FARPROC p = GetProcAddress(g_config_dll, name);
  if (!p) {
    CString message;
    message.Format("函数%s地址获取失败！", name);
    if (g_messages_as_traces)
      OutputDebugStringA(message);
    else
      AfxMessageBox(message, MB_OK);
  }
  return reinterpret_cast<Fn>(p);
}

CString SymbolTablePath() { return GetTextFolder() + "symbol_asscii.txt"; }

}  // namespace

// A null name becomes the empty text, so the path is the add-in folder alone.
void SetConfigDllName(const char* fileName) { g_config_dll_name = fileName ? fileName : ""; }

bool LoadConfigDll() {
  // Once loaded, the handle stays; a later SetConfigDllName takes effect only after
  // ResetConfigDll.
  if (g_config_dll) return true;
  CString path = GetTextFolder() + g_config_dll_name;
  g_config_dll = LoadLibraryA(path);
  return g_config_dll != nullptr;
}

void ResetConfigDll() {
  if (g_config_dll) FreeLibrary(g_config_dll);
  g_config_dll = nullptr;
  g_messages_as_traces = false;
  g_config_dll_name = kDefaultConfigDllName;
}

void SetBindingMessagesAsTraces(bool on) { g_messages_as_traces = on; }

bool EditTextFile(const CString& path) {
  if (!LoadConfigDll()) return false;
  auto fileEdit = Export<PFN_FileEdit>("FileEdit");
  if (!fileEdit) return false;
  auto setSymbolFile = Export<PFN_SetSymbolFile>("SetSymbolFile");
  if (!setSymbolFile) return false;
  // Both exports are looked up before the table is set, and the editor runs only after the table
  // has loaded.
  if (!setSymbolFile(SymbolTablePath())) return false;
  return fileEdit(path);
}

CString TranslateSymbolText(const char* text) {
  CString original(text);
  if (!LoadConfigDll()) return original;
  auto setSymbolFile = Export<PFN_SetSymbolFile>("SetSymbolFile");
  if (!setSymbolFile) return original;
  auto translate = Export<PFN_TrsnslateText>("TrsnslateText");
  if (!translate) return original;
  if (!setSymbolFile(SymbolTablePath())) return original;
  std::string result;
  if (!translate(original, &result)) return original;
  return CString(result.data(), static_cast<int>(result.size()));
}

bool CallSetDatumConfigure(CString* letter, double* leaderFactor, double* lineGap, int* frameShape, int* fill,
                           int* placement, int* textMirror) {
  if (!LoadConfigDll()) return false;
  auto fn = Export<PFN_SetDatumConfigure>("SetDatumConfigure");
  if (!fn) return false;
  return fn(letter, leaderFactor, lineGap, frameShape, fill, placement, textMirror);
}

bool CallGcUpdate(CString folder, double size, CString line, CString* newText) {
  if (!LoadConfigDll()) return false;
  auto fn = Export<PFN_GC_UPDATE>("GC_UPDATE");
  if (!fn) return false;
  return fn(std::move(folder), size, std::move(line), newText);
}

// The && skips the lookup when loading fails, so only a missing export is reported, and at most
// once here.
bool BindGcUpdate() { return LoadConfigDll() && Export<PFN_GC_UPDATE>("GC_UPDATE") != nullptr; }

bool CallPdfConfWrite(CString outputPath, std::vector<CString> sheetFiles, CString paper, int continuousPaper,
                      CString configurePath) {
  if (!LoadConfigDll()) return false;
  auto fn = Export<PFN_PDF_CONF_WRITE>("PDF_CONF_WRITE");
  if (!fn) return false;
  return fn(std::move(outputPath), std::move(sheetFiles), std::move(paper), continuousPaper, std::move(configurePath));
}

bool CallPdfConfRead(CString* outputPath, std::vector<CString>* sheetFiles, CString* paper, int* continuousPaper,
                     CString* configurePath) {
  if (!LoadConfigDll()) return false;
  auto fn = Export<PFN_PDF_CONF_READ>("PDF_CONF_READ");
  if (!fn) return false;
  return fn(outputPath, sheetFiles, paper, continuousPaper, configurePath);
}

bool CallFormatBarCode(std::vector<int>* colours, std::vector<int>* widths, double* widthFactor, double* height,
                       CString* content, int* symbologyIndex) {
  if (!LoadConfigDll()) return false;
  auto fn = Export<PFN_FormatBarCode>("FormatBarCode");
  if (!fn) return false;
  return fn(colours, widths, widthFactor, height, content, symbologyIndex);
}

bool CallSymbolManager(UserSymbolResult* result) {
  if (!LoadConfigDll()) return false;
  auto fn = Export<PFN_SymbolManager>("SymbolManager");
  if (!fn) return false;
  return fn(result);
}

// For "a\r\nb": the CR at 1 gives "a", the LF at 2 closes an empty piece that is dropped, and the
// end at 4 gives "b". The loop runs to i == size so that the end closes the last piece.
std::vector<CString> SplitLines(const CString& text) {
  if (text.GetLength() == 2) return {text};  // two characters are one piece, whatever they are
  std::vector<CString> lines;
  const char* s = text;
  int size = text.GetLength();
  int start = 0;
  for (int i = 0; i <= size; ++i) {
    if (i < size && s[i] != '\r' && s[i] != '\n') continue;  // CR and LF are never trail bytes
    if (i > start) lines.emplace_back(s + start, i - start);
    start = i + 1;
  }
  return lines;
}

CString ReadTextFileJoined(const CString& path) {
  CString joined;
  FILE* f = win::OpenFile(path, "r");
  if (!f) return joined;
  std::string line;
  // For "a\n\nb" the result is "a\r\n\r\nb": an empty line inside is kept because every '\n'
  // flushes, while a final "\n" adds nothing.
  bool first = true;
  int c;
  auto flush = [&] {
    if (!first) joined += "\r\n";
    joined += CString(line.data(), static_cast<int>(line.size()));
    first = false;
    line.clear();
  };
  // Tells whether characters follow the last '\n', so a last line without a line end is still
  // flushed.
  bool pending = false;
  while ((c = std::getc(f)) != EOF) {
    if (c == '\n') {
      flush();
      pending = false;
    } else {
      line += static_cast<char>(c);
      pending = true;
    }
  }
  if (pending) flush();
  std::fclose(f);
  return joined;
}

void WriteTextLines(const CString& path, const CString& text) {
  FILE* f = win::OpenFile(path, "w");
  if (!f) return;
  // Empty lines are dropped by SplitLines, so reading the file back with ReadTextFileJoined does
  // not restore them.
  for (const CString& line : SplitLines(text)) {
    std::fwrite(static_cast<const char*>(line), 1, static_cast<size_t>(line.GetLength()), f);
    std::fputc('\n', f);
  }
  std::fclose(f);
}
