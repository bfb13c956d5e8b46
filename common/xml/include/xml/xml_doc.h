// CXmlDoc: an XML document held as one narrow text, with a table of element records that hold
// only offsets into it. Reading finds an element by name and scans its start tag; writing splices
// text and shifts the offsets of everything behind the splice. The text is kept byte for byte
// (no encoding conversion, no declaration, namespace or DTD handling).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "afx/cstring.h"

class CXmlDoc {
 public:
  // AddElement flag: add among the children of the current element, after the child position.
  static constexpr int XML_CHILD = 0x4000;

  // Element record; record 0 stands for the whole document.
  struct ElemRecord {
    std::int32_t start;        // offset of the "<" of the start tag
    std::int32_t length;       // start tag through end tag (the start tag alone when unended)
    std::uint32_t tag_lengths;  // start-tag length in the low 20 bits, end-tag length in the top 10
    std::uint32_t level_flags;  // nesting level in the low 16 bits, and the flags below
    std::int32_t parent;
    std::int32_t first_child;
    std::int32_t next_sibling;
    std::int32_t prev_sibling;  // on a first child: the last child of the same parent

    int StartTagLength() const { return static_cast<int>(tag_lengths & kMaxStartTag); }
    int EndTagLength() const { return static_cast<int>(tag_lengths >> 22); }
    int Level() const { return static_cast<int>(level_flags & kMaxLevel); }
  };

  static constexpr std::uint32_t kMaxStartTag = 0xFFFFF;  // 1,048,575 bytes
  static constexpr std::uint32_t kMaxEndTag = 0x3FF;      // 1,023 bytes
  static constexpr std::uint32_t kMaxLevel = 0xFFFF;
  static constexpr std::uint32_t kFirstChild = 0x80000;
  static constexpr std::uint32_t kUnended = 0x100000;
  static constexpr std::uint32_t kIllFormedContent = 0x200000;
  static constexpr std::uint32_t kDocIllFormed = 0x800000;

  CXmlDoc();
  ~CXmlDoc();
  CXmlDoc(const CXmlDoc&) = delete;
  CXmlDoc& operator=(const CXmlDoc&) = delete;

  // Whole-file reading and writing, byte for byte. The result is "<n> bytes" or the C library's
  // message. Paths are GBK Windows-form paths. Callers pass the document's own members.
  static bool LoadFileToString(LPCTSTR path, CString& text, CString& result, int& flags);
  static bool SaveStringToFile(LPCTSTR path, const CString& text, CString& result, int& flags);

  // Builds the element records from m_doc_text; true when the text holds exactly one top-level
  // element and no error was found. The outcome is appended to m_result.
  bool ParseDocument();

  // Navigation. Positions are record numbers, 0 = none.
  int FindNamedElement(int parent, int prevSibling, LPCTSTR name) const;
  bool FindChildElement(LPCTSTR name);
  void EnterElement();
  void LeaveElement();
  // Makes an element the current one (its parent becomes the parent position, the child
  // position is reset); false, with nothing changed, for 0 or a position out of range.
  bool SetCurrentElement(int position);
  int GetCurrentElement() const { return current_; }
  int GetParentElement() const { return parent_; }
  int GetChildElement() const { return child_; }

  // Attributes; values are unescaped on reading and escaped on writing.
  CString GetAttrib(LPCTSTR name) const;
  CString GetElementAttrib(int position, LPCTSTR name) const;
  bool SetElementAttrib(int position, LPCTSTR name, LPCTSTR value);
  bool SetAttrib(LPCTSTR name, LPCTSTR value);  // on the current element

  // Adds "<name/>": flags 0 after the current element (under the parent), XML_CHILD among the
  // children of the current element after the child position.
  bool AddElement(LPCTSTR name, int flags = 0);

  CString GetTagName(int position) const;

  static CString EscapeXmlText(LPCTSTR text);
  static CString UnescapeXmlText(LPCTSTR text, int length = -1);

  // Read access to the records (positions 0 .. GetRecordCount() - 1); null out of range.
  const ElemRecord* GetRecord(int position) const;
  int GetRecordCount() const { return used_; }

  CString m_doc_text;  // the whole document
  CString m_result;    // outcome of the last file operation and parse
  int m_doc_flags = 0;

 private:
  struct OpenTag;
  enum class NodeKind;
  struct Node;

  ElemRecord& Rec(int n) { return pages_[static_cast<size_t>(n) >> 16][n & 0xFFFF]; }
  const ElemRecord& Rec(int n) const { return pages_[static_cast<size_t>(n) >> 16][n & 0xFFFF]; }
  bool Valid(int n) const { return n > 0 && n < used_; }

  void ResetRecords(int reserve);
  int NewRecord();
  void Reserve(int want);
  void Grow();
  void AppendChild(int parent, int n);
  void InsertAfter(int prev, int n);

  Node ScanNode(int offset) const;
  void CloseUnended(const std::vector<OpenTag>& stack, size_t from);
  void SetLevels();
  void SetResultOnce(const CString& text, CString& parseResult) const;

  int NameEnd(int offset) const;
  bool NameMatches(int nameStart, int nameEnd, LPCTSTR name) const;
  bool FindAttrib(int position, LPCTSTR name, int& valueStart, int& valueEnd, bool& quoted) const;
  bool IsEmptyTag(int start, int tagLength) const;
  void Splice(int offset, int removeLength, const CString& insert);
  void ShiftAfter(int offset, int delta, int except);
  void GrowAncestors(int n, int delta);

  std::vector<std::unique_ptr<ElemRecord[]>> pages_;
  std::vector<int> page_sizes_;
  int used_ = 0;
  int allocated_ = 0;

  int parent_ = 0;
  int current_ = 0;
  int child_ = 0;
  int node_kind_ = 0;
  int node_offset_ = 0;
  int node_length_ = 0;
};
