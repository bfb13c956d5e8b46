// XML parse and edit: the input is a document for CXmlDoc. It is parsed; then every element is
// given an attribute and a child, after which every record still lies on its tags in the text,
// and a document that parsed whole parses again to the records the class holds.
#include "xml_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CXmlDoc doc;
  doc.m_result.Empty();
  doc.m_doc_text = CString(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const bool whole = doc.ParseDocument();
  fuzz::CheckRecordsInsideTheText(doc);
  const int count = doc.GetRecordCount();
  for (int n = 1; n < count; ++n) {
    FUZZ_CHECK(doc.SetCurrentElement(n));
    doc.GetTagName(n);
    doc.GetAttrib("k");
    if (doc.SetAttrib("k", "v<\"&")) FUZZ_CHECK(fuzz::Bytes(doc.GetAttrib("k")) == "v<\"&");
    doc.AddElement("z", CXmlDoc::XML_CHILD);
    fuzz::CheckRecordsInsideTheText(doc);
  }
  if (whole) fuzz::CheckRecordsOfAReparse(doc);
  return 0;
}
