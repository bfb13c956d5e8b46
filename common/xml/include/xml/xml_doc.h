// CXmlDoc: an XML document held as one narrow text, with a table of element records that hold
// only offsets into it. Reading finds an element by name and scans its start tag; writing splices
// text and shifts the offsets of everything behind the splice. The text is kept byte for byte
// (no encoding conversion, no declaration, namespace or DTD handling).
//
// Inside, the text is kept in chunks of a few kilobytes and each record is anchored in the chunk
// that holds its "<", so that a write costs what it changes: it touches one chunk, the records
// anchored there and the element's ancestors, never the rest of the document. The whole text is
// put together again when it is read as one (m_doc_text) and when it is parsed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "afx/cstring.h"

class CXmlDoc {
 public:
  // AddElement flag: add among the children of the current element, after the child position.
  static constexpr int XML_CHILD = 0x4000;

  // Element record; record 0 stands for the whole document.
  struct ElemRecord {
    std::int32_t start;         // offset of the "<" of the start tag
    std::int32_t length;        // start tag through end tag (the start tag alone when unended)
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

  // The document text as callers see it: read as one CString, replaced by assignment. Replacing
  // it leaves the records as they are until the next ParseDocument.
  class Text {
   public:
    Text(const Text&) = delete;
    Text& operator=(const Text& other);  // takes the other document's text
    Text& operator=(const CString& text);
    Text& operator=(CString&& text);
    Text& operator=(LPCTSTR text);

    // The whole text; valid until the document next changes.
    operator const CString&() const;  // NOLINT: implicit, so the text reads as a CString
    int GetLength() const;
    bool IsEmpty() const { return GetLength() == 0; }

   private:
    friend class CXmlDoc;
    explicit Text(CXmlDoc& owner) : owner_(owner) {}
    CXmlDoc& owner_;
  };

  CXmlDoc();
  ~CXmlDoc();
  CXmlDoc(const CXmlDoc&) = delete;
  CXmlDoc& operator=(const CXmlDoc&) = delete;

  // Whole-file reading and writing, byte for byte. The result is "<n> bytes" or the C library's
  // message. Paths are GBK Windows-form paths. Callers pass the document's own members.
  static bool LoadFileToString(LPCTSTR path, CString& text, CString& result, int& flags);
  static bool LoadFileToString(LPCTSTR path, Text& text, CString& result, int& flags);
  static bool SaveStringToFile(LPCTSTR path, const CString& text, CString& result, int& flags);
  static bool SaveStringToFile(LPCTSTR path, const Text& text, CString& result, int& flags);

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

  // Attributes; values are unescaped on reading and escaped on writing. A value read ends at its
  // first NUL byte, as a value written does.
  CString GetAttrib(LPCTSTR name) const;
  CString GetElementAttrib(int position, LPCTSTR name) const;
  bool SetElementAttrib(int position, LPCTSTR name, LPCTSTR value);
  bool SetAttrib(LPCTSTR name, LPCTSTR value);  // on the current element

  // Every attribute of an element's start tag in tag order, read in one pass (looking each up by
  // name scans the tag from its start every time). Where a name stands twice, GetElementAttrib
  // answers the first. Empty for position 0 or a position out of range.
  struct Attrib {
    CString name;
    CString value;  // unescaped, up to its first NUL byte
  };
  std::vector<Attrib> GetElementAttribs(int position) const;

  // Adds "<name/>": flags 0 after the current element (under the parent), XML_CHILD among the
  // children of the current element after the child position.
  bool AddElement(LPCTSTR name, int flags = 0);

  CString GetTagName(int position) const;

  // Whether AddElement and SetElementAttrib take the name (the rule below, README.md).
  static bool IsWritableName(LPCTSTR name);

  static CString EscapeXmlText(LPCTSTR text);
  static CString UnescapeXmlText(LPCTSTR text, int length = -1);

  // Read access to the records (positions 0 .. GetRecordCount() - 1); null out of range. The
  // record is brought up to date when asked for and reads true until the document next changes.
  const ElemRecord* GetRecord(int position) const;
  int GetRecordCount() const { return used_; }

  Text m_doc_text{*this};  // the whole document
  CString m_result;        // outcome of the last file operation and parse
  int m_doc_flags = 0;

 private:
  struct OpenTag;
  enum class NodeKind;
  struct Node;

  // A piece of a chunk: a view into base_, or into the chunk's own bytes.
  struct Piece {
    int offset = 0;  // in base_, or in the chunk's own bytes
    int length = 0;
    bool owned = false;
  };
  // A stretch of the text of a few kilobytes. Until it changes it is one view into base_; a
  // change cuts it into pieces, so that a write stores only the bytes it inserts.
  struct Chunk {
    int base_offset = 0;
    int length = 0;
    std::vector<Piece> pieces;       // none: the chunk is the view at base_offset
    std::string own;                 // the bytes its owned pieces view, appended as written
    int first_rec = 0, end_rec = 0;  // records [first_rec, end_rec) anchored here when it was made
    std::vector<int> more_recs;      // records anchored here since
  };
  // Where a record's "<" is: a chunk and the offset in it.
  struct Anchor {
    int chunk;
    int offset;
  };

  ElemRecord& Rec(int n) const { return pages_[static_cast<size_t>(n) >> 16][n & 0xFFFF]; }
  bool Valid(int n) const { return n > 0 && n < used_; }

  void ResetRecords(int reserve);
  int NewRecord();
  void Reserve(int want);
  void Grow();
  void AppendChild(int parent, int n);
  void InsertAfter(int prev, int n);

  Node ScanNode(const char* t, int len, int offset) const;
  void CloseUnended(const std::vector<OpenTag>& stack, size_t from);
  void SetLevels();
  void SetResultOnce(const CString& text, CString& parseResult) const;

  // Text store.
  int TextLength() const { return text_length_; }
  const CString& WholeText() const;
  void ReplaceText(CString&& text);
  void MakeBase();
  void BuildChunks();
  void AnchorUniform(int n, int offset);
  void AnchorAt(int n, int offset);
  void Attach(int chunk, int n);
  void AnchorAll();
  int Start(int n) const;
  int ChunkStart(int chunk) const;
  int FindChunk(int offset, int& local) const;
  int ChunkPrefix(int order) const;
  void AddChunkLength(int order, int delta);
  template <typename Fn>
  bool ForEachPiece(const Chunk& c, int from, Fn fn) const;
  template <typename Fn>
  void ForEachSegment(int offset, Fn fn) const;
  const char* TextBytes(int from, int count, std::string& scratch) const;
  char ByteAt(int offset) const;
  int SkipBlanks(int offset) const;
  template <typename Fn>
  void ForEachRecordIn(int chunk, Fn fn) const;
  void ChunkReplace(Chunk& c, int local, int removeLength, const char* insert, int insertLength);
  void Flatten(Chunk& c);
  void MergeNextChunk(int order);
  void SplitChunk(int order);
  void RebuildChunkIndex();
  void IndexChunkLengths();
  void UnsumChunkLengths();
  bool Splice(int offset, int removeLength, const char* insert, int insertLength, int shiftFrom);
  void SpliceInChunk(int order, int local, int offset, int removeLength, const char* insert, int insertLength,
                     int shiftFrom);

  // A record whose start tag lies in the text (records of an earlier text may not).
  bool TagInText(int n) const;
  bool TagInText(int n, int& start) const;  // start: the tag's offset
  const char* TagBytes(int n, std::string& scratch) const;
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

  CString base_;           // the text as assigned, loaded or parsed
  bool pristine_ = true;   // no change since: the text is base_ and the records' starts hold
  mutable CString whole_;  // the text put together after changes
  mutable bool whole_valid_ = false;
  int text_length_ = 0;
  std::vector<Chunk> chunks_;    // by chunk number
  std::vector<int> order_;       // chunk numbers in text order
  std::vector<int> order_of_;    // position in order_ of each chunk number (-1 for merged ones)
  std::vector<int> lengths_;     // Fenwick tree of the chunk lengths in text order
  std::vector<Anchor> anchors_;  // by record number

  // Buffers of SetElementAttrib, kept from one write to the next.
  struct WriteScratch {
    std::string tag;     // a start tag that spans pieces, put together
    std::string insert;  // the bytes spliced in
  } write_scratch_;
};
