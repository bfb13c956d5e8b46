// The XML document class against libxml2: documents we write parse to the same elements and
// attribute values, and documents libxml2 accepts read the same through our class.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "win/codepage.h"
#include "xml_test_util.h"

using xmltest::Bytes;

namespace {

std::string QName(xmlNs* ns, const xmlChar* name) {
  std::string local = reinterpret_cast<const char*>(name);
  if (ns && ns->prefix) return reinterpret_cast<const char*>(ns->prefix) + (":" + local);
  return local;
}

// Walks libxml2's tree and ours side by side. Ours holds GBK text when gbk is set (libxml2 then
// read the bytes as GBK and hands out UTF-8), else the same bytes as libxml2.
void CompareTrees(xmlNode* theirs, CXmlDoc& ours, int position, bool gbk, const std::string& where) {
  // Our bytes are turned to UTF-8 only in GBK mode, so both sides compare as the UTF-8 strings
  // libxml2 hands out.
  auto text = [&](const CString& s) { return gbk ? win::GbkToUtf8(Bytes(s)) : Bytes(s); };
  // Only element nodes are kept, because our records hold elements alone; libxml2's text, comment,
  // CDATA and processing-instruction siblings are dropped here.
  std::vector<xmlNode*> elements;
  for (xmlNode* n = theirs; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) elements.push_back(n);
  }
  std::vector<int> mine;
  // The walk follows next_sibling until it reaches 0, which ends a chain; a position of 0 (no
  // children) gives an empty list.
  for (int n = position; n; n = ours.GetRecord(n)->next_sibling) mine.push_back(n);
  // The counts must match before both lists are indexed by the same i.
  ASSERT_EQ(elements.size(), mine.size()) << where;
  for (size_t i = 0; i < elements.size(); ++i) {
    xmlNode* e = elements[i];
    int m = mine[i];
    std::string name = QName(e->ns, e->name);
    ASSERT_EQ(text(ours.GetTagName(m)), name) << where;
    // GetAttrib reads the current element, so the element is made current before its attributes
    // are asked for.
    ASSERT_TRUE(ours.SetCurrentElement(m));
    for (xmlAttr* a = e->properties; a; a = a->next) {
      // With inLine set to 1, entity references come back substituted; a null result stands for an
      // empty value and is read as "".
      xmlChar* v = xmlNodeListGetString(e->doc, a->children, 1);
      std::string value = v ? reinterpret_cast<const char*>(v) : "";
      xmlFree(v);
      std::string attrName = QName(a->ns, a->name);
      // Our document holds GBK bytes, so in GBK mode the UTF-8 name from libxml2 is converted back
      // before it is looked up.
      std::string asked = gbk ? win::Utf8ToGbk(attrName) : attrName;
      EXPECT_EQ(text(ours.GetAttrib(asked.c_str())), value) << where << " " << name << "@" << attrName;
    }
    // A first_child of 0 ends the recursion on our side, which lines up with a libxml2 element
    // that has no element children.
    CompareTrees(e->children, ours, ours.GetRecord(m)->first_child, gbk, where + "/" + name);
  }
}

struct Attr {
  std::string name;
  std::string value;  // GBK
};

TEST(XmlLibxml2, DocumentsWeWriteParseTheSame) {
  // A settings-like document with texts that need escaping, GBK texts whose trail bytes are
  // '\' and '@', Windows paths, numbers in the C formats. (Names such as "m_ui_scale[0]" of the
  // settings files are no XML names, so libxml2 cannot be the judge of those.)
  const std::vector<Attr> rootAttrs = {
      {"m_ui_scale_type", "1"},
      {"m_ui_scale_0", "1.000000"},
      {"m_sym_font", "仿宋 & <宋体>"},
      {"m_init_str", "a\"b'c>d"},
      {"m_pro_bom_pos_refit.m_r", "2.500000"},
      {"m_output_dir", "D:\\图纸\\誠\\癅\\"},
      {"empty", ""},
  };
  CXmlDoc doc;
  ASSERT_TRUE(doc.AddElement("global_configure"));
  for (const auto& a : rootAttrs) ASSERT_TRUE(doc.SetAttrib(a.name.c_str(), a.value.c_str()));
  // "dim_config" appears twice, so same-named siblings are matched by position rather than by
  // name.
  const char* sections[] = {"srf_mk_data_configure", "dim_config", "dim_config", "技术条件"};
  int k = 0;
  for (const char* section : sections) {
    ASSERT_TRUE(doc.AddElement(section, CXmlDoc::XML_CHILD));
    // Each EnterElement has a matching LeaveElement, so every section is added under the root and
    // the current element ends as the root, where the rewrites below find the root's attributes.
    doc.EnterElement();
    for (int i = 0; i < 5; ++i) {
      std::string name = "v" + std::to_string(i);
      // k runs across all sections, so no two values repeat; odd i appends GBK text containing
      // '&'. For example, k=1 with i=1 gives "1 誠&癅".
      std::string value = std::to_string(k++) + (i % 2 ? " 誠&癅" : "");
      ASSERT_TRUE(doc.SetAttrib(name.c_str(), value.c_str()));
    }
    ASSERT_TRUE(doc.AddElement("item", CXmlDoc::XML_CHILD));
    doc.EnterElement();
    ASSERT_TRUE(doc.SetAttrib("caption", "第1行 <x>"));
    doc.LeaveElement();
    doc.LeaveElement();
  }
  // Values rewritten in place, shorter and longer.
  ASSERT_TRUE(doc.SetElementAttrib(doc.GetCurrentElement(), "m_ui_scale_type", "12345"));
  ASSERT_TRUE(doc.SetElementAttrib(doc.GetCurrentElement(), "m_init_str", ""));

  std::string path = xmltest::ScratchPath("libxml2.xml");
  ASSERT_TRUE(CXmlDoc::SaveStringToFile(path.c_str(), doc.m_doc_text, doc.m_result, doc.m_doc_flags));

  // The file is read as GBK, so libxml2 converts names and values to UTF-8, which CompareTrees
  // undoes with gbk set.
  xmlDocPtr theirs = xmlReadFile(path.c_str(), "GBK", XML_PARSE_NONET);
  ASSERT_NE(theirs, nullptr) << "libxml2 rejects the document we wrote:\n" << Bytes(doc.m_doc_text);
  CXmlDoc back;
  // The document is loaded back from the saved file, so what is compared is what was written to
  // disk, not the text in memory.
  ASSERT_TRUE(CXmlDoc::LoadFileToString(path.c_str(), back.m_doc_text, back.m_result, back.m_doc_flags));
  ASSERT_TRUE(back.ParseDocument()) << Bytes(back.m_result);
  CompareTrees(xmlDocGetRootElement(theirs), back, back.GetRecord(0)->first_child, true, "");
  // The root attributes in the order written.
  std::vector<std::string> order;
  // libxml2 keeps attributes in document order, so this list shows where the writer placed each
  // one.
  for (xmlAttr* a = xmlDocGetRootElement(theirs)->properties; a; a = a->next)
    order.push_back(reinterpret_cast<const char*>(a->name));
  ASSERT_EQ(order.size(), rootAttrs.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], rootAttrs[i].name);
  xmlFreeDoc(theirs);
  std::remove(path.c_str());
}

TEST(XmlLibxml2, DocumentsLibxml2AcceptsReadTheSame) {
  // These documents carry a prolog, a comment, CDATA, a PI, mixed text, an internal DTD, spaces
  // around "=", namespace prefixes and CRLF line ends; only elements and attribute values are
  // compared.
  const char* docs[] = {
      "<?xml version=\"1.0\"?>\n<!-- head -->\n<r a=\"1\" b='two'>\n  <c x=\"&lt;&amp;&gt;&apos;&quot;\"/>\n"
      "  <c x=\"&#233;&#x4E2D;&#65;\"><d/><![CDATA[ <no/> ]]><?pi x?></c>\n  text &amp; more\n</r>\n",
      "<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a CDATA #IMPLIED>]><r a = \"sp aced\"><e/><e><e><e/></e></e></r>",
      "<a:b xmlns:a=\"urn:x\" a:c=\"1\"><a:d/></a:b>",
      "<r>\r\n<c1/>\r\n<c2 v=\"x\"/>\r\n</r>\r\n",
  };
  for (const char* text : docs) {
    xmlDocPtr theirs = xmlReadMemory(text, static_cast<int>(std::strlen(text)), "in.xml", "UTF-8", XML_PARSE_NONET);
    ASSERT_NE(theirs, nullptr) << text;
    CXmlDoc ours;
    // No GBK conversion is done here: ours holds the same UTF-8 bytes libxml2 parsed, which is why
    // CompareTrees is passed false.
    ours.m_doc_text = text;
    ASSERT_TRUE(ours.ParseDocument()) << text << Bytes(ours.m_result);
    CompareTrees(xmlDocGetRootElement(theirs), ours, ours.GetRecord(0)->first_child, false, text);
    xmlFreeDoc(theirs);
  }
}

// The document as the edits should leave it: elements with their attributes in order.
struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attrs;
  // Indices into Model::elements, kept in document order.
  std::vector<int> children;
  // -1 marks the root.
  int parent = -1;
};

struct Model {
  std::vector<Element> elements;  // element 0 is the root
  std::vector<int> record;        // record number of each element in the document

  // An existing attribute keeps its position and only its value changes; a new one goes at the
  // end. Compare checks this order against libxml2's.
  void Set(int e, const std::string& name, const std::string& value) {
    for (auto& a : elements[static_cast<size_t>(e)].attrs) {
      if (a.first == name) {
        a.second = value;
        return;
      }
    }
    elements[static_cast<size_t>(e)].attrs.emplace_back(name, value);
  }
  // An afterChild of -1 appends at the end; otherwise the new element goes right after afterChild
  // among its parent's children. The record entry starts at 0 until the caller or MapRecords fills
  // it in.
  int Add(int parent, int afterChild, const std::string& name) {
    Element added;
    added.name = name;
    added.parent = parent;
    elements.push_back(added);
    const int e = static_cast<int>(elements.size()) - 1;
    auto& kids = elements[static_cast<size_t>(parent)].children;
    auto at = afterChild < 0 ? kids.end() : std::find(kids.begin(), kids.end(), afterChild) + 1;
    kids.insert(at, e);
    record.push_back(0);
    return e;
  }
  // Maps the elements to the records of a document, walking both in document order.
  void MapRecords(const CXmlDoc& doc, int e, int n) {
    record[static_cast<size_t>(e)] = n;
    int child = doc.GetRecord(n)->first_child;
    for (int k : elements[static_cast<size_t>(e)].children) {
      // The model and the document must have the same number of children here; the assert after
      // the loop catches any extra records.
      ASSERT_NE(child, 0);
      MapRecords(doc, k, child);
      child = doc.GetRecord(child)->next_sibling;
    }
    ASSERT_EQ(child, 0);
  }
  // Attributes are compared by position, so both names and order must match; non-element children
  // are skipped.
  void Compare(xmlNode* node, int e, const std::string& where) const {
    const Element& m = elements[static_cast<size_t>(e)];
    ASSERT_EQ(reinterpret_cast<const char*>(node->name), m.name) << where;
    size_t i = 0;
    for (xmlAttr* a = node->properties; a; a = a->next, ++i) {
      ASSERT_LT(i, m.attrs.size()) << where;
      xmlChar* v = xmlNodeListGetString(node->doc, a->children, 1);
      EXPECT_EQ(reinterpret_cast<const char*>(a->name), m.attrs[i].first) << where;
      EXPECT_EQ(v ? reinterpret_cast<const char*>(v) : "", m.attrs[i].second) << where << "@" << m.attrs[i].first;
      xmlFree(v);
    }
    ASSERT_EQ(i, m.attrs.size()) << where;
    size_t k = 0;
    for (xmlNode* c = node->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      ASSERT_LT(k, m.children.size()) << where;
      Compare(c, m.children[k++], where + "/" + m.name);
    }
    ASSERT_EQ(k, m.children.size()) << where;
  }
};

std::string RandomValue(std::mt19937& rng) {
  static const char kChars[] = "abcXYZ019 <>&\"'/=";
  // About one value in 30 is 3000 to 9999 characters long, enough to span the pieces the text is
  // stored in; the rest are 0 to 23 characters.
  size_t length = rng() % 30 == 0 ? 3000 + rng() % 7000 : rng() % 24;  // some run across chunks
  std::string v;
  // Subtracting 1 leaves out the array's terminating NUL, so no value ever contains one.
  for (size_t i = 0; i < length; ++i) v += kChars[rng() % (sizeof kChars - 1)];
  return v;
}

// Edits spread over a document of a few hundred kilobytes (values that run across the pieces
// the class keeps the text in, values that grow and shrink by kilobytes, elements added
// everywhere, a parse in the middle) read back as made, through the class and through libxml2.
TEST(XmlLibxml2, EditsAcrossALargeDocumentReadAsMade) {
  // The fixed seed makes every run perform the same edits.
  std::mt19937 rng(11);
  Model model;
  model.elements.push_back(Element{"r", {}, {}, -1});
  model.record.push_back(0);
  std::string text = "<r>\r\n";
  for (int i = 0; i < 1500; ++i) {
    const int e = model.Add(0, -1, "e" + std::to_string(i % 5));
    text += "<" + model.elements[static_cast<size_t>(e)].name;
    for (int a = 0; a < 3; ++a) {
      const std::string value = RandomValue(rng);
      model.Set(e, "a" + std::to_string(a), value);
      text += " a" + std::to_string(a) + "=\"" + Bytes(CXmlDoc::EscapeXmlText(value.c_str())) + "\"";
    }
    // Every seventh element gets a <c/> child (i = 0, 7, …, 1498), which adds 215 elements to the
    // 1500.
    if (i % 7 == 0) {
      model.Add(e, -1, "c");
      text += ">\r\n<c/>\r\n</" + model.elements[static_cast<size_t>(e)].name + ">\r\n";
    } else {
      text += "/>\r\n";
    }
  }
  text += "</r>\r\n";

  CXmlDoc doc;
  doc.m_result.Empty();
  doc.m_doc_text = CString(text.data(), static_cast<int>(text.size()));
  ASSERT_TRUE(doc.ParseDocument()) << Bytes(doc.m_result);
  model.MapRecords(doc, 0, doc.GetRecord(0)->first_child);
  for (int step = 0; step < 4000; ++step) {
    // A reparse renumbers the records, so the model's record numbers are mapped again before any
    // further edits.
    if (step == 2000) {  // parse the edited text again, in place
      doc.m_result.Empty();
      ASSERT_TRUE(doc.ParseDocument()) << Bytes(doc.m_result);
      model.MapRecords(doc, 0, doc.GetRecord(0)->first_child);
    }
    const int e = static_cast<int>(rng() % model.elements.size());
    const int n = model.record[static_cast<size_t>(e)];
    ASSERT_TRUE(doc.SetCurrentElement(n));
    // Values 0 to 5 set one of a0 to a4, and 6 to 8 add a child. A 9 adds a sibling "s", except at
    // the root, where a child is added instead.
    const unsigned op = rng() % 10;
    if (op < 6) {
      const std::string name = "a" + std::to_string(rng() % 5), value = RandomValue(rng);
      ASSERT_TRUE(doc.SetAttrib(name.c_str(), value.c_str()));
      model.Set(e, name, value);
    } else if (op < 9 || e == 0) {
      const auto& kids = model.elements[static_cast<size_t>(e)].children;
      int after = -1;
      // Half the time, the current position moves to the first child with the chosen name; the
      // model mirrors this by inserting after the first child of that name, which find_if returns.
      if (!kids.empty() && rng() % 2) {
        const std::string& first = model.elements[static_cast<size_t>(kids[rng() % kids.size()])].name;
        ASSERT_TRUE(doc.FindChildElement(first.c_str()));
        after = *std::find_if(kids.begin(), kids.end(),
                              [&](int k) { return model.elements[static_cast<size_t>(k)].name == first; });
      }
      const std::string name = "k" + std::to_string(rng() % 3);
      ASSERT_TRUE(doc.AddElement(name.c_str(), CXmlDoc::XML_CHILD));
      const int added = model.Add(e, after, name);
      // After a child is added, GetChildElement gives its record, while the parent stays current.
      model.record[static_cast<size_t>(added)] = doc.GetChildElement();
    } else {
      ASSERT_TRUE(doc.AddElement("s"));
      const int added = model.Add(model.elements[static_cast<size_t>(e)].parent, e, "s");
      // A sibling add makes the new element current, so GetCurrentElement gives its record.
      model.record[static_cast<size_t>(added)] = doc.GetCurrentElement();
    }
  }

  xmltest::ExpectRecordsOfAReparse(doc);
  for (size_t e = 0; e < model.elements.size(); ++e) {
    ASSERT_TRUE(doc.SetCurrentElement(model.record[e]));
    EXPECT_EQ(Bytes(doc.GetTagName(model.record[e])), model.elements[e].name);
    for (const auto& a : model.elements[e].attrs) EXPECT_EQ(Bytes(doc.GetAttrib(a.first.c_str())), a.second);
  }
  std::string path = xmltest::ScratchPath("edits.xml");
  ASSERT_TRUE(CXmlDoc::SaveStringToFile(path.c_str(), doc.m_doc_text, doc.m_result, doc.m_doc_flags));
  const std::string saved = xmltest::ReadFile(path);
  EXPECT_EQ(saved, Bytes(doc.m_doc_text));
  // After a save, m_result reports the byte count written, for example "123456 bytes".
  EXPECT_EQ(Bytes(doc.m_result), std::to_string(saved.size()) + " bytes");
  // XML_PARSE_HUGE lifts libxml2's size limits for these long values. With no encoding given,
  // libxml2 detects one; every value here is ASCII.
  xmlDocPtr theirs = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
  ASSERT_NE(theirs, nullptr);
  model.Compare(xmlDocGetRootElement(theirs), 0, "");
  xmlFreeDoc(theirs);
  std::remove(path.c_str());
}

}  // namespace
