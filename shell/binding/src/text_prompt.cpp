/*
 * Small helpers over the host toolkit that the commands share: a message-area line, a drawing
 * check that warns when it fails, a text prompt that round-trips through a temporary file,
 * formatting into a fixed 200-byte buffer, and a dimension display update.
 */
#include "binding/text_prompt.h"

#include <cstdarg>
#include <cstring>

#include "afx/afx.h"
#include "binding/orsel_binding.h"
#include "host/kit.h"
#include "win/codepage.h"

// A null text is shown as an empty string, so the format always gets a valid pointer.
void DisplayUserMessage(const char* text) { ProMessageDisplay(L"Velkorn.txt", "USER %0s", text ? text : ""); }

bool CheckCurrentIsDrawing() {
  ProMdl mdl = nullptr;
  ProMdlType type = 0;
  // Only a retrieved, non-null current model whose type reads as a drawing passes; any failed call
  // counts as "not a drawing" and shows the warning box.
  if (ProMdlCurrentGet(&mdl) == PRO_TK_NO_ERROR && mdl != nullptr && ProMdlTypeGet(mdl, &type) == PRO_TK_NO_ERROR &&
      type == KIT_MDL_DRAWING)
    return true;
  AfxMessageBox("请在工程图下进行操作", MB_OK);
  return false;
}

// The title and label are ignored. The initial text is written to "~tmp.txt" in the text folder,
// edited there and read back joined; when editing fails the result is left untouched, and a null
// result is allowed.
bool PromptForText(const char* /*title*/, const char* /*label*/, CString* result, const CString& initial) {
  CString work = GetTextFolder() + "~tmp.txt";
  WriteTextLines(work, initial);
  if (!EditTextFile(work)) return false;
  CString edited = ReadTextFileJoined(work);
  if (result) *result = edited;
  return true;
}

// The buffer must hold 200 bytes; the answer is the number of bytes written, or -1 for a null
// buffer or format. A 300-byte formatted text gives 199 bytes and a terminator at buffer[199].
int FormatBuffer200(char* buffer, const char* format, ...) {
  constexpr int kSize = 200;
  if (!buffer) return -1;
  // The buffer is emptied before the format check, so a null format still leaves it terminated.
  buffer[0] = '\0';
  if (!format) return -1;
  CString text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  const char* s = text;
  // Whole characters only, as many as fit before the terminator.
  const int length =
      static_cast<int>(win::GbkCutLength(std::string_view(s, static_cast<size_t>(text.GetLength())), kSize - 1));
  std::memcpy(buffer, s, static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}

ProError UpdateDimensionDisplay(ProDimension* dimension) { return ProDimensionDisplayUpdate(dimension); }
