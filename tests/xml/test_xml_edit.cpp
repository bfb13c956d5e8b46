// Navigation, attributes, splices, element adding and the files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "test_support/unprivileged.h"
#include "win/codepage.h"
#include "xml_test_util.h"

using xmltest::Bytes;
using xmltest::Tree;

namespace {

// Empties m_result first, so each parse starts with no message from an earlier call. It returns
// the same doc.
CXmlDoc* Parsed(CXmlDoc& doc, const char* text) {
  doc.m_result.Empty();
  doc.m_doc_text = text;
  doc.ParseDocument();
  return &doc;
}

TEST(XmlNavigate, FindEnterLeave) {
  CXmlDoc doc;
  Parsed(doc, "<root a=\"1\"><s n=\"x\"/><t/><s n=\"y\"><u/></s></root>");
  // No current element: FindChildElement starts at the root.
  ASSERT_TRUE(doc.FindChildElement("s"));
  // The first find made the root current and the found s the child position, as the reads below
  // show.
  int root = doc.GetCurrentElement();
  EXPECT_EQ(Bytes(doc.GetTagName(root)), "root");
  EXPECT_EQ(Bytes(doc.GetAttrib("a")), "1");
  int first = doc.GetChildElement();
  EXPECT_EQ(Bytes(doc.GetElementAttrib(first, "n")), "x");
  ASSERT_TRUE(doc.FindChildElement("s"));  // the next one, after the child position
  int second = doc.GetChildElement();
  EXPECT_EQ(Bytes(doc.GetElementAttrib(second, "n")), "y");
  // No third s follows the second.
  EXPECT_FALSE(doc.FindChildElement("s"));
  EXPECT_EQ(doc.GetChildElement(), second);  // nothing changes on a miss

  // EnterElement makes the child position current and the former current its parent, and resets
  // the child position to 0.
  doc.EnterElement();
  EXPECT_EQ(doc.GetCurrentElement(), second);
  EXPECT_EQ(doc.GetParentElement(), root);
  EXPECT_EQ(doc.GetChildElement(), 0);
  ASSERT_TRUE(doc.FindChildElement("u"));
  doc.EnterElement();  // into u, which has no children
  int u = doc.GetCurrentElement();
  // A search inside childless u fails and leaves both current and parent as they were.
  EXPECT_FALSE(doc.FindChildElement("u"));
  EXPECT_EQ(doc.GetCurrentElement(), u);
  EXPECT_EQ(doc.GetParentElement(), second);
  EXPECT_EQ(doc.GetChildElement(), 0);
  // Each LeaveElement goes up one level and makes the element it left the child position. After
  // two calls the root is current again, with second as its child.
  doc.LeaveElement();
  doc.LeaveElement();
  EXPECT_EQ(doc.GetCurrentElement(), root);
  EXPECT_EQ(doc.GetChildElement(), second);
  EXPECT_EQ(doc.GetParentElement(), 0);
  doc.LeaveElement();  // no parent: nothing happens
  EXPECT_EQ(doc.GetCurrentElement(), root);

  // FindNamedElement(parent, after, name) searches the children of parent, where 0 means the
  // document. It starts after the child 'after', or from the first child when that is 0, and
  // answers 0 on a miss.
  EXPECT_EQ(doc.FindNamedElement(0, 0, "root"), root);
  EXPECT_EQ(doc.FindNamedElement(root, 0, "t"), doc.GetRecord(first)->next_sibling);
  EXPECT_EQ(doc.FindNamedElement(root, first, "s"), second);
  EXPECT_EQ(doc.FindNamedElement(root, second, "s"), 0);
  EXPECT_EQ(doc.FindNamedElement(0, 0, "none"), 0);
  // Position 0 is the document and has no tag name.
  EXPECT_EQ(Bytes(doc.GetTagName(0)), "");
}

TEST(XmlNavigate, SetCurrentElementMakesAFoundElementCurrent) {
  CXmlDoc doc;
  Parsed(doc, "<pdf_configure m_output_path=\"o.pdf\"><papers paper_size=\"1\" file_path0=\"a.pdf\"/></pdf_configure>");
  int top = doc.FindNamedElement(0, 0, "pdf_configure");
  ASSERT_NE(top, 0);
  // A found element is not current yet: attribute reads need a current element.
  EXPECT_EQ(Bytes(doc.GetElementAttrib(top, "m_output_path")), "");
  // Position 0 and a position beyond the last record are refused.
  EXPECT_FALSE(doc.SetCurrentElement(0));
  EXPECT_FALSE(doc.SetCurrentElement(999));
  ASSERT_TRUE(doc.SetCurrentElement(top));
  EXPECT_EQ(Bytes(doc.GetAttrib("m_output_path")), "o.pdf");
  ASSERT_TRUE(doc.FindChildElement("papers"));
  doc.EnterElement();
  // Entering papers moves attribute reads to it. A name it lacks reads as empty.
  EXPECT_EQ(Bytes(doc.GetAttrib("paper_size")), "1");
  EXPECT_EQ(Bytes(doc.GetAttrib("file_path0")), "a.pdf");
  EXPECT_EQ(Bytes(doc.GetAttrib("file_path1")), "");
  doc.LeaveElement();
  EXPECT_EQ(doc.GetCurrentElement(), top);
}

TEST(XmlNavigate, NameMatchingRule) {
  CXmlDoc doc;
  Parsed(doc, "<r item=\"1\" m_ui_scale[0]=\"2\" b c=\"3\"><item/></r>");
  ASSERT_TRUE(doc.SetCurrentElement(doc.FindNamedElement(0, 0, "r")));
  // A given name matches a name it equals, or that it continues with one of " =/[]".
  EXPECT_EQ(doc.FindNamedElement(doc.GetCurrentElement(), 0, "item[2]"),
            doc.GetRecord(doc.GetCurrentElement())->first_child);
  // "ite" stops short of item, and "items" continues it with "s", which is not one of the allowed
  // characters.
  EXPECT_EQ(doc.FindNamedElement(doc.GetCurrentElement(), 0, "ite"), 0);
  EXPECT_EQ(doc.FindNamedElement(doc.GetCurrentElement(), 0, "items"), 0);
  EXPECT_EQ(Bytes(doc.GetAttrib("m_ui_scale[0]")), "2");
  // "m_ui_scale[1]" neither equals the stored "m_ui_scale[0]" nor continues it, so it reads as
  // empty.
  EXPECT_EQ(Bytes(doc.GetAttrib("m_ui_scale[1]")), "");
  EXPECT_EQ(Bytes(doc.GetAttrib("item")), "1");
  // A name without "=" and value is no attribute; setting it adds one after the last.
  EXPECT_EQ(Bytes(doc.GetAttrib("b")), "");
  EXPECT_EQ(Bytes(doc.GetAttrib("c")), "3");
  ASSERT_TRUE(doc.SetAttrib("b", "4"));
  // The new b goes after c="3", and the bare b before it stays in the text.
  EXPECT_EQ(Bytes(doc.m_doc_text), "<r item=\"1\" m_ui_scale[0]=\"2\" b c=\"3\" b=\"4\"><item/></r>");
}

TEST(XmlAttrib, ValuesReadAsWritten) {
  struct Case {
    const char* tag;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"<a b='1'/>", "b", "1"},
      {"<a b=1/>", "b", "1/"},
      {"<a b = \"x y\" />", "b", "x y"},
      {"<a b=\"it's\"/>", "b", "it's"},
      {"<a b='say \"hi\"'/>", "b", "say \"hi\""},
      {"<a b=\"&lt;&amp;&gt;&apos;&quot;\"/>", "b", "<&>'\""},
      {"<a b=\"&amp;gt;\"/>", "b", "&gt;"},
      {"<a b=\"&#233;&#xE9;\"/>", "b", "\xC3\xA9\xC3\xA9"},
      {"<a b=\"&#65;&#x4e2d;&#8364;\"/>", "b", "A\xE4\xB8\xAD\xE2\x82\xAC"},
      {"<a b=\"&#128512;\"/>", "b", "\xEF\x98\x80"},  // low 16 bits of the number
      {"<a b=\"&#0;x&#;&#x;&#12345678;&foo;&\"/>", "b", "&#0;x&#;&#x;&#12345678;&foo;&"},
      {"<a b=''/>", "b", ""},
      {"<a bb='1' b='2'/>", "b", "2"},
      {"<a b='1' b='2'/>", "b", "1"},
  };
  for (const auto& c : cases) {
    CXmlDoc doc;
    Parsed(doc, c.tag);
    ASSERT_TRUE(doc.SetCurrentElement(doc.GetRecord(0)->first_child)) << c.tag;
    EXPECT_EQ(Bytes(doc.GetAttrib(c.name)), std::string(c.value)) << c.tag;
  }
}

TEST(XmlAttrib, SetReplacesOrInsertsAndEscapes) {
  struct Case {
    const char* before;
    const char* name;
    const char* value;
    const char* after;
  };
  const Case cases[] = {
      {"<a/>", "b", "1", "<a b=\"1\"/>"},
      {"<a />", "b", "1", "<a b=\"1\" />"},
      {"<a></a>", "b", "1", "<a b=\"1\"></a>"},
      {"<a x='0'  />", "b", "1", "<a x='0' b=\"1\"  />"},
      {"<a b='old'/>", "b", "new", "<a b=\"new\"/>"},
      {"<a b=1/></a>", "b", "2", "<a b=\"2\"></a>"},
      {"<a b=\"1\" c=\"2\"/>", "b", "<\"&'>", "<a b=\"&lt;&quot;&amp;&apos;&gt;\" c=\"2\"/>"},
  };
  for (const auto& c : cases) {
    CXmlDoc doc;
    Parsed(doc, c.before);
    ASSERT_TRUE(doc.SetCurrentElement(doc.GetRecord(0)->first_child)) << c.before;
    ASSERT_TRUE(doc.SetAttrib(c.name, c.value)) << c.before;
    EXPECT_EQ(Bytes(doc.m_doc_text), c.after);
    EXPECT_EQ(Bytes(doc.GetAttrib(c.name)), c.value);
    // Each of these documents is the single element, so after every splice the element's record
    // length must equal the whole text length.
    EXPECT_EQ(doc.GetRecord(doc.GetCurrentElement())->length, doc.m_doc_text.GetLength());
  }
  CXmlDoc none;
  Parsed(none, "<a/>");
  // Position 0, the document, cannot take an attribute.
  EXPECT_FALSE(none.SetElementAttrib(0, "b", "1"));
  EXPECT_FALSE(none.SetElementAttrib(1, "b", "1"));  // no current element: node kind 0
  ASSERT_TRUE(none.SetCurrentElement(1));
  // An empty name and a name with a space are refused, and the text is left as it was.
  EXPECT_FALSE(none.SetAttrib("", "1"));
  EXPECT_FALSE(none.SetAttrib("b c", "1"));
  EXPECT_EQ(Bytes(none.m_doc_text), "<a/>");
}

// Attributes of the usual shape (name="value") and of unusual ones side by side in one tag: each
// reads, is replaced and is added to the same way wherever it stands.
TEST(XmlAttrib, UsualAndUnusualShapesInOneTag) {
  struct Case {
    const char* tag;
    const char* attribs;  // as GetElementAttribs reads them
    const char* set;      // after setting the last attribute read to "9" and adding n="8"
  };
  // clang-format off
  const Case cases[] = {
      {"<a b=\"1\"c='2'/>",            "b=1 c=2 ",   "<a b=\"1\"c=\"9\" n=\"8\"/>"},
      {"<a b=\"1\" c = \"2\" d=\"3\"/>", "b=1 c=2 d=3 ", "<a b=\"1\" c = \"2\" d=\"9\" n=\"8\"/>"},
      {"<a b=\"1\" c=2 d=\"3\"/>",       "b=1 c=2 d=3 ", "<a b=\"1\" c=2 d=\"9\" n=\"8\"/>"},
      {"<a b=\"1\" = c=\"2\"/>",        "b=1 c=2 ",   "<a b=\"1\" = c=\"9\" n=\"8\"/>"},
      {"<a b=\"1\" c d=\"2\"/>",        "b=1 d=2 ",   "<a b=\"1\" c d=\"9\" n=\"8\"/>"},
      {"<a b=\"1\" =\"2\" c=\"3\"/>",     "b=1 c=3 ",   "<a b=\"1\" =\"2\" c=\"9\" n=\"8\"/>"},
      {"<a x'y=\"2\" c'=\"3\" d=\"4\"/>", "x'y=2 c'=3 d=4 ", "<a x'y=\"2\" c'=\"3\" d=\"9\" n=\"8\"/>"},
      {"<a b=\"x>y\" c=\"2\"/>",        "b=x>y c=2 ", "<a b=\"x>y\" c=\"9\" n=\"8\"/>"},
      {"<\xD5\x5C b=\"1\"/>",           "b=1 ",       "<\xD5\x5C b=\"9\" n=\"8\"/>"},
      {"<a1:b-c.d b=\"1\" c:d=\"2\"/>", "b=1 c:d=2 ", "<a1:b-c.d b=\"1\" c:d=\"9\" n=\"8\"/>"},
  };
  // clang-format on
  for (const auto& c : cases) {
    CXmlDoc doc;
    Parsed(doc, c.tag);
    // The document's first child, record 0's first_child, is the tag under test.
    const int a = doc.GetRecord(0)->first_child;
    ASSERT_TRUE(doc.SetCurrentElement(a)) << c.tag;
    std::string read, last;
    // Every attribute that GetElementAttribs reads must also be found by name through GetAttrib,
    // with the same value.
    for (const auto& attrib : doc.GetElementAttribs(a)) {
      last = Bytes(attrib.name);
      read += last + "=" + Bytes(attrib.value) + " ";
      EXPECT_EQ(Bytes(doc.GetAttrib(last.c_str())), Bytes(attrib.value)) << c.tag;
    }
    EXPECT_EQ(read, c.attribs) << c.tag;
    // Only the last attribute read is rewritten, in double quotes, and n goes after it. The
    // unusual shapes before it stay byte for byte.
    ASSERT_TRUE(doc.SetAttrib(last.c_str(), "9")) << c.tag;
    ASSERT_TRUE(doc.SetAttrib("n", "8")) << c.tag;
    EXPECT_EQ(Bytes(doc.m_doc_text), c.set);
    // The records kept through the splices must equal those a fresh parse of the text builds.
    xmltest::ExpectRecordsOfAReparse(doc);
  }
}

// Many writes to one element among writes elsewhere, some of them kilobytes long, in a document
// of a few dozen kilobytes: every value reads back as written, the text parses to the records.
TEST(XmlAttrib, RewritesOfOneElementAmongOthersReadAsWritten) {
  std::string text = "<r>\r\n";
  // 600 sibling elements, each holding i with its index and v="x".
  for (int i = 0; i < 600; ++i) text += "<e i=\"" + std::to_string(i) + "\" v=\"x\"/>\r\n";
  text += "</r>\r\n";
  CXmlDoc doc;
  Parsed(doc, text.c_str());
  std::vector<int> elements;
  // Walks from the root's first child along next_sibling to collect the 600 element positions.
  for (int n = doc.GetRecord(doc.GetRecord(0)->first_child)->first_child; n; n = doc.GetRecord(n)->next_sibling)
    elements.push_back(n);
  ASSERT_EQ(elements.size(), 600u);
  // SetElementAttrib refuses when no element is current, as the earlier test shows. So one element
  // is made current, and the writes then go to any position.
  ASSERT_TRUE(doc.SetCurrentElement(elements[0]));
  std::vector<std::string> values(elements.size(), "x");
  std::mt19937 rng(5);
  const size_t hot = 300;
  for (int step = 0; step < 6000; ++step) {
    // Odd steps write the hot element 300 and even steps a random one, so half the 6000 writes
    // land on one element.
    const size_t e = step % 2 ? hot : rng() % elements.size();
    // About one value in 50 is 2000 to 7999 bytes long; the rest are under 20.
    const size_t length = rng() % 50 == 0 ? 2000 + rng() % 6000 : rng() % 20;
    // Each value repeats one of six characters. Three of them (<, & and ") must be escaped when
    // written.
    const std::string value(length, "ab<&\" "[rng() % 6]);
    ASSERT_TRUE(doc.SetElementAttrib(elements[e], "v", value.c_str()));
    values[e] = value;
    // The hot value is checked after every step, so a write elsewhere that moved it off its place
    // fails at that step.
    ASSERT_EQ(Bytes(doc.GetElementAttrib(elements[hot], "v")), values[hot]) << step;
  }
  for (size_t e = 0; e < elements.size(); ++e) ASSERT_EQ(Bytes(doc.GetElementAttrib(elements[e], "v")), values[e]);
  xmltest::ExpectRecordsOfAReparse(doc);
}

TEST(XmlAttrib, SpliceShiftsFollowingElementsAndGrowsAncestors) {
  CXmlDoc doc;
  Parsed(doc, "<r><a><b/></a><c/></r>");
  int r = doc.GetRecord(0)->first_child;
  int a = doc.GetRecord(r)->first_child;
  int b = doc.GetRecord(a)->first_child;
  int c = doc.GetRecord(a)->next_sibling;
  ASSERT_TRUE(doc.SetCurrentElement(b));
  ASSERT_TRUE(doc.SetAttrib("k", "vv"));  // adds 7 bytes inside b
  EXPECT_EQ(Bytes(doc.m_doc_text), "<r><a><b k=\"vv\"/></a><c/></r>");
  // The start tag of b is now 11 bytes and is its whole length. Every ancestor grows by 7: a from
  // 11 to 18, and r and the document from 22 to 29. c, which lies after the splice, moves from 14
  // to 21, and a, which starts before it, stays at 3.
  EXPECT_EQ(doc.GetRecord(b)->StartTagLength(), 11);
  EXPECT_EQ(doc.GetRecord(b)->length, 11);
  EXPECT_EQ(doc.GetRecord(a)->length, 18);
  EXPECT_EQ(doc.GetRecord(r)->length, 29);
  EXPECT_EQ(doc.GetRecord(0)->length, 29);
  EXPECT_EQ(doc.GetRecord(c)->start, 21);
  EXPECT_EQ(doc.GetRecord(a)->start, 3);
  ASSERT_TRUE(doc.SetAttrib("k", ""));  // shrinks by 2
  // c moves back by 2, from 21 to 19.
  EXPECT_EQ(doc.GetRecord(c)->start, 19);
  // The end tag "</r>" is untouched by both splices.
  EXPECT_EQ(doc.GetRecord(r)->EndTagLength(), 4);
}

// A text assigned without a parse leaves the records as they were; those that lie outside the
// new text are neither read nor written.
TEST(XmlAttrib, RecordsOutsideAnAssignedTextAreLeftAlone) {
  CXmlDoc doc;
  Parsed(doc, "<r><a/><b/></r>");
  const int r = doc.GetRecord(0)->first_child;
  const int a = doc.GetRecord(r)->first_child;
  const int b = doc.GetRecord(a)->next_sibling;
  ASSERT_TRUE(doc.SetCurrentElement(a));
  ASSERT_TRUE(doc.SetAttrib("k", "v"));
  // b started at 7, and the 6 bytes of k="v" inserted before it move it to 13.
  EXPECT_EQ(doc.GetRecord(b)->start, 13);
  // Assigning the text does not parse it, so the records still describe the old text.
  doc.m_doc_text = "<r/>";
  EXPECT_EQ(doc.GetRecord(b)->start, 13);
  // b still has a record and can be made current, but it lies outside the 4-byte text. Writes and
  // reads on it are refused.
  ASSERT_TRUE(doc.SetCurrentElement(b));
  EXPECT_FALSE(doc.SetAttrib("x", "1"));
  EXPECT_EQ(Bytes(doc.GetAttrib("x")), "");
  EXPECT_EQ(Bytes(doc.GetTagName(b)), "");
  // Adding an element is refused as well, and the text stays "<r/>".
  EXPECT_FALSE(doc.AddElement("z", CXmlDoc::XML_CHILD));
  EXPECT_EQ(Bytes(doc.m_doc_text), "<r/>");
  doc.m_result.Empty();
  // After a parse, the records come from the new text alone: just r.
  EXPECT_TRUE(doc.ParseDocument());
  EXPECT_EQ(Tree(doc), "r");
}

TEST(XmlAttrib, StartTagLimitRefusesTheSplice) {
  CXmlDoc doc;
  Parsed(doc, "<a/>");
  ASSERT_TRUE(doc.SetCurrentElement(1));
  std::string big(CXmlDoc::kMaxStartTag - 9, 'v');  // <a b="..."/> is 9 bytes more
  ASSERT_TRUE(doc.SetAttrib("b", big.c_str()));
  // The start tag is now exactly at the limit.
  EXPECT_EQ(doc.GetRecord(1)->StartTagLength(), static_cast<int>(CXmlDoc::kMaxStartTag));
  std::string before = Bytes(doc.m_doc_text);
  // Even an empty attribute would add c="" and pass the limit. The splice is refused with a
  // message naming the element's offset, and the text is left as it was.
  EXPECT_FALSE(doc.SetAttrib("c", ""));
  EXPECT_EQ(Bytes(doc.m_result), "Element tag at offset 0 would be too long");
  EXPECT_EQ(Bytes(doc.m_doc_text), before);
}

TEST(XmlAdd, TwoChildrenLayout) {
  CXmlDoc doc;
  // On an empty document, AddElement writes the root followed by CRLF and makes it current.
  ASSERT_TRUE(doc.AddElement("r"));
  EXPECT_EQ(Bytes(doc.m_doc_text), "<r/>\r\n");
  // XML_CHILD opens the empty-element tag into a start tag and an end tag, each new tag on its own
  // CRLF line. r stays current, and the new element becomes the child position.
  ASSERT_TRUE(doc.AddElement("c1", CXmlDoc::XML_CHILD));
  EXPECT_EQ(Bytes(doc.m_doc_text), "<r>\r\n<c1/>\r\n</r>\r\n");
  ASSERT_TRUE(doc.AddElement("c2", CXmlDoc::XML_CHILD));
  EXPECT_EQ(Bytes(doc.m_doc_text), "<r>\r\n<c1/>\r\n<c2/>\r\n</r>\r\n");
  EXPECT_EQ(Tree(doc), "r(c1,c2)");
  EXPECT_EQ(Bytes(doc.GetTagName(doc.GetCurrentElement())), "r");
  EXPECT_EQ(Bytes(doc.GetTagName(doc.GetChildElement())), "c2");
}

TEST(XmlAdd, LayoutOfNestedDocuments) {
  // The settings writers' pattern: root attributes, then sections entered and filled.
  CXmlDoc doc;
  ASSERT_TRUE(doc.AddElement("pdf_configure"));
  ASSERT_TRUE(doc.SetAttrib("m_output_path", "c:\\out.pdf"));
  // The settings writers add a child, enter it to set its attributes, and leave again so the root
  // is current.
  ASSERT_TRUE(doc.AddElement("papers", CXmlDoc::XML_CHILD));
  doc.EnterElement();
  ASSERT_TRUE(doc.SetAttrib("paper_size", "0"));
  doc.LeaveElement();
  EXPECT_EQ(Bytes(doc.m_doc_text),
            "<pdf_configure m_output_path=\"c:\\out.pdf\">\r\n<papers paper_size=\"0\"/>\r\n</pdf_configure>\r\n");

  CXmlDoc weld;
  ASSERT_TRUE(weld.AddElement("Weld"));
  for (const char* layer : {"Layer_1", "Layer_2"}) {
    // Leaving each layer returns to Weld, so the second layer is added as another child of Weld,
    // not inside Layer_1.
    ASSERT_TRUE(weld.AddElement(layer, CXmlDoc::XML_CHILD));
    weld.EnterElement();
    ASSERT_TRUE(weld.AddElement("Up", CXmlDoc::XML_CHILD));
    ASSERT_TRUE(weld.AddElement("Down", CXmlDoc::XML_CHILD));
    weld.LeaveElement();
  }
  EXPECT_EQ(Bytes(weld.m_doc_text),
            "<Weld>\r\n<Layer_1>\r\n<Up/>\r\n<Down/>\r\n</Layer_1>\r\n"
            "<Layer_2>\r\n<Up/>\r\n<Down/>\r\n</Layer_2>\r\n</Weld>\r\n");

  // A document that starts with a declaration gets its root after it.
  CXmlDoc folder;
  folder.m_doc_text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";
  // A text holding only a declaration parses to no element. The root then goes on the line after
  // the declaration.
  folder.ParseDocument();
  ASSERT_TRUE(folder.AddElement("dir"));
  ASSERT_TRUE(folder.AddElement("file", CXmlDoc::XML_CHILD));
  EXPECT_EQ(Bytes(folder.m_doc_text), "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<dir>\r\n<file/>\r\n</dir>\r\n");

  // A parent with start and end tag but no content gets a line break first; flag 0 adds after
  // the current element.
  CXmlDoc open;
  Parsed(open, "<r></r>");
  ASSERT_TRUE(open.SetCurrentElement(1));
  ASSERT_TRUE(open.AddElement("a", CXmlDoc::XML_CHILD));
  open.EnterElement();
  ASSERT_TRUE(open.AddElement("b"));
  // The original text had no line end after "</r>", and none is added.
  EXPECT_EQ(Bytes(open.m_doc_text), "<r>\r\n<a/>\r\n<b/>\r\n</r>");
  EXPECT_EQ(Tree(open), "r(a,b)");
  // AddElement without a flag makes the new sibling current.
  EXPECT_EQ(Bytes(open.GetTagName(open.GetCurrentElement())), "b");

  CXmlDoc child;
  EXPECT_FALSE(child.AddElement("x", CXmlDoc::XML_CHILD));  // no current element
  // An empty name, a name starting with a digit and a name containing "/" are all refused, so the
  // text stays empty.
  EXPECT_FALSE(child.AddElement(""));
  EXPECT_FALSE(child.AddElement("1x"));
  EXPECT_FALSE(child.AddElement("a/b"));
  EXPECT_TRUE(child.m_doc_text.IsEmpty());
}

TEST(XmlAdd, ManySplicesMatchAReparse) {
  std::mt19937 rng(20240611);
  CXmlDoc doc;
  ASSERT_TRUE(doc.AddElement("root"));
  std::vector<int> elements{doc.GetCurrentElement()};
  for (int step = 0; step < 600; ++step) {
    int target = elements[rng() % elements.size()];
    ASSERT_TRUE(doc.SetCurrentElement(target));
    // Two steps in four set an attribute, one adds a child and one adds a sibling after the
    // target.
    switch (rng() % 4) {
      case 0:
      case 1: {
        std::string name = "a" + std::to_string(rng() % 5);
        // The nine bytes are the seven single characters plus single bytes of the multibyte last
        // character, so a value can hold part of that character.
        std::string value(rng() % 12, "x<&\"'> 誠"[rng() % 9]);
        ASSERT_TRUE(doc.SetAttrib(name.c_str(), value.c_str()));
        ASSERT_EQ(Bytes(doc.GetAttrib(name.c_str())), value);
        break;
      }
      case 2: {
        std::string name = "e" + std::to_string(rng() % 3);
        // Half the time, when the target has children, its first child is made the child position
        // before the child is added.
        if (doc.GetRecord(target)->first_child && rng() % 2) {
          ASSERT_TRUE(doc.FindChildElement(Bytes(doc.GetTagName(doc.GetRecord(target)->first_child)).c_str()));
        }
        ASSERT_TRUE(doc.AddElement(name.c_str(), CXmlDoc::XML_CHILD));
        elements.push_back(doc.GetChildElement());
        break;
      }
      default:
        // The root gets no sibling, so the document keeps a single root.
        if (target != elements[0]) {
          ASSERT_TRUE(doc.AddElement("s"));
          elements.push_back(doc.GetCurrentElement());
        }
    }
  }
  xmltest::ExpectRecordsOfAReparse(doc);
  CXmlDoc fresh;
  fresh.m_doc_text = doc.m_doc_text;
  // A fresh parse of the final text must succeed and give the same tree.
  EXPECT_TRUE(fresh.ParseDocument());
  EXPECT_EQ(Tree(doc), Tree(fresh));
}

TEST(XmlFiles, ByteForByteAndErrors) {
  std::string path = xmltest::ScratchPath("file.xml");
  // The mixed CRLF and LF line ends and the byte pair ending in 0x5C must come back unchanged.
  std::string bytes = "<r v=\"\xD5\x5C\">\r\n<c/>\n</r>\r\n";
  CXmlDoc doc;
  doc.m_doc_text = CString(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_TRUE(CXmlDoc::SaveStringToFile(path.c_str(), doc.m_doc_text, doc.m_result, doc.m_doc_flags));
  // On success m_result holds the byte count written.
  EXPECT_EQ(Bytes(doc.m_result), std::to_string(bytes.size()) + " bytes");
  EXPECT_EQ(xmltest::ReadFile(path), bytes);

  CXmlDoc back;
  int flags = 7;
  ASSERT_TRUE(CXmlDoc::LoadFileToString(path.c_str(), back.m_doc_text, back.m_result, flags));
  // Loading leaves the flags argument as it was.
  EXPECT_EQ(flags, 7);
  EXPECT_EQ(Bytes(back.m_doc_text), bytes);
  EXPECT_EQ(Bytes(back.m_result), std::to_string(bytes.size()) + " bytes");

  CXmlDoc empty;
  // Saving an empty string writes an empty file and reports "0 bytes".
  ASSERT_TRUE(CXmlDoc::SaveStringToFile(path.c_str(), CString(), empty.m_result, empty.m_doc_flags));
  EXPECT_EQ(Bytes(empty.m_result), "0 bytes");
  EXPECT_EQ(xmltest::ReadFile(path), "");
  std::remove(path.c_str());

  CXmlDoc missing;
  EXPECT_FALSE(CXmlDoc::LoadFileToString(path.c_str(), missing.m_doc_text, missing.m_result, missing.m_doc_flags));
  // Failures are reported as the system's error text for the failing call.
  EXPECT_EQ(Bytes(missing.m_result), "No such file or directory");
  std::string nodir = xmltest::ScratchPath("no_dir") + "/x.xml";
  EXPECT_FALSE(CXmlDoc::SaveStringToFile(nodir.c_str(), CString("x"), missing.m_result, missing.m_doc_flags));
  EXPECT_EQ(Bytes(missing.m_result), "No such file or directory");
  // /dev/full accepts the open but fails the write, so the save must also catch an error while
  // writing.
  EXPECT_FALSE(CXmlDoc::SaveStringToFile("/dev/full", CString("x"), missing.m_result, missing.m_doc_flags));
  EXPECT_EQ(Bytes(missing.m_result), "No space left on device");
}

// A save refused by a read-only folder names the folder in its result; the old file stays.
TEST(XmlFiles, ReadOnlyFolderIsNamed) {
  std::string tmpl = "/tmp/xml_ro.XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const std::string folder = tmpl;
  const std::string path = folder + "/global_configure.xml";
  xmltest::WriteFile(path, "<old/>");
  // Root passes folder permission checks, so under root the file is given to the unprivileged id
  // that runs the save.
  const unsigned owner = ::geteuid() == 0 ? test_support::kUnprivilegedId : ::geteuid();
  ASSERT_EQ(::chown(path.c_str(), owner, static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // RunUnprivileged returns the string the lambda gives: "saved" on success, otherwise the result
  // text.
  const std::string result = test_support::RunUnprivileged([&] {
    CString text;
    int flags = 0;
    return CXmlDoc::SaveStringToFile(path.c_str(), CString("<new/>"), text, flags) ? std::string("saved") : Bytes(text);
  });
  EXPECT_EQ(result, "Permission denied: the folder " + folder + " cannot be written");
  // The refused save leaves the old contents in place.
  EXPECT_EQ(xmltest::ReadFile(path), "<old/>");
  ::chmod(folder.c_str(), 0755);
  std::remove(path.c_str());
  ::rmdir(folder.c_str());
}

// Files of every size read whole: larger than any read step, and files whose size the system
// does not know beforehand (a /proc file reports 0 bytes).
TEST(XmlFiles, LoadReadsWhateverTheSizeSays) {
  std::mt19937 rng(5);
  // 300000 random bytes, zero bytes among them, larger than a single read step.
  std::string big(300000, '\0');
  for (char& c : big) c = static_cast<char>(rng());
  std::string path = xmltest::ScratchPath("big.bin");
  xmltest::WriteFile(path, big);
  CXmlDoc doc;
  ASSERT_TRUE(CXmlDoc::LoadFileToString(path.c_str(), doc.m_doc_text, doc.m_result, doc.m_doc_flags));
  EXPECT_EQ(Bytes(doc.m_doc_text), big);
  EXPECT_EQ(Bytes(doc.m_result), "300000 bytes");
  std::remove(path.c_str());

  // The reference bytes come from the test helper. LoadFileToString must read on to the end rather
  // than trust the reported size.
  const std::string expected = xmltest::ReadFile("/proc/self/cmdline");
  ASSERT_FALSE(expected.empty());
  CString text, result;
  int flags = 0;
  ASSERT_TRUE(CXmlDoc::LoadFileToString("/proc/self/cmdline", text, result, flags));
  EXPECT_EQ(Bytes(text), expected);
  EXPECT_EQ(Bytes(result), std::to_string(expected.size()) + " bytes");
}

TEST(XmlFiles, WindowsFormPaths) {
  // A relative Windows-form path with a GBK folder name: 技术 -> UTF-8 on disk.
  std::string dir = "xml_scratch_" + std::to_string(::getpid()) + "_技术";
  // The folder name is written in GBK in the Windows path and as its UTF-8 form on disk. The save
  // must convert the name and turn the backslash into a folder separator.
  std::string utf8Dir = win::GbkToUtf8(dir);
  ASSERT_EQ(::mkdir(utf8Dir.c_str(), 0755), 0);
  CString winPath = CString(dir.c_str()) + "\\a.xml";
  CXmlDoc doc;
  ASSERT_TRUE(doc.AddElement("r"));
  ASSERT_TRUE(CXmlDoc::SaveStringToFile(winPath, doc.m_doc_text, doc.m_result, doc.m_doc_flags));
  // The file lands in the UTF-8 folder with the text AddElement wrote.
  EXPECT_EQ(xmltest::ReadFile(utf8Dir + "/a.xml"), "<r/>\r\n");
  std::remove((utf8Dir + "/a.xml").c_str());
  ::rmdir(utf8Dir.c_str());
}

}  // namespace
