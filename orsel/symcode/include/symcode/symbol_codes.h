// The symbol-code table of symbol_asscii.txt: groups of three lines (number, code, translation)
// read into two library-wide maps, and the translation of note texts through them.
#pragma once

#include <map>
#include <string>

#include "afx/cstring.h"

namespace symcode {

// Reloads both maps from the file (a Windows path). False when the file does not exist (the
// maps keep what they held) or cannot be read (the maps are left empty).
bool LoadSymbolFile(const char* path);

// Every code replaced by its translation, codes taken in ascending order. False, and result
// untouched, while the table is empty.
bool TranslateText(const char* text, std::string* result);

// The translation of exactly this code; false, and translation untouched, when it has none.
bool TranslateSymbol(const char* code, std::string* translation);

// The code of the editor's button number; false when no group carries that number.
bool CodeForNumber(int number, CString* code);

const std::map<int, CString>& NumberMap();
const std::map<CString, CString>& TranslationMap();

}  // namespace symcode
