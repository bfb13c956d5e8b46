// XML parse and edit: the input is a document for CXmlDoc. It is parsed; then every value read is
// written back where it was read and reads the same (a file read and written settles), and every
// element is given an attribute and a child, after which every record still lies on its tags in
// the text, and a document that parsed whole parses again to the records the class holds.
#include <string>

#include "xml_checks.h"

namespace {

// Each attribute of the current element n, written with the value read into the element of a new
// document (as a settings file is written) and back where it was read, reads that value.
void CheckValuesWriteBackAsRead(CXmlDoc& doc, int n, CXmlDoc& fresh) {
  for (const CXmlDoc::Attrib& a : doc.GetElementAttribs(n)) {
    const std::string name = fuzz::Bytes(a.name), value = fuzz::Bytes(a.value);
    // A name holding "[" or "]" also matches the attribute named by its part before them; where a
    // name stands twice, the first answers.
    if (name.find_first_of(std::string("[]\0", 3)) != std::string::npos) continue;
    if (fuzz::Bytes(doc.GetAttrib(name.c_str())) != value) continue;
    if (fresh.SetAttrib(name.c_str(), a.value)) FUZZ_CHECK(fuzz::Bytes(fresh.GetAttrib(name.c_str())) == value);
    if (doc.SetAttrib(name.c_str(), a.value)) FUZZ_CHECK(fuzz::Bytes(doc.GetAttrib(name.c_str())) == value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CXmlDoc doc;
  doc.m_result.Empty();
  doc.m_doc_text = CString(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const bool whole = doc.ParseDocument();
  fuzz::CheckRecordsInsideTheText(doc);
  const int count = doc.GetRecordCount();
  CXmlDoc fresh;
  fresh.AddElement("e");
  for (int n = 1; n < count; ++n) {
    FUZZ_CHECK(doc.SetCurrentElement(n));
    CheckValuesWriteBackAsRead(doc, n, fresh);
    doc.GetTagName(n);
    doc.GetAttrib("k");
    if (doc.SetAttrib("k", "v<\"&")) FUZZ_CHECK(fuzz::Bytes(doc.GetAttrib("k")) == "v<\"&");
    doc.AddElement("z", CXmlDoc::XML_CHILD);
    fuzz::CheckRecordsInsideTheText(doc);
  }
  if (whole) fuzz::CheckRecordsOfAReparse(doc);
  return 0;
}
