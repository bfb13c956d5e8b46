#include "win/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>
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
// unit (the common case of names and numbers) without iconv.
bool CopyAscii(const char* to, const char* in, size_t in_len, size_t unit, std::string& out) {
  bool to_wide = std::strcmp(to, "WCHAR_T") == 0;
  std::string result;
  result.reserve(to_wide ? in_len * sizeof(wchar_t) : in_len / unit);
  for (size_t i = 0; i < in_len; i += unit) {
    unsigned long c = 0;
    if (unit == sizeof(wchar_t)) {
      wchar_t w;
      std::memcpy(&w, in + i, sizeof w);
      c = static_cast<unsigned long>(w);  // NOLINT(bugprone-signed-char-misuse): a negative unit is not ASCII either
    } else {
      c = static_cast<unsigned char>(in[i]);
    }
    if (c >= 0x80) return false;
    if (to_wide) {
      wchar_t w = static_cast<wchar_t>(c);
      result.append(reinterpret_cast<const char*>(&w), sizeof w);
    } else {
      result.push_back(static_cast<char>(c));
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
    // EILSEQ or EINVAL (truncated sequence at the end): replace one unit and go on.
    static const wchar_t kWideQ = L'?';
    if (std::strcmp(to, "WCHAR_T") == 0)
      result.append(reinterpret_cast<const char*>(&kWideQ), sizeof kWideQ);
    else
      result.push_back('?');
    size_t skip = unit < src_left ? unit : src_left;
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

}  // namespace

bool TryGbkToUtf8(std::string_view gbk, std::string& out) {
  return Convert("UTF-8", "GBK", gbk.data(), gbk.size(), 1, false, out);
}
bool TryUtf8ToGbk(std::string_view utf8, std::string& out) {
  return Convert("GBK", "UTF-8", utf8.data(), utf8.size(), 1, false, out);
}
bool TryGbkToWide(std::string_view gbk, std::wstring& out) {
  std::string bytes;
  if (!Convert("WCHAR_T", "GBK", gbk.data(), gbk.size(), 1, false, bytes)) return false;
  out = ToWide(bytes);
  return true;
}
bool TryWideToGbk(std::wstring_view wide, std::string& out) {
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
  std::string bytes;
  Convert("WCHAR_T", "GBK", gbk.data(), gbk.size(), 1, true, bytes);
  return ToWide(bytes);
}
std::string WideToGbk(std::wstring_view wide) {
  std::string out;
  Convert("GBK", "WCHAR_T", reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t), sizeof(wchar_t),
          true, out);
  return out;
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
