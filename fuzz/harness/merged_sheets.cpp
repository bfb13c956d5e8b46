// The merge road's reader of the merged output (pdfmerge::CountPlacedSheets): the input is a PDF.
// A count the reader answers is the count qpdf reads in the file, without repairing it: the forms
// drawn by each page's content (the operand just before Do naming a form among the resources the
// page has, or inherits along the page tree), every placement counted. The file read from memory
// and read from disk in pieces gives the same answer.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <set>
#include <string>

#include "fuzz_support.h"
#include "pdfmerge/merged_sheets.h"

namespace {

class FormCounter : public QPDFObjectHandle::ParserCallbacks {
 public:
  explicit FormCounter(QPDFObjectHandle xobjects) : xobjects_(std::move(xobjects)) {}
  void handleObject(QPDFObjectHandle o) override {
    if (o.isOperator()) {
      if (o.getOperatorValue() == "Do" && last_.isInitialized() && last_.isName() && xobjects_.isDictionary() &&
          xobjects_.hasKey(last_.getName())) {
        QPDFObjectHandle form = xobjects_.getKey(last_.getName());
        if (form.isStream() && form.getDict().getKey("/Subtype").isNameAndEquals("/Form")) ++count;
      }
      last_ = QPDFObjectHandle();
      return;
    }
    last_ = o;
  }
  void handleEOF() override {}
  long count = 0;

 private:
  QPDFObjectHandle xobjects_;
  QPDFObjectHandle last_;
};

// The page tree as the reader walks it: a node with /Kids holds pages, any other is a page, and
// /Resources passes down to the nodes below that have none.
bool Walk(QPDFObjectHandle node, QPDFObjectHandle resources, std::set<QPDFObjGen>* seen, long* count) {
  if (!node.isIndirect() || !seen->insert(node.getObjGen()).second || !node.isDictionary()) return false;
  if (node.hasKey("/Resources")) resources = node.getKey("/Resources");
  if (node.hasKey("/Kids")) {
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) return false;
    for (int i = 0; i < kids.getArrayNItems(); ++i)
      if (!Walk(kids.getArrayItem(i), resources, seen, count)) return false;
    return true;
  }
  QPDFObjectHandle xobjects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle::newNull();
  FormCounter counter(xobjects);
  if (node.hasKey("/Contents") && !node.getKey("/Contents").isNull())
    QPDFObjectHandle::parseContentStream(node.getKey("/Contents"), &counter);
  *count += counter.count;
  return true;
}

// qpdf's count, or -1 when it cannot read the file without repairing it.
long QpdfCount(const std::string& bytes) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);
    pdf.processMemoryFile("input.pdf", bytes.data(), bytes.size());
    std::set<QPDFObjGen> seen;
    long count = 0;
    if (!Walk(pdf.getRoot().getKey("/Pages"), QPDFObjectHandle::newNull(), &seen, &count)) return -1;
    return count;
  } catch (...) {
    return -1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const long count = pdfmerge::CountPlacedSheets(bytes);
  const std::string path = fuzz::WriteScratch("merged.pdf", data, size);
  FUZZ_CHECK(pdfmerge::CountPlacedSheetsInFile(path.c_str()) == count);
  if (count == pdfmerge::kUnreadable) return 0;
  FUZZ_CHECK(count >= 0);
  FUZZ_CHECK(QpdfCount(bytes) == count);
  return 0;
}
