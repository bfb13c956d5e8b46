/*
 * Turns a DXF file's bytes into a flat list of code/value groups, reading the binary form when the
 * file starts with the binary sentinel and the ASCII form otherwise. The range a group code falls
 * in decides its kind, and the kind decides whether the value is parsed into a double or kept as
 * text. Text values are string_views into the input, so the data must outlive the groups. Both
 * readers stop after the first 0/EOF group and fail when a code or number is malformed or the data
 * ends first.
 */
#include "dxf_groups.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace curvon {
namespace {

enum class Kind { kText, kReal, kInt16, kInt32, kInt64, kBool, kBytes };

// For example, 10 gives kReal, 70 gives kInt16 and 1071 gives kInt32, while codes outside every
// range, such as 0, 2 or 8, are text.
Kind KindOf(int code) {
  auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
  if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) return Kind::kReal;
  if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070)) return Kind::kInt16;
  if (in(90, 99) || in(420, 459) || code == 1071) return Kind::kInt32;
  if (in(160, 169)) return Kind::kInt64;
  if (in(290, 299)) return Kind::kBool;
  if (in(310, 319) || code == 1004) return Kind::kBytes;
  return Kind::kText;
}

bool ParseNumber(std::string_view text, double& out) {
  std::string_view v = Trimmed(text);
  // from_chars does not accept a leading '+', so it is dropped here. The whole trimmed value must
  // be consumed and finite, so "1.5x", "inf" and "nan" fail.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return false;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && end == v.data() + v.size() && std::isfinite(out);
}

bool ParseCode(std::string_view text, int& code) {
  std::string_view v = Trimmed(text);
  if (v.empty()) return false;
  // A code that overflows int, has trailing characters or starts with '+' makes from_chars fail.
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), code);
  return ec == std::errc() && end == v.data() + v.size();
}

}  // namespace

bool IsEof(const Group& g) {
  if (g.code != 0) return false;
  // Trailing Ctrl-Z bytes are removed before trimming, so both "EOF\x1a" and " EOF \x1a" match.
  std::string_view v = g.text;
  while (!v.empty() && v.back() == '\x1a') v.remove_suffix(1);
  return Trimmed(v) == "EOF";
}

namespace {

bool ReadAscii(std::string_view data, std::vector<Group>& groups) {
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);  // a UTF-8 byte-order mark
  // A last line without a newline is still returned and a trailing '\r' is removed. The function
  // is false only once no data remains.
  auto next_line = [&data](std::string_view& line) {
    if (data.empty()) return false;
    const size_t eol = data.find('\n');
    line = data.substr(0, eol);
    data = eol == std::string_view::npos ? std::string_view() : data.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  };
  std::string_view code_line, value;
  while (next_line(code_line)) {
    Group g;
    // A code line with no value line after it fails the whole read.
    if (!ParseCode(code_line, g.code) || !next_line(value)) return false;
    if (IsNumberCode(g.code)) {
      if (!ParseNumber(value, g.number)) return false;
    } else {
      g.text = value;
    }
    groups.push_back(g);
    // Bytes after the EOF group are never read.
    if (IsEof(groups.back())) return true;
  }
  // The data ran out before an EOF group.
  return false;
}

template <typename T>
bool Take(std::string_view& data, T& out) {
  if (data.size() < sizeof(T)) return false;
  // memcpy copies the bytes without depending on their alignment.
  std::memcpy(&out, data.data(), sizeof(T));  // little-endian, as the machine
  data.remove_prefix(sizeof(T));
  return true;
}

template <typename T>
bool TakeNumber(std::string_view& data, double& out) {
  T v{};
  if (!Take(data, v)) return false;
  out = static_cast<double>(v);
  return true;
}

// Group codes take one byte before R13 (255 announces a two-byte code), two bytes after.
bool ReadBinary(std::string_view data, std::vector<Group>& groups) {
  // The first group's code is 0. With two-byte codes both bytes are 0, whereas with one-byte codes
  // the second byte is already the first character of its text.
  if (data.size() < 2 || data[0] != 0) return false;
  const bool short_codes = data[1] != 0;
  while (!data.empty()) {
    Group g;
    if (short_codes) {
      std::uint8_t c = 0;
      if (!Take(data, c)) return false;
      std::uint16_t wide = c;
      // The escape byte 255 is followed by a 16-bit code.
      if (c == 255 && !Take(data, wide)) return false;
      g.code = wide;
    } else {
      std::int16_t c = 0;
      if (!Take(data, c)) return false;
      g.code = c;
    }
    bool ok = true;
    switch (KindOf(g.code)) {
      // Non-finite reals are rejected, as in the ASCII form.
      case Kind::kReal: ok = TakeNumber<double>(data, g.number) && std::isfinite(g.number); break;
      case Kind::kInt16: ok = TakeNumber<std::int16_t>(data, g.number); break;
      case Kind::kInt32: ok = TakeNumber<std::int32_t>(data, g.number); break;
      case Kind::kInt64: ok = TakeNumber<std::int64_t>(data, g.number); break;
      case Kind::kBool: ok = TakeNumber<std::uint8_t>(data, g.number); break;
      case Kind::kBytes: {
        std::uint8_t n = 0;
        // A one-byte length prefix limits a chunk to 255 bytes, and a length beyond the remaining
        // data fails.
        if (!Take(data, n) || data.size() < n) return false;
        g.text = data.substr(0, n);
        data.remove_prefix(n);
        break;
      }
      case Kind::kText: {
        const size_t nul = data.find('\0');
        // Text values end at a NUL, and a missing NUL fails the read.
        if (nul == std::string_view::npos) return false;
        g.text = data.substr(0, nul);
        data.remove_prefix(nul + 1);
        break;
      }
    }
    if (!ok) return false;
    groups.push_back(g);
    if (IsEof(groups.back())) return true;
  }
  return false;
}

}  // namespace

std::string_view Trimmed(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return value;
}

bool IsNumberCode(int code) {
  const Kind k = KindOf(code);
  return k != Kind::kText && k != Kind::kBytes;
}

bool ReadGroups(std::string_view data, std::vector<Group>& groups) {
  groups.clear();
  // A capacity guess of about one group per 12 bytes; it does not limit how many groups are read.
  groups.reserve(data.size() / 12);
  // The explicit length of 22 keeps the embedded NUL, which a plain literal would stop at.
  static constexpr std::string_view kBinarySentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
  if (data.substr(0, kBinarySentinel.size()) == kBinarySentinel)
    return ReadBinary(data.substr(kBinarySentinel.size()), groups);
  return ReadAscii(data, groups);
}

}  // namespace curvon
