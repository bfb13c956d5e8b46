// Texts of a DXF file into GBK.
#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "drawing.h"
#include "win/codepage.h"

namespace curvon {
namespace {

// Bytes of the given iconv code page into wide text; a byte that cannot be decoded becomes '?'.
std::wstring DecodeToWide(std::string_view raw, const char* from) {
  std::wstring out;
  iconv_t cd = iconv_open("WCHAR_T", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (unsigned char c : raw) out.push_back(c < 0x80 ? static_cast<wchar_t>(c) : L'?');
    return out;
  }
  char* src = const_cast<char*>(raw.data());
  size_t src_left = raw.size();
  std::vector<wchar_t> buf(raw.size() + 8);
  while (src_left > 0) {
    char* dst = reinterpret_cast<char*>(buf.data());
    size_t dst_left = buf.size() * sizeof(wchar_t);
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buf.data(), (buf.size() * sizeof(wchar_t) - dst_left) / sizeof(wchar_t));
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    out.push_back(L'?');
    ++src;
    --src_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// \U+XXXX (four hex digits, either case of U) at in[i]: the character it stands for.
bool UnicodeEscapeAt(const std::wstring& in, size_t i, wchar_t& out) {
  if (in[i] != L'\\' || i + 6 >= in.size() || (in[i + 1] != L'U' && in[i + 1] != L'u') || in[i + 2] != L'+')
    return false;
  int v = 0;
  for (int k = 0; k < 4; ++k) {
    int h = HexValue(in[i + 3 + k]);
    if (h < 0) return false;
    v = v * 16 + h;
  }
  out = static_cast<wchar_t>(v);
  return true;
}

std::wstring DecodeUnicodeEscapes(const std::wstring& in) {
  std::wstring out;
  for (size_t i = 0; i < in.size(); ++i) {
    wchar_t c;
    if (UnicodeEscapeAt(in, i, c)) {
      out.push_back(c);
      i += 6;
    } else {
      out.push_back(in[i]);
    }
  }
  return out;
}

// The paragraphs of an MTEXT content with its formatting codes taken out.
std::vector<std::wstring> MTextParagraphs(const std::wstring& in) {
  std::vector<std::wstring> lines(1);
  const size_t n = in.size();
  // A code with an argument runs to its ';': the index after it, or npos when there is none.
  auto argument_end = [&](size_t from) {
    size_t semi = in.find(L';', from);
    return semi == std::wstring::npos ? semi : semi + 1;
  };
  for (size_t i = 0; i < n;) {
    const wchar_t c = in[i];
    std::wstring& line = lines.back();
    wchar_t escaped;
    if (c == L'\\' && UnicodeEscapeAt(in, i, escaped)) {
      line.push_back(escaped);
      i += 7;
    } else if (c == L'\\' && i + 1 < n) {
      const wchar_t d = in[i + 1];
      if (d == L'\\' || d == L'{' || d == L'}') {
        line.push_back(d);
        i += 2;
      } else if (d == L'P' || d == L'N' || d == L'X') {  // paragraph, column, below the dimension line
        lines.emplace_back();
        i += 2;
      } else if (d == L'~') {  // non-breaking space
        line.push_back(L' ');
        i += 2;
      } else if (std::wcschr(L"LlOoKk", d)) {  // underline, overline, strike-through on and off
        i += 2;
      } else if (std::wcschr(L"SACcFfHhQTWp", d)) {
        const size_t end = argument_end(i + 2);
        if (end == std::wstring::npos) {  // no ';': the code stays as text
          line.append(in, i, 2);
          i += 2;
        } else {
          if (d == L'S') line.append(in, i + 2, end - 1 - (i + 2));  // stacked: "1/2", "+0.1^-0.2"
          i = end;
        }
      } else {  // \M+ escapes and unknown codes stay as they are
        line.push_back(c);
        ++i;
      }
    } else if (c == L'\\' || c == L'{' || c == L'}') {  // a backslash at the very end, or grouping
      ++i;
    } else if (c == L'^' && i + 1 < n && std::wcschr(L"JIM ", in[i + 1])) {  // caret notation
      const wchar_t d = in[i + 1];
      if (d == L'J') lines.emplace_back();
      if (d == L'I') line.push_back(L' ');
      if (d == L' ') line.push_back(L'^');
      i += 2;
    } else if (c == L'\n') {
      lines.emplace_back();
      ++i;
    } else {
      if (c != L'\r') line.push_back(c);
      ++i;
    }
  }
  return lines;
}

// iconv name of a DXF code page ("ANSI_936" -> "CP936"); ANSI_1252 when absent or unknown.
std::string IconvName(std::string_view codepage) {
  std::string cp(codepage);
  for (auto& c : cp) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string prefix = "ANSI_";
  if (cp.compare(0, prefix.size(), prefix) == 0) {
    std::string num = cp.substr(prefix.size());
    if (!num.empty() && num.find_first_not_of("0123456789") == std::string::npos) {
      std::string name = num == "936" ? "GBK" : "CP" + num;
      iconv_t cd = iconv_open("WCHAR_T", name.c_str());
      if (cd != reinterpret_cast<iconv_t>(-1)) {
        iconv_close(cd);
        return name;
      }
    }
  }
  return "CP1252";
}

// AC1021 (R2007) and later files are UTF-8 throughout.
bool IsUtf8Version(std::string_view acadver) {
  if (acadver.size() < 3 || acadver.substr(0, 2) != "AC") return false;
  return std::atoi(std::string(acadver.substr(2)).c_str()) >= 1021;
}

}  // namespace

std::string DxfTextToGbk(std::string_view raw, std::string_view acadver, std::string_view codepage) {
  std::string from = IsUtf8Version(acadver) ? "UTF-8" : IconvName(codepage);
  return win::WideToGbk(DecodeUnicodeEscapes(DecodeToWide(raw, from.c_str())));
}

std::vector<std::string> MTextToGbk(std::string_view raw, std::string_view acadver, std::string_view codepage) {
  std::string from = IsUtf8Version(acadver) ? "UTF-8" : IconvName(codepage);
  std::vector<std::string> out;
  for (const auto& line : MTextParagraphs(DecodeToWide(raw, from.c_str()))) out.push_back(win::WideToGbk(line));
  return out;
}

}  // namespace curvon
