#include "barcode/barcode.h"

#include <cstring>

const char* const g_barcode_symbologies[BAR_SYMBOLOGY_COUNT] = {
    "Code39", "Code93", "Code128A", "Code128B", "Code128C", "CodeI2of5", "CodeEan13"};

namespace {

// ---------------------------------------------------------------------------------------------
// Pattern tables

// Code 39: nine elements, bar first; 'w' marks a wide element.
const char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
const char* const kCode39Patterns[44] = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw",  // 0-4
    "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn",  // 5-9
    "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn",  // A-E
    "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn",  // F-J
    "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn",  // K-O
    "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn",  // P-T
    "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn",  // U-Y
    "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn",  // Z - . space $
    "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn", "nwnnwnwnn",              // / + % *
};
const int kCode39Star = 43;

// Interleaved 2 of 5: five elements per digit; 'w' marks a wide element.
const char* const kI2of5Patterns[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                         "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

// Code 93: module widths of bar, space, bar, space, bar, space (nine modules), values 0 to 47.
const char kCode93Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
const char* const kCode93Patterns[48] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114",  // 0-7
    "131211", "141111", "211113", "211212", "211311", "221112", "221211", "231111",  // 8-F
    "112113", "112212", "112311", "122112", "132111", "111123", "111222", "111321",  // G-N
    "121122", "131121", "212112", "212211", "211122", "211221", "221121", "222111",  // O-V
    "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",  // W-$
    "112131", "113121", "211131", "121221", "312111", "311121", "122211", "111141",  // /-start
};
const int kCode93Start = 47;

// Code 93 full ASCII: one character stands for its own value, two are a shift and a letter or
// digit ('$', '%', '/', '+' first name the shifts 43 to 46).
const char* const kCode93Ascii[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N",
    "$O", "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C",
    "%D", "%E", " ",  "/A", "/B", "/C", "$",  "%",  "/F", "/G", "/H", "/I", "/J", "+",  "/L",
    "-",  ".",  "/",  "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F",
    "%G", "%H", "%I", "%J", "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",
    "K",  "L",  "M",  "N",  "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",
    "Z",  "%K", "%L", "%M", "%N", "%O", "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H",
    "+I", "+J", "+K", "+L", "+M", "+N", "+O", "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W",
    "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
};

// Code 128: module widths of bar, space, ... for values 0 to 106 (the stop with its
// termination bar).
const char* const kCode128Patterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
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
const char* const kEanL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
// Parity of digits 2 to 7 by the first digit ('E' marks the even set).
const char* const kEanParity[10] = {"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                    "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};

// ---------------------------------------------------------------------------------------------
// Writing runs

void ClearRuns(BarRunBuffer* buffer) {
  std::memset(buffer->runs, 0, sizeof buffer->runs);
  buffer->length = 0;
}

// Appends runs to a cleared buffer, refusing any run past its end.
class RunWriter {
 public:
  explicit RunWriter(BarRunBuffer* buffer) : buffer_(buffer) { ClearRuns(buffer_); }

  void Put(unsigned char bits) {
    if (count_ >= BAR_RUN_CAPACITY) {
      ok_ = false;
      return;
    }
    buffer_->runs[count_++] = bits;
  }

  // Narrow/wide elements ('n' or 'w'), starting with a bar when dark_first is set.
  void Elements(const char* pattern, bool dark_first) {
    bool dark = dark_first;
    for (const char* p = pattern; *p; ++p, dark = !dark)
      Put(static_cast<unsigned char>((dark ? BAR_RUN_DARK : 0) | (*p == 'w' ? BAR_RUN_WIDE : 0)));
  }

  // One run per module; widths are digit counts of alternating bars and spaces, bar first.
  void Modules(const char* widths) {
    bool dark = true;
    for (const char* p = widths; *p; ++p, dark = !dark)
      for (int k = 0; k < *p - '0'; ++k) Put(dark ? BAR_RUN_DARK : 0);
  }

  // One run per module from a '1'/'0' string, each with the extra bits added.
  void Bits(const char* modules, bool invert, unsigned char extra) {
    for (const char* p = modules; *p; ++p)
      Put(static_cast<unsigned char>((((*p == '1') != invert) ? BAR_RUN_DARK : 0) | extra));
  }

  void Fail() { ok_ = false; }

  // Commits the length on success; otherwise leaves the buffer cleared.
  int Finish() {
    if (!ok_) {
      ClearRuns(buffer_);
      return 0;
    }
    buffer_->length = count_;
    return 1;
  }

 private:
  BarRunBuffer* buffer_;
  int32_t count_ = 0;
  bool ok_ = true;
};

int IndexOf(const char* chars, char c) {
  if (c == '\0') return -1;
  const char* p = std::strchr(chars, c);
  return p ? static_cast<int>(p - chars) : -1;
}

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
  ClearRuns(buffer);
  buffer->wide_width = wide_width;
}

int EncodeCode39(BarRunBuffer* buffer, const char* text) {
  RunWriter out(buffer);
  auto put = [&out](int index) {
    out.Elements(kCode39Patterns[index], true);
    out.Put(0);  // gap between characters
  };
  put(kCode39Star);
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    int index = IndexOf(kCode39Chars, c);
    if (index < 0 || index == kCode39Star) {
      out.Fail();
      break;
    }
    put(index);
  }
  put(kCode39Star);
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

  out.Elements("nnnn", true);
  for (size_t i = 0; i + 1 < length; i += 2) {
    const char* bars = kI2of5Patterns[text[i] - '0'];
    const char* spaces = kI2of5Patterns[text[i + 1] - '0'];
    for (int k = 0; k < 5; ++k) {
      out.Put(static_cast<unsigned char>(BAR_RUN_DARK | (bars[k] == 'w' ? BAR_RUN_WIDE : 0)));
      out.Put(spaces[k] == 'w' ? BAR_RUN_WIDE : 0);
    }
  }
  out.Elements("wnn", true);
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
    const char* form = kCode93Ascii[c];
    if (form[1] != '\0') {
      values[count++] = static_cast<unsigned char>(43 + IndexOf("$%/+", form[0]));
      if (count == kMaxValues) break;
      values[count++] = static_cast<unsigned char>(IndexOf(kCode93Chars, form[1]));
    } else {
      values[count++] = static_cast<unsigned char>(IndexOf(kCode93Chars, form[0]));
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

  out.Modules(kCode93Patterns[kCode93Start]);
  for (int i = 0; i < count; ++i) out.Modules(kCode93Patterns[values[i]]);
  out.Modules(kCode93Patterns[check_c]);
  out.Modules(kCode93Patterns[check_k]);
  out.Modules(kCode93Patterns[kCode93Start]);
  out.Modules("1");  // termination bar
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

  out.Modules(kCode128Patterns[start]);
  for (int i = 0; i < count; ++i) out.Modules(kCode128Patterns[values[i]]);
  out.Modules(kCode128Patterns[sum % 103]);
  out.Modules(kCode128Patterns[C128_STOP]);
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

  out.Bits("101", false, BAR_RUN_LONG);
  const char* parity = kEanParity[digits[0]];
  for (int i = 1; i <= 6; ++i) {
    const char* l = kEanL[digits[i]];
    if (parity[i - 1] == 'E') {
      // Even set: the R pattern (L inverted) read backwards.
      char g[8];
      for (int k = 0; k < 7; ++k) g[k] = l[6 - k] == '1' ? '0' : '1';
      g[7] = '\0';
      out.Bits(g, false, 0);
    } else {
      out.Bits(l, false, 0);
    }
  }
  out.Bits("01010", false, BAR_RUN_LONG);
  for (int i = 7; i < 12; ++i) out.Bits(kEanL[digits[i]], true, 0);
  out.Bits(kEanL[check], true, 0);
  out.Bits("101", false, BAR_RUN_LONG);
  return out.Finish();
}

int EncodeBySymbology(BarRunBuffer* buffer, const char* name, const char* text) {
  auto same = [](const char* a, const char* b) {
    for (;; ++a, ++b) {
      char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
      char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
      if (x != y) return false;
      if (x == '\0') return true;
    }
  };
  if (same(name, "Code39")) return EncodeCode39(buffer, text);
  if (same(name, "Code93")) return EncodeCode93(buffer, text);
  if (same(name, "Code128A")) return EncodeCode128(buffer, text, CODE128_SET_A);
  if (same(name, "Code128B")) return EncodeCode128(buffer, text, CODE128_SET_B);
  if (same(name, "Code128C")) return EncodeCode128(buffer, text, CODE128_SET_C);
  if (same(name, "CodeI2of5")) return EncodeI2of5(buffer, text);
  if (same(name, "CodeEan13")) return EncodeEan13(buffer, text);
  ClearRuns(buffer);
  return 0;
}

int DrawBarRuns(const BarRunBuffer& buffer, BarRunCanvas& canvas, int x, int top, int bottom,
                int long_bottom) {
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
