#include "xml/xml_doc.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "win/codepage.h"
#include "win/file.h"
#include "win/path.h"

static_assert(sizeof(CXmlDoc::ElemRecord) == 32, "element records are 32 bytes");

namespace {

constexpr int kPageRecords = 0x10000;
constexpr int kChunkShift = 12;
constexpr int kChunkBytes = 1 << kChunkShift;  // chunks are cut this long
constexpr int kChunkLimit = 2 * kChunkBytes;   // and cut again when they grow past this

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool IsNameStart(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c > 'z' || c == '_' || c == ':';
}

// Bytes that end a name: blanks and < > = \ / ? !; a name to be written holds no quote either.
enum : unsigned char { kEndsName = 1, kNotInWrittenName = 2 };
constexpr std::array<unsigned char, 256> kNameBytes = [] {
  std::array<unsigned char, 256> bytes{};
  for (unsigned char c : {' ', '\t', '\n', '\r', '<', '>', '=', '\\', '/', '?', '!'})
    bytes[c] = kEndsName | kNotInWrittenName;
  bytes['"'] = bytes['\''] = kNotInWrittenName;
  return bytes;
}();

inline bool IsNameTerminator(char c) { return kNameBytes[static_cast<unsigned char>(c)] & kEndsName; }

inline bool IsQuote(char c) { return c == '"' || c == '\''; }

// A GBK character of two bytes at i: a lead byte followed by a trail byte. A lead byte followed
// by anything else (a terminator, a quote, the end) stands alone.
inline bool IsGbkPair(const char* t, int i, int len) {
  return win::IsGbkLeadByte(static_cast<unsigned char>(t[i])) && i + 1 < len &&
         win::IsGbkTrailByte(static_cast<unsigned char>(t[i + 1]));
}

// End of the name that starts at from: the first terminator outside a GBK character.
int NameEnd(const char* t, int from, int len) {
  int i = from;
  while (i < len && !IsNameTerminator(t[i])) i += IsGbkPair(t, i, len) ? 2 : 1;
  return i;
}

// A name to be written: a name start character, then no character that would end the name or
// open a quote; a GBK lead byte needs its trail byte, so that the name reads back as written.
bool WritableName(const char* name) {
  if (!name || !*name || !IsNameStart(*name)) return false;
  const int n = static_cast<int>(std::strlen(name));
  for (int i = 0; i < n;) {
    if (win::IsGbkLeadByte(static_cast<unsigned char>(name[i]))) {
      if (!IsGbkPair(name, i, n)) return false;
      i += 2;
      continue;
    }
    if (kNameBytes[static_cast<unsigned char>(name[i])] & kNotInWrittenName) return false;
    ++i;
  }
  return true;
}

// A given name of `given` bytes matches a name it equals, or one it continues with one of " =/[]".
bool NameMatches(const char* s, int n, LPCTSTR name, size_t given) {
  const size_t have = static_cast<size_t>(n);
  if (given < have || (have > 0 && s[0] != name[0]) || std::memcmp(name, s, have) != 0) return false;
  if (given == have) return true;
  char c = name[have];
  return c == ' ' || c == '=' || c == '/' || c == '[' || c == ']';
}

bool NameMatches(const char* s, int n, LPCTSTR name) { return name && NameMatches(s, n, name, std::strlen(name)); }

// tag: a start tag of n bytes, "<" through ">".
bool IsEmptyTag(const char* tag, int n) {
  const int close = n - 1;  // the ">"
  if (close - 1 <= 0 || tag[close - 1] != '/') return false;
  const char before = tag[close - 2];
  if (close - 2 > 0 && (IsBlank(before) || IsQuote(before))) return true;
  return NameEnd(tag, 1, n) == close - 1;
}

// Length of the start tag at the start of t as the parser reads it: through the first ">"
// outside quotes; 0 when there is none.
int StartTagExtent(const char* t, int len) {
  char quote = 0;
  for (int j = 1; j < len; ++j) {
    if (quote) {
      if (t[j] == quote) quote = 0;
    } else if (IsQuote(t[j])) {
      quote = t[j];
    } else if (t[j] == '>') {
      return j + 1;
    }
  }
  return 0;
}

enum class ValueQuote { None, Closed, Open };

// Byte classes of the attribute scan.
enum : unsigned char { kClassBlank = 1, kClassEquals = 2, kClassClose = 4, kClassStop = 8, kClassQuote = 16 };
constexpr std::array<unsigned char, 256> kByteClass = [] {
  std::array<unsigned char, 256> classes{};
  for (unsigned char c : {' ', '\t', '\n', '\r'}) classes[c] = kClassBlank;
  classes['='] = kClassEquals;
  classes['>'] = kClassClose;
  classes['/'] = classes['?'] = kClassStop;
  classes['"'] = classes['\''] = kClassQuote;
  return classes;
}();
inline unsigned char ByteClass(char c) { return kByteClass[static_cast<unsigned char>(c)]; }

// Where an attribute scan ended, where the last name or value it read ended, where the tag name
// ends, and whether all it read was regular: every quote delimits a quoted value it closed, and
// every unquoted value holds a byte. Then the quotes pair as the parser pairs them (from the
// tag's start, each quote open until the next of its kind), no ">" lies outside them before the
// scan's end, and no "=" at the end waits for a value.
struct ScanEnd {
  int at = 0;
  int last = 0;
  int tagNameEnd = 0;
  bool regular = true;
};

// The first byte at or after i that is no blank.
inline int BlanksEnd(const char* tag, int i, int end) {
  while (i < end && (ByteClass(tag[i]) & kClassBlank)) ++i;
  return i;
}

// From i on, the first of 16 bytes at a time that is of the stop classes or a quote, while 16
// bytes remain before end; i itself when no instructions for it are at hand.
inline int StopsStart(const char* tag, int i, int end, unsigned char stops) {
#if defined(__SSE2__)
  for (; i + 16 <= end; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tag + i));
    auto is = [&bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    __m128i hit = _mm_or_si128(is('"'), is('\''));
    if (stops & kClassBlank)
      hit = _mm_or_si128(hit, _mm_or_si128(_mm_or_si128(is(' '), is('\t')), _mm_or_si128(is('\n'), is('\r'))));
    if (stops & kClassEquals) hit = _mm_or_si128(hit, is('='));
    if (stops & kClassClose) hit = _mm_or_si128(hit, is('>'));
    if (stops & kClassStop) hit = _mm_or_si128(hit, _mm_or_si128(is('/'), is('?')));
    const int mask = _mm_movemask_epi8(hit);
    if (mask) return i + __builtin_ctz(static_cast<unsigned>(mask));
  }
#else
  (void)tag;
  (void)end;
  (void)stops;
#endif
  return i;
}

// The end of an unquoted run from i: the first byte of the stop classes; quoted is set when a
// quote lies inside the run.
inline int RunEnd(const char* tag, int i, int end, unsigned char stops, bool& quoted) {
  for (;;) {
    i = StopsStart(tag, i, end, stops);
    while (i < end && !(ByteClass(tag[i]) & (stops | kClassQuote))) ++i;
    if (i >= end || !IsQuote(tag[i])) return i;
    quoted = true;
    ++i;
  }
}

// The closing quote of the quoted run whose opening quote is at i; end when there is none.
// Values are short: 16 bytes at a time in place, without a call.
inline int QuoteEnd(const char* tag, int i, int end) {
  const char quote = tag[i];
  int k = i + 1;
#if defined(__SSE2__)
  const __m128i quotes = _mm_set1_epi8(quote);
  for (; k + 16 <= end; k += 16) {
    const int mask =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tag + k)), quotes));
    if (mask) return k + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  for (; k < end; ++k)
    if (tag[k] == quote) return k;
  return end;
}

// The tag name read fast: bytes of ASCII that neither end a name nor quote. A name that stops at
// a quote or at a byte from 0x80 on (where GBK pairs count) is read again by the full rules.
enum : unsigned char { kEndsPlainName = 1, kNotPlain = 2 };
constexpr std::array<unsigned char, 256> kPlainNameEnd = [] {
  std::array<unsigned char, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    if (kNameBytes[static_cast<size_t>(c)] & kEndsName) bytes[static_cast<size_t>(c)] = kEndsPlainName;
    if (c >= 0x80 || c == '"' || c == '\'') bytes[static_cast<size_t>(c)] = kEndsPlainName | kNotPlain;
  }
  return bytes;
}();

inline int PlainNameEnd(const char* tag, int i, int end) {
  while (i < end && !kPlainNameEnd[static_cast<unsigned char>(tag[i])]) ++i;
  return i;
}

constexpr bool ClassesLieBelow0x40() {
  for (size_t c = 0x40; c < kByteClass.size(); ++c)
    if (kByteClass[c]) return false;
  return true;
}
static_assert(ClassesLieBelow0x40(), "the run scan looks up only bytes below 0x40");

// The first byte at or after i, before end, of a class. Every byte of a class lies below 0x40:
// 16 bytes at a time, only those are looked up.
inline int ClassRunEnd(const char* tag, int i, int end) {
#if defined(__SSE2__)
  const __m128i top = _mm_set1_epi8(0x3F);
  for (; i + 16 <= end; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tag + i));
    unsigned low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, top), bytes)));
    for (; low; low &= low - 1) {
      const int k = i + __builtin_ctz(low);
      if (ByteClass(tag[k])) return k;
    }
  }
#endif
  while (i < end && !ByteClass(tag[i])) ++i;
  return i;
}

// The common shape of an attribute at i: a name of bytes of no class, "=", and a value in
// quotes that close before end, with nothing between. The scan reads it as the full rules do;
// false, with nothing set, for any other shape.
inline bool PlainAttrib(const char* tag, int i, int end, int& ns, int& ne, int& vs, int& ve) {
  const int j = ClassRunEnd(tag, i, end);
  if (j == i || j + 1 >= end || tag[j] != '=' || !IsQuote(tag[j + 1])) return false;
  const int k = QuoteEnd(tag, j + 1, end);
  if (k >= end) return false;
  ns = i;
  ne = j;
  vs = j + 2;
  ve = k;
  return true;
}

// The attribute scan of a start tag of n bytes. Values never run into the tag's closing ">".
// Calls visit(nameStart, nameEnd, valueStart, valueEnd, quote) for each attribute in tag order,
// where [valueStart, valueEnd) is the value between its quotes (or the unquoted run), until visit
// answers true; answers whether it did. With scanEnd, reports how the scan ended.
template <class Visit>
bool ScanAttribs(const char* tag, int n, Visit visit, ScanEnd* scanEnd = nullptr) {
  const int end = n > 0 && tag[n - 1] == '>' ? n - 1 : n;
  bool quoted = false;     // a quote inside the tag name, a name or an unquoted value
  bool irregular = false;  // a quoted name, a quote never closed or an empty unquoted value
  int i = BlanksEnd(tag, 1, end);
  const int tagName = i;
  i = PlainNameEnd(tag, i, end);
  if (i < end && (kPlainNameEnd[static_cast<unsigned char>(tag[i])] & kNotPlain)) {
    i = NameEnd(tag, tagName, end);
    if (scanEnd) {
      unsigned char classes = 0;
      for (int k = tagName; k < i; ++k) classes |= ByteClass(tag[k]);
      quoted = classes & kClassQuote;
    }
  }
  const int tagNameEnd = i;
  int last = i;
  const unsigned char kNameEnds = kClassBlank | kClassEquals | kClassClose | kClassStop;
  for (;;) {
    i = BlanksEnd(tag, i, end);
    if (i >= end || (ByteClass(tag[i]) & (kClassClose | kClassStop))) break;
    int ns, ne, vs, ve;
    ValueQuote q = ValueQuote::Closed;
    if (PlainAttrib(tag, i, end, ns, ne, vs, ve)) {
      i = ve + 1;
    } else {
      if (IsQuote(tag[i])) {
        ns = i + 1;
        ne = i = QuoteEnd(tag, i, end);
        if (i < end) ++i;
        irregular = true;
      } else {
        ns = i;
        ne = i = RunEnd(tag, i, end, kNameEnds, quoted);
        if (ns == ne) {  // a stray "="
          last = ++i;
          continue;
        }
      }
      last = i;
      i = BlanksEnd(tag, i, end);
      if (i >= end || tag[i] != '=') continue;  // a name without a value is no attribute
      i = BlanksEnd(tag, i + 1, end);
      if (i < end && IsQuote(tag[i])) {
        vs = i + 1;
        ve = i = QuoteEnd(tag, i, end);
        if (i < end) {
          ++i;
        } else {
          q = ValueQuote::Open;
          irregular = true;
        }
      } else {
        vs = i;
        ve = i = RunEnd(tag, i, end, kClassBlank | kClassClose, quoted);
        q = ValueQuote::None;
        irregular = irregular || vs == ve;
      }
    }
    last = i;
    if (visit(ns, ne, vs, ve, q)) {
      if (scanEnd) *scanEnd = ScanEnd{i, last, tagNameEnd, !irregular && !quoted};
      return true;
    }
  }
  if (scanEnd) *scanEnd = ScanEnd{i, last, tagNameEnd, !irregular && !quoted};
  return false;
}

// The first attribute the given name matches.
bool FindAttrib(const char* tag, int n, LPCTSTR name, int& valueStart, int& valueEnd, ValueQuote& quote) {
  if (!name) return false;
  const size_t given = std::strlen(name);
  return ScanAttribs(tag, n, [&](int ns, int ne, int vs, int ve, ValueQuote q) {
    if (!NameMatches(tag + ns, ne - ns, name, given)) return false;
    valueStart = vs;
    valueEnd = ve;
    quote = q;
    return true;
  });
}

// The five markup characters and their entities; every other byte stands for itself.
struct Entity {
  const char* text;
  size_t length;
};
constexpr std::array<Entity, 256> kEntities = [] {
  std::array<Entity, 256> entities{};
  entities['<'] = {"&lt;", 4};
  entities['&'] = {"&amp;", 5};
  entities['>'] = {"&gt;", 4};
  entities['\''] = {"&apos;", 6};
  entities['"'] = {"&quot;", 6};
  return entities;
}();

size_t EscapedLength(const char* text) {
  size_t length = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    const size_t entity = kEntities[static_cast<unsigned char>(*p)].length;
    length += entity ? entity : 1;
  }
  return length;
}

// Appends text with the five markup characters as entities; escapedLength is EscapedLength(text).
void AppendEscaped(std::string& out, const char* text, size_t escapedLength) {
  const size_t length = text ? std::strlen(text) : 0;
  if (length == escapedLength) {  // nothing to escape
    out.append(text ? text : "", length);
    return;
  }
  const size_t at = out.size();
  out.resize(at + escapedLength);
  char* to = &out[at];
  for (const char* p = text; *p; ++p) {
    const Entity& e = kEntities[static_cast<unsigned char>(*p)];
    if (e.length) {
      std::memcpy(to, e.text, e.length);
      to += e.length;
    } else {
      *to++ = *p;
    }
  }
}

}  // namespace

struct CXmlDoc::OpenTag {
  int rec;
  int name_start;
  int name_end;
  int below_same;  // the next open tag down the stack with the same name, -1 when none
};

enum class CXmlDoc::NodeKind {
  End,
  StartTag,
  EndTag,
  Instruction,
  Comment,
  CData,
  Doctype,
  Declaration,
  Blanks,
  Text,
  Error
};

struct CXmlDoc::Node {
  NodeKind kind = NodeKind::End;
  int length = 0;
  bool empty = false;  // a start tag that ends its element
  CString error;
};

CXmlDoc::CXmlDoc() {
  ParseDocument();
  m_doc_flags = 0;
}

CXmlDoc::~CXmlDoc() = default;

// ---- The text as callers see it ----------------------------------------------------------

CXmlDoc::Text& CXmlDoc::Text::operator=(const Text& other) {
  if (&other != this) owner_.ReplaceText(CString(static_cast<const CString&>(other)));
  return *this;
}

CXmlDoc::Text& CXmlDoc::Text::operator=(const CString& text) {
  owner_.ReplaceText(CString(text));
  return *this;
}

CXmlDoc::Text& CXmlDoc::Text::operator=(CString&& text) {
  owner_.ReplaceText(std::move(text));
  return *this;
}

CXmlDoc::Text& CXmlDoc::Text::operator=(LPCTSTR text) {
  owner_.ReplaceText(CString(text));
  return *this;
}

CXmlDoc::Text::operator const CString&() const { return owner_.WholeText(); }

int CXmlDoc::Text::GetLength() const { return owner_.TextLength(); }

// ---- Files -------------------------------------------------------------------------------

namespace {

// The one place where the class opens a file to write it (it reads one with win::ReadWholeFile):
// Windows-form GBK paths go through the Windows layer's path function.
FILE* OpenDocFile(LPCTSTR path, const char* mode) {
  if (!path) {
    errno = ENOENT;
    return nullptr;
  }
  return win::OpenFile(path, mode);
}

struct Span {
  const char* data;
  size_t size;
};

// Why a save failed: the C library's message, naming the folder when it refuses new files.
CString SaveErrorText(LPCTSTR path, int err) {
  return CString(win::Utf8ToGbk(win::FileErrorText(win::ToLinuxPath(path), err)).c_str());
}

bool SavePieces(LPCTSTR path, const std::vector<Span>& pieces, CString& result) {
  FILE* f = OpenDocFile(path, "wb");
  if (!f) {
    result = path ? SaveErrorText(path, errno) : CString(std::strerror(errno));
    return false;
  }
  size_t total = 0;
  bool ok = true;
  for (const Span& p : pieces) {
    if (p.size == 0) continue;
    if (std::fwrite(p.data, 1, p.size, f) != p.size) {
      ok = false;
      break;
    }
    total += p.size;
  }
  int err = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    result = SaveErrorText(path, err ? err : EIO);
    return false;
  }
  result.Format("%s%d bytes", "", static_cast<int>(total));
  return true;
}

}  // namespace

// Reads the file into a text sized once from the file's size; a file that turns out longer (or
// has no size, as a pipe) is read on to its end.
bool CXmlDoc::LoadFileToString(LPCTSTR path, CString& text, CString& result, int& flags) {
  (void)flags;
  CString data;
  std::size_t size = 0;
  const bool read = win::ReadWholeFile(
      path, false, INT_MAX, [&data](std::size_t n) { return data.GetBuffer(static_cast<int>(n)); }, &size);
  if (!read) {
    result = std::strerror(errno);
    return false;
  }
  data.ReleaseBuffer(static_cast<int>(size));
  text = std::move(data);
  result.Format("%s%d bytes", "", static_cast<int>(size));
  return true;
}

bool CXmlDoc::LoadFileToString(LPCTSTR path, Text& text, CString& result, int& flags) {
  CString data;
  if (!LoadFileToString(path, data, result, flags)) return false;
  text = std::move(data);
  return true;
}

bool CXmlDoc::SaveStringToFile(LPCTSTR path, const CString& text, CString& result, int& flags) {
  (void)flags;
  return SavePieces(path, {{static_cast<LPCTSTR>(text), static_cast<size_t>(text.GetLength())}}, result);
}

// Writes the pieces of the text as they are, without putting the text together first.
bool CXmlDoc::SaveStringToFile(LPCTSTR path, const Text& text, CString& result, int& flags) {
  (void)flags;
  const CXmlDoc& doc = text.owner_;
  std::vector<Span> pieces;
  doc.ForEachSegment(0, [&](const char* data, int length) {
    pieces.push_back({data, static_cast<size_t>(length)});
    return true;
  });
  return SavePieces(path, pieces, result);
}

// ---- Record table ------------------------------------------------------------------------

void CXmlDoc::ResetRecords(int reserve) {
  Reserve(reserve);
  used_ = 1;
  std::memset(&Rec(0), 0, sizeof(ElemRecord));
  anchors_.clear();
  anchors_.reserve(static_cast<size_t>(reserve));
  anchors_.push_back(Anchor{0, 0});
}

// Room for at least want records: the last page grows up to a full page, then pages are added.
void CXmlDoc::Reserve(int want) {
  while (allocated_ < want) {
    if (!pages_.empty() && page_sizes_.back() < kPageRecords) {
      int last = static_cast<int>(pages_.size()) - 1;
      int oldSize = page_sizes_.back();
      int newSize = want - last * kPageRecords;
      if (newSize > kPageRecords) newSize = kPageRecords;
      std::unique_ptr<ElemRecord[]> page(new ElemRecord[static_cast<size_t>(newSize)]);
      std::memcpy(page.get(), pages_.back().get(), sizeof(ElemRecord) * static_cast<size_t>(oldSize));
      pages_.back() = std::move(page);
      page_sizes_.back() = newSize;
      allocated_ += newSize - oldSize;
    } else {
      int size = want - allocated_;
      if (size > kPageRecords) size = kPageRecords;
      if (pages_.size() == pages_.capacity()) pages_.reserve(pages_.size() * 2 + 4);
      pages_.emplace_back(new ElemRecord[static_cast<size_t>(size)]);
      page_sizes_.push_back(size);
      allocated_ += size;
    }
  }
}

// Grows by half of the records in use (at least 8), adding at most one page.
void CXmlDoc::Grow() {
  long long want = static_cast<long long>(allocated_) + (used_ / 2 > 8 ? used_ / 2 : 8);
  long long limit = static_cast<long long>(pages_.size() + 1) * kPageRecords;
  Reserve(static_cast<int>(want < limit ? want : limit));
}

int CXmlDoc::NewRecord() {
  if (used_ >= allocated_) Grow();
  int n = used_++;
  std::memset(&Rec(n), 0, sizeof(ElemRecord));
  anchors_.push_back(Anchor{0, 0});
  return n;
}

void CXmlDoc::AppendChild(int parent, int n) {
  int first = Rec(parent).first_child;
  ElemRecord& r = Rec(n);
  r.parent = parent;
  r.next_sibling = 0;
  if (first == 0) {
    Rec(parent).first_child = n;
    r.prev_sibling = n;
    r.level_flags |= kFirstChild;
  } else {
    int last = Rec(first).prev_sibling;
    Rec(last).next_sibling = n;
    r.prev_sibling = last;
    r.level_flags &= ~kFirstChild;
    Rec(first).prev_sibling = n;
  }
}

void CXmlDoc::InsertAfter(int prev, int n) {
  int parent = Rec(prev).parent;
  int next = Rec(prev).next_sibling;
  ElemRecord& r = Rec(n);
  r.parent = parent;
  r.prev_sibling = prev;
  r.next_sibling = next;
  r.level_flags &= ~kFirstChild;
  Rec(prev).next_sibling = n;
  if (next) {
    Rec(next).prev_sibling = n;
  } else {
    Rec(Rec(parent).first_child).prev_sibling = n;
  }
}

const CXmlDoc::ElemRecord* CXmlDoc::GetRecord(int position) const {
  if (position < 0 || position >= used_) return nullptr;
  ElemRecord& r = Rec(position);
  if (!pristine_) r.start = Start(position);
  return &r;
}

// ---- Text store --------------------------------------------------------------------------
//
// base_ holds the text as it was assigned, loaded or parsed; the chunks cut it into stretches
// of kChunkBytes that view base_ until they change, and a changed chunk is a short list of
// pieces (views into base_ and bytes of its own). order_ lists the chunks in text order and
// lengths_ sums their lengths, so that the chunk holding an offset and the start of a chunk are
// found in logarithmic time. Each record is anchored in the chunk that holds its "<": a splice
// moves the anchors of its own chunk only, and those of later chunks move with their chunk.
// While pristine_ holds, nothing has changed since base_ was set and the records' own starts are
// true.

namespace {
constexpr size_t kMaxPieces = 16;  // a chunk cut into more pieces is put together again
}  // namespace

// Calls fn(data, length) for the chunk's bytes from offset from on, piece by piece, while fn
// answers true; false when fn stopped.
template <typename Fn>
bool CXmlDoc::ForEachPiece(const Chunk& c, int from, Fn fn) const {
  const char* base = base_;
  if (c.pieces.empty()) return from >= c.length || fn(base + c.base_offset + from, c.length - from);
  for (const Piece& p : c.pieces) {
    if (from >= p.length) {
      from -= p.length;
      continue;
    }
    const char* data = (p.owned ? c.own.data() : base) + p.offset;
    if (!fn(data + from, p.length - from)) return false;
    from = 0;
  }
  return true;
}

// Calls fn(data, length) for the text from offset on, while fn answers true.
template <typename Fn>
void CXmlDoc::ForEachSegment(int offset, Fn fn) const {
  if (offset >= text_length_) return;
  if (pristine_) {
    fn(static_cast<LPCTSTR>(base_) + offset, text_length_ - offset);
    return;
  }
  int local;
  for (size_t order = static_cast<size_t>(FindChunk(offset, local)); order < order_.size(); ++order, local = 0) {
    if (!ForEachPiece(chunks_[static_cast<size_t>(order_[order])], local, fn)) return;
  }
}

const CString& CXmlDoc::WholeText() const {
  if (pristine_) return base_;
  if (!whole_valid_) {
    char* out = whole_.GetBuffer(text_length_);
    size_t at = 0;
    ForEachSegment(0, [&](const char* data, int length) {
      std::memcpy(out + at, data, static_cast<size_t>(length));
      at += static_cast<size_t>(length);
      return true;
    });
    whole_.ReleaseBuffer(text_length_);
    whole_valid_ = true;
  }
  return whole_;
}

// The records keep the offsets they have; they describe the new text only after a parse.
void CXmlDoc::ReplaceText(CString&& text) {
  if (!pristine_) {
    for (int n = 1; n < used_; ++n) Rec(n).start = Start(n);
  }
  base_ = std::move(text);
  whole_ = CString();
  whole_valid_ = false;
  pristine_ = true;
  BuildChunks();
  AnchorAll();
}

// Puts the text together in base_ (for the parser, which reads it whole).
void CXmlDoc::MakeBase() {
  if (pristine_) return;
  WholeText();
  base_ = std::move(whole_);
  whole_ = CString();
  whole_valid_ = false;
  pristine_ = true;
}

void CXmlDoc::BuildChunks() {
  text_length_ = base_.GetLength();
  const int count =
      text_length_ == 0 ? 1 : static_cast<int>((static_cast<long long>(text_length_) + kChunkBytes - 1) >> kChunkShift);
  chunks_.clear();
  // Room for the chunks that writes cut off, so that adding one seldom moves the whole table.
  chunks_.reserve(static_cast<size_t>(count) + static_cast<size_t>(count) / 8 + 4);
  chunks_.resize(static_cast<size_t>(count));
  order_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Chunk& c = chunks_[static_cast<size_t>(i)];
    c.base_offset = i << kChunkShift;
    c.length = std::min(kChunkBytes, text_length_ - c.base_offset);
    order_[static_cast<size_t>(i)] = i;
  }
  RebuildChunkIndex();
}

void CXmlDoc::RebuildChunkIndex() {
  const size_t count = order_.size();
  lengths_.assign(count + 1, 0);
  for (size_t k = 0; k < count; ++k) lengths_[k + 1] = chunks_[static_cast<size_t>(order_[k])].length;
  IndexChunkLengths();
}

// Makes order_of_ from order_, and the sum tree from lengths_ holding each chunk's own length
// (at its position + 1).
void CXmlDoc::IndexChunkLengths() {
  const int count = static_cast<int>(order_.size());
  order_of_.assign(chunks_.size(), -1);
  for (int k = 0; k < count; ++k) {
    order_of_[static_cast<size_t>(order_[static_cast<size_t>(k)])] = k;
    int i = k + 1;
    int j = i + (i & -i);
    if (j <= count) lengths_[static_cast<size_t>(j)] += lengths_[static_cast<size_t>(i)];
  }
}

// Turns the sum tree back into each chunk's own length at its position + 1: from the top down,
// each sum is taken out of the one it went into.
void CXmlDoc::UnsumChunkLengths() {
  const int count = static_cast<int>(order_.size());
  for (int i = count; i >= 1; --i) {
    int j = i + (i & -i);
    if (j <= count) lengths_[static_cast<size_t>(j)] -= lengths_[static_cast<size_t>(i)];
  }
}

// Sum of the lengths of the first `order` chunks in text order.
int CXmlDoc::ChunkPrefix(int order) const {
  int sum = 0;
  for (int i = order; i > 0; i -= i & -i) sum += lengths_[static_cast<size_t>(i)];
  return sum;
}

void CXmlDoc::AddChunkLength(int order, int delta) {
  const int count = static_cast<int>(order_.size());
  for (int i = order + 1; i <= count; i += i & -i) lengths_[static_cast<size_t>(i)] += delta;
}

int CXmlDoc::ChunkStart(int chunk) const { return ChunkPrefix(order_of_[static_cast<size_t>(chunk)]); }

// The position in text order of the chunk that holds the byte at offset (the last chunk for
// the end of the text), and the offset in that chunk.
int CXmlDoc::FindChunk(int offset, int& local) const {
  const int count = static_cast<int>(order_.size());
  if (offset >= text_length_) {
    local = offset - ChunkPrefix(count - 1);
    return count - 1;
  }
  int step = 1;
  while (step * 2 <= count) step *= 2;
  int pos = 0, rest = offset;
  for (; step; step >>= 1) {
    if (pos + step <= count && lengths_[static_cast<size_t>(pos) + static_cast<size_t>(step)] <= rest) {
      pos += step;
      rest -= lengths_[static_cast<size_t>(pos)];
    }
  }
  local = rest;
  return pos;
}

int CXmlDoc::Start(int n) const {
  if (n == 0) return 0;
  if (pristine_) return Rec(n).start;
  const Anchor& a = anchors_[static_cast<size_t>(n)];
  return ChunkStart(a.chunk) + a.offset;
}

// Adds record n to the records of a chunk (its anchor already names the chunk).
void CXmlDoc::Attach(int chunk, int n) {
  Chunk& c = chunks_[static_cast<size_t>(chunk)];
  if (n >= c.first_rec && n < c.end_rec) return;
  if (c.first_rec == c.end_rec) {
    c.first_rec = n;
    c.end_rec = n + 1;
  } else if (c.end_rec == n) {
    ++c.end_rec;
  } else {
    c.more_recs.push_back(n);
  }
}

// Anchors a record while the chunks are as BuildChunks cut them.
void CXmlDoc::AnchorUniform(int n, int offset) {
  int chunk = std::min(offset >> kChunkShift, static_cast<int>(chunks_.size()) - 1);
  anchors_[static_cast<size_t>(n)] = Anchor{chunk, offset - (chunk << kChunkShift)};
  Attach(chunk, n);
}

void CXmlDoc::AnchorAt(int n, int offset) {
  int local;
  int chunk = order_[static_cast<size_t>(FindChunk(offset, local))];
  anchors_[static_cast<size_t>(n)] = Anchor{chunk, local};
  Attach(chunk, n);
}

void CXmlDoc::AnchorAll() {
  for (int n = 1; n < used_; ++n) AnchorUniform(n, std::max(0, Rec(n).start));
}

template <typename Fn>
void CXmlDoc::ForEachRecordIn(int chunk, Fn fn) const {
  const Chunk& c = chunks_[static_cast<size_t>(chunk)];
  const int end = std::min(c.end_rec, used_);
  for (int n = c.first_rec; n < end; ++n) {
    if (anchors_[static_cast<size_t>(n)].chunk == chunk) fn(n);
  }
  for (size_t i = 0; i < c.more_recs.size(); ++i) fn(c.more_recs[i]);
}

// Puts a chunk's bytes together as its own bytes, viewed by one piece.
void CXmlDoc::Flatten(Chunk& c) {
  if (c.pieces.size() == 1 && c.pieces[0].owned && c.pieces[0].offset == 0 &&
      c.own.size() == static_cast<size_t>(c.length))
    return;
  std::string whole;
  whole.reserve(static_cast<size_t>(c.length) +
                static_cast<size_t>(kChunkBytes / 4));  // room for the next writes in place
  ForEachPiece(c, 0, [&](const char* data, int length) {
    whole.append(data, static_cast<size_t>(length));
    return true;
  });
  c.own.swap(whole);
  c.pieces.clear();
  c.pieces.push_back(Piece{0, c.length, true});
}

// Replaces removeLength bytes at local in the chunk by insertLength bytes. Bytes of base_ stay
// where they are: only the inserted bytes are stored, after the chunk's own bytes.
void CXmlDoc::ChunkReplace(Chunk& c, int local, int removeLength, const char* insert, int insertLength) {
  if (c.pieces.empty()) {
    c.pieces.reserve(kMaxPieces + 3);  // room for the cuts until the chunk is put together again
    c.own.reserve(kChunkBytes / 8);    // and for the bytes of the first writes
    c.pieces.push_back(Piece{c.base_offset, c.length, false});
  }
  if (c.pieces.size() == 1 && c.pieces[0].owned) {
    // One piece of its own bytes (a chunk put together): changed in place.
    Flatten(c);
    c.own.replace(static_cast<size_t>(local), static_cast<size_t>(removeLength), insert,
                  static_cast<size_t>(insertLength));
    c.pieces[0].length += insertLength - removeLength;
    if (c.pieces[0].length == 0) c.pieces.clear();
  } else {
    // Pieces k through k2 hold the bytes removed: they give way to what is kept of k before
    // them, the bytes inserted and what is kept of k2 after them.
    const size_t count = c.pieces.size();
    size_t k = 0;
    int at = local;
    for (; k + 1 < count && at >= c.pieces[k].length; ++k) at -= c.pieces[k].length;
    size_t k2 = k;
    int to = at + removeLength;
    for (; k2 + 1 < count && to > c.pieces[k2].length; ++k2) to -= c.pieces[k2].length;
    Piece made[3];
    int m = 0;
    const int stored = static_cast<int>(c.own.size());
    if (at > 0) made[m++] = Piece{c.pieces[k].offset, at, c.pieces[k].owned};
    if (insertLength > 0) {
      c.own.append(insert, static_cast<size_t>(insertLength));
      if (m && made[0].owned && made[0].offset + made[0].length == stored) {
        made[0].length += insertLength;  // the bytes before are the last ones stored: one piece
      } else {
        made[m++] = Piece{stored, insertLength, true};
      }
    }
    const Piece& last = c.pieces[k2];
    if (to < last.length) made[m++] = Piece{last.offset + to, last.length - to, last.owned};
    const auto from = c.pieces.begin() + static_cast<std::ptrdiff_t>(k);
    const int replaced = static_cast<int>(k2 - k) + 1;
    if (m > replaced) {
      c.pieces.insert(from, static_cast<size_t>(m - replaced), Piece{});
    } else if (m < replaced) {
      c.pieces.erase(from, from + (replaced - m));
    }
    std::copy(made, made + m, c.pieces.begin() + static_cast<std::ptrdiff_t>(k));
  }
  c.length += insertLength - removeLength;
  // Put together again when cut too fine, or when the bytes stored outgrow what the chunk holds.
  if (c.pieces.size() > kMaxPieces || c.own.size() > static_cast<size_t>(c.length) + kChunkBytes) Flatten(c);
}

// Joins the chunk after position `order` to the chunk at it.
void CXmlDoc::MergeNextChunk(int order) {
  const int into = order_[static_cast<size_t>(order)];
  const int from = order_[static_cast<size_t>(order) + 1];
  Chunk& c = chunks_[static_cast<size_t>(into)];
  const int shift = c.length;
  Flatten(c);
  ForEachPiece(chunks_[static_cast<size_t>(from)], 0, [&](const char* data, int length) {
    c.own.append(data, static_cast<size_t>(length));
    return true;
  });
  c.length += chunks_[static_cast<size_t>(from)].length;
  c.pieces[0].length = c.length;
  std::vector<int> moved;
  ForEachRecordIn(from, [&](int n) { moved.push_back(n); });
  for (int n : moved) {
    anchors_[static_cast<size_t>(n)] = Anchor{into, anchors_[static_cast<size_t>(n)].offset + shift};
    Attach(into, n);
  }
  chunks_[static_cast<size_t>(from)] = Chunk();
  // The merged chunk taken out of the lengths, and summed again: no chunk is read.
  UnsumChunkLengths();
  lengths_[static_cast<size_t>(order) + 1] = c.length;
  lengths_.erase(lengths_.begin() + order + 2);
  order_.erase(order_.begin() + order + 1);
  IndexChunkLengths();
}

// Cuts the chunk at position `order` into chunks of at most kChunkBytes.
void CXmlDoc::SplitChunk(int order) {
  const int chunk = order_[static_cast<size_t>(order)];
  Flatten(chunks_[static_cast<size_t>(chunk)]);
  const int length = chunks_[static_cast<size_t>(chunk)].length;
  const int parts = (length + kChunkBytes - 1) / kChunkBytes;
  const int size = (length + parts - 1) / parts;
  std::vector<int> made;
  for (int i = 1; i < parts; ++i) {
    Chunk part;
    part.length = std::min(size, length - i * size);
    part.own.assign(chunks_[static_cast<size_t>(chunk)].own, static_cast<size_t>(i) * static_cast<size_t>(size),
                    static_cast<size_t>(part.length));
    part.pieces.push_back(Piece{0, part.length, true});
    made.push_back(static_cast<int>(chunks_.size()));
    chunks_.push_back(std::move(part));
  }
  std::vector<int> moved;
  ForEachRecordIn(chunk, [&](int n) {
    if (anchors_[static_cast<size_t>(n)].offset >= size) moved.push_back(n);
  });
  for (int n : moved) {
    Anchor& a = anchors_[static_cast<size_t>(n)];
    const int part = std::min(a.offset / size, parts - 1);
    a = Anchor{made[static_cast<size_t>(part) - 1], a.offset - part * size};
    Attach(a.chunk, n);
  }
  Chunk& c = chunks_[static_cast<size_t>(chunk)];
  c.more_recs.erase(std::remove_if(c.more_recs.begin(), c.more_recs.end(),
                                   [&](int n) { return anchors_[static_cast<size_t>(n)].chunk != chunk; }),
                    c.more_recs.end());
  c.own.resize(static_cast<size_t>(size));
  c.pieces[0].length = size;
  c.length = size;
  // The parts put into the lengths after the chunk, and summed again: no other chunk is read.
  UnsumChunkLengths();
  lengths_[static_cast<size_t>(order) + 1] = size;
  std::vector<int> partLengths;
  partLengths.reserve(made.size());
  for (int m : made) partLengths.push_back(chunks_[static_cast<size_t>(m)].length);
  lengths_.insert(lengths_.begin() + order + 2, partLengths.begin(), partLengths.end());
  order_.insert(order_.begin() + order + 1, made.begin(), made.end());
  IndexChunkLengths();
}

// Replaces removeLength bytes at offset by exactly insertLength bytes; the records that start
// at or after shiftFrom move with the text behind the splice.
bool CXmlDoc::Splice(int offset, int removeLength, const char* insert, int insertLength, int shiftFrom) {
  if (offset < 0 || removeLength < 0 || insertLength < 0 || offset > text_length_ - removeLength) return false;
  int local;
  const int order = FindChunk(offset, local);
  while (local + removeLength > chunks_[static_cast<size_t>(order_[static_cast<size_t>(order)])].length) {
    MergeNextChunk(order);
  }
  SpliceInChunk(order, local, offset, removeLength, insert, insertLength, shiftFrom);
  return true;
}

// Splice of bytes that the chunk at position `order` holds, from local on.
void CXmlDoc::SpliceInChunk(int order, int local, int offset, int removeLength, const char* insert, int insertLength,
                            int shiftFrom) {
  const int chunk = order_[static_cast<size_t>(order)];
  Chunk& c = chunks_[static_cast<size_t>(chunk)];
  ChunkReplace(c, local, removeLength, insert, insertLength);
  const int delta = insertLength - removeLength;
  if (delta != 0) {
    const int from = shiftFrom - (offset - local);
    ForEachRecordIn(chunk, [&](int n) {
      Anchor& a = anchors_[static_cast<size_t>(n)];
      if (a.offset >= from) a.offset += delta;
    });
    AddChunkLength(order, delta);
    text_length_ += delta;
  }
  pristine_ = false;
  whole_valid_ = false;
  if (c.length > kChunkLimit) SplitChunk(order);
}

// count bytes from offset, contiguous: in place when one piece holds them, else copied.
const char* CXmlDoc::TextBytes(int from, int count, std::string& scratch) const {
  if (pristine_) return static_cast<LPCTSTR>(base_) + from;
  const char* whole = nullptr;
  scratch.clear();
  ForEachSegment(from, [&](const char* data, int length) {
    if (scratch.empty() && length >= count) {
      whole = data;
      return false;
    }
    const int take = std::min(length, count - static_cast<int>(scratch.size()));
    scratch.append(data, static_cast<size_t>(take));
    return static_cast<int>(scratch.size()) < count;
  });
  return whole ? whole : scratch.data();
}

char CXmlDoc::ByteAt(int offset) const {
  if (offset < 0 || offset >= text_length_) return '\0';
  std::string scratch;
  return *TextBytes(offset, 1, scratch);
}

// The first offset at or after offset that holds no blank.
int CXmlDoc::SkipBlanks(int offset) const {
  ForEachSegment(offset, [&](const char* data, int length) {
    for (int i = 0; i < length; ++i, ++offset) {
      if (!IsBlank(data[i])) return false;
    }
    return true;
  });
  return offset;
}

bool CXmlDoc::TagInText(int n) const {
  int start;
  return TagInText(n, start);
}

bool CXmlDoc::TagInText(int n, int& start) const {
  start = Start(n);
  const int tag = Rec(n).StartTagLength();
  return start >= 0 && tag >= 2 && start <= text_length_ - tag;
}

const char* CXmlDoc::TagBytes(int n, std::string& scratch) const {
  const int count = Rec(n).StartTagLength();
  if (!pristine_) {
    // Most tags lie in one piece of their anchor's chunk.
    const Anchor& a = anchors_[static_cast<size_t>(n)];
    const char* whole = nullptr;
    ForEachPiece(chunks_[static_cast<size_t>(a.chunk)], a.offset, [&](const char* data, int length) {
      if (length >= count) whole = data;
      return false;
    });
    if (whole) return whole;
  }
  return TextBytes(Start(n), count, scratch);
}

void CXmlDoc::GrowAncestors(int n, int delta) {
  for (; n; n = Rec(n).parent) Rec(n).length += delta;
  Rec(0).length += delta;
}

// ---- Scanner -----------------------------------------------------------------------------

CXmlDoc::Node CXmlDoc::ScanNode(const char* t, int len, int offset) const {
  Node node;
  auto find = [&](int from, const char* pattern) -> int {
    size_t n = std::strlen(pattern);
    for (int j = from; j + static_cast<int>(n) <= len; ++j) {
      if (std::memcmp(t + j, pattern, n) == 0) return j;
    }
    return -1;
  };
  auto fail = [&](const char* what, int at, bool unterminated) {
    node.kind = NodeKind::Error;
    if (unterminated) {
      node.error.Format("%s at offset %d unterminated", what, at);
      node.length = len - offset;  // the node runs to the end of the text
    } else {
      node.error.Format("Incorrect %s at offset %d", what, at);
      node.length = 1;  // the "<" is taken as text and scanning goes on after it
    }
    return node;
  };
  auto ends = [&](NodeKind kind, int at, int tailLength) {
    node.kind = kind;
    node.length = at + tailLength - offset;
    return node;
  };

  if (offset >= len) return node;
  if (t[offset] != '<') {
    int j = offset;
    bool blanks = true;
    for (; j < len && t[j] != '<'; ++j) {
      if (!IsBlank(t[j])) blanks = false;
    }
    node.kind = blanks ? NodeKind::Blanks : NodeKind::Text;
    node.length = j - offset;
    return node;
  }
  if (offset + 1 >= len) return fail("Element tag", offset, true);
  char c = t[offset + 1];
  if (IsNameStart(c)) {
    int extent = StartTagExtent(t + offset, len - offset);
    if (extent == 0) return fail("Element tag", offset, true);
    node.kind = NodeKind::StartTag;
    node.length = extent;
    node.empty = IsEmptyTag(t + offset, extent);
    return node;
  }
  if (c == '/') {
    int j = find(offset + 2, ">");
    return j < 0 ? fail("Element end tag", offset, true) : ends(NodeKind::EndTag, j, 1);
  }
  if (c == '?') {
    int j = find(offset + 2, "?>");
    return j < 0 ? fail("Processing instruction", offset, true) : ends(NodeKind::Instruction, j, 2);
  }
  if (c != '!') return fail("tag name character", offset, false);
  char d = offset + 2 < len ? t[offset + 2] : '\0';
  if (d == '-') {
    if (offset + 3 >= len || t[offset + 3] != '-') return fail("comment tag", offset, false);
    int j = find(offset + 4, "-->");
    return j < 0 ? fail("Comment", offset, true) : ends(NodeKind::Comment, j, 3);
  }
  if (d == '[') {
    if (offset + 3 >= len || t[offset + 3] != 'C') return fail("tag", offset, false);
    int j = find(offset + 4, "]]>");
    return j < 0 ? fail("CDATA Section", offset, true) : ends(NodeKind::CData, j, 3);
  }
  if (d == 'E' || d == 'A' || d == 'N') {
    int j = find(offset + 2, ">");
    return j < 0 ? fail("tag", offset, true) : ends(NodeKind::Declaration, j, 1);
  }
  if (d != 'D') return fail("! tag", offset, false);
  // Document type: up to the first ">" that does not close a declaration, comment or
  // processing instruction inside it.
  for (int j = offset + 3; j < len;) {
    if (t[j] == '>') return ends(NodeKind::Doctype, j, 1);
    if (t[j] == '<' && j + 1 < len && t[j + 1] == '?') {
      int k = find(j + 2, "?>");
      if (k < 0) return fail("Doctype", offset, true);
      j = k + 2;
      continue;
    }
    if (t[j] == '<' && j + 1 < len && t[j + 1] == '!') {
      char e = j + 2 < len ? t[j + 2] : '\0';
      if (e == '-') {
        if (j + 3 >= len || t[j + 3] != '-') return fail("comment tag", j, false);
        int k = find(j + 4, "-->");
        if (k < 0) return fail("Doctype", offset, true);
        j = k + 3;
        continue;
      }
      if (e == '[' || e == 'D' || e == 'E' || e == 'A' || e == 'N') {
        int k = find(j + 2, ">");
        if (k < 0) return fail("Doctype", offset, true);
        j = k + 1;
        continue;
      }
      return fail("! tag", j, false);
    }
    ++j;
  }
  return fail("Doctype", offset, true);
}

// ---- Parser ------------------------------------------------------------------------------

void CXmlDoc::SetResultOnce(const CString& text, CString& parseResult) const {
  if (parseResult.IsEmpty()) parseResult = text;
}

// Closes stack[from..] as unended, outermost first: each keeps only its start tag, and its
// children move to follow it as siblings under its parent.
void CXmlDoc::CloseUnended(const std::vector<OpenTag>& stack, size_t from) {
  for (size_t i = from; i < stack.size(); ++i) {
    int e = stack[i].rec;
    ElemRecord& r = Rec(e);
    r.length = r.StartTagLength();
    r.level_flags |= kUnended;
    int first = r.first_child;
    if (!first) continue;
    int parent = r.parent;
    int last = Rec(first).prev_sibling;
    r.first_child = 0;
    for (int k = first; k; k = Rec(k).next_sibling) Rec(k).parent = parent;
    Rec(first).level_flags &= ~kFirstChild;
    // e is the last child of its parent while it is open.
    Rec(e).next_sibling = first;
    Rec(first).prev_sibling = e;
    Rec(last).next_sibling = 0;
    Rec(Rec(parent).first_child).prev_sibling = last;
  }
}

// Levels from the tree: a parent always has a lower record number than its children.
void CXmlDoc::SetLevels() {
  for (int n = 1; n < used_; ++n) {
    ElemRecord& r = Rec(n);
    std::uint32_t level = r.parent ? static_cast<std::uint32_t>(Rec(r.parent).Level() + 1) : 0;
    r.level_flags = (r.level_flags & ~kMaxLevel) | level;
  }
}

bool CXmlDoc::ParseDocument() {
  CString kept = m_result;
  parent_ = current_ = child_ = node_kind_ = node_offset_ = 0;
  MakeBase();
  BuildChunks();
  const int len = base_.GetLength();
  ResetRecords(len / 64 + 8);
  CString res;
  bool refused = false;

  if (len == 0) {
    res = "Empty document";
  } else {
    const char* t = base_;
    std::vector<OpenTag> stack;
    stack.reserve(6);
    // The innermost open tag of each name, so that an end tag finds its start tag at once.
    std::unordered_map<std::string_view, int> innermostNamed;
    auto nameOf = [&](const OpenTag& o) {
      return std::string_view(t + o.name_start, static_cast<size_t>(o.name_end - o.name_start));
    };
    auto pop = [&]() {
      const OpenTag& o = stack.back();
      if (o.below_same < 0) {
        innermostNamed.erase(nameOf(o));
      } else {
        innermostNamed[nameOf(o)] = o.below_same;
      }
      stack.pop_back();
    };
    bool moved = false;
    auto innermost = [&]() { return stack.empty() ? 0 : stack.back().rec; };
    auto refuse = [&](const CString& why) {
      res = why;
      refused = true;
    };
    CString why;
    int offset = 0;
    while (!refused) {
      Node node = ScanNode(t, len, offset);
      if (node.kind == NodeKind::End) break;
      if (node.kind == NodeKind::StartTag) {
        if (static_cast<std::uint32_t>(node.length) > kMaxStartTag) {
          why.Format("Element tag at offset %d is too long", offset);
          refuse(why);
          break;
        }
        if (stack.size() > kMaxLevel) {
          why.Format("Element at offset %d is nested too deeply", offset);
          refuse(why);
          break;
        }
        int n = NewRecord();
        ElemRecord& r = Rec(n);
        r.start = offset;
        r.length = node.length;
        r.tag_lengths = static_cast<std::uint32_t>(node.length);
        r.level_flags = static_cast<std::uint32_t>(stack.size());
        AppendChild(innermost(), n);
        AnchorUniform(n, offset);
        if (!node.empty) {
          int ns = offset + 1;
          while (ns < len && IsBlank(t[ns])) ++ns;
          if (stack.size() == stack.capacity()) stack.reserve(stack.capacity() * 2 + 6);
          OpenTag o{n, ns, NameEnd(t, ns, len), -1};
          const int index = static_cast<int>(stack.size());
          auto slot = innermostNamed.try_emplace(nameOf(o), index);
          if (!slot.second) {
            o.below_same = slot.first->second;
            slot.first->second = index;
          }
          stack.push_back(o);
        }
      } else if (node.kind == NodeKind::EndTag) {
        int ns = offset + 2;
        while (ns < len && IsBlank(t[ns])) ++ns;
        int ne = NameEnd(t, ns, len);
        auto named = innermostNamed.find(std::string_view(t + ns, static_cast<size_t>(ne - ns)));
        const int found = named == innermostNamed.end() ? -1 : named->second;
        if (found < 0) {
          Rec(0).level_flags |= kDocIllFormed;
          Rec(innermost()).level_flags |= kIllFormedContent;
          CString msg;
          msg.Format("No start tag for end tag '%s' at offset %d", static_cast<LPCTSTR>(CString(t + ns, ne - ns)),
                     offset);
          SetResultOnce(msg, res);
        } else {
          if (static_cast<std::uint32_t>(node.length) > kMaxEndTag) {
            why.Format("Element end tag at offset %d is too long", offset);
            refuse(why);
            break;
          }
          if (found + 1 < static_cast<int>(stack.size())) {
            const OpenTag& top = stack.back();
            CString msg;
            msg.Format("End tag '%s' at offset %d does not match start tag '%s' at offset %d",
                       static_cast<LPCTSTR>(CString(t + ns, ne - ns)), offset + 1,
                       static_cast<LPCTSTR>(CString(t + top.name_start, top.name_end - top.name_start)),
                       Rec(top.rec).start);
            SetResultOnce(msg, res);
            Rec(0).level_flags |= kDocIllFormed;
            CloseUnended(stack, static_cast<size_t>(found) + 1);
            moved = true;
            while (static_cast<int>(stack.size()) > found + 1) pop();
          }
          ElemRecord& r = Rec(stack.back().rec);
          r.length = offset + node.length - r.start;
          r.tag_lengths |= static_cast<std::uint32_t>(node.length) << 22;
          pop();
        }
      } else if (node.kind == NodeKind::Error) {
        Rec(0).level_flags |= kDocIllFormed;
        Rec(innermost()).level_flags |= kIllFormedContent;
        SetResultOnce(node.error, res);
      }
      offset += node.length;
    }
    if (!refused && !stack.empty()) {
      const OpenTag& first = stack.front();
      CString msg;
      msg.Format("Element '%s' at offset %d not ended",
                 static_cast<LPCTSTR>(CString(t + first.name_start, first.name_end - first.name_start)),
                 Rec(first.rec).start);
      SetResultOnce(msg, res);
      Rec(0).level_flags |= kDocIllFormed;
      CloseUnended(stack, 0);
      moved = true;
    }
    if (refused) {
      // Nothing of a refused document stays readable.
      used_ = 1;
      anchors_.resize(1);
      std::memset(&Rec(0), 0, sizeof(ElemRecord));
      Rec(0).level_flags |= kDocIllFormed;
      BuildChunks();
    } else if (moved) {
      SetLevels();
    }
    Rec(0).length = len;
    if (!refused) {
      int root = Rec(0).first_child;
      if (!root) {
        res = "No root element";
      } else if (Rec(root).next_sibling) {
        res = "Root element has sibling";
      }
    }
  }

  parent_ = current_ = child_ = 0;
  if (!kept.IsEmpty()) {
    m_result = kept;
    if (!res.IsEmpty()) m_result += ", " + res;
  } else {
    m_result = res;
  }
  int root = Rec(0).first_child;
  return used_ >= 1 && !(Rec(0).level_flags & kDocIllFormed) && root && !Rec(root).next_sibling;
}

// ---- Navigation --------------------------------------------------------------------------

int CXmlDoc::FindNamedElement(int parent, int prevSibling, LPCTSTR name) const {
  if (parent < 0 || parent >= used_) return 0;
  int n = Valid(prevSibling) ? Rec(prevSibling).next_sibling : Rec(parent).first_child;
  std::string scratch;
  for (; n; n = Rec(n).next_sibling) {
    if (!TagInText(n)) continue;
    const int length = Rec(n).StartTagLength();
    const char* tag = TagBytes(n, scratch);
    int ns = 1;
    while (ns < length && IsBlank(tag[ns])) ++ns;
    if (NameMatches(tag + ns, NameEnd(tag, ns, length) - ns, name)) return n;
  }
  return 0;
}

bool CXmlDoc::FindChildElement(LPCTSTR name) {
  if (current_ == 0 && used_ > 0 && Rec(0).first_child) {
    current_ = Rec(0).first_child;
    parent_ = Rec(current_).parent;
    child_ = 0;
    node_kind_ = 1;
  }
  if (!Valid(current_)) return false;
  int prev = (Valid(child_) && Rec(child_).parent == current_) ? child_ : 0;
  int n = FindNamedElement(current_, prev, name);
  if (!n) return false;
  child_ = n;
  node_kind_ = 1;
  return true;
}

void CXmlDoc::EnterElement() {
  if (current_ == 0 || node_kind_ != 1) return;
  parent_ = current_;
  current_ = child_;
  child_ = 0;
  node_kind_ = current_ ? 1 : 0;
}

void CXmlDoc::LeaveElement() {
  if (!Valid(parent_)) return;
  child_ = current_;
  current_ = parent_;
  parent_ = Rec(parent_).parent;
  node_kind_ = 1;
}

bool CXmlDoc::SetCurrentElement(int position) {
  if (!Valid(position)) return false;
  current_ = position;
  parent_ = Rec(position).parent;
  child_ = 0;
  node_kind_ = 1;
  return true;
}

bool CXmlDoc::IsWritableName(LPCTSTR name) { return WritableName(name); }

CString CXmlDoc::GetTagName(int position) const {
  if (!Valid(position) || !TagInText(position)) return CString();
  std::string scratch;
  const int length = Rec(position).StartTagLength();
  const char* tag = TagBytes(position, scratch);
  int ns = 1;
  while (ns < length && IsBlank(tag[ns])) ++ns;
  return CString(tag + ns, NameEnd(tag, ns, length) - ns);
}

// ---- Attributes --------------------------------------------------------------------------

namespace {

// The value at [vs, ve) of a tag as read: up to its first NUL byte, unescaped. Every value is
// written as a C string, so a value read writes back to one that reads the same.
CString ValueText(const char* tag, int vs, int ve) {
  const void* nul = std::memchr(tag + vs, '\0', static_cast<size_t>(ve - vs));
  const int end = nul ? static_cast<int>(static_cast<const char*>(nul) - tag) : ve;
  return CXmlDoc::UnescapeXmlText(tag + vs, end - vs);
}

}  // namespace

CString CXmlDoc::GetAttrib(LPCTSTR name) const { return GetElementAttrib(current_, name); }

CString CXmlDoc::GetElementAttrib(int position, LPCTSTR name) const {
  if (!Valid(position) || node_kind_ != 1 || !TagInText(position)) return CString();
  std::string scratch;
  const char* tag = TagBytes(position, scratch);
  int vs = 0, ve = 0;
  ValueQuote quote = ValueQuote::None;
  if (!FindAttrib(tag, Rec(position).StartTagLength(), name, vs, ve, quote)) return CString();
  return ValueText(tag, vs, ve);
}

std::vector<CXmlDoc::Attrib> CXmlDoc::GetElementAttribs(int position) const {
  std::vector<Attrib> attribs;
  if (position <= 0 || !Valid(position) || !TagInText(position)) return attribs;
  std::string scratch;
  const char* tag = TagBytes(position, scratch);
  ScanAttribs(tag, Rec(position).StartTagLength(), [&](int ns, int ne, int vs, int ve, ValueQuote) {
    attribs.push_back({CString(tag + ns, ne - ns), ValueText(tag, vs, ve)});
    return false;
  });
  return attribs;
}

bool CXmlDoc::SetAttrib(LPCTSTR name, LPCTSTR value) { return SetElementAttrib(current_, name, value); }

bool CXmlDoc::SetElementAttrib(int position, LPCTSTR name, LPCTSTR value) {
  int start;
  if (!Valid(position) || node_kind_ != 1 || !WritableName(name) || !TagInText(position, start)) return false;
  const int startTag = Rec(position).StartTagLength();
  std::string& scratch = write_scratch_.tag;
  const char* tag = TagBytes(position, scratch);
  // The anchors a splice in the tag's chunk moves: fetched while the tag is scanned.
  const Chunk& home = chunks_[static_cast<size_t>(anchors_[static_cast<size_t>(position)].chunk)];
  for (int n = home.first_rec; n < std::min(home.end_rec, used_); n += 8)
    __builtin_prefetch(&anchors_[static_cast<size_t>(n)]);
  // One scan finds the first attribute the name matches and tells whether the tag is plain.
  const size_t given = std::strlen(name);
  int vs = 0, ve = 0;
  ValueQuote quote = ValueQuote::None;
  bool found = false;
  ScanEnd scanned;
  ScanAttribs(
      tag, startTag,
      [&](int ns, int ne, int s, int e, ValueQuote q) {
        if (!found && tag[ns] == name[0] && NameMatches(tag + ns, ne - ns, name, given)) {
          found = true;
          vs = s;
          ve = e;
          quote = q;
        }
        return false;
      },
      &scanned);
  const bool emptyTag = IsEmptyTag(tag, startTag);
  std::string& insert = write_scratch_.insert;  // the bytes written: the value escaped, with its quotes and name
  insert.clear();
  const size_t escapedLength = EscapedLength(value);
  insert.reserve(given + escapedLength + 4);  // name, value, '=', blank and quotes
  int at, removed, valueAt, valueLength;
  if (found && quote == ValueQuote::Open) {
    // A quote that the tag never closes: only the text after it is replaced, so the tag's
    // quotes stay as they were.
    at = vs;
    removed = ve - vs;
    AppendEscaped(insert, value, escapedLength);
    valueAt = at;
    valueLength = static_cast<int>(insert.size());
  } else if (found) {
    at = quote == ValueQuote::Closed ? vs - 1 : vs;
    removed = (quote == ValueQuote::Closed ? ve + 1 : ve) - at;
    insert += '"';
    AppendEscaped(insert, value, escapedLength);
    valueLength = static_cast<int>(insert.size()) - 1;
    insert += '"';
    valueAt = at + 1;
  } else {
    at = emptyTag ? startTag - 2 : startTag - 1;
    while (at > scanned.tagNameEnd && IsBlank(tag[at - 1])) --at;
    removed = 0;
    insert.append(1, ' ').append(name, given).append("=\"");
    valueAt = at + static_cast<int>(insert.size());
    AppendEscaped(insert, value, escapedLength);
    valueLength = at + static_cast<int>(insert.size()) - valueAt;
    insert += '"';
  }
  const int delta = static_cast<int>(insert.size()) - removed;
  if (static_cast<long long>(startTag) + delta > static_cast<long long>(kMaxStartTag) ||
      static_cast<long long>(text_length_) + delta > INT_MAX) {
    m_result.Format("Element tag at offset %d would be too long", start);
    return false;
  }
  // In a malformed tag the parser and the attribute scan may read quotes differently. The
  // written tag must still end at its ">", stay empty or not as it was, and read the value
  // back where it was written; otherwise nothing is written. A plain tag (it ends in ">", the
  // scan reached it and read it as regular) keeps all three when a closed
  // quoted value is replaced or an attribute is added after all the scan read: the quotes written
  // pair, and the bytes before and after the splice read as before. Any other tag is written
  // out changed and read again.
  const bool plain =
      startTag >= 2 && tag[startTag - 1] == '>' && scanned.regular &&
      (scanned.at >= startTag - 1 || (scanned.at == startTag - 2 && (ByteClass(tag[scanned.at]) & kClassStop)));
  const bool keeps = plain && (found ? quote == ValueQuote::Closed : scanned.last <= at && at <= scanned.at);
  if (!keeps) {
    std::string changed(tag, static_cast<size_t>(at));
    changed += insert;
    changed.append(tag + at + removed, static_cast<size_t>(startTag - at - removed));
    const int changedLength = static_cast<int>(changed.size());
    int readStart = 0, readEnd = 0;
    ValueQuote readQuote;
    if (StartTagExtent(changed.data(), changedLength) != changedLength ||
        IsEmptyTag(changed.data(), changedLength) != emptyTag ||
        !FindAttrib(changed.data(), changedLength, name, readStart, readEnd, readQuote) || readStart != valueAt ||
        readEnd - readStart != valueLength) {
      m_result.Format("Element tag at offset %d cannot take attribute '%s'", start, name);
      return false;
    }
  }
  // The splice lies in the chunk of the tag's anchor unless the tag crosses into the next one.
  const Anchor& anchor = anchors_[static_cast<size_t>(position)];
  const int local = anchor.offset + at;
  if (local < chunks_[static_cast<size_t>(anchor.chunk)].length - removed) {
    SpliceInChunk(order_of_[static_cast<size_t>(anchor.chunk)], local, start + at, removed, insert.data(),
                  static_cast<int>(insert.size()), start + at + 1);
  } else {
    Splice(start + at, removed, insert.data(), static_cast<int>(insert.size()), start + at + 1);
  }
  ElemRecord& w = Rec(position);
  w.tag_lengths = (w.tag_lengths & ~kMaxStartTag) | static_cast<std::uint32_t>(startTag + delta);
  GrowAncestors(position, delta);
  return true;
}

// ---- Adding elements ---------------------------------------------------------------------

bool CXmlDoc::AddElement(LPCTSTR name, int flags) {
  if (!WritableName(name)) return false;
  int parent, prev;
  if (flags & XML_CHILD) {
    if (!Valid(current_)) return false;
    parent = current_;
    prev = (Valid(child_) && Rec(child_).parent == parent) ? child_ : 0;
  } else {
    parent = Valid(parent_) ? parent_ : 0;
    prev = (Valid(current_) && Rec(current_).parent == parent) ? current_ : 0;
  }
  const int level = parent ? Rec(parent).Level() + 1 : 0;
  const std::string element = std::string("<") + name + "/>\r\n";
  const int elementLength = static_cast<int>(element.size());
  const int tagLength = elementLength - 2;
  if (static_cast<std::uint32_t>(level) > kMaxLevel) {
    m_result.Format("Element '%s' would be nested too deeply", name);
    return false;
  }
  if (static_cast<std::uint32_t>(tagLength) > kMaxStartTag ||
      static_cast<long long>(text_length_) + elementLength + tagLength + 3 > INT_MAX) {
    m_result.Format("Element tag '%s' would be too long", name);
    return false;
  }
  // Elements of an earlier text (assigned without a parse) may lie outside this one.
  auto inText = [&](int n) { return TagInText(n) && Start(n) <= text_length_ - Rec(n).length; };
  if ((prev && !inText(prev)) || (parent && !inText(parent))) return false;

  const int len = text_length_;
  int newStart;
  if (prev) {
    int at = Start(prev) + Rec(prev).length;
    int q = SkipBlanks(at);
    if (q == len || ByteAt(q) == '<') at = q;
    Splice(at, 0, element.data(), elementLength, at);
    GrowAncestors(parent, elementLength);
    newStart = at;
  } else if (!parent) {
    newStart = len;
    Splice(len, 0, element.data(), elementLength, len);
    Rec(0).length += elementLength;
  } else {
    const ElemRecord& p = Rec(parent);
    const int pStart = Start(parent), pTag = p.StartTagLength(), pEnd = p.EndTagLength();
    std::string scratch;
    if (pEnd == 0 && !(p.level_flags & kUnended) && IsEmptyTag(TagBytes(parent, scratch), pTag)) {
      // "<p .../>" becomes "<p ...>", a line break, the new element and "</p>".
      const CString parentName = GetTagName(parent);
      const int endTag = parentName.GetLength() + 3;
      if (static_cast<std::uint32_t>(endTag) > kMaxEndTag) {
        m_result.Format("End tag of element at offset %d would be too long", pStart);
        return false;
      }
      const int slash = pStart + pTag - 2;
      std::string insert = ">\r\n" + element + "</";
      insert.append(static_cast<LPCTSTR>(parentName), static_cast<size_t>(parentName.GetLength()));
      const int delta = static_cast<int>(insert.size()) - 1;
      Splice(slash, 1, insert.data(), static_cast<int>(insert.size()), slash + 1);
      ElemRecord& w = Rec(parent);
      w.tag_lengths = static_cast<std::uint32_t>(pTag - 1) | (static_cast<std::uint32_t>(endTag) << 22);
      GrowAncestors(parent, delta);
      newStart = slash + 3;
    } else {
      const int at = pStart + p.length - pEnd;
      const bool noContent = pEnd > 0 && p.length == pTag + pEnd;
      const std::string insert = noContent ? "\r\n" + element : element;
      Splice(at, 0, insert.data(), static_cast<int>(insert.size()), at);
      GrowAncestors(parent, static_cast<int>(insert.size()));
      newStart = noContent ? at + 2 : at;
    }
  }

  int n = NewRecord();
  ElemRecord& r = Rec(n);
  r.start = newStart;
  r.length = tagLength;
  r.tag_lengths = static_cast<std::uint32_t>(tagLength);
  r.level_flags = static_cast<std::uint32_t>(level);
  AnchorAt(n, newStart);
  if (prev) {
    InsertAfter(prev, n);
  } else {
    AppendChild(parent, n);
  }
  if (flags & XML_CHILD) {
    child_ = n;
  } else {
    current_ = n;
    child_ = 0;
  }
  node_kind_ = 1;
  return true;
}

// ---- Entities ----------------------------------------------------------------------------

CString CXmlDoc::EscapeXmlText(LPCTSTR text) {
  std::string out;
  AppendEscaped(out, text, EscapedLength(text));
  return CString(out.data(), static_cast<int>(out.size()));
}

CString CXmlDoc::UnescapeXmlText(LPCTSTR text, int length) {
  if (!text) return CString();
  const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  static const struct {
    const char* entity;
    char ch;
  } kEntities[] = {{"&lt;", '<'}, {"&amp;", '&'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n;) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    bool done = false;
    for (const auto& e : kEntities) {
      size_t el = std::strlen(e.entity);
      if (i + el <= n && std::memcmp(text + i, e.entity, el) == 0) {
        out += e.ch;
        i += el;
        done = true;
        break;
      }
    }
    if (done) continue;
    if (i + 1 < n && text[i + 1] == '#') {
      size_t j = i + 2;
      bool hex = j < n && text[j] == 'x';
      if (hex) ++j;
      size_t digitsFrom = j;
      unsigned long value = 0;
      while (j < n && j - digitsFrom < 8) {
        char c = text[j];
        int d = (c >= '0' && c <= '9')          ? c - '0'
                : (hex && c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (hex && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                : -1;
        if (d < 0) break;
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(d);
        ++j;
      }
      size_t digits = j - digitsFrom;
      // "&#0;" and references that are no number stay as they are.
      if (digits >= 1 && digits <= 7 && j < n && text[j] == ';' && value != 0) {
        if (value <= 127) {
          out += static_cast<char>(value);
        } else if (value <= 2047) {
          out += static_cast<char>(0xC0 | (value >> 6));
          out += static_cast<char>(0x80 | (value & 0x3F));
        } else {
          unsigned long w = value & 0xFFFF;
          out += static_cast<char>(0xE0 | (w >> 12));
          out += static_cast<char>(0x80 | ((w >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (w & 0x3F));
        }
        i = j + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return CString(out.data(), static_cast<int>(out.size()));
}
