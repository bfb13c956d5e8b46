#include "win/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

namespace win {
namespace {

// The conversion descriptors, opened on first use and kept: opening one allocates and frees its
// tables each time, which made every path conversion grow and shrink the heap. Never destroyed,
// since settings are written (and their paths converted) by destructors at exit; the lock
// serves callers on other threads.
struct Converters {
  struct Entry {
    const char* to;  // the names are literals of this file
    const char* from;
    iconv_t cd;
  };
  std::mutex mutex;
  std::vector<Entry> entries;

  static Converters& Get() {
    static Converters* converters = new Converters;
    return *converters;
  }

  // A descriptor in its initial state; (iconv_t)-1 when iconv has no such conversion. Called
  // with the lock held.
  iconv_t Descriptor(const char* to, const char* from) {
    for (const Entry& e : entries)
      if (std::strcmp(e.to, to) == 0 && std::strcmp(e.from, from) == 0) {
        iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
        return e.cd;
      }
    iconv_t cd = iconv_open(to, from);
    if (cd != reinterpret_cast<iconv_t>(-1)) entries.push_back({to, from, cd});
    return cd;
  }
};

// ASCII reads the same in GBK, UTF-8 and wide text: an input of ASCII only is copied unit by
// unit (the common case of names and numbers) without iconv. One pass tests the input, one writes
// the output in place: the cost is a few instructions per unit, whatever the text's length.
template <typename Unit>
bool IsAscii(const Unit* in, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned long>(static_cast<std::make_unsigned_t<Unit>>(in[i])) >= 0x80) return false;
  return true;
}

template <typename To, typename From>
void WidenOrNarrow(const From* in, size_t n, To* out) {
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<To>(in[i]);
}

bool CopyAscii(const char* to, const char* in, size_t in_len, size_t unit, std::string& out) {
  const bool to_wide = std::strcmp(to, "WCHAR_T") == 0;
  const size_t n = in_len / unit;
  std::string result;
  if (unit == sizeof(wchar_t)) {
    std::vector<wchar_t> wide(n);
    if (n) std::memcpy(wide.data(), in, n * sizeof(wchar_t));
    if (!IsAscii(wide.data(), n)) return false;
    if (to_wide) {
      result.assign(in, in_len);
    } else {
      result.resize(n);
      WidenOrNarrow(wide.data(), n, result.data());
    }
  } else {
    if (!IsAscii(in, n)) return false;
    if (to_wide) {
      std::vector<wchar_t> wide(n);
      WidenOrNarrow(reinterpret_cast<const unsigned char*>(in), n, wide.data());
      result.assign(reinterpret_cast<const char*>(wide.data()), n * sizeof(wchar_t));
    } else {
      result.assign(in, in_len);
    }
  }
  out.swap(result);
  return true;
}

// One conversion with iconv. In lenient mode a failing input unit is replaced by the target's
// '?' and skipped (one byte of narrow input, one wchar_t of wide input).
bool Convert(const char* to, const char* from, const char* in, size_t in_len, size_t unit, bool lenient,
             std::string& out) {
  if ((unit == 1 || unit == sizeof(wchar_t)) && in_len % unit == 0 && CopyAscii(to, in, in_len, unit, out)) return true;
  Converters& converters = Converters::Get();
  std::lock_guard<std::mutex> lock(converters.mutex);
  iconv_t cd = converters.Descriptor(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result;
  std::vector<char> buf(in_len * 4 + 16);
  char* src = const_cast<char*>(in);
  size_t src_left = in_len;
  bool ok = true;
  while (src_left > 0) {
    char* dst = buf.data();
    size_t dst_left = buf.size();
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    result.append(buf.data(), buf.size() - dst_left);
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (!lenient) {
      ok = false;
      break;
    }
    // EILSEQ or EINVAL (truncated sequence at the end): replace one unit, or the whole UTF-8
    // character the target has no form for, and go on.
    static const wchar_t kWideQ = L'?';
    if (std::strcmp(to, "WCHAR_T") == 0)
      result.append(reinterpret_cast<const char*>(&kWideQ), sizeof kWideQ);
    else
      result.push_back('?');
    size_t skip = unit < src_left ? unit : src_left;
    if (std::strcmp(from, "UTF-8") == 0) skip = std::max<size_t>(skip, Utf8CharLength(std::string_view(src, src_left)));
    src += skip;
    src_left -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Flush any shift state.
  char* dst = buf.data();
  size_t dst_left = buf.size();
  iconv(cd, nullptr, nullptr, &dst, &dst_left);
  result.append(buf.data(), buf.size() - dst_left);
  if (ok) out.swap(result);
  return ok;
}

std::wstring ToWide(const std::string& bytes) {
  std::wstring w(bytes.size() / sizeof(wchar_t), L'\0');
  if (!w.empty()) std::memcpy(&w[0], bytes.data(), w.size() * sizeof(wchar_t));
  return w;
}

// ASCII text straight into the wide string, without the byte string between.
bool AsciiToWide(std::string_view gbk, std::wstring& out) {
  if (!IsAscii(gbk.data(), gbk.size())) return false;
  out.resize(gbk.size());
  WidenOrNarrow(reinterpret_cast<const unsigned char*>(gbk.data()), gbk.size(), out.data());
  return true;
}

bool AsciiToNarrow(std::wstring_view wide, std::string& out) {
  if (!IsAscii(wide.data(), wide.size())) return false;
  out.resize(wide.size());
  WidenOrNarrow(wide.data(), wide.size(), out.data());
  return true;
}

}  // namespace

bool TryGbkToUtf8(std::string_view gbk, std::string& out) {
  return Convert("UTF-8", "GBK", gbk.data(), gbk.size(), 1, false, out);
}
bool TryUtf8ToGbk(std::string_view utf8, std::string& out) {
  return Convert("GBK", "UTF-8", utf8.data(), utf8.size(), 1, false, out);
}
bool TryGbkToWide(std::string_view gbk, std::wstring& out) {
  if (AsciiToWide(gbk, out)) return true;
  std::string bytes;
  if (!Convert("WCHAR_T", "GBK", gbk.data(), gbk.size(), 1, false, bytes)) return false;
  out = ToWide(bytes);
  return true;
}
bool TryWideToGbk(std::wstring_view wide, std::string& out) {
  if (AsciiToNarrow(wide, out)) return true;
  return Convert("GBK", "WCHAR_T", reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t),
                 sizeof(wchar_t), false, out);
}

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  Convert("UTF-8", "GBK", gbk.data(), gbk.size(), 1, true, out);
  return out;
}
std::string Utf8ToGbk(std::string_view utf8) {
  std::string out;
  Convert("GBK", "UTF-8", utf8.data(), utf8.size(), 1, true, out);
  return out;
}
std::wstring GbkToWide(std::string_view gbk) {
  std::wstring wide;
  if (AsciiToWide(gbk, wide)) return wide;
  std::string bytes;
  Convert("WCHAR_T", "GBK", gbk.data(), gbk.size(), 1, true, bytes);
  return ToWide(bytes);
}
std::string WideToGbk(std::wstring_view wide) {
  std::string out;
  if (AsciiToNarrow(wide, out)) return out;
  Convert("GBK", "WCHAR_T", reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t), sizeof(wchar_t),
          true, out);
  return out;
}

size_t Utf8CharLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // The sequence's length and the smallest code point that needs it (shorter forms are overlong).
  size_t n;
  unsigned long cp, least;
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2, cp = lead & 0x1F, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3, cp = lead & 0x0F, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4, cp = lead & 0x07, least = 0x10000;
  else
    return 0;
  if (text.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

size_t GbkCutLength(std::string_view gbk, size_t max_bytes) {
  size_t i = 0;
  while (i < gbk.size()) {
    size_t n = (IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size()) ? 2 : 1;
    if (i + n > max_bytes) break;
    i += n;
  }
  return i;
}

std::string CutGbk(std::string_view gbk, size_t max_bytes) {
  return std::string(gbk.substr(0, GbkCutLength(gbk, max_bytes)));
}

void CopyGbkToField(char* field, size_t size, const char* text) {
  if (size == 0) return;
  const size_t n = text ? GbkCutLength(text, size - 1) : 0;
  if (n) std::memcpy(field, text, n);
  std::memset(field + n, 0, size - n);
}

}  // namespace win
