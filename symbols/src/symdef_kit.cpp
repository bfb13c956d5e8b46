/*
 * Wraps kit calls the symbol builder repeats: deleting a drawn item by its kind, turning wide host
 * text into GBK and GBK back into a fixed host line, and freeing an attachment array with its
 * elements.
 */
#include "symdef_kit.h"

#include <string>

#include "symbols/gbk_text.h"
#include "win/codepage.h"

namespace symkit {

void DeleteItem(const ProModelitem& item) {
  ProModelitem copy = item;
  // A note is removed before it is deleted; items of any other type are left as they are.
  if (item.type == KIT_TYPE_NOTE) {
    ProDtlnoteRemove(&copy);
    ProDtlnoteDelete(&copy);
  } else if (item.type == KIT_TYPE_DRAFT_ENTITY) {
    ProDtlentityDelete(&copy);
  }
}

CString Narrow(const wchar_t* text) {
  std::string gbk;
  if (!text || !win::TryWideToGbk(text, gbk)) return CString();
  return CString(gbk.c_str(), static_cast<int>(gbk.size()));
}

void ToLine(const CString& text, KitLine line) {
  KitStringToWide(line, sym_text::FirstCharacters(text, kLineChars), kLineChars + 1);
}

void FreeAttachArray(ProDtlattach* attachments) {
  int n = 0;
  if (!attachments || ProArraySizeGet(attachments, &n) != PRO_TK_NO_ERROR) return;
  for (int i = 0; i < n; ++i) ProDtlattachFree(attachments[i]);
  ProArrayFree(reinterpret_cast<ProArray*>(&attachments));
}

}  // namespace symkit
