// Test support for the PDF layer and the merger: input PDFs of known sizes drawn with cairo, and
// the real PDF tools (qpdf, pdfinfo, pdftotext, pdftoppm) run on the output.
#pragma once

#include "test_support/boxes.h"

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace pdfcheck {

// One input page: its size in points and a marker text drawn at its centre. A filled square
// marks its top left corner as shown.
struct PageSpec {
  double width;
  double height;
  std::string marker;
};

// Writes a PDF with the given pages (UTF-8 path). Fails the current test on error.
void MakePdf(const std::string& path, const std::vector<PageSpec>& pages);

struct Word {
  std::string text;
  double x_min, y_min, x_max, y_max;  // PDF coordinates: origin at the lower left
};
struct TextPage {
  double width;
  double height;
  std::vector<Word> words;
};
// The words of every page, from pdftotext -bbox.
std::vector<TextPage> ReadWords(const std::string& pdf);
// The first word with this text on a page; nullptr when there is none.
const Word* FindWord(const TextPage& page, const std::string& text);

// qpdf --check: true when it reports no error (warnings included).
bool QpdfCheck(const std::string& pdf, std::string* report = nullptr);

// Page count and the size of each page, from pdfinfo.
struct PdfInfo {
  int pages = 0;
  std::vector<std::pair<double, double>> sizes;
};
PdfInfo ReadInfo(const std::string& pdf);

// A page rendered to grey levels by pdftoppm, one byte per pixel (0 black, 255 white).
struct Raster {
  int width = 0;
  int height = 0;
  double dpi = 0;
  std::vector<unsigned char> pixels;
  // Mean grey level of a rectangle given in PDF points, origin at the page's lower left.
  double MeanGrey(double left, double bottom, double right, double top) const;
};
Raster Render(const std::string& pdf, int page, double dpi);

// The forms (placed pages) that each page's content draws, as qpdf reads the file: the page's
// media box and, for each form, the box its bounding box covers on the page under the
// transformation in force where it is drawn (the form's own matrix included). Every value in points.
using Box = test_support::Box;
struct PlacedForms {
  Box media;
  std::vector<Box> forms;
  std::vector<std::string> contents;  // each form's content, decoded, in the order of forms
};
std::vector<PlacedForms> ReadPlacedForms(const std::string& pdf);
// Each page's content, decoded (its streams joined by line ends), as qpdf reads the file.
std::vector<std::string> ReadPageContents(const std::string& pdf);

using test_support::PlacementFaults;

// A sheet size in points (width, height) for random mixes, in either orientation: an ISO size A0
// to A6, a size class's slot, a slot enlarged by up to the classes' tolerance of 5 points, a
// smaller page, or now and then a page larger than A0.
std::pair<double, double> RandomSheetSize(std::mt19937& rng);

// A fresh empty directory for one test.
std::string TempDir();

}  // namespace pdfcheck
