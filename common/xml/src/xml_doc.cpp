#include "xml/xml_doc.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "win/codepage.h"
#include "win/file.h"

static_assert(sizeof(CXmlDoc::ElemRecord) == 32, "element records are 32 bytes");

namespace {

constexpr int kPageRecords = 0x10000;

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool IsNameStart(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c > 'z' || c == '_' || c == ':';
}

inline bool IsNameTerminator(char c) {
  return IsBlank(c) || c == '<' || c == '>' || c == '=' || c == '\\' || c == '/' || c == '?' || c == '!';
}

inline bool IsQuote(char c) { return c == '"' || c == '\''; }

// A name to be written: a name start character, then no character that would end the name or
// open a quote (GBK characters are taken whole, so a trail byte '\' is part of the name).
bool IsWritableName(const char* name) {
  if (!name || !*name || !IsNameStart(*name)) return false;
  size_t n = std::strlen(name);
  for (size_t i = 0; i < n;) {
    char c = name[i];
    if (win::IsGbkLeadByte(static_cast<unsigned char>(c)) && i + 1 < n) {
      i += 2;
      continue;
    }
    if (IsNameTerminator(c) || IsQuote(c)) return false;
    ++i;
  }
  return true;
}

CString Sub(const char* t, int from, int to) { return CString(t + from, to - from); }

}  // namespace

struct CXmlDoc::OpenTag {
  int rec;
  int name_start;
  int name_end;
};

enum class CXmlDoc::NodeKind { End, StartTag, EndTag, Instruction, Comment, CData, Doctype, Declaration, Blanks, Text, Error };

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

// ---- Files -------------------------------------------------------------------------------

namespace {

// The one place where the class opens a file: Windows-form GBK paths go through the Windows
// layer's path function.
FILE* OpenDocFile(LPCTSTR path, const char* mode) {
  if (!path) {
    errno = ENOENT;
    return nullptr;
  }
  return win::OpenFile(path, mode);
}

}  // namespace

bool CXmlDoc::LoadFileToString(LPCTSTR path, CString& text, CString& result, int& flags) {
  (void)flags;
  FILE* f = OpenDocFile(path, "rb");
  if (!f) {
    result = std::strerror(errno);
    return false;
  }
  std::string data;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    data.append(chunk, got);
    if (data.size() > static_cast<size_t>(INT_MAX)) {
      std::fclose(f);
      result = std::strerror(EFBIG);
      return false;
    }
  }
  if (std::ferror(f)) {
    int err = errno;
    std::fclose(f);
    result = std::strerror(err);
    return false;
  }
  std::fclose(f);
  text = CString(data.data(), static_cast<int>(data.size()));
  result.Format("%s%d bytes", "", static_cast<int>(data.size()));
  return true;
}

bool CXmlDoc::SaveStringToFile(LPCTSTR path, const CString& text, CString& result, int& flags) {
  (void)flags;
  FILE* f = OpenDocFile(path, "wb");
  if (!f) {
    result = std::strerror(errno);
    return false;
  }
  size_t size = static_cast<size_t>(text.GetLength());
  bool ok = size == 0 || std::fwrite(static_cast<LPCTSTR>(text), 1, size, f) == size;
  int err = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    result = std::strerror(err ? err : EIO);
    return false;
  }
  result.Format("%s%d bytes", "", static_cast<int>(size));
  return true;
}

// ---- Record table ------------------------------------------------------------------------

void CXmlDoc::ResetRecords(int reserve) {
  Reserve(reserve);
  used_ = 1;
  std::memset(&Rec(0), 0, sizeof(ElemRecord));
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
  return &Rec(position);
}

// ---- Scanner -----------------------------------------------------------------------------

int CXmlDoc::NameEnd(int offset) const {
  const char* t = m_doc_text;
  int len = m_doc_text.GetLength();
  int i = offset;
  while (i < len && !IsNameTerminator(t[i])) {
    i += (win::IsGbkLeadByte(static_cast<unsigned char>(t[i])) && i + 1 < len) ? 2 : 1;
  }
  return i;
}

bool CXmlDoc::NameMatches(int nameStart, int nameEnd, LPCTSTR name) const {
  if (!name) return false;
  size_t n = static_cast<size_t>(nameEnd - nameStart);
  size_t given = std::strlen(name);
  if (given < n || std::memcmp(name, static_cast<LPCTSTR>(m_doc_text) + nameStart, n) != 0) return false;
  if (given == n) return true;
  char c = name[n];
  return c == ' ' || c == '=' || c == '/' || c == '[' || c == ']';
}

bool CXmlDoc::IsEmptyTag(int start, int tagLength) const {
  const char* t = m_doc_text;
  int close = start + tagLength - 1;  // the ">"
  if (close - 1 <= start || t[close - 1] != '/') return false;
  char before = t[close - 2];
  if (close - 2 > start && (IsBlank(before) || IsQuote(before))) return true;
  int nameStart = start + 1;
  return NameEnd(nameStart) == close - 1;
}

CXmlDoc::Node CXmlDoc::ScanNode(int offset) const {
  const char* t = m_doc_text;
  const int len = m_doc_text.GetLength();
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
    char quote = 0;
    int j = offset + 1;
    for (; j < len; ++j) {
      if (quote) {
        if (t[j] == quote) quote = 0;
      } else if (IsQuote(t[j])) {
        quote = t[j];
      } else if (t[j] == '>') {
        break;
      }
    }
    if (j >= len) return fail("Element tag", offset, true);
    node.kind = NodeKind::StartTag;
    node.length = j + 1 - offset;
    node.empty = IsEmptyTag(offset, node.length);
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
  const int len = m_doc_text.GetLength();
  ResetRecords(len / 64 + 8);
  CString res;
  bool refused = false;

  if (len == 0) {
    res = "Empty document";
  } else {
    const char* t = m_doc_text;
    std::vector<OpenTag> stack;
    stack.reserve(6);
    bool moved = false;
    auto innermost = [&]() { return stack.empty() ? 0 : stack.back().rec; };
    auto refuse = [&](const CString& why) {
      res = why;
      refused = true;
    };
    CString why;
    int offset = 0;
    while (!refused) {
      Node node = ScanNode(offset);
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
        if (!node.empty) {
          int ns = offset + 1;
          while (ns < len && IsBlank(t[ns])) ++ns;
          if (stack.size() == stack.capacity()) stack.reserve(stack.capacity() * 2 + 6);
          stack.push_back(OpenTag{n, ns, NameEnd(ns)});
        }
      } else if (node.kind == NodeKind::EndTag) {
        int ns = offset + 2;
        while (ns < len && IsBlank(t[ns])) ++ns;
        int ne = NameEnd(ns);
        int found = -1;
        for (int i = static_cast<int>(stack.size()) - 1; i >= 0; --i) {
          const OpenTag& o = stack[static_cast<size_t>(i)];
          if (o.name_end - o.name_start == ne - ns && std::memcmp(t + o.name_start, t + ns, ne - ns) == 0) {
            found = i;
            break;
          }
        }
        if (found < 0) {
          Rec(0).level_flags |= kDocIllFormed;
          Rec(innermost()).level_flags |= kIllFormedContent;
          CString msg;
          msg.Format("No start tag for end tag '%s' at offset %d", static_cast<LPCTSTR>(Sub(t, ns, ne)), offset);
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
                       static_cast<LPCTSTR>(Sub(t, ns, ne)), offset + 1,
                       static_cast<LPCTSTR>(Sub(t, top.name_start, top.name_end)), Rec(top.rec).start);
            SetResultOnce(msg, res);
            Rec(0).level_flags |= kDocIllFormed;
            CloseUnended(stack, static_cast<size_t>(found) + 1);
            moved = true;
            stack.resize(static_cast<size_t>(found) + 1);
          }
          ElemRecord& r = Rec(stack.back().rec);
          r.length = offset + node.length - r.start;
          r.tag_lengths |= static_cast<std::uint32_t>(node.length) << 22;
          stack.pop_back();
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
      msg.Format("Element '%s' at offset %d not ended", static_cast<LPCTSTR>(Sub(t, first.name_start, first.name_end)),
                 Rec(first.rec).start);
      SetResultOnce(msg, res);
      Rec(0).level_flags |= kDocIllFormed;
      CloseUnended(stack, 0);
      moved = true;
    }
    if (refused) {
      // Nothing of a refused document stays readable.
      used_ = 1;
      std::memset(&Rec(0), 0, sizeof(ElemRecord));
      Rec(0).level_flags |= kDocIllFormed;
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
  const char* t = m_doc_text;
  const int len = m_doc_text.GetLength();
  for (; n; n = Rec(n).next_sibling) {
    int ns = Rec(n).start + 1;
    while (ns < len && IsBlank(t[ns])) ++ns;
    if (NameMatches(ns, NameEnd(ns), name)) return n;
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

CString CXmlDoc::GetTagName(int position) const {
  if (!Valid(position)) return CString();
  const char* t = m_doc_text;
  const int len = m_doc_text.GetLength();
  int ns = Rec(position).start + 1;
  while (ns < len && IsBlank(t[ns])) ++ns;
  return Sub(t, ns, NameEnd(ns));
}

// ---- Attributes --------------------------------------------------------------------------

bool CXmlDoc::FindAttrib(int position, LPCTSTR name, int& valueStart, int& valueEnd, bool& quoted) const {
  const char* t = m_doc_text;
  const ElemRecord& r = Rec(position);
  const int end = r.start + r.StartTagLength();
  int i = r.start + 1;
  while (i < end && IsBlank(t[i])) ++i;
  i = NameEnd(i);
  auto skipBlanks = [&]() {
    while (i < end && IsBlank(t[i])) ++i;
  };
  auto quotedRun = [&](int& from, int& to) {
    char q = t[i];
    from = ++i;
    while (i < end && t[i] != q) ++i;
    to = i;
    if (i < end) ++i;
  };
  for (;;) {
    skipBlanks();
    if (i >= end || t[i] == '/' || t[i] == '>' || t[i] == '?') return false;
    int ns, ne;
    if (IsQuote(t[i])) {
      quotedRun(ns, ne);
    } else {
      ns = i;
      while (i < end && !IsBlank(t[i]) && t[i] != '=' && t[i] != '>' && t[i] != '/' && t[i] != '?') ++i;
      ne = i;
      if (ns == ne) {  // a stray "="
        ++i;
        continue;
      }
    }
    skipBlanks();
    if (i >= end || t[i] != '=') continue;  // a name without a value is no attribute
    ++i;
    skipBlanks();
    int vs, ve;
    bool q = i < end && IsQuote(t[i]);
    if (q) {
      quotedRun(vs, ve);
    } else {
      vs = i;
      while (i < end && !IsBlank(t[i]) && t[i] != '>') ++i;
      ve = i;
    }
    if (NameMatches(ns, ne, name)) {
      valueStart = vs;
      valueEnd = ve;
      quoted = q;
      return true;
    }
  }
}

CString CXmlDoc::GetAttrib(LPCTSTR name) const { return GetElementAttrib(current_, name); }

CString CXmlDoc::GetElementAttrib(int position, LPCTSTR name) const {
  if (!Valid(position) || node_kind_ != 1) return CString();
  int vs, ve;
  bool quoted;
  if (!FindAttrib(position, name, vs, ve, quoted)) return CString();
  return UnescapeXmlText(static_cast<LPCTSTR>(m_doc_text) + vs, ve - vs);
}

void CXmlDoc::Splice(int offset, int removeLength, const CString& insert) {
  if (removeLength > 0) m_doc_text.Delete(offset, removeLength);
  if (!insert.IsEmpty()) m_doc_text.Insert(offset, insert);
}

void CXmlDoc::ShiftAfter(int offset, int delta, int except) {
  for (int n = 1; n < used_; ++n) {
    if (n != except && Rec(n).start >= offset) Rec(n).start += delta;
  }
}

void CXmlDoc::GrowAncestors(int n, int delta) {
  for (; n; n = Rec(n).parent) Rec(n).length += delta;
  Rec(0).length += delta;
}

bool CXmlDoc::SetAttrib(LPCTSTR name, LPCTSTR value) { return SetElementAttrib(current_, name, value); }

bool CXmlDoc::SetElementAttrib(int position, LPCTSTR name, LPCTSTR value) {
  if (!Valid(position) || node_kind_ != 1 || !IsWritableName(name)) return false;
  const char* t = m_doc_text;
  const ElemRecord& r = Rec(position);
  const int start = r.start, startTag = r.StartTagLength(), end = start + startTag;
  CString quotedValue = "\"" + EscapeXmlText(value) + "\"";
  int vs, ve;
  bool quoted;
  int at, removed;
  CString insert;
  if (FindAttrib(position, name, vs, ve, quoted)) {
    at = quoted ? vs - 1 : vs;
    removed = (quoted && ve < end ? ve + 1 : ve) - at;
    insert = quotedValue;
  } else {
    at = IsEmptyTag(start, startTag) ? end - 2 : end - 1;
    int nameEnd = start + 1;
    while (nameEnd < end && IsBlank(t[nameEnd])) ++nameEnd;
    nameEnd = NameEnd(nameEnd);
    while (at > nameEnd && IsBlank(t[at - 1])) --at;
    removed = 0;
    insert = CString(" ") + name + "=" + quotedValue;
  }
  int delta = insert.GetLength() - removed;
  if (static_cast<long long>(startTag) + delta > static_cast<long long>(kMaxStartTag) ||
      static_cast<long long>(m_doc_text.GetLength()) + delta > INT_MAX) {
    m_result.Format("Element tag at offset %d would be too long", start);
    return false;
  }
  Splice(at, removed, insert);
  ShiftAfter(at + 1, delta, position);
  ElemRecord& w = Rec(position);
  w.tag_lengths = (w.tag_lengths & ~kMaxStartTag) | static_cast<std::uint32_t>(startTag + delta);
  GrowAncestors(position, delta);
  return true;
}

// ---- Adding elements ---------------------------------------------------------------------

bool CXmlDoc::AddElement(LPCTSTR name, int flags) {
  if (!IsWritableName(name)) return false;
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
  const CString element = CString("<") + name + "/>\r\n";
  const int tagLength = element.GetLength() - 2;
  if (static_cast<std::uint32_t>(level) > kMaxLevel) {
    m_result.Format("Element '%s' would be nested too deeply", name);
    return false;
  }
  if (static_cast<std::uint32_t>(tagLength) > kMaxStartTag ||
      static_cast<long long>(m_doc_text.GetLength()) + element.GetLength() + tagLength + 3 > INT_MAX) {
    m_result.Format("Element tag '%s' would be too long", name);
    return false;
  }

  const char* t = m_doc_text;
  const int len = m_doc_text.GetLength();
  int newStart;
  if (prev) {
    int at = Rec(prev).start + Rec(prev).length;
    int q = at;
    while (q < len && IsBlank(t[q])) ++q;
    if (q == len || t[q] == '<') at = q;
    Splice(at, 0, element);
    ShiftAfter(at, element.GetLength(), 0);
    GrowAncestors(parent, element.GetLength());
    newStart = at;
  } else if (!parent) {
    newStart = len;
    Splice(len, 0, element);
    Rec(0).length += element.GetLength();
  } else {
    const ElemRecord& p = Rec(parent);
    const int pStart = p.start, pTag = p.StartTagLength(), pEnd = p.EndTagLength();
    if (pEnd == 0 && !(p.level_flags & kUnended) && IsEmptyTag(pStart, pTag)) {
      // "<p .../>" becomes "<p ...>", a line break, the new element and "</p>".
      CString parentName = GetTagName(parent);
      const int endTag = parentName.GetLength() + 3;
      if (static_cast<std::uint32_t>(endTag) > kMaxEndTag) {
        m_result.Format("End tag of element at offset %d would be too long", pStart);
        return false;
      }
      const int slash = pStart + pTag - 2;
      CString insert = ">\r\n" + element + "</" + parentName;
      const int delta = insert.GetLength() - 1;
      Splice(slash, 1, insert);
      ShiftAfter(slash + 1, delta, 0);
      ElemRecord& w = Rec(parent);
      w.tag_lengths = static_cast<std::uint32_t>(pTag - 1) | (static_cast<std::uint32_t>(endTag) << 22);
      GrowAncestors(parent, delta);
      newStart = slash + 3;
    } else {
      const int at = pStart + p.length - pEnd;
      const bool noContent = pEnd > 0 && p.length == pTag + pEnd;
      CString insert = noContent ? "\r\n" + element : element;
      Splice(at, 0, insert);
      ShiftAfter(at, insert.GetLength(), 0);
      GrowAncestors(parent, insert.GetLength());
      newStart = noContent ? at + 2 : at;
    }
  }

  int n = NewRecord();
  ElemRecord& r = Rec(n);
  r.start = newStart;
  r.length = tagLength;
  r.tag_lengths = static_cast<std::uint32_t>(tagLength);
  r.level_flags = static_cast<std::uint32_t>(level);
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
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case '<': out += "&lt;"; break;
      case '&': out += "&amp;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default: out += *p;
    }
  }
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
        int d = (c >= '0' && c <= '9') ? c - '0'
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
