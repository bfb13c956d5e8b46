// The XML document class against libxml2: documents we write parse to the same elements and
// attribute values, and documents libxml2 accepts read the same through our class.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <cstring>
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
  auto text = [&](const CString& s) { return gbk ? win::GbkToUtf8(Bytes(s)) : Bytes(s); };
  std::vector<xmlNode*> elements;
  for (xmlNode* n = theirs; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) elements.push_back(n);
  }
  std::vector<int> mine;
  for (int n = position; n; n = ours.GetRecord(n)->next_sibling) mine.push_back(n);
  ASSERT_EQ(elements.size(), mine.size()) << where;
  for (size_t i = 0; i < elements.size(); ++i) {
    xmlNode* e = elements[i];
    int m = mine[i];
    std::string name = QName(e->ns, e->name);
    ASSERT_EQ(text(ours.GetTagName(m)), name) << where;
    ASSERT_TRUE(ours.SetCurrentElement(m));
    for (xmlAttr* a = e->properties; a; a = a->next) {
      xmlChar* v = xmlNodeListGetString(e->doc, a->children, 1);
      std::string value = v ? reinterpret_cast<const char*>(v) : "";
      xmlFree(v);
      std::string attrName = QName(a->ns, a->name);
      std::string asked = gbk ? win::Utf8ToGbk(attrName) : attrName;
      EXPECT_EQ(text(ours.GetAttrib(asked.c_str())), value) << where << " " << name << "@" << attrName;
    }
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
  const char* sections[] = {"srf_mk_data_configure", "dim_config", "dim_config", "技术条件"};
  int k = 0;
  for (const char* section : sections) {
    ASSERT_TRUE(doc.AddElement(section, CXmlDoc::XML_CHILD));
    doc.EnterElement();
    for (int i = 0; i < 5; ++i) {
      std::string name = "v" + std::to_string(i);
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

  xmlDocPtr theirs = xmlReadFile(path.c_str(), "GBK", XML_PARSE_NONET);
  ASSERT_NE(theirs, nullptr) << "libxml2 rejects the document we wrote:\n" << Bytes(doc.m_doc_text);
  CXmlDoc back;
  ASSERT_TRUE(CXmlDoc::LoadFileToString(path.c_str(), back.m_doc_text, back.m_result, back.m_doc_flags));
  ASSERT_TRUE(back.ParseDocument()) << Bytes(back.m_result);
  CompareTrees(xmlDocGetRootElement(theirs), back, back.GetRecord(0)->first_child, true, "");
  // The root attributes in the order written.
  std::vector<std::string> order;
  for (xmlAttr* a = xmlDocGetRootElement(theirs)->properties; a; a = a->next) order.push_back(reinterpret_cast<const char*>(a->name));
  ASSERT_EQ(order.size(), rootAttrs.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], rootAttrs[i].name);
  xmlFreeDoc(theirs);
  std::remove(path.c_str());
}

TEST(XmlLibxml2, DocumentsLibxml2AcceptsReadTheSame) {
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
    ours.m_doc_text = text;
    ASSERT_TRUE(ours.ParseDocument()) << text << Bytes(ours.m_result);
    CompareTrees(xmlDocGetRootElement(theirs), ours, ours.GetRecord(0)->first_child, false, text);
    xmlFreeDoc(theirs);
  }
}

}  // namespace
