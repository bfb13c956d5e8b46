// All attributes of a start tag in one pass: the same names and values, in the tag's order, as
// libxml2 reads from well-formed tags, and as GetElementAttrib answers on tags of every shape.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>
#include <utility>
#include <vector>

#include "xml/xml_doc.h"
#include "xml_test_util.h"

using xmltest::Bytes;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Reads the attributes of the element at position through GetElementAttribs, as byte strings.
// Position 1 is the first element. When the element can be made current, each attribute is also
// looked up by name, to check that GetElementAttrib agrees.
Pairs Ours(const std::string& text, int position = 1) {
  CXmlDoc doc;
  doc.m_doc_text = CString(text.data(), static_cast<int>(text.size()));
  doc.ParseDocument();
  Pairs out;
  for (const CXmlDoc::Attrib& a : doc.GetElementAttribs(position)) out.push_back({Bytes(a.name), Bytes(a.value)});
  // For each name, the first of its attributes is what GetElementAttrib answers.
  if (doc.SetCurrentElement(position)) {
    // first stays true only while no earlier pair has the same name. For k="1" k="2", only index 0
    // is checked, and its answer is "1".
    for (size_t i = 0; i < out.size(); ++i) {
      bool first = true;
      for (size_t k = 0; k < i; ++k) first = first && out[k].first != out[i].first;
      if (first) {
        EXPECT_EQ(Bytes(doc.GetElementAttrib(position, out[i].first.c_str())), out[i].second) << text;
      }
    }
  }
  return out;
}

// Reference reader. It parses from memory with network access turned off, walks the root element's
// attribute list in order, and takes each value with references replaced. A parse that fails fails
// the test and gives an empty list.
Pairs Libxml2(const std::string& text) {
  Pairs out;
  xmlDocPtr d = xmlReadMemory(text.data(), static_cast<int>(text.size()), "t.xml", nullptr, XML_PARSE_NONET);
  EXPECT_NE(d, nullptr) << text;
  if (!d) return out;
  xmlNode* root = xmlDocGetRootElement(d);
  for (xmlAttr* a = root->properties; a; a = a->next) {
    xmlChar* v = xmlNodeListGetString(d, a->children, 1);
    // A null value string counts as empty.
    out.push_back({reinterpret_cast<const char*>(a->name), v ? reinterpret_cast<const char*>(v) : ""});
    xmlFree(v);
  }
  xmlFreeDoc(d);
  return out;
}

TEST(XmlAttribs, WellFormedTagsReadAsLibxml2ReadsThem) {
  const std::string tags[] = {
      "<a/>",
      "<a></a>",
      "<papers paper_size=\"2\" file_path0=\"c:\\t\\out2.pdf\" file_path1=\"c:\\t\\out3.pdf\"/>",
      "<a x='1' y=\"two words\" z=\"\"/>",
      "<a\r\n  x \t=\r\n \"1\"\n  y='it&apos;s' >text</a>",
      "<a v=\"&lt;&amp;&gt;&quot;&apos;\" w=\"1&gt;2\" q='say \"hi\"'><b c=\"d\"/></a>",
      "<a v=\"&#65;&#x42;\"/>",
  };
  // Only well-formed tags go here, because libxml2 would refuse the shapes of the next test.
  for (const std::string& t : tags) EXPECT_EQ(Ours(t), Libxml2(t)) << t;
}

TEST(XmlAttribs, TagsOfEveryShapeReadAsGetElementAttrib) {
  struct Case {
    std::string text;
    Pairs expected;
  } cases[] = {
      {"<a z=3/>", {{"z", "3/"}}},
      {"<a \"q n\"=\"v\" = b c=\"d\" e f = 'g'/>", {{"q n", "v"}, {"c", "d"}, {"f", "g"}}},
      {"<a k=\"1\" k=\"2\" x/>", {{"k", "1"}, {"k", "2"}}},
      {"<a v=\"&#0;&#;&amp\"/>", {{"v", "&#0;&#;&amp"}}},
      {"<a x=\"1>2\" y=\"3\">", {{"x", "1>2"}, {"y", "3"}}},
      {"<\x95\x5C x=\"1\"/>", {{"x", "1"}}},
      {"<a x=\"1\"y='2'/>", {{"x", "1"}, {"y", "2"}}},
      {"<a ?>", {}},
  };
  // These shapes keep the slash after an unquoted value, drop a name with no "=" and a lone "=",
  // keep a quoted name and both copies of a duplicated name, and leave references that cannot be
  // decoded as written.
  for (const Case& c : cases) EXPECT_EQ(Ours(c.text), c.expected) << c.text;
  // The whole document, or no element: nothing.
  EXPECT_TRUE(Ours("<a x=\"1\"/>", 0).empty());
  EXPECT_TRUE(Ours("<a x=\"1\"/>", 2).empty());
}

}  // namespace
