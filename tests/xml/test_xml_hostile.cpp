// Hostile input: the inputs kept in fuzz/corpus replayed, and the faults they showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "xml_test_util.h"

using xmltest::Bytes;
using xmltest::ExpectRecordsOfAReparse;
using xmltest::Tree;

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles(const char* folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(SUITE_SOURCE_DIR) / "fuzz" / "corpus" / folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  EXPECT_FALSE(files.empty()) << folder;
  return files;
}

std::string CorpusFile(const char* folder, const char* name) {
  std::string bytes = xmltest::ReadFile(fs::path(SUITE_SOURCE_DIR) / "fuzz" / "corpus" / folder / name);
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

CString AsText(const std::string& bytes) { return CString(bytes.data(), static_cast<int>(bytes.size())); }

bool Parse(CXmlDoc& doc, const std::string& bytes) {
  doc.m_result.Empty();
  doc.m_doc_text = AsText(bytes);
  return doc.ParseDocument();
}

// Every record runs from a "<" to a ">" inside the text, and record 0 is as long as the text.
void ExpectRecordsInsideTheText(const CXmlDoc& doc, const std::string& where) {
  const std::string text = Bytes(doc.m_doc_text);
  const int len = static_cast<int>(text.size());
  ASSERT_EQ(doc.GetRecord(0)->length, len) << where;
  for (int n = 1; n < doc.GetRecordCount(); ++n) {
    const CXmlDoc::ElemRecord* r = doc.GetRecord(n);
    ASSERT_TRUE(r->start >= 0 && r->StartTagLength() <= r->length && r->start + r->length <= len) << where;
    ASSERT_EQ(text[static_cast<size_t>(r->start)], '<') << where;
    ASSERT_EQ(text[static_cast<size_t>(r->start + r->StartTagLength() - 1)], '>') << where;
  }
}

TEST(XmlHostile, CorpusDocumentsStayInStepUnderEdits) {
  for (const fs::path& file : CorpusFiles("xml")) {
    const std::string where = file.filename().string();
    CXmlDoc doc;
    const bool whole = Parse(doc, xmltest::ReadFile(file));
    ExpectRecordsInsideTheText(doc, where);
    const int count = doc.GetRecordCount();
    for (int n = 1; n < count; ++n) {
      ASSERT_TRUE(doc.SetCurrentElement(n));
      if (doc.SetAttrib("k", "v<\"&")) {
        EXPECT_EQ(Bytes(doc.GetAttrib("k")), "v<\"&") << where;
      }
      doc.AddElement("z", CXmlDoc::XML_CHILD);
      ExpectRecordsInsideTheText(doc, where);
    }
    if (whole) ExpectRecordsOfAReparse(doc);
  }
}

// Writer calls as the corpus README describes them. A document built by the writer parses back
// to the records the class holds.
TEST(XmlHostile, WriterCorpusBuildsDocumentsThatParseBack) {
  for (const fs::path& file : CorpusFiles("xmlw")) {
    const std::string where = file.filename().string();
    const std::string in = xmltest::ReadFile(file);
    size_t i = 0;
    auto text = [&]() {
      if (i >= in.size()) return std::string();
      size_t n = static_cast<unsigned char>(in[i]);
      n = std::min(n, in.size() - ++i);
      std::string t = in.substr(i, n);
      i += n;
      return std::string(t.c_str());  // up to a NUL
    };
    CXmlDoc doc;
    while (i < in.size()) {
      switch (static_cast<unsigned char>(in[i++]) % 6) {
        case 0: doc.AddElement(text().c_str()); break;
        case 1: doc.AddElement(text().c_str(), CXmlDoc::XML_CHILD); break;
        case 2: {
          const std::string name = text(), value = text();
          if (doc.SetAttrib(name.c_str(), value.c_str()) && name.find_first_of("[]") == std::string::npos) {
            EXPECT_EQ(Bytes(doc.GetAttrib(name.c_str())), value) << where;
          }
          break;
        }
        case 3: doc.EnterElement(); break;
        case 4: doc.LeaveElement(); break;
        default: doc.FindChildElement(text().c_str());
      }
    }
    ExpectRecordsOfAReparse(doc);
  }
}

TEST(XmlHostile, NulInATagNameIsSplicedWhole) {
  // "<r><a\0bbb...b/><c/></r>": the child opens the element, whose end tag repeats the whole
  // name, NUL and all.
  CXmlDoc doc;
  const std::string text = CorpusFile("xml", "xml_nul_splice.xml");
  ASSERT_TRUE(Parse(doc, text));
  const std::string name = std::string("a\0", 2) + std::string(1000, 'b');
  ASSERT_EQ(Bytes(doc.GetTagName(2)), name);
  ASSERT_TRUE(doc.SetCurrentElement(2));
  ASSERT_TRUE(doc.AddElement("file", CXmlDoc::XML_CHILD));
  EXPECT_EQ(Bytes(doc.m_doc_text), "<r><" + name + ">\r\n<file/>\r\n</" + name + "><c/></r>");
  for (int n = 1; n < doc.GetRecordCount(); ++n) {
    ASSERT_TRUE(doc.SetCurrentElement(n));
    ASSERT_TRUE(doc.SetAttrib("k", "v"));
    EXPECT_EQ(Bytes(doc.GetAttrib("k")), "v");
  }
  ExpectRecordsOfAReparse(doc);

  CXmlDoc settings;
  const std::string bin = CorpusFile("xml", "xml_nul_in_tag_name_addelement.bin");
  ASSERT_TRUE(Parse(settings, bin));
  const int root = settings.GetRecord(0)->first_child;
  const std::string rootName = Bytes(settings.GetTagName(root));
  ASSERT_EQ(rootName, std::string("arrow_configure") + std::string(15, '\0'));
  ASSERT_TRUE(settings.SetCurrentElement(root));
  ASSERT_TRUE(settings.AddElement("item", CXmlDoc::XML_CHILD));
  ASSERT_TRUE(settings.SetAttrib("dir", "2"));
  EXPECT_EQ(Bytes(settings.m_doc_text), "<" + rootName + " dir=\"2\">\r\n<item/>\r\n</" + rootName + ">\r\n");
  ExpectRecordsOfAReparse(settings);
}

// A value read ends at its first NUL byte, as every value written (a C string) does: the value
// read writes back to one that reads the same, so a file read and written settles.
TEST(XmlHostile, NulEndsAValueRead) {
  const struct {
    std::string tag;
    const char* value;
  } cases[] = {
      {CorpusFile("xml", "xml_nul_before_attribute_quote.xml"), ""},  // caption=\0""/
      {std::string("<a caption=\"x\0y\"/>", 18), "x"},
      {std::string("<a caption=x\0y />", 17), "x"},
      {std::string("<a caption='\0' j=\"2\"/>", 22), ""},
      {std::string("<a caption=\"&amp;\0&lt;\"/>", 25), "&"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Bytes(CString(c.tag.data(), static_cast<int>(c.tag.size()))));
    CXmlDoc doc;
    Parse(doc, c.tag);
    const int element = doc.GetRecordCount() - 1;  // the innermost: the one with the attribute
    ASSERT_TRUE(doc.SetCurrentElement(element));
    const CString read = doc.GetAttrib("caption");
    EXPECT_EQ(Bytes(read), c.value);
    const std::vector<CXmlDoc::Attrib> all = doc.GetElementAttribs(element);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(Bytes(all[0].value), c.value);
    // Written back where it was read (when the tag takes the write) and into a new document: it
    // reads the same.
    if (doc.SetAttrib("caption", read)) {
      EXPECT_EQ(Bytes(doc.GetAttrib("caption")), c.value);
    }
    CXmlDoc fresh;
    ASSERT_TRUE(fresh.AddElement("arrow_configure"));
    ASSERT_TRUE(fresh.SetAttrib("caption", read));
    CXmlDoc again;
    ASSERT_TRUE(Parse(again, Bytes(fresh.m_doc_text)));
    ASSERT_TRUE(again.SetCurrentElement(1));
    EXPECT_EQ(Bytes(again.GetAttrib("caption")), Bytes(read));
  }
}

TEST(XmlHostile, LeadBytePairsOnlyWithATrailByte) {
  // "<r><E1><b/></E1><c/></r>": a lone lead byte before ">" ends the name.
  CXmlDoc doc;
  ASSERT_TRUE(Parse(doc, CorpusFile("xml", "xml_lone_lead_byte_in_name.xml")));
  EXPECT_EQ(Tree(doc), "r(\xE1(b),c)");
  CXmlDoc cut;
  EXPECT_FALSE(Parse(cut, "<r><\xE1>"));
  EXPECT_EQ(Bytes(cut.m_result), "Root element has sibling");  // both closed unended
  EXPECT_EQ(Bytes(cut.GetTagName(2)), "\xE1");

  // Names written must read back as one name: a lead byte needs a trail byte (0x40-0xFE but
  // 0x7F) after it.
  struct Case {
    const char* name;
    bool written;
  };
  const Case cases[] = {
      {"g\xF2", false},
      {"\xE1", false},
      {"a\xE1/", false},
      {"k\x81\x7F", false},
      {"k\x81\xFFx", false},
      {"k\x81"
       "1",
       false},
      {"k\x81\x40", true},
      {"\xD5\x5C", true},
      {"\xD5\x5C\xB0\xA1", true},
      {"a\x80", true},
      {"k\xFE\xFE", true},
  };
  for (const Case& c : cases) {
    CXmlDoc w;
    ASSERT_TRUE(w.AddElement("r"));
    EXPECT_EQ(w.AddElement(c.name, CXmlDoc::XML_CHILD), c.written) << Bytes(c.name);
    EXPECT_EQ(w.SetAttrib(c.name, "v"), c.written) << Bytes(c.name);
    if (c.written) {
      EXPECT_EQ(Bytes(w.GetTagName(w.GetChildElement())), c.name);
      EXPECT_EQ(Bytes(w.GetAttrib(c.name)), "v");
    } else {
      EXPECT_EQ(Bytes(w.m_doc_text), "<r/>\r\n");
    }
    ExpectRecordsOfAReparse(w);
  }
}

TEST(XmlHostile, WritesKeepAMalformedTagWhole) {
  // '<a b=x"c m_output_path="d></a>': the parser quotes from the '"' in x"c, the attribute scan
  // from the one after "=". The value read stops at the tag's ">", and a write keeps the ">".
  CXmlDoc doc;
  ASSERT_TRUE(Parse(doc, CorpusFile("xml", "xml_setattrib_eats_gt.xml")));
  ASSERT_TRUE(doc.SetCurrentElement(1));
  EXPECT_EQ(Bytes(doc.GetAttrib("m_output_path")), "d");
  ASSERT_TRUE(doc.SetAttrib("m_output_path", "e/f"));
  EXPECT_EQ(Bytes(doc.m_doc_text), "<a b=x\"c m_output_path=\"e/f></a>");
  EXPECT_EQ(Bytes(doc.GetAttrib("m_output_path")), "e/f");
  ExpectRecordsOfAReparse(doc);
  // Quoting b's value would leave the tag's last quote open, and a new attribute would read as
  // part of m_output_path's value: refused, nothing written.
  const std::string before = Bytes(doc.m_doc_text);
  EXPECT_FALSE(doc.SetAttrib("b", "q"));
  EXPECT_EQ(Bytes(doc.m_result), "Element tag at offset 0 cannot take attribute 'b'");
  EXPECT_FALSE(doc.SetAttrib("k", "v"));
  EXPECT_EQ(Bytes(doc.m_doc_text), before);
}

// A write lands where the attribute scan reads it back, or nowhere: an attribute added after an
// "=" still waiting for its value, or behind a "/" or "?" that ends the scan, would not read back
// and is refused; a tag the scan reads whole takes the write.
TEST(XmlHostile, WritesLandWhereTheScanReadsThem) {
  const struct {
    const char* tag;
    const char* name;
    const char* value;
    bool written;
    const char* after;
  } cases[] = {
      {"<e b=></e>", "x", "1", false, "<e b=></e>"},
      {"<e b= ></e>", "x", "1", false, "<e b= ></e>"},
      {"<e k=\t/>", "c", "v", false, "<e k=\t/>"},  // k's value is the "/"
      {"<e b=\"1\" c/>", "n", "v", false, "<e b=\"1\" c/>"},
      {"<e b=\"1\"?>", "n", "v", false, "<e b=\"1\"?>"},
      {"<e b='1' c=\"2\"/>", "b", "<", true, "<e b=\"&lt;\" c=\"2\"/>"},
      {"<e b=x/>", "n", "v", true, "<e b=x/ n=\"v\">"},
      {"<e b=\"1\" />", "n", "v", true, "<e b=\"1\" n=\"v\" />"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    CXmlDoc doc;
    Parse(doc, c.tag);
    ASSERT_TRUE(doc.SetCurrentElement(1));
    EXPECT_EQ(doc.SetAttrib(c.name, c.value), c.written);
    EXPECT_EQ(Bytes(doc.m_doc_text), c.after);
    if (c.written) {
      EXPECT_EQ(Bytes(doc.GetAttrib(c.name)), c.value);
    }
  }
}

// Each unmatched end tag under a deep stack of open elements: the parse stays linear (the test's
// time-out is the guard).
TEST(XmlHostile, UnmatchedEndTagsParseInLinearTime) {
  const int depth = 65000, strays = 500000;
  std::string text;
  text.reserve(3 * depth + 4 * strays);
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < strays; ++i) text += "</b>";
  CXmlDoc doc;
  EXPECT_FALSE(Parse(doc, text));
  EXPECT_EQ(Bytes(doc.m_result), "Root element has sibling");  // the open elements end side by side
  EXPECT_EQ(doc.GetRecordCount(), depth + 1);

  // End tags that each close one of many open elements of their own names.
  std::string names, ends;
  for (int i = 0; i < depth; ++i) names += "<n" + std::to_string(i) + ">";
  for (int i = depth - 1; i >= 0; i -= 2) ends += "</n" + std::to_string(i) + "></x>";
  CXmlDoc mixed;
  EXPECT_FALSE(Parse(mixed, names + ends));
  EXPECT_EQ(mixed.GetRecordCount(), depth + 1);
  ExpectRecordsInsideTheText(mixed, "mixed");
}

}  // namespace
