// XML writing: the input is a stream of CXmlDoc writer calls on an empty document (encoding in
// fuzz/corpus/README.md). What the writer builds parses back to the records the class holds, and
// an attribute written reads back as written.
#include "xml_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Calls in(data, size);
  CXmlDoc doc;
  while (!in.AtEnd()) {
    switch (in.Byte() % 6) {
      case 0: doc.AddElement(in.CText().c_str()); break;
      case 1: doc.AddElement(in.CText().c_str(), CXmlDoc::XML_CHILD); break;
      case 2: {
        const std::string name = in.CText(), value = in.CText();
        // A name holding "[" or "]" also matches the attribute named by its part before them.
        if (doc.SetAttrib(name.c_str(), value.c_str()) && name.find_first_of("[]") == std::string::npos)
          FUZZ_CHECK(fuzz::Bytes(doc.GetAttrib(name.c_str())) == value);
        break;
      }
      case 3: doc.EnterElement(); break;
      case 4: doc.LeaveElement(); break;
      default: doc.FindChildElement(in.CText().c_str());
    }
  }
  fuzz::CheckRecordsOfAReparse(doc);
  return 0;
}
