// Parsing: result texts and offsets, records, the scanner's node kinds and errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>

#include "xml_test_util.h"

using xmltest::Bytes;
using xmltest::Tree;

namespace {

// The parse's answer and a byte copy of the result text, taken before the document is destroyed.
struct Loaded {
  bool parsed;
  std::string result;
};

// Loads text through a file, as the callers do, and parses it.
Loaded LoadAndParse(CXmlDoc& doc, const std::string& text) {
  // The text goes through a file so that the load sets the text, result and flags as a caller
  // would; the expected results begin with the byte count, and a failed parse appends its message
  // after it.
  std::string path = xmltest::ScratchPath("parse.xml");
  xmltest::WriteFile(path, text);
  bool loaded = CXmlDoc::LoadFileToString(path.c_str(), doc.m_doc_text, doc.m_result, doc.m_doc_flags);
  EXPECT_TRUE(loaded) << Bytes(doc.m_result);
  bool parsed = doc.ParseDocument();
  // The scratch file is removed once parsed, so a failing case leaves no file behind.
  std::remove(path.c_str());
  return {parsed, Bytes(doc.m_result)};
}

// One table row: tree is written in the form Tree gives (name, "!" when unended, children in
// parentheses), and result is compared whole.
struct ParseCase {
  const char* text;
  bool parsed;
  const char* result;  // the whole result text
  const char* tree;
};

// Each row gets a fresh document, so no result or record carries over from the row before.
TEST(XmlParse, EdgeCaseTable) {
  const ParseCase cases[] = {
      {"", false, "0 bytes, Empty document", ""},
      {"<a/><b/>", false, "8 bytes, Root element has sibling", "a,b"},
      {"<a><b></a>", false, "10 bytes, End tag 'a' at offset 7 does not match start tag 'b' at offset 3", "a(b!)"},
      {"<a></b></a>", false, "11 bytes, No start tag for end tag 'b' at offset 3", "a"},
      {"<r><1a/></r>", false, "12 bytes, Incorrect tag name character at offset 3", "r"},
      {"<1a/>", false, "5 bytes, No root element", ""},
      {"<a b='1'/>", true, "10 bytes", "a"},
      {"<a b=1/>", false, "8 bytes, Element 'a' at offset 0 not ended", "a!"},
      {"<a b=1/></a>", true, "12 bytes", "a"},
      {"<r>\r\n<c/>\r\n</r>\r\n", true, "17 bytes", "r(c)"},
      // Skipped nodes: declaration, document type with an internal subset, comments, CDATA, text.
      {"<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<!DOCTYPE r [<!ELEMENT r ANY><!-- > --><?p > ?>]>"
       "<!-- <x> --><r>t<![CDATA[<y>]]></r>",
       true, "125 bytes", "r"},
      // Mismatch names the innermost open start tag; the children of unended ones follow them.
      {"<a><b><c><d/></a>", false, "17 bytes, End tag 'a' at offset 14 does not match start tag 'c' at offset 6",
       "a(b!,c!,d)"},
      // Scanner errors, each at the offset of its "<".
      {"<r><!-x--></r>", false, "14 bytes, Incorrect comment tag at offset 3", "r"},
      {"<r><![X]></r>", false, "13 bytes, Incorrect tag at offset 3", "r"},
      {"<r><!Q></r>", false, "11 bytes, Incorrect ! tag at offset 3", "r"},
      {"<r><!DOCTYPE x [<!Q>]></r>", false, "26 bytes, Incorrect ! tag at offset 16", "r"},
      {"<r>< b/></r>", false, "12 bytes, Incorrect tag name character at offset 3", "r"},
      {"<r><!-- x", false, "9 bytes, Comment at offset 3 unterminated", "r!"},
      {"<r><?pi", false, "7 bytes, Processing instruction at offset 3 unterminated", "r!"},
      {"<r><![CDATA[x", false, "13 bytes, CDATA Section at offset 3 unterminated", "r!"},
      {"<r><!DOCTYPE x", false, "14 bytes, Doctype at offset 3 unterminated", "r!"},
      {"<r><!ENTITY x", false, "13 bytes, tag at offset 3 unterminated", "r!"},
      {"<r></r", false, "6 bytes, Element end tag at offset 3 unterminated", "r!"},
      {"<r><a b='>", false, "10 bytes, Element tag at offset 3 unterminated", "r!"},
  };
  // Each expectation prints the input text, so a failing row can be found in the table.
  for (const auto& c : cases) {
    CXmlDoc doc;
    Loaded l = LoadAndParse(doc, c.text);
    EXPECT_EQ(l.parsed, c.parsed) << c.text;
    EXPECT_EQ(l.result, c.result) << c.text;
    EXPECT_EQ(Tree(doc), c.tree) << c.text;
  }
}

// The text is 30 bytes: "<r x='1'>" (9), "\r\n", "<c/>" (4), "\r\n", "<d></d>" (7), "\r\n", "</r>"
// (4). Record 0 and the root both span all of it.
TEST(XmlParse, RecordsHoldOffsetsAndPackedLengths) {
  CXmlDoc doc;
  ASSERT_TRUE(LoadAndParse(doc, "<r x='1'>\r\n<c/>\r\n<d></d>\r\n</r>").parsed);
  const CXmlDoc::ElemRecord* r0 = doc.GetRecord(0);
  ASSERT_NE(r0, nullptr);
  EXPECT_EQ(r0->start, 0);
  EXPECT_EQ(r0->length, doc.m_doc_text.GetLength());
  int r = r0->first_child;
  const CXmlDoc::ElemRecord* rr = doc.GetRecord(r);
  // The root starts at 0 and ends at the last byte, so it has the same extent as record 0.
  EXPECT_EQ(rr->start, 0);
  EXPECT_EQ(rr->length, doc.m_doc_text.GetLength());
  EXPECT_EQ(rr->StartTagLength(), 9);
  EXPECT_EQ(rr->EndTagLength(), 4);
  EXPECT_EQ(rr->Level(), 0);
  int c = rr->first_child;
  const CXmlDoc::ElemRecord* cr = doc.GetRecord(c);
  // c starts after the 9-byte start tag and "\r\n": 9 + 2 = 11. An empty-element tag has no end
  // tag, so its end tag length is 0.
  EXPECT_EQ(cr->start, 11);
  EXPECT_EQ(cr->length, 4);
  EXPECT_EQ(cr->EndTagLength(), 0);
  EXPECT_EQ(cr->Level(), 1);
  EXPECT_TRUE(cr->level_flags & CXmlDoc::kFirstChild);
  int d = cr->next_sibling;
  // Sibling links are circular backwards only: the first child's prev_sibling reaches the last
  // child, while next_sibling runs forward to d.
  EXPECT_EQ(cr->prev_sibling, d);  // a first child's previous sibling is the last child
  const CXmlDoc::ElemRecord* dr = doc.GetRecord(d);
  // d starts at 11 + 4 + 2 = 17, and its 7 bytes split into a start tag of 3 and an end tag of 4.
  EXPECT_EQ(dr->start, 17);
  EXPECT_EQ(dr->length, 7);
  EXPECT_EQ(dr->StartTagLength(), 3);
  EXPECT_EQ(dr->EndTagLength(), 4);
  EXPECT_EQ(dr->prev_sibling, c);
  EXPECT_FALSE(dr->level_flags & CXmlDoc::kFirstChild);
}

TEST(XmlParse, IllFormedFlagsAndLevelsAfterMoves) {
  CXmlDoc doc;
  // "</c>" matches c, but "</a>" then meets the still-open b, so the parse fails and record 0 is
  // marked ill formed.
  ASSERT_FALSE(LoadAndParse(doc, "<a><b><c><d/></c></a>").parsed);
  EXPECT_TRUE(doc.GetRecord(0)->level_flags & CXmlDoc::kDocIllFormed);
  // b is unended: c (with d) now follows it under a, one level up.
  EXPECT_EQ(Tree(doc), "a(b!,c(d))");
  int a = doc.GetRecord(0)->first_child;
  int b = doc.GetRecord(a)->first_child;
  int c = doc.GetRecord(b)->next_sibling;
  int d = doc.GetRecord(c)->first_child;
  // b keeps only its own start tag "<b>" (3 bytes), while a still ends at "</a>" and spans all 21
  // bytes.
  EXPECT_EQ(doc.GetRecord(b)->length, 3);
  EXPECT_EQ(doc.GetRecord(c)->Level(), 1);
  EXPECT_EQ(doc.GetRecord(d)->Level(), 2);
  EXPECT_EQ(doc.GetRecord(a)->EndTagLength(), 4);
  EXPECT_EQ(doc.GetRecord(a)->length, 21);

  // "</x>" has no start tag. The flag goes on b, whose content holds it, and not on its ancestor
  // a.
  CXmlDoc stray;
  ASSERT_FALSE(LoadAndParse(stray, "<a><b></x></b></a>").parsed);
  int sa = stray.GetRecord(0)->first_child;
  int sb = stray.GetRecord(sa)->first_child;
  EXPECT_TRUE(stray.GetRecord(sb)->level_flags & CXmlDoc::kIllFormedContent);
  EXPECT_FALSE(stray.GetRecord(sa)->level_flags & CXmlDoc::kIllFormedContent);
}

// Scanning resumes right after the "<" of a node rejected as incorrect (the rest is read as
// text), and at the end of the text after an unterminated node.
TEST(XmlParse, ScanningResumesAfterARejectedNode) {
  CXmlDoc doc;
  // "<1a/>" and "<!x>" are both rejected, but only the first error reaches the result. The text
  // after each rejected "<" is read as text, so b, c and r's end tag are still found and r is
  // ended.
  Loaded l = LoadAndParse(doc, "<r><1a/><b/><!x><c/></r>");
  EXPECT_FALSE(l.parsed);
  EXPECT_EQ(l.result, "24 bytes, Incorrect tag name character at offset 3");
  EXPECT_EQ(Tree(doc), "r(b,c)");

  CXmlDoc rest;
  // The quote after "b=" never closes, so the scan runs to the end of the text: c and "</r>" are
  // swallowed and r stays unended.
  l = LoadAndParse(rest, "<r><a b='x/><c/></r>");
  EXPECT_EQ(l.result, "20 bytes, Element tag at offset 3 unterminated");
  EXPECT_EQ(Tree(rest), "r!");
}

// At the end of the text the open elements close outermost first; each hands its children
// on to its parent, so all of them end up side by side. A document whose root never ends
// does not parse.
TEST(XmlParse, OpenElementsAtEndOfText) {
  CXmlDoc doc;
  // None of r, a or b is closed. Handing children on at the end leaves all three at level 0, which
  // counts as a root with siblings.
  Loaded l = LoadAndParse(doc, "<r><a><b/>");
  EXPECT_FALSE(l.parsed);
  EXPECT_EQ(l.result, "10 bytes, Root element has sibling");
  EXPECT_EQ(Tree(doc), "r!,a!,b");
  for (int n = 1; n < doc.GetRecordCount(); ++n) EXPECT_EQ(doc.GetRecord(n)->Level(), 0);

  CXmlDoc lone;
  // The 33-byte start tag plus "\r\n" gives 35 bytes. A single root that never ends is reported by
  // name instead of as a sibling error.
  l = LoadAndParse(lone, "<pdf_configure m_paper_size=\"A0\">\r\n");
  EXPECT_FALSE(l.parsed);
  EXPECT_EQ(l.result, "35 bytes, Element 'pdf_configure' at offset 0 not ended");
}

TEST(XmlParse, OverflowingRecordFieldsRefuseTheDocument) {
  struct Case {
    std::string text;
    bool parsed;
    std::string result;
  };
  // The attribute makes the start tag exactly kMaxStartTag bytes, which parses; one byte more is
  // refused.
  std::string longAttr(CXmlDoc::kMaxStartTag - 9, 'v');  // "<a b=''/>" is 9 bytes more
  // Both tags of the 1100-byte name are long. Only the 1103-byte end tag is reported, at 3 + 1102
  // = 1105, after the 1102-byte start tag.
  std::string longName(1100, 'n');
  std::string deep, deepEnd;
  // deep nests kMaxLevel + 2 elements and fits one fewer. The refused element is the last one, at
  // level kMaxLevel + 1, after kMaxLevel + 1 three-byte "<e>" tags.
  for (unsigned i = 0; i <= CXmlDoc::kMaxLevel + 1; ++i) {
    deep += "<e>";
    deepEnd += "</e>";
  }
  std::string fits, fitsEnd;
  for (unsigned i = 0; i <= CXmlDoc::kMaxLevel; ++i) {
    fits += "<e>";
    fitsEnd += "</e>";
  }
  const Case cases[] = {
      {"<a b='" + longAttr + "'/>", true, ""},
      {"<a b='" + longAttr + "x'/>", false, "Element tag at offset 0 is too long"},
      {"<r><" + longName + "></" + longName + "></r>", false, "Element end tag at offset 1105 is too long"},
      {fits + fitsEnd, true, ""},
      {deep + deepEnd, false,
       "Element at offset " + std::to_string(3 * (CXmlDoc::kMaxLevel + 1)) + " is nested too deeply"},
  };
  for (const auto& c : cases) {
    CXmlDoc doc;
    // The text is set directly with an empty result, so the result holds only the parse's own
    // message, with no byte count.
    doc.m_result.Empty();
    doc.m_doc_text = CString(c.text.data(), static_cast<int>(c.text.size()));
    EXPECT_EQ(doc.ParseDocument(), c.parsed) << c.result;
    EXPECT_EQ(Bytes(doc.m_result), c.result);
    if (!c.parsed) {
      // A refused document keeps only record 0, so a name lookup finds nothing and returns 0.
      EXPECT_EQ(doc.GetRecordCount(), 1);  // nothing of a refused document stays readable
      EXPECT_EQ(doc.FindNamedElement(0, 0, "r"), 0);
    }
  }
}

TEST(XmlParse, GbkNamesAndTrailBytes) {
  // 誠 = D5 5C: its trail byte is '\', which ends no name.
  CXmlDoc doc;
  ASSERT_TRUE(LoadAndParse(doc, "<技术条件 名='誠'><誠/></技术条件>").parsed);
  // The multibyte root name must be found whole, with its bytes compared as they are.
  int root = doc.FindNamedElement(0, 0, "技术条件");
  ASSERT_NE(root, 0);
  EXPECT_EQ(Bytes(doc.GetTagName(doc.GetRecord(root)->first_child)), Bytes(CString("誠")));
  ASSERT_TRUE(doc.SetCurrentElement(root));
  // The attribute value holding the same character must read back byte for byte.
  EXPECT_EQ(Bytes(doc.GetAttrib("名")), Bytes(CString("誠")));
}

TEST(XmlParse, ReparseAppendsToTheKeptResult) {
  CXmlDoc doc;
  // A new document already says "Empty document" and holds record 0 alone.
  EXPECT_EQ(Bytes(doc.m_result), "Empty document");
  EXPECT_EQ(doc.GetRecordCount(), 1);
  doc.m_result.Empty();
  doc.m_doc_text = "<a/>";
  EXPECT_TRUE(doc.ParseDocument());
  EXPECT_EQ(Bytes(doc.m_result), "");
  // A parse appends ", message" to whatever the result holds, so the byte count a load would write
  // is put in by hand.
  doc.m_result = "4 bytes";
  doc.m_doc_text = "<a/><b/>";
  EXPECT_FALSE(doc.ParseDocument());
  EXPECT_EQ(Bytes(doc.m_result), "4 bytes, Root element has sibling");
}

TEST(XmlParse, ManyRecordsSpanPages) {
  std::string text = "<r>";
  const int kCount = 150000;
  // Each "<i/>" is 4 bytes after the 3-byte "<r>", so child i (from 0) starts at 3 + 4i.
  for (int i = 0; i < kCount; ++i) text += "<i/>";
  text += "</r>";
  CXmlDoc doc;
  doc.m_result.Empty();
  doc.m_doc_text = CString(text.data(), static_cast<int>(text.size()));
  ASSERT_TRUE(doc.ParseDocument());
  // The children, the root and record 0 give kCount + 2 records.
  EXPECT_EQ(doc.GetRecordCount(), kCount + 2);
  const CXmlDoc::ElemRecord* last = doc.GetRecord(kCount + 1);
  ASSERT_NE(last, nullptr);
  // The last child has index kCount - 1. With kCount = 2, for example, it would start at 3 + 4 =
  // 7.
  EXPECT_EQ(last->start, 3 + 4 * (kCount - 1));
  // The first child's prev_sibling must reach the last record even across this many records.
  EXPECT_EQ(doc.GetRecord(doc.GetRecord(doc.GetRecord(0)->first_child)->first_child)->prev_sibling, kCount + 1);
}

}  // namespace

namespace {

// Damaged documents: whatever the parse answers, every record lies inside the text and inside
// its parent, and edits keep record 0 as long as the text.
TEST(XmlParse, DamagedDocumentsKeepRecordsInsideTheText) {
  // The fixed seed makes the 3000 damaged texts the same on every run.
  std::mt19937 rng(7);
  const std::string base =
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ELEMENT r ANY>]><r a='1' b=\"x&amp;y\"><c/><d e=1/></d>"
      "<![CDATA[x]]><!-- c --><f><g h='2'></g></f></r>";
  // sizeof minus 1 below leaves the terminating NUL out of the picks.
  const char alphabet[] = "<>/!?-[]'\"= abcD\xB0\x5C&;#x";
  for (int iter = 0; iter < 3000; ++iter) {
    std::string t = base;
    // Each text gets 1 to 6 edits: an insert at any position up to the end, an erase of 1 to 4
    // bytes (cut short at the end), or an overwrite.
    for (int m = 1 + rng() % 6; m > 0; --m) {
      size_t pos = rng() % (t.size() + 1);
      char c = alphabet[rng() % (sizeof alphabet - 1)];
      switch (rng() % 3) {
        case 0: t.insert(pos, 1, c); break;
        case 1:
          if (pos < t.size()) t.erase(pos, 1 + rng() % 4);
          break;
        default:
          if (pos < t.size()) t[pos] = c;
      }
    }
    CXmlDoc doc;
    doc.m_doc_text = CString(t.data(), static_cast<int>(t.size()));
    // The answer is not checked; only the record bounds below must hold, whatever the damage.
    doc.ParseDocument();
    const int len = doc.m_doc_text.GetLength();
    for (int n = 1; n < doc.GetRecordCount(); ++n) {
      const CXmlDoc::ElemRecord* r = doc.GetRecord(n);
      const CXmlDoc::ElemRecord* p = doc.GetRecord(r->parent);
      // Every record must lie within the text, and its start tag within the record.
      ASSERT_TRUE(r->start >= 0 && r->start + r->length <= len && r->StartTagLength() <= r->length) << t;
      ASSERT_TRUE(r->start >= p->start && r->start + r->length <= p->start + p->length) << t;
    }
    int root = doc.GetRecord(0)->first_child;
    // Without a root there is nothing to edit.
    if (!root) continue;
    ASSERT_TRUE(doc.SetCurrentElement(root));
    // The edits may fail on a damaged document; what must hold afterwards is that record 0 still
    // spans the whole text.
    doc.SetAttrib("a", "<v>");
    doc.AddElement("z", CXmlDoc::XML_CHILD);
    if (doc.FindChildElement("f")) {
      doc.EnterElement();
      doc.SetAttrib("h", "3");
      doc.LeaveElement();
    }
    ASSERT_EQ(doc.GetRecord(0)->length, doc.m_doc_text.GetLength()) << t;
  }
}

}  // namespace
