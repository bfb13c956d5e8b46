// Counting the sheets placed in a merged PDF. A small reader of PDF's object syntax: it reads
// what a PDF writer writes whole and refuses the rest, so that a count it answers is the file's.
#include "pdfmerge/merged_sheets.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "win/file.h"

namespace pdfmerge {
namespace {

constexpr std::size_t kFirstChunk = 4096;           // bytes read for an object at first
constexpr std::size_t kMaxObjectBytes = 16u << 20;  // an object (without its stream data) longer is refused
constexpr std::size_t kMaxDecoded = 64u << 20;      // a stream that decodes to more is refused
constexpr std::size_t kTailBytes = 1024;            // where "startxref" is looked for
constexpr int kMaxDepth = 64;                       // arrays and dictionaries within each other
constexpr int kMaxSections = 256;                   // cross-reference sections along /Prev
constexpr long long kMaxObjectNumber = 1 << 24;
constexpr long kMaxPages = 1000000;

struct Object;
using Array = std::vector<Object>;
using Dict = std::vector<std::pair<std::string, Object>>;

struct Object {
  enum class Kind { kNull, kBool, kInt, kReal, kName, kString, kArray, kDict, kRef, kStream };
  Kind kind = Kind::kNull;
  long long number = 0;  // an integer's value; a reference's object number
  long long generation = 0;
  std::string text;  // a name without its slash, # escapes decoded
  std::shared_ptr<Array> array;
  std::shared_ptr<Dict> dict;  // also a stream's dictionary
  std::size_t data = 0;        // a stream's data: its offset in the file

  bool Is(Kind k) const { return kind == k; }
  bool IsName(std::string_view n) const { return kind == Kind::kName && text == n; }
  const Object* Get(std::string_view key) const {
    if (!dict) return nullptr;
    for (const auto& [k, v] : *dict)
      if (k == key) return &v;
    return nullptr;
  }
};

bool IsSpace(unsigned char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool IsDelimiter(unsigned char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}
bool IsRegular(unsigned char c) { return !IsSpace(c) && !IsDelimiter(c); }
// A control character in a name or a keyword: readers differ on whether it ends the token.
bool IsControl(unsigned char c) { return (c < 0x20 && !IsSpace(c)) || c == 0x7F; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Token {
  enum class Kind { kEnd, kBad, kInt, kReal, kName, kString, kArrayOpen, kArrayClose, kDictOpen, kDictClose, kKeyword };
  Kind kind = Kind::kEnd;
  long long number = 0;
  std::string text;  // a name's or a keyword's text
};

// Tokens of a piece of the file (or of decoded data). touched_end tells that a token ran to the
// end of the piece while more of the file follows it: the token may be cut, so the piece is read
// again longer.
class Lexer {
 public:
  Lexer(std::string_view s, bool whole) : s_(s), whole_(whole) {}
  std::size_t pos() const { return pos_; }
  void set_pos(std::size_t p) { pos_ = p; }
  bool touched_end() const { return touched_end_; }

  Token Next() {
    Token t;
    SkipSpace();
    if (pos_ >= s_.size()) {
      Touch();
      return t;
    }
    const unsigned char c = s_[pos_];
    if (c == '/') return Name();
    if (c == '(') return Literal();
    if (c == '<') {
      if (At(pos_ + 1) == '<') {
        pos_ += 2;
        t.kind = Token::Kind::kDictOpen;
        return t;
      }
      return Hex();
    }
    if (c == '>') {
      if (At(pos_ + 1) != '>') return Bad();
      pos_ += 2;
      t.kind = Token::Kind::kDictClose;
      return t;
    }
    if (c == '[' || c == ']') {
      ++pos_;
      t.kind = c == '[' ? Token::Kind::kArrayOpen : Token::Kind::kArrayClose;
      return t;
    }
    if (!IsRegular(c)) return Bad();
    const std::size_t start = pos_;
    while (pos_ < s_.size() && IsRegular(static_cast<unsigned char>(s_[pos_]))) {
      if (IsControl(static_cast<unsigned char>(s_[pos_]))) return Bad();
      ++pos_;
    }
    if (pos_ >= s_.size()) Touch();
    t.text = std::string(s_.substr(start, pos_ - start));
    Number(&t);
    return t;
  }

  // The byte at p, or -1 past the end (touching it).
  int At(std::size_t p) {
    if (p < s_.size()) return static_cast<unsigned char>(s_[p]);
    Touch();
    return -1;
  }

 private:
  void Touch() {
    if (!whole_) touched_end_ = true;
  }
  Token Bad() {
    Token t;
    t.kind = Token::Kind::kBad;
    return t;
  }
  void SkipSpace() {
    for (;;) {
      while (pos_ < s_.size() && IsSpace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      if (pos_ >= s_.size() || s_[pos_] != '%') return;
      while (pos_ < s_.size() && s_[pos_] != '\r' && s_[pos_] != '\n') ++pos_;
    }
  }
  // A regular token is a number when it is one whole: digits with at most one point, a sign first.
  static void Number(Token* t) {
    t->kind = Token::Kind::kKeyword;
    const std::string& s = t->text;
    std::size_t i = s[0] == '+' || s[0] == '-' ? 1 : 0;
    int digits = 0, points = 0;
    for (std::size_t j = i; j < s.size(); ++j) {
      if (s[j] == '.') {
        ++points;
      } else if (s[j] >= '0' && s[j] <= '9') {
        ++digits;
      } else {
        return;
      }
    }
    if (digits == 0 || points > 1) return;
    if (points == 1) {
      t->kind = Token::Kind::kReal;
      return;
    }
    if (digits > 18) {
      t->kind = Token::Kind::kBad;  // no integer of a PDF is that long
      return;
    }
    t->kind = Token::Kind::kInt;
    t->number = std::strtoll(s.c_str(), nullptr, 10);
  }
  Token Name() {
    Token t;
    t.kind = Token::Kind::kName;
    ++pos_;
    while (pos_ < s_.size() && IsRegular(static_cast<unsigned char>(s_[pos_]))) {
      const unsigned char c = s_[pos_];
      if (IsControl(c)) return Bad();
      if (c == '#') {
        const int hi = HexValue(static_cast<unsigned char>(At(pos_ + 1))),
                  lo = HexValue(static_cast<unsigned char>(At(pos_ + 2)));
        if (At(pos_ + 1) < 0 || At(pos_ + 2) < 0 || hi < 0 || lo < 0) return Bad();
        t.text += static_cast<char>(hi * 16 + lo);
        pos_ += 3;
        continue;
      }
      t.text += static_cast<char>(c);
      ++pos_;
    }
    if (pos_ >= s_.size()) Touch();
    return t;
  }
  // A literal string, skipped: its value is never needed.
  Token Literal() {
    int depth = 0;
    for (; pos_ < s_.size(); ++pos_) {
      const char c = s_[pos_];
      if (c == '\\') {
        ++pos_;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        ++pos_;
        Token t;
        t.kind = Token::Kind::kString;
        return t;
      }
    }
    Touch();
    return Bad();
  }
  Token Hex() {
    for (++pos_; pos_ < s_.size(); ++pos_) {
      const unsigned char c = s_[pos_];
      if (c == '>') {
        ++pos_;
        Token t;
        t.kind = Token::Kind::kString;
        return t;
      }
      if (!IsSpace(c) && HexValue(c) < 0) return Bad();
    }
    Touch();
    return Bad();
  }

  std::string_view s_;
  bool whole_;
  std::size_t pos_ = 0;
  bool touched_end_ = false;
};

// One object from the lexer (with references when refs is set, as in the file's objects; not in
// content streams). False for anything malformed.
bool ParseObject(Lexer& lex, const Token& first, bool refs, int depth, Object* out) {
  if (depth > kMaxDepth) return false;
  using K = Token::Kind;
  switch (first.kind) {
    case K::kInt: {
      out->kind = Object::Kind::kInt;
      out->number = first.number;
      if (!refs) return true;
      // "n g R" is a reference.
      const std::size_t back = lex.pos();
      const Token g = lex.Next();
      if (g.kind == K::kInt) {
        const Token r = lex.Next();
        if (r.kind == K::kKeyword && r.text == "R") {
          if (first.number < 0 || first.number >= kMaxObjectNumber || g.number < 0 || g.number > 65535) return false;
          out->kind = Object::Kind::kRef;
          out->generation = g.number;
          return true;
        }
      }
      lex.set_pos(back);
      return true;
    }
    case K::kReal: out->kind = Object::Kind::kReal; return true;
    case K::kName:
      out->kind = Object::Kind::kName;
      out->text = first.text;
      return true;
    case K::kString: out->kind = Object::Kind::kString; return true;
    case K::kKeyword:
      if (first.text == "true" || first.text == "false") {
        out->kind = Object::Kind::kBool;
        return true;
      }
      if (first.text == "null") {
        out->kind = Object::Kind::kNull;
        return true;
      }
      return false;
    case K::kArrayOpen: {
      out->kind = Object::Kind::kArray;
      out->array = std::make_shared<Array>();
      for (;;) {
        const Token t = lex.Next();
        if (t.kind == K::kArrayClose) return true;
        Object item;
        if (!ParseObject(lex, t, refs, depth + 1, &item)) return false;
        out->array->push_back(std::move(item));
      }
    }
    case K::kDictOpen: {
      out->kind = Object::Kind::kDict;
      out->dict = std::make_shared<Dict>();
      std::set<std::string> keys;
      for (;;) {
        const Token key = lex.Next();
        if (key.kind == K::kDictClose) return true;
        // A key given twice could be read either way: refused.
        if (key.kind != K::kName || !keys.insert(key.text).second) return false;
        Object value;
        if (!ParseObject(lex, lex.Next(), refs, depth + 1, &value)) return false;
        out->dict->emplace_back(key.text, std::move(value));
      }
    }
    default: return false;
  }
}

// A stream's data decoded by /FlateDecode and a PNG predictor.
bool Inflate(const std::string& in, std::string* out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  char buffer[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof(buffer);
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    out->append(buffer, sizeof(buffer) - z.avail_out);
    if (out->size() > kMaxDecoded) status = Z_MEM_ERROR;
    if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) status = Z_BUF_ERROR;  // cut short
  }
  inflateEnd(&z);
  return status == Z_STREAM_END;
}

bool Unpredict(const Object* parms, std::string* data) {
  if (!parms || parms->Is(Object::Kind::kNull)) return true;
  if (!parms->Is(Object::Kind::kDict)) return false;
  auto value = [&](std::string_view key, long long fallback, long long* v) {
    const Object* o = parms->Get(key);
    if (!o) {
      *v = fallback;
      return true;
    }
    *v = o->number;
    return o->Is(Object::Kind::kInt);
  };
  long long predictor = 1, colors = 1, bits = 8, columns = 1;
  if (!value("Predictor", 1, &predictor) || !value("Colors", 1, &colors) || !value("BitsPerComponent", 8, &bits) ||
      !value("Columns", 1, &columns))
    return false;
  if (predictor == 1) return true;
  if (predictor < 10 || predictor > 15 || colors < 1 || colors > 32 || columns < 1 || columns > (1 << 20) ||
      (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16))
    return false;
  const std::size_t bpp = static_cast<std::size_t>((colors * bits + 7) / 8);
  const std::size_t row = static_cast<std::size_t>((colors * bits * columns + 7) / 8);
  if (data->size() % (row + 1) != 0) return false;
  if (data->empty()) return true;
  std::string out;
  std::string prior(row, '\0'), line(row, '\0');
  for (std::size_t at = 0; at < data->size(); at += row + 1) {
    const int type = static_cast<unsigned char>((*data)[at]);
    for (std::size_t i = 0; i < row; ++i) {
      const int x = static_cast<unsigned char>((*data)[at + 1 + i]);
      const int a = i >= bpp ? static_cast<unsigned char>(line[i - bpp]) : 0;
      const int b = static_cast<unsigned char>(prior[i]);
      const int c = i >= bpp ? static_cast<unsigned char>(prior[i - bpp]) : 0;
      int v;
      switch (type) {
        case 0: v = x; break;
        case 1: v = x + a; break;
        case 2: v = x + b; break;
        case 3: v = x + (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          v = x + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
          break;
        }
        default: return false;
      }
      line[i] = static_cast<char>(v & 0xFF);
    }
    out += line;
    prior = line;
  }
  *data = std::move(out);
  return true;
}

class Reader {
 public:
  explicit Reader(const PdfBytes& pdf) : pdf_(pdf) {}

  long Count() {
    // The header "%PDF-n.n" at the very start: offsets count from there.
    std::string head;
    if (!pdf_.read(0, 8, &head) || head.size() != 8 || head.compare(0, 5, "%PDF-") != 0 || !IsDigit(head[5]) ||
        head[6] != '.' || !IsDigit(head[7]))
      return kUnreadable;
    if (!ReadCrossReference()) return kUnreadable;
    const Object* root = trailer_.Get("Root");
    Object catalog, pages;
    if (!root || !root->Is(Object::Kind::kRef) || !Resolve(*root, &catalog) || !catalog.Is(Object::Kind::kDict))
      return kUnreadable;
    const Object* tree = catalog.Get("Pages");
    if (!tree || !tree->Is(Object::Kind::kRef)) return kUnreadable;
    long sheets = 0, pages_seen = 0;
    std::set<long long> visited;
    return Walk(*tree, nullptr, 0, &visited, &pages_seen, &sheets) ? sheets : kUnreadable;
  }

 private:
  struct Entry {
    int type = 0;         // 1: at an offset; 2: in an object stream
    long long where = 0;  // offset, or the object stream's number
    long long generation_or_index = 0;
  };

  // An object read from the piece of the file at offset, read again longer while a token is cut.
  template <class Parse>
  bool ParseAt(std::size_t offset, Parse parse) {
    if (offset >= pdf_.size) return false;
    for (std::size_t n = kFirstChunk;; n *= 4) {
      std::string piece;
      if (!pdf_.read(offset, n, &piece)) return false;
      const bool whole = offset + piece.size() >= pdf_.size;
      Lexer lex(piece, whole);
      const bool ok = parse(lex);
      if (!lex.touched_end()) return ok;
      if (whole || n >= kMaxObjectBytes) return false;
    }
  }

  // "n g obj" and its object at offset; a stream's data offset and length are checked against
  // "endstream".
  // number and generation: those the header must give, or -1 for any (then *found gets the number).
  bool ReadIndirect(std::size_t offset, long long number, long long generation, Object* out,
                    long long* found = nullptr) {
    bool stream = false;
    std::size_t data_start = 0;
    const bool parsed = ParseAt(offset, [&](Lexer& lex) {
      // The offset is the header's first digit.
      const int c = lex.At(0);
      if (c < '0' || c > '9') return false;
      const Token n = lex.Next(), g = lex.Next(), obj = lex.Next();
      if (n.kind != Token::Kind::kInt || g.kind != Token::Kind::kInt || obj.kind != Token::Kind::kKeyword ||
          obj.text != "obj")
        return false;
      if ((number >= 0 && n.number != number) || (generation >= 0 && g.number != generation)) return false;
      if (found) *found = n.number;
      *out = Object();
      if (!ParseObject(lex, lex.Next(), true, 0, out)) return false;
      const Token t = lex.Next();
      if (t.kind == Token::Kind::kKeyword && t.text == "stream") {
        if (!out->Is(Object::Kind::kDict)) return false;
        // The data begins after the keyword's end of line: CR LF or LF.
        std::size_t p = lex.pos();
        if (lex.At(p) == '\r') ++p;
        if (lex.At(p) != '\n') return false;
        data_start = offset + p + 1;
        stream = true;
        return true;
      }
      // Every object ends with "endobj".
      return t.kind == Token::Kind::kKeyword && t.text == "endobj";
    });
    if (!parsed) return false;
    if (!stream) return true;
    const Object* length = out->Get("Length");
    Object value;
    if (!length) return false;
    if (length->Is(Object::Kind::kRef)) {
      if (!Resolve(*length, &value)) return false;
      length = &value;
    }
    if (!length->Is(Object::Kind::kInt) || length->number < 0 ||
        static_cast<unsigned long long>(length->number) > pdf_.size - data_start)
      return false;
    const std::size_t end = data_start + static_cast<std::size_t>(length->number);
    // Only an end of line may lie between the data and "endstream", and "endobj" follows.
    std::string tail;
    if (!pdf_.read(end, 64, &tail)) return false;
    std::size_t p = 0;
    if (p < tail.size() && tail[p] == '\r') ++p;
    if (p < tail.size() && tail[p] == '\n') ++p;
    Lexer after(std::string_view(tail).substr(std::min(p, tail.size())), end + tail.size() >= pdf_.size);
    const Token endstream = after.Next(), endobj = after.Next();
    if (tail.compare(p, 9, "endstream") != 0 || endstream.text != "endstream" || endobj.text != "endobj" ||
        endobj.kind != Token::Kind::kKeyword || after.touched_end())
      return false;
    out->kind = Object::Kind::kStream;
    out->data = data_start;
    out->number = length->number;  // a stream's number is its data's length
    return true;
  }

  bool StreamData(const Object& stream, std::string* out) {
    std::string raw;
    if (!pdf_.read(stream.data, static_cast<std::size_t>(stream.number), &raw) ||
        raw.size() != static_cast<std::size_t>(stream.number))
      return false;
    const Object* filter = stream.Get("Filter");
    const Object* parms = stream.Get("DecodeParms");
    if (!filter || filter->Is(Object::Kind::kNull)) {
      *out = std::move(raw);
      return true;
    }
    // One /FlateDecode, as a name or the one item of an array (its parameters alike).
    if (filter->Is(Object::Kind::kArray)) {
      if (filter->array->size() != 1) return false;
      filter = &(*filter->array)[0];
      if (parms && parms->Is(Object::Kind::kArray)) {
        if (parms->array->size() != 1) return false;
        parms = &(*parms->array)[0];
      }
    }
    if (!filter->IsName("FlateDecode")) return false;
    out->clear();
    return Inflate(raw, out) && Unpredict(parms, out);
  }

  using Section = std::map<long long, Entry>;

  // Blanks and the end of the line (CR, LF or CR LF) at the lexer's place, which moves past them.
  static bool LineEnds(Lexer& lex) {
    std::size_t p = lex.pos();
    while (lex.At(p) == ' ') ++p;
    if (lex.At(p) == '\r') {
      ++p;
      if (lex.At(p) == '\n') ++p;
    } else if (lex.At(p) == '\n') {
      ++p;
    } else {
      return false;
    }
    lex.set_pos(p);
    return true;
  }

  // Entries of one section; an object given twice in it is refused.
  static bool AddEntry(Section* section, long long number, int type, long long where, long long second) {
    Entry e;
    e.type = type;
    e.where = where;
    e.generation_or_index = second;
    return section->emplace(number, e).second;
  }

  // The lines after "xref": one subsection or more, each a header "first count" and its entries,
  // then the trailer.
  bool ReadTableSection(Lexer& lex, Section* section, Object* trailer) {
    if (!LineEnds(lex)) return false;
    for (bool first = true;; first = false) {
      const std::size_t line = lex.pos();
      const Token t = lex.Next();
      if (t.kind == Token::Kind::kKeyword && t.text == "trailer" && !first) {
        if (!ParseObject(lex, lex.Next(), true, 0, trailer) || !trailer->Is(Object::Kind::kDict)) return false;
        const Token next = lex.Next();
        if (next.kind != Token::Kind::kKeyword || next.text != "startxref") return false;
        const Object* size = trailer->Get("Size");
        return size && size->Is(Object::Kind::kInt) && size->number >= 0;
      }
      // The header: the first object's number and the count, digits parted by blanks.
      long long header[2] = {0, 0};
      std::size_t p = line;
      for (int f = 0; f < 2; ++f) {
        if (f == 1 && lex.At(p) != ' ') return false;
        while (lex.At(p) == ' ') ++p;
        int digits = 0;
        for (int c = lex.At(p); c >= '0' && c <= '9'; c = lex.At(++p)) {
          if (++digits > 10) return false;
          header[f] = header[f] * 10 + (c - '0');
        }
        if (digits == 0) return false;
      }
      const long long start = header[0], count = header[1];
      if (start + count > kMaxObjectNumber) return false;
      lex.set_pos(p);
      // Entries of 20 bytes each: ten digits, a blank, five digits, a blank, n or f, and an end of
      // line of two bytes, from the line after the subsection's header.
      if (!LineEnds(lex)) return false;
      p = lex.pos();
      for (long long i = 0; i < count; ++i, p += 20) {
        long long fields[2] = {0, 0};
        for (int f = 0, at = 0; f < 2; ++f, ++at) {
          for (int d = 0; d < (f == 0 ? 10 : 5); ++d, ++at) {
            const int c = lex.At(p + static_cast<std::size_t>(at));
            if (c < '0' || c > '9') return false;
            fields[f] = fields[f] * 10 + (c - '0');
          }
          if (lex.At(p + static_cast<std::size_t>(at)) != ' ') return false;
        }
        const int use = lex.At(p + 17), e1 = lex.At(p + 18), e2 = lex.At(p + 19);
        if ((use != 'n' && use != 'f') || !((e1 == ' ' && (e2 == '\r' || e2 == '\n')) || (e1 == '\r' && e2 == '\n')))
          return false;
        if (!AddEntry(section, start + i, use == 'n' ? 1 : 0, fields[0], fields[1])) return false;
      }
      lex.set_pos(p);
    }
  }

  bool ReadStreamSection(std::size_t offset, Section* section, Object* trailer) {
    Object xref;
    long long number = -1;
    if (!ReadIndirect(offset, -1, -1, &xref, &number) || !xref.Is(Object::Kind::kStream) || !xref.Get("Type") ||
        !xref.Get("Type")->IsName("XRef"))
      return false;
    std::string data;
    if (!StreamData(xref, &data)) return false;
    const Object* w = xref.Get("W");
    const Object* size = xref.Get("Size");
    if (!w || !w->Is(Object::Kind::kArray) || w->array->size() != 3 || !size || !size->Is(Object::Kind::kInt) ||
        size->number < 0 || size->number > kMaxObjectNumber)
      return false;
    int widths[3];
    std::size_t row = 0;
    for (int i = 0; i < 3; ++i) {
      const Object& o = (*w->array)[static_cast<std::size_t>(i)];
      if (!o.Is(Object::Kind::kInt) || o.number < 0 || o.number > 8) return false;
      widths[i] = static_cast<int>(o.number);
      row += static_cast<std::size_t>(o.number);
    }
    if (row == 0) return false;
    std::vector<long long> index;
    if (const Object* ix = xref.Get("Index")) {
      if (!ix->Is(Object::Kind::kArray) || ix->array->size() % 2 != 0) return false;
      for (const Object& o : *ix->array) {
        if (!o.Is(Object::Kind::kInt) || o.number < 0 || o.number > kMaxObjectNumber) return false;
        index.push_back(o.number);
      }
    } else {
      index = {0, size->number};
    }
    std::size_t at = 0;
    for (std::size_t s = 0; s < index.size(); s += 2) {
      if (index[s] + index[s + 1] > kMaxObjectNumber) return false;
      for (long long i = 0; i < index[s + 1]; ++i) {
        if (at + row > data.size()) return false;
        long long field[3] = {widths[0] == 0 ? 1 : 0, 0, 0};
        for (int f = 0; f < 3; ++f) {
          if (widths[f] == 0) continue;
          long long v = 0;
          for (int b = 0; b < widths[f]; ++b) v = (v << 8) | static_cast<unsigned char>(data[at++]);
          field[f] = v;
        }
        if (field[0] > 2 || !AddEntry(section, index[s] + i, static_cast<int>(field[0]), field[1], field[2]))
          return false;
      }
    }
    // The stream gives its own place: the number it was read under is the one found there.
    const auto self = section->find(number);
    if (self == section->end() || self->second.type != 1 || self->second.where != static_cast<long long>(offset))
      return false;
    *trailer = xref;
    return true;
  }

  bool ReadCrossReference() {
    std::string tail;
    const std::size_t from = pdf_.size > kTailBytes ? pdf_.size - kTailBytes : 0;
    if (!pdf_.read(from, kTailBytes, &tail)) return false;
    const std::size_t at = tail.rfind("startxref");
    if (at == std::string::npos) return false;
    Lexer lex(std::string_view(tail).substr(at + 9), true);
    const Token offset = lex.Next();
    if (offset.kind != Token::Kind::kInt || offset.number < 0) return false;
    std::set<long long> seen;
    long long next = offset.number;
    for (int section = 0;; ++section) {
      if (section == kMaxSections || !seen.insert(next).second || static_cast<unsigned long long>(next) >= pdf_.size)
        return false;
      Object trailer;
      Section entries;
      bool table = false;
      // A table cut at the end of a piece is read again from its start.
      const bool read = ParseAt(static_cast<std::size_t>(next), [&](Lexer& l) {
        entries.clear();
        trailer = Object();
        // The offset is where "xref" (or the stream's header) begins.
        if (l.At(0) == ' ' || l.At(0) == '\r' || l.At(0) == '\n' || l.At(0) < 0) return false;
        const Token t = l.Next();
        table = t.kind == Token::Kind::kKeyword && t.text == "xref";
        return !table || ReadTableSection(l, &entries, &trailer);
      });
      if (!read) return false;
      if (!table && !ReadStreamSection(static_cast<std::size_t>(next), &entries, &trailer)) return false;
      // An object of a newer section stays as that section gives it.
      entries_.insert(entries.begin(), entries.end());
      // Files with both forms of cross-reference are not read.
      if (trailer.Get("XRefStm")) return false;
      if (section == 0) trailer_ = trailer;
      const Object* prev = trailer.Get("Prev");
      if (!prev) return true;
      if (!prev->Is(Object::Kind::kInt)) return false;
      next = prev->number;
    }
  }

  // The object a reference names (any other object is itself).
  bool Resolve(const Object& o, Object* out) {
    if (!o.Is(Object::Kind::kRef)) {
      *out = o;
      return true;
    }
    const auto cached = cache_.find(o.number);
    if (cached != cache_.end()) {
      if (cached->second.generation != o.generation) return false;
      *out = cached->second;
      return true;
    }
    const auto e = entries_.find(o.number);
    if (e == entries_.end() || e->second.type == 0 || !loading_.insert(o.number).second) return false;
    Object value;
    bool ok = false;
    if (e->second.type == 1) {
      ok = e->second.generation_or_index == o.generation && e->second.where >= 0 &&
           ReadIndirect(static_cast<std::size_t>(e->second.where), o.number, o.generation, &value);
    } else {
      ok = o.generation == 0 && FromObjectStream(e->second.where, e->second.generation_or_index, o.number, &value);
    }
    loading_.erase(o.number);
    if (!ok) return false;
    value.generation = o.generation;
    cache_[o.number] = value;
    *out = std::move(value);
    return true;
  }

  bool FromObjectStream(long long stream_number, long long index, long long number, Object* out) {
    auto held = object_streams_.find(stream_number);
    if (held == object_streams_.end()) {
      const auto e = entries_.find(stream_number);
      Object stream;
      ObjectStream os;
      // An object stream lies at an offset of its own, never in another object stream.
      if (e == entries_.end() || e->second.type != 1 || e->second.where < 0 || !loading_.insert(stream_number).second)
        return false;
      const bool read = ReadIndirect(static_cast<std::size_t>(e->second.where), stream_number,
                                     e->second.generation_or_index, &stream);
      loading_.erase(stream_number);
      if (!read || !stream.Is(Object::Kind::kStream) || !stream.Get("Type") || !stream.Get("Type")->IsName("ObjStm"))
        return false;
      const Object* n = stream.Get("N");
      const Object* first = stream.Get("First");
      if (!n || !first || !n->Is(Object::Kind::kInt) || !first->Is(Object::Kind::kInt) || n->number < 0 ||
          n->number > kMaxObjectNumber || first->number < 0 || !StreamData(stream, &os.data) ||
          static_cast<unsigned long long>(first->number) > os.data.size())
        return false;
      Lexer lex(os.data, true);
      for (long long i = 0; i < n->number; ++i) {
        const Token num = lex.Next(), off = lex.Next();
        if (num.kind != Token::Kind::kInt || off.kind != Token::Kind::kInt || off.number < 0 ||
            static_cast<unsigned long long>(off.number) > os.data.size() - static_cast<std::size_t>(first->number))
          return false;
        os.objects.emplace_back(num.number, static_cast<std::size_t>(first->number + off.number));
      }
      if (lex.pos() > static_cast<std::size_t>(first->number)) return false;
      held = object_streams_.emplace(stream_number, std::move(os)).first;
    }
    const ObjectStream& os = held->second;
    if (index < 0 || static_cast<std::size_t>(index) >= os.objects.size() ||
        os.objects[static_cast<std::size_t>(index)].first != number)
      return false;
    Lexer lex(os.data, true);
    lex.set_pos(os.objects[static_cast<std::size_t>(index)].second);
    return ParseObject(lex, lex.Next(), true, 0, out) && !out->Is(Object::Kind::kStream);
  }

  // The page tree below node, in order; resources inherited from the nearest node that has them.
  bool Walk(const Object& node_ref, const Object* inherited, int depth, std::set<long long>* visited, long* pages,
            long* sheets) {
    if (depth > kMaxDepth || !node_ref.Is(Object::Kind::kRef) || !visited->insert(node_ref.number).second) return false;
    Object node;
    if (!Resolve(node_ref, &node) || !node.Is(Object::Kind::kDict)) return false;
    const Object* resources = node.Get("Resources") ? node.Get("Resources") : inherited;
    if (const Object* kids = node.Get("Kids")) {
      if (!kids->Is(Object::Kind::kArray)) return false;
      for (const Object& kid : *kids->array)
        if (!Walk(kid, resources, depth + 1, visited, pages, sheets)) return false;
      return true;
    }
    if (++*pages > kMaxPages) return false;
    return CountPage(node, resources, sheets);
  }

  bool CountPage(const Object& page, const Object* resources_ref, long* sheets) {
    Object resources, xobjects;
    if (resources_ref && !Resolve(*resources_ref, &resources)) return false;
    if (const Object* x = resources.Get("XObject"))
      if (!Resolve(*x, &xobjects)) return false;
    std::string content;
    if (const Object* c = page.Get("Contents")) {
      Object contents;
      if (!Resolve(*c, &contents)) return false;
      std::vector<Object> parts;
      if (contents.Is(Object::Kind::kArray)) {
        for (const Object& item : *contents.array) {
          Object part;
          if (!Resolve(item, &part)) return false;
          parts.push_back(std::move(part));
        }
      } else if (!contents.Is(Object::Kind::kNull)) {
        parts.push_back(std::move(contents));
      }
      for (const Object& part : parts) {
        std::string data;
        if (!part.Is(Object::Kind::kStream) || !StreamData(part, &data)) return false;
        content += data;
        content += '\n';
        if (content.size() > kMaxDecoded) return false;
      }
    }
    // The operators of the content: a form named by the operand before Do is one placement.
    Lexer lex(content, true);
    std::vector<Object> operands;
    for (;;) {
      const Token t = lex.Next();
      if (t.kind == Token::Kind::kEnd) return true;
      if (t.kind == Token::Kind::kKeyword && t.text != "true" && t.text != "false" && t.text != "null") {
        // An inline image's data is not read as tokens.
        if (t.text == "BI" || t.text == "ID" || t.text == "EI") return false;
        if (t.text == "Do" && !operands.empty() && operands.back().Is(Object::Kind::kName)) {
          const Object* named = xobjects.Get(operands.back().text);
          Object form;
          if (named) {
            if (!Resolve(*named, &form)) return false;
            const Object* subtype = form.Get("Subtype");
            if (form.Is(Object::Kind::kStream) && subtype && subtype->IsName("Form")) ++*sheets;
          }
        }
        operands.clear();
        continue;
      }
      Object operand;
      if (!ParseObject(lex, t, false, 0, &operand)) return false;
      operands.push_back(std::move(operand));
    }
  }

  struct ObjectStream {
    std::string data;
    std::vector<std::pair<long long, std::size_t>> objects;  // number, offset in data
  };

  const PdfBytes& pdf_;
  std::map<long long, Entry> entries_;
  Object trailer_;
  std::map<long long, Object> cache_;
  std::set<long long> loading_;
  std::map<long long, ObjectStream> object_streams_;
};

}  // namespace

long CountPlacedSheets(const PdfBytes& pdf) {
  if (!pdf.read) return kUnreadable;
  return Reader(pdf).Count();
}

long CountPlacedSheets(const std::string& bytes) {
  PdfBytes pdf;
  pdf.size = bytes.size();
  pdf.read = [&bytes](std::size_t offset, std::size_t n, std::string* out) {
    *out = offset < bytes.size() ? bytes.substr(offset, n) : std::string();
    return true;
  };
  return CountPlacedSheets(pdf);
}

long CountPlacedSheetsInFile(const char* windows_path) {
  FILE* f = win::OpenFile(windows_path, "rb");
  if (!f) return kUnreadable;
  long result = kUnreadable;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    PdfBytes pdf;
    pdf.size = size > 0 ? static_cast<std::size_t>(size) : 0;
    pdf.read = [f](std::size_t offset, std::size_t n, std::string* out) {
      out->clear();
      if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return false;
      out->resize(n);
      const std::size_t got = std::fread(out->data(), 1, n, f);
      out->resize(got);
      return got == n || std::feof(f);
    };
    if (size > 0) result = CountPlacedSheets(pdf);
  }
  std::fclose(f);
  return result;
}

}  // namespace pdfmerge
