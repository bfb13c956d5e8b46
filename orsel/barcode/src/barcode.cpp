#include "barcode/barcode.h"

#include <algorithm>
#include <array>
#include <cstring>

const char* const g_barcode_symbologies[BAR_SYMBOLOGY_COUNT] = {"Code39",   "Code93",    "Code128A", "Code128B",
                                                                "Code128C", "CodeI2of5", "CodeEan13"};

namespace {

// ---------------------------------------------------------------------------------------------
// Pattern tables

// Code 39: nine elements, bar first; 'w' marks a wide element.
constexpr char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
constexpr const char* kCode39Patterns[44] = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw",  // 0-4
    "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn",  // 5-9
    "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn",  // A-E
    "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn",  // F-J
    "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn",  // K-O
    "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn",  // P-T
    "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn",  // U-Y
    "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn",  // Z - . space $
    "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn", "nwnnwnwnn",               // / + % *
};
constexpr int kCode39Star = 43;

// Interleaved 2 of 5: five elements per digit; 'w' marks a wide element.
constexpr const char* kI2of5Patterns[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                            "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

// Code 93: module widths of bar, space, bar, space, bar, space (nine modules), values 0 to 47.
constexpr char kCode93Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr const char* kCode93Patterns[48] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114",  // 0-7
    "131211", "141111", "211113", "211212", "211311", "221112", "221211", "231111",  // 8-F
    "112113", "112212", "112311", "122112", "132111", "111123", "111222", "111321",  // G-N
    "121122", "131121", "212112", "212211", "211122", "211221", "221121", "222111",  // O-V
    "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",  // W-$
    "112131", "113121", "211131", "121221", "312111", "311121", "122211", "111141",  // /-start
};
constexpr int kCode93Start = 47;

// Code 93 full ASCII: one character stands for its own value, two are a shift and a letter or
// digit ('$', '%', '/', '+' first name the shifts 43 to 46).
constexpr const char* kCode93Ascii[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O", "$P", "$Q", "$R",
    "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E", " ",  "/A", "/B", "/C", "$",  "%",
    "/F", "/G", "/H", "/I", "/J", "+",  "/L", "-",  ".",  "/",  "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
    "9",  "/Z", "%F", "%G", "%H", "%I", "%J", "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",
    "L",  "M",  "N",  "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N",
    "%O", "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O", "+P", "+Q",
    "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
};

// Code 128: module widths of bar, space, ... for values 0 to 106 (the stop with its
// termination bar).
constexpr const char* kCode128Patterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211",  "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113",  "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113",  "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",  "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112",  "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112",  "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",  "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};
enum {
  C128_SHIFT = 98,
  C128_CODE_C = 99,
  C128_CODE_B = 100,  // FNC4 in set B
  C128_CODE_A = 101,  // FNC4 in set A
  C128_FNC1 = 102,
  C128_START_A = 103,
  C128_STOP = 106,
};

// EAN-13: odd-parity (L) digit patterns, one character per module, space first. The even (G)
// pattern is the R pattern reversed; R is L with every module inverted.
constexpr const char* kEanL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
// Parity of digits 2 to 7 by the first digit ('E' marks the even set).
constexpr const char* kEanParity[10] = {"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                        "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};

// ---------------------------------------------------------------------------------------------
// Run bytes of each pattern, built from the tables above at compile time

struct RunPattern {
  unsigned char runs[16];  // past length: 0
  int length;
};

constexpr void AddRun(RunPattern& pattern, unsigned char bits) { pattern.runs[pattern.length++] = bits; }

// Narrow/wide elements ('n' or 'w'), bar first; gap adds one narrow space after them.
constexpr RunPattern FromElements(const char* elements, bool gap) {
  RunPattern pattern{};
  bool dark = true;
  for (const char* p = elements; *p; ++p, dark = !dark)
    AddRun(pattern, static_cast<unsigned char>((dark ? BAR_RUN_DARK : 0) | (*p == 'w' ? BAR_RUN_WIDE : 0)));
  if (gap) AddRun(pattern, 0);
  return pattern;
}

// One run per module; widths are digit counts of alternating bars and spaces, bar first.
constexpr RunPattern FromWidths(const char* widths) {
  RunPattern pattern{};
  bool dark = true;
  for (const char* p = widths; *p; ++p, dark = !dark)
    for (int k = 0; k < *p - '0'; ++k) AddRun(pattern, dark ? BAR_RUN_DARK : 0);
  return pattern;
}

// One run per module of a '1'/'0' string, inverted and/or read backwards, with the extra bits.
constexpr RunPattern FromModules(const char* modules, bool invert, bool backwards, unsigned char extra) {
  int n = 0;
  while (modules[n]) ++n;
  RunPattern pattern{};
  for (int i = 0; i < n; ++i) {
    char module = modules[backwards ? n - 1 - i : i];
    AddRun(pattern, static_cast<unsigned char>((((module == '1') != invert) ? BAR_RUN_DARK : 0) | extra));
  }
  return pattern;
}

template <size_t N, typename Make>
constexpr std::array<RunPattern, N> PatternTable(Make make) {
  std::array<RunPattern, N> table{};
  for (size_t i = 0; i < N; ++i) table[i] = make(i);
  return table;
}

constexpr int IndexIn(const char* chars, char c) {
  for (int i = 0; chars[i]; ++i)
    if (chars[i] == c) return i;
  return -1;
}

// Code 39: every character with its gap; the star stays out of the data index (-1 like any
// character outside the table), lower-case letters index as upper case.
constexpr auto kCode39Runs = PatternTable<44>([](size_t i) { return FromElements(kCode39Patterns[i], true); });
constexpr std::array<signed char, 256> kCode39Index = [] {
  std::array<signed char, 256> index{};
  for (int c = 0; c < 256; ++c) {
    int upper = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    int i = c == 0 ? -1 : IndexIn(kCode39Chars, static_cast<char>(upper));
    index[static_cast<size_t>(c)] = static_cast<signed char>(i == kCode39Star ? -1 : i);
  }
  return index;
}();

// Interleaved 2 of 5: the ten runs of each pair of digits, 10 * first + second.
constexpr auto kI2of5PairRuns = PatternTable<100>([](size_t i) {
  const char* bars = kI2of5Patterns[i / 10];
  const char* spaces = kI2of5Patterns[i % 10];
  RunPattern pattern{};
  for (int k = 0; k < 5; ++k) {
    AddRun(pattern, static_cast<unsigned char>(BAR_RUN_DARK | (bars[k] == 'w' ? BAR_RUN_WIDE : 0)));
    AddRun(pattern, spaces[k] == 'w' ? BAR_RUN_WIDE : 0);
  }
  return pattern;
});
constexpr RunPattern kI2of5Start = FromElements("nnnn", false);
constexpr RunPattern kI2of5Stop = FromElements("wnn", false);

// Code 93: the values of each ASCII character (second -1 for a single value) and the runs of
// each value.
struct Code93Form {
  signed char first, second;
};
constexpr std::array<Code93Form, 128> kCode93Values = [] {
  std::array<Code93Form, 128> values{};
  for (size_t c = 0; c < 128; ++c) {
    const char* form = kCode93Ascii[c];
    if (form[1] != '\0')
      values[c] = {static_cast<signed char>(43 + IndexIn("$%/+", form[0])),
                   static_cast<signed char>(IndexIn(kCode93Chars, form[1]))};
    else
      values[c] = {static_cast<signed char>(IndexIn(kCode93Chars, form[0])), -1};
  }
  return values;
}();
constexpr auto kCode93Runs = PatternTable<48>([](size_t i) { return FromWidths(kCode93Patterns[i]); });
constexpr RunPattern kCode93Termination = FromWidths("1");

constexpr auto kCode128Runs = PatternTable<107>([](size_t i) { return FromWidths(kCode128Patterns[i]); });

// EAN-13: L (odd), G (even: R read backwards) and R (L inverted) digits, and the long guards.
constexpr auto kEanLRuns = PatternTable<10>([](size_t i) { return FromModules(kEanL[i], false, false, 0); });
constexpr auto kEanGRuns = PatternTable<10>([](size_t i) { return FromModules(kEanL[i], true, true, 0); });
constexpr auto kEanRRuns = PatternTable<10>([](size_t i) { return FromModules(kEanL[i], true, false, 0); });
constexpr RunPattern kEanEdgeGuard = FromModules("101", false, false, BAR_RUN_LONG);
constexpr RunPattern kEanCentreGuard = FromModules("01010", false, false, BAR_RUN_LONG);

// ---------------------------------------------------------------------------------------------
// Writing runs

// The runs of the buffer's last encoding; 0 past them when the buffer was reset once and since
// filled only by the encoders.
int32_t UsedRuns(const BarRunBuffer* buffer) {
  return buffer->length < 0 ? 0 : buffer->length > BAR_RUN_CAPACITY ? BAR_RUN_CAPACITY : buffer->length;
}

// Overwrites the runs from the start of the buffer, refusing any run past its end. Only the
// runs written and those of the previous encoding are cleared, not the whole buffer.
class RunWriter {
 public:
  explicit RunWriter(BarRunBuffer* buffer) : buffer_(buffer) {}

  void Put(const RunPattern& pattern) {
    if (count_ + static_cast<int32_t>(sizeof pattern.runs) <= BAR_RUN_CAPACITY) {
      std::memcpy(buffer_->runs + count_, pattern.runs, sizeof pattern.runs);  // the tail is 0
    } else if (count_ + pattern.length <= BAR_RUN_CAPACITY) {
      std::memcpy(buffer_->runs + count_, pattern.runs, static_cast<size_t>(pattern.length));
    } else {
      ok_ = false;
      return;
    }
    count_ += pattern.length;
  }

  void Fail() { ok_ = false; }

  // Commits the length on success; otherwise leaves the buffer cleared.
  int Finish() {
    int32_t used = UsedRuns(buffer_);
    if (!ok_) {
      std::memset(buffer_->runs, 0, static_cast<size_t>(std::max(used, count_)));
      buffer_->length = 0;
      return 0;
    }
    if (used > count_) std::memset(buffer_->runs + count_, 0, static_cast<size_t>(used - count_));
    buffer_->length = count_;
    return 1;
  }

 private:
  BarRunBuffer* buffer_;
  int32_t count_ = 0;
  bool ok_ = true;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Code 128 value of a byte in set A or B; -1 when the set has none.
int Code128Value(int set, unsigned char c) {
  if (c >= 195 && c <= 206) return c - 100;
  if (set == CODE128_SET_A) {
    if (c < 32) return c + 64;
    if (c <= 95) return c - 32;
    return -1;
  }
  if (c >= 32 && c <= 126) return c - 32;
  return -1;
}
}  // namespace

void ResetBarRunBuffer(BarRunBuffer* buffer, int32_t wide_width) {
  std::memset(buffer->runs, 0, sizeof buffer->runs);
  buffer->length = 0;
  buffer->wide_width = wide_width;
}

int EncodeCode39(BarRunBuffer* buffer, const char* text) {
  RunWriter out(buffer);
  out.Put(kCode39Runs[kCode39Star]);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    int index = kCode39Index[*p];  // NOLINT(bugprone-signed-char-misuse): -1 marks a character Code 39 lacks
    if (index < 0) {
      out.Fail();
      break;
    }
    out.Put(kCode39Runs[static_cast<size_t>(index)]);
  }
  out.Put(kCode39Runs[kCode39Star]);
  return out.Finish();
}

int EncodeI2of5(BarRunBuffer* buffer, const char* text) {
  RunWriter out(buffer);
  size_t length = std::strlen(text);
  bool ok = length % 2 == 0;  // digits go in pairs
  for (size_t i = 0; i < length; ++i) ok = ok && IsDigit(text[i]);
  if (!ok) {
    out.Fail();
    return out.Finish();
  }

  out.Put(kI2of5Start);
  for (size_t i = 0; i + 1 < length; i += 2) out.Put(kI2of5PairRuns[(text[i] - '0') * 10 + (text[i + 1] - '0')]);
  out.Put(kI2of5Stop);
  return out.Finish();
}

int EncodeCode93(BarRunBuffer* buffer, const char* text) {
  RunWriter out(buffer);
  // Every value takes nine runs, so more than this many can never fit.
  const int kMaxValues = BAR_RUN_CAPACITY / 9 + 1;
  unsigned char values[kMaxValues];
  int count = 0;
  bool ok = true;
  for (const char* p = text; *p && count < kMaxValues; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c > 127) {
      ok = false;
      break;
    }
    const Code93Form form = kCode93Values[c];
    values[count++] = static_cast<unsigned char>(form.first);
    if (form.second >= 0) {
      if (count == kMaxValues) break;
      values[count++] = static_cast<unsigned char>(form.second);
    }
  }
  if (!ok || count == kMaxValues) {
    out.Fail();
    return out.Finish();
  }

  int sum_c = 0, sum_k = 0;
  for (int i = 0; i < count; ++i) {
    int from_right = count - 1 - i;
    sum_c += values[i] * (from_right % 20 + 1);
    sum_k += values[i] * ((from_right + 1) % 15 + 1);
  }
  int check_c = sum_c % 47;
  int check_k = (sum_k + check_c) % 47;

  out.Put(kCode93Runs[kCode93Start]);
  for (int i = 0; i < count; ++i) out.Put(kCode93Runs[values[i]]);
  out.Put(kCode93Runs[static_cast<size_t>(check_c)]);
  out.Put(kCode93Runs[static_cast<size_t>(check_k)]);
  out.Put(kCode93Runs[kCode93Start]);
  out.Put(kCode93Termination);
  return out.Finish();
}
int EncodeCode128(BarRunBuffer* buffer, const char* text, int start_set) {
  RunWriter out(buffer);
  if (start_set < CODE128_SET_A || start_set > CODE128_SET_C) {
    out.Fail();
    return out.Finish();
  }
  // Every value takes eleven runs, so more than this many can never fit.
  const int kMaxValues = BAR_RUN_CAPACITY / 11 + 1;
  unsigned char values[kMaxValues];
  int count = 0;
  bool ok = true;
  int set = start_set;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (ok && *p && count < kMaxValues) {
    if (set == CODE128_SET_C) {
      if (*p == 201 || *p == 200 || *p == 202) {
        int value = *p - 100;
        values[count++] = static_cast<unsigned char>(value);
        if (value == C128_CODE_A) set = CODE128_SET_A;
        if (value == C128_CODE_B) set = CODE128_SET_B;
        ++p;
      } else if (IsDigit(static_cast<char>(p[0])) && IsDigit(static_cast<char>(p[1]))) {
        values[count++] = static_cast<unsigned char>((p[0] - '0') * 10 + (p[1] - '0'));
        p += 2;
      } else {
        ok = false;  // not a digit pair: a lone or non-digit character has no set C value
      }
      continue;
    }
    int value = Code128Value(set, *p++);
    if (value < 0 || value >= C128_START_A) {
      ok = false;  // outside the set, or a start/stop character inside the data
      break;
    }
    values[count++] = static_cast<unsigned char>(value);
    if (value == C128_SHIFT) {
      // The shifted character belongs to the other of sets A and B; the set itself stays.
      int other = set == CODE128_SET_A ? CODE128_SET_B : CODE128_SET_A;
      int shifted = *p ? Code128Value(other, *p++) : -1;
      if (shifted < 0 || shifted > 95 || count == kMaxValues) {
        ok = false;
        break;
      }
      values[count++] = static_cast<unsigned char>(shifted);
    } else if (value == C128_CODE_C) {
      set = CODE128_SET_C;
    } else if (set == CODE128_SET_A && value == C128_CODE_B) {
      set = CODE128_SET_B;
    } else if (set == CODE128_SET_B && value == C128_CODE_A) {
      set = CODE128_SET_A;
    }
  }
  if (!ok || count == kMaxValues) {
    out.Fail();
    return out.Finish();
  }

  int start = C128_START_A + start_set;
  int sum = start;
  for (int i = 0; i < count; ++i) sum += values[i] * (i + 1);

  out.Put(kCode128Runs[static_cast<size_t>(start)]);
  for (int i = 0; i < count; ++i) out.Put(kCode128Runs[values[i]]);
  out.Put(kCode128Runs[static_cast<size_t>(sum % 103)]);
  out.Put(kCode128Runs[C128_STOP]);
  return out.Finish();
}

int EncodeEan13(BarRunBuffer* buffer, const char* text) {
  RunWriter out(buffer);
  // The first twelve characters, filled up on the right with '0'; a 13th is replaced by the
  // computed check digit.
  int digits[12];
  bool ended = false;
  for (int i = 0; i < 12; ++i) {
    if (!ended && text[i] == '\0') ended = true;
    char c = ended ? '0' : text[i];
    if (!IsDigit(c)) {
      out.Fail();
      return out.Finish();
    }
    digits[i] = c - '0';
  }
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += digits[i] * (i % 2 == 0 ? 1 : 3);
  int check = (10 - sum % 10) % 10;

  out.Put(kEanEdgeGuard);
  const char* parity = kEanParity[digits[0]];
  for (int i = 1; i <= 6; ++i)
    out.Put(parity[i - 1] == 'E' ? kEanGRuns[static_cast<size_t>(digits[i])]
                                 : kEanLRuns[static_cast<size_t>(digits[i])]);
  out.Put(kEanCentreGuard);
  for (int i = 7; i < 12; ++i) out.Put(kEanRRuns[static_cast<size_t>(digits[i])]);
  out.Put(kEanRRuns[static_cast<size_t>(check)]);
  out.Put(kEanEdgeGuard);
  return out.Finish();
}

int EncodeBySymbology(BarRunBuffer* buffer, const char* name, const char* text) {
  // The names of g_barcode_symbologies in lower case, in the same order.
  static const struct {
    const char* name;
    size_t length;
    int (*encode)(BarRunBuffer*, const char*);
  } kEncoders[BAR_SYMBOLOGY_COUNT] = {
      {"code39", 6, EncodeCode39},
      {"code93", 6, EncodeCode93},
      {"code128a", 8, [](BarRunBuffer* b, const char* t) { return EncodeCode128(b, t, CODE128_SET_A); }},
      {"code128b", 8, [](BarRunBuffer* b, const char* t) { return EncodeCode128(b, t, CODE128_SET_B); }},
      {"code128c", 8, [](BarRunBuffer* b, const char* t) { return EncodeCode128(b, t, CODE128_SET_C); }},
      {"codei2of5", 9, EncodeI2of5},
      {"codeean13", 9, EncodeEan13},
  };
  char folded[10];
  size_t length = 0;
  for (; name[length] && length < sizeof folded; ++length) {
    char c = name[length];
    folded[length] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (name[length] == '\0')
    for (const auto& e : kEncoders)
      if (e.length == length && std::memcmp(folded, e.name, length) == 0) return e.encode(buffer, text);
  RunWriter out(buffer);
  out.Fail();
  return out.Finish();
}

int DrawBarRuns(const BarRunBuffer& buffer, BarRunCanvas& canvas, int x, int top, int bottom, int long_bottom) {
  for (int32_t i = 0; i < buffer.length; ++i) {
    unsigned char run = buffer.runs[i];
    int modules = (run & BAR_RUN_WIDE) ? buffer.wide_width : 1;
    int end = (run & BAR_RUN_LONG) ? long_bottom : bottom;
    for (int k = 0; k < modules; ++k) canvas.VerticalLine(x++, top, end, (run & BAR_RUN_DARK) != 0);
  }
  return x;
}

void ExportBarRuns(const BarRunBuffer& buffer, std::vector<int>* colours, std::vector<int>* widths) {
  for (int32_t i = 0; i < buffer.length; ++i) {
    unsigned char run = buffer.runs[i];
    colours->push_back((run & BAR_RUN_DARK) ? 1 : 0);
    widths->push_back((run & BAR_RUN_WIDE) ? buffer.wide_width : 1);
  }
}
