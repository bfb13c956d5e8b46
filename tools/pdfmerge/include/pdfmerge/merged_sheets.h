// The sheets a merged PDF holds, read from the file itself: the forms (placed sheets) that the
// content of its pages draws. The merge road compares them with the sheets it exported before it
// prints the file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace pdfmerge {

// Answered for a file that is not a PDF this reader can read whole: its cross-reference (tables
// or streams, with earlier sections through /Prev), objects (also in object streams), streams
// without a filter or with /FlateDecode (with PNG predictors), the page tree and the pages'
// content. Anything else, damaged or not, is not guessed at.
constexpr long kUnreadable = -1;

// Random access to the bytes of a file: Read(offset, n, out) gives the bytes from offset, n of
// them or as many as there are; false when the source fails.
struct PdfBytes {
  std::size_t size = 0;
  std::function<bool(std::size_t offset, std::size_t n, std::string* out)> read;
};

// The number of form XObjects drawn by the pages' content, over all pages (each placement counts:
// a form drawn twice counts twice; forms drawn inside forms do not), or kUnreadable.
long CountPlacedSheets(const PdfBytes& pdf);
long CountPlacedSheets(const std::string& bytes);
// The file at windows_path, read in pieces; kUnreadable also when it cannot be opened.
long CountPlacedSheetsInFile(const char* windows_path);

}  // namespace pdfmerge
