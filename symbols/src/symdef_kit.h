// Small helpers of the builder over the host's kit calls.
#pragma once

#include "afx/cstring.h"
#include "host/kit.h"

namespace symkit {

// Characters of a host text line, a variable text's prompt and its value.
constexpr int kLineChars = 80;

// A drawn note or entity deleted with the calls of its kind (a note is hidden first).
void DeleteItem(const ProModelitem& item);

// A wide host text as GBK; empty when it cannot be converted.
CString Narrow(const wchar_t* text);
// A GBK text as a host line: its first 80 characters, wide.
void ToLine(const CString& text, KitLine line);

// Frees every attachment of a kit array, then the array (null is fine).
void FreeAttachArray(ProDtlattach* attachments);

}  // namespace symkit
