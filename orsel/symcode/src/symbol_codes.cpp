#include "symcode/symbol_codes.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "win/file.h"

namespace symcode {
namespace {

std::map<int, CString>& Numbers() {
  static std::map<int, CString> numbers;
  return numbers;
}

std::map<CString, CString>& Translations() {
  static std::map<CString, CString> translations;
  return translations;
}

// One line of a text-mode stream without its line end, of any length. False at end of file
// (or on a read error) when nothing was read.
bool ReadLine(FILE* f, std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(f)) != EOF) {
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
  return !line.empty() && !std::ferror(f);
}

// atoi without its overflow: blanks, an optional sign, the digits up to the first other
// character; 0 when there are none, the nearest int when the value does not fit.
int ParseNumber(const std::string& text) {
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

bool LoadSymbolFile(const char* path) {
  if (!path || _access(path, 0) != 0) return false;
  Numbers().clear();
  Translations().clear();
  FILE* f = win::OpenFile(path, "r");
  if (!f) return false;
  std::map<int, CString> numbers;
  std::map<CString, CString> translations;
  std::string number, code, translation;
  while (ReadLine(f, number)) {
    if (!ReadLine(f, code) || !ReadLine(f, translation)) break;
    CString codeText(code.data(), static_cast<int>(code.size()));
    numbers[ParseNumber(number)] = codeText;
    translations[codeText] = CString(translation.data(), static_cast<int>(translation.size()));
  }
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return false;  // a folder or a file that stops reading: the table stays empty
  Numbers().swap(numbers);
  Translations().swap(translations);
  return true;
}

bool TranslateText(const char* text, std::string* result) {
  if (Translations().empty() || !result) return false;
  CString work(text);
  // Replace walks whole GBK characters, does not overlap and goes on behind each insertion.
  for (const auto& [code, translation] : Translations()) work.Replace(code, translation);
  result->assign(static_cast<const char*>(work), static_cast<size_t>(work.GetLength()));
  return true;
}

bool TranslateSymbol(const char* code, std::string* translation) {
  if (!code || !translation) return false;
  auto it = Translations().find(CString(code));
  if (it == Translations().end()) return false;
  translation->assign(static_cast<const char*>(it->second), static_cast<size_t>(it->second.GetLength()));
  return true;
}

bool CodeForNumber(int number, CString* code) {
  auto it = Numbers().find(number);
  if (it == Numbers().end()) return false;
  if (code) *code = it->second;
  return true;
}

const std::map<int, CString>& NumberMap() { return Numbers(); }
const std::map<CString, CString>& TranslationMap() { return Translations(); }

}  // namespace symcode
