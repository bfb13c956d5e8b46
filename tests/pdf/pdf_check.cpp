/*
 * Helpers for PDF tests: MakePdf draws small marked pages with cairo, and the other functions
 * inspect a PDF by running command-line PDF tools and qpdf through the shell and parsing what they
 * print. ReadWords, ReadInfo and Render return page data in points with the origin at the bottom
 * left, and Raster::MeanGrey maps such point boxes back onto pixel rows. ReadPlacedForms and
 * ReadPageContents read qpdf's JSON output, decode its base64 stream data and, for forms, trace q,
 * Q, cm and Do to find where each form lands. Scratch folders from TempDir are deleted by a static
 * object when the process ends.
 */
#include "pdf_check.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "test_support/command.h"

namespace pdfcheck {

// The surface takes the first page's size, and each page's size is set again before drawing on it.
// The marker is centred on its ink extents: for width 600, ext.width 100 and x_bearing 2, the pen
// starts at x = 300 - 50 - 2 = 248.
void MakePdf(const std::string& path, const std::vector<PageSpec>& pages) {
  ASSERT_FALSE(pages.empty());
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), pages[0].width, pages[0].height);
  ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  cairo_t* cr = cairo_create(surface);
  for (const PageSpec& pg : pages) {
    cairo_pdf_surface_set_size(surface, pg.width, pg.height);
    double side = std::min(pg.width, pg.height);
    // Corner square at the top left (cairo's origin is the top left corner).
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, side / 5, side / 5);
    cairo_fill(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, side / 12);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, pg.marker.c_str(), &ext);
    cairo_move_to(cr, pg.width / 2 - ext.width / 2 - ext.x_bearing, pg.height / 2 - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, pg.marker.c_str());
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing writes out the file, so the status is checked again after it, where write errors
  // show up.
  cairo_surface_finish(surface);
  ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
}

using test_support::CommandResult;
using test_support::ShellQuote;

// The PDF tools report on standard error as well.
static CommandResult Run(const std::string& command) {
  return test_support::RunCommand(command, test_support::Streams::kStdoutAndStderr);
}

// "&amp;" comes last so that "&amp;lt;" ends as "&lt;" and not "<". pos moves past each
// replacement, so replaced text is never scanned again.
static std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> ents[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (auto& e : ents) {
    size_t pos = 0;
    while ((pos = s.find(e.first, pos)) != std::string::npos) {
      s.replace(pos, std::strlen(e.first), e.second);
      pos += std::strlen(e.second);
    }
  }
  return s;
}

// pdftotext measures y downward from the top, so each word is flipped against its page height: on
// a page 842 high, yMin 100 and yMax 112 give bottom 730 and top 742. Each line is searched for
// one tag, and words before any page tag are dropped.
std::vector<TextPage> ReadWords(const std::string& pdf) {
  std::vector<TextPage> pages;
  CommandResult r = Run("pdftotext -bbox " + ShellQuote(pdf) + " -");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  std::regex page_re(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  std::regex word_re(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::istringstream in(r.output);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, page_re)) {
      pages.push_back({std::stod(m[1]), std::stod(m[2]), {}});
    } else if (!pages.empty() && std::regex_search(line, m, word_re)) {
      double h = pages.back().height;
      pages.back().words.push_back(
          {Unescape(m[5]), std::stod(m[1]), h - std::stod(m[4]), std::stod(m[3]), h - std::stod(m[2])});
    }
  }
  return pages;
}

// Returns the first word whose text matches exactly, or null when none does.
const Word* FindWord(const TextPage& page, const std::string& text) {
  for (const Word& w : page.words)
    if (w.text == text) return &w;
  return nullptr;
}

// Passes only when qpdf exits with 0 and also prints its no-errors line; the report gets the
// output whether or not the check passes.
bool QpdfCheck(const std::string& pdf, std::string* report) {
  CommandResult r = Run("qpdf --check " + ShellQuote(pdf));
  if (report) *report = r.output;
  return r.exit_code == 0 && r.output.find("No syntax or stream encoding errors") != std::string::npos;
}

PdfInfo ReadInfo(const std::string& pdf) {
  PdfInfo info;
  // The page range makes pdfinfo print a size line for each page; pages keeps its default when no
  // Pages line is found.
  CommandResult r = Run("pdfinfo -f 1 -l 100000 " + ShellQuote(pdf));
  EXPECT_EQ(r.exit_code, 0) << r.output;
  std::smatch m;
  std::regex pages_re(R"(Pages:\s+(\d+))");
  if (std::regex_search(r.output, m, pages_re)) info.pages = std::stoi(m[1]);
  std::regex size_re(R"(Page\s+\d+ size:\s+([0-9.]+) x ([0-9.]+) pts)");
  for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), size_re); it != std::sregex_iterator(); ++it)
    info.sizes.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  return info;
}

Raster Render(const std::string& pdf, int page, double dpi) {
  Raster img;
  std::string dir = TempDir();
  std::string base = dir + "/r";
  char cmd_dpi[32];
  std::snprintf(cmd_dpi, sizeof cmd_dpi, "%g", dpi);
  // -singlefile names the output base.pgm with no page number, which is the name read below.
  CommandResult r = Run("pdftoppm -gray -r " + std::string(cmd_dpi) + " -f " + std::to_string(page) + " -l " +
                        std::to_string(page) + " -singlefile " + ShellQuote(pdf) + " " + ShellQuote(base));
  EXPECT_EQ(r.exit_code, 0) << r.output;
  std::ifstream in(base + ".pgm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> img.width >> img.height >> maxval;
  // Skips the single whitespace byte that ends the PGM header before the raw pixels.
  in.get();
  EXPECT_EQ(magic, "P5");
  img.pixels.resize(static_cast<size_t>(img.width) * img.height);
  in.read(reinterpret_cast<char*>(img.pixels.data()), static_cast<std::streamsize>(img.pixels.size()));
  img.dpi = dpi;
  return img;
}

// Takes a box in points with the origin at the bottom left, scales it by dpi/72 and flips it into
// pixel rows, clamped to the image. At 144 dpi on a raster 1684 rows high, bottom 0 and top 100
// cover rows 1484 to 1683. Returns -1 when the clamped box holds no pixel.
double Raster::MeanGrey(double left, double bottom, double right, double top) const {
  double k = dpi / 72.0;
  int x0 = std::max(0, static_cast<int>(left * k)), x1 = std::min(width, static_cast<int>(right * k));
  int y0 = std::max(0, static_cast<int>(height - top * k));
  int y1 = std::min(height, static_cast<int>(height - bottom * k));
  double sum = 0;
  long count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      sum += pixels[static_cast<size_t>(y) * width + x];
      ++count;
    }
  return count ? sum / count : -1;
}

namespace {

// Characters outside the base64 alphabet, padding and line breaks among them, are skipped. Each
// character adds six bits, and a byte is written once eight are held, so four characters give
// three bytes.
std::string Base64Decode(const std::string& in) {
  std::string out;
  int value = 0, bits = 0;
  for (char ch : in) {
    int v;
    if (ch >= 'A' && ch <= 'Z')
      v = ch - 'A';
    else if (ch >= 'a' && ch <= 'z')
      v = ch - 'a' + 26;
    else if (ch >= '0' && ch <= '9')
      v = ch - '0' + 52;
    else if (ch == '+')
      v = 62;
    else if (ch == '/')
      v = 63;
    else
      continue;
    value = (value << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
      value &= (1 << bits) - 1;  // only the bits not yet written are kept
    }
  }
  return out;
}

// A PDF transformation [a b c d e f].
using Matrix = std::array<double, 6>;
constexpr Matrix kIdentity = {1, 0, 0, 1, 0, 0};

// m applied first, then n.
Matrix Then(const Matrix& m, const Matrix& n) {
  // Points are row vectors times the matrix, so m then n is the product m·n. Translating by (10,
  // 0), {1,0,0,1,10,0}, then scaling by 2, {2,0,0,2,0,0}, gives {2,0,0,2,20,0}.
  return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3],        m[2] * n[0] + m[3] * n[2],
          m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

// All four corners are mapped and their bounds taken, so a rotated box yields the upright box
// around it; the huge start values are beaten by the first corner.
Box Transformed(const Box& b, const Matrix& m) {
  Box out{1e300, 1e300, -1e300, -1e300};
  for (double x : {b.left, b.right})
    for (double y : {b.bottom, b.top}) {
      const double px = m[0] * x + m[2] * y + m[4], py = m[1] * x + m[3] * y + m[5];
      out.left = std::min(out.left, px);
      out.right = std::max(out.right, px);
      out.bottom = std::min(out.bottom, py);
      out.top = std::max(out.top, py);
    }
  return out;
}

}  // namespace

namespace {

// The file's pages and objects as qpdf --json gives them, streams decoded; a discarded value (the
// test failed) when qpdf gives none.
nlohmann::json QpdfJson(const std::string& pdf) {
  // Only stdout is read so that messages on stderr cannot break the JSON. The keys limit output to
  // pages and the object table, and the stream data comes inline as base64 of the decoded bytes.
  // Parsing without exceptions yields a discarded value on bad output.
  CommandResult r = test_support::RunCommand(
      "qpdf --json=2 --json-key=pages --json-key=qpdf --json-stream-data=inline "
      "--decode-level=generalized " +
          ShellQuote(pdf),
      test_support::Streams::kStdout);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  nlohmann::json doc = nlohmann::json::parse(r.output, nullptr, false);
  if (doc.is_discarded() || !doc.contains("pages") || !doc.contains("qpdf")) {
    ADD_FAILURE() << "qpdf --json gave no pages for " << pdf;
    return nlohmann::json::value_t::discarded;
  }
  return doc;
}

}  // namespace

std::vector<PlacedForms> ReadPlacedForms(const std::string& pdf) {
  std::vector<PlacedForms> result;
  const nlohmann::json doc = QpdfJson(pdf);
  if (doc.is_discarded()) return result;
  // The second entry of the qpdf array holds the object table, keyed "obj:" plus the reference.
  const nlohmann::json& objects = doc["qpdf"][1];
  // A value, through its reference when it is one.
  auto resolve = [&](const nlohmann::json& v) -> const nlohmann::json& {
    if (v.is_string()) {
      const std::string ref = v.get<std::string>();
      if (ref.size() > 2 && ref.compare(ref.size() - 2, 2, " R") == 0) {
        const nlohmann::json& o = objects.at("obj:" + ref);
        return o.contains("value") ? o["value"] : o["stream"]["dict"];
      }
    }
    return v;
  };
  auto box = [&](const nlohmann::json& v) {
    const nlohmann::json& a = resolve(v);
    return Box{a.at(0).get<double>(), a.at(1).get<double>(), a.at(2).get<double>(), a.at(3).get<double>()};
  };
  for (const nlohmann::json& page : doc["pages"]) {
    const nlohmann::json& dict = objects.at("obj:" + page["object"].get<std::string>())["value"];
    PlacedForms placed;
    placed.media = box(dict.at("/MediaBox"));
    // A page with no /Resources or /XObject is treated as having no forms.
    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json& resources = dict.contains("/Resources") ? resolve(dict["/Resources"]) : empty;
    const nlohmann::json& xobjects = resources.contains("/XObject") ? resolve(resources["/XObject"]) : empty;
    std::string content;
    for (const nlohmann::json& ref : page["contents"])
      content += Base64Decode(objects.at("obj:" + ref.get<std::string>())["stream"]["data"].get<std::string>()) + "\n";
    // The operators that place forms: q, Q, cm and Do.
    std::istringstream in(content);
    std::vector<std::string> operands;
    std::vector<Matrix> saved;
    Matrix ctm = kIdentity;
    std::string token;
    // Numbers and names pile up as operands, and any other token clears them after it is handled.
    // For "q 2 0 0 2 100 50 cm /Fm0 Do Q" and a BBox of 0 0 10 10, the form is placed at left 100,
    // bottom 50, right 120, top 70.
    while (in >> token) {
      if (token == "q") {
        saved.push_back(ctm);
      } else if (token == "Q") {
        // A Q with nothing saved leaves the matrix as it is.
        if (!saved.empty()) ctm = saved.back(), saved.pop_back();
      } else if (token == "cm" && operands.size() >= 6) {
        Matrix m;
        for (int i = 0; i < 6; ++i) m[i] = std::stod(operands[operands.size() - 6 + i]);
        // The new matrix is applied first, then the one in force, as PDF's cm requires.
        ctm = Then(m, ctm);
      } else if (token == "Do" && !operands.empty() && xobjects.contains(operands.back())) {
        const nlohmann::json& form = resolve(xobjects[operands.back()]);
        if (form.value("/Subtype", "") == "/Form") {
          Matrix own = kIdentity;
          if (form.contains("/Matrix"))
            for (int i = 0; i < 6; ++i) own[i] = form["/Matrix"].at(i).get<double>();
          // The form's own /Matrix maps its BBox first, then the page's current matrix.
          placed.forms.push_back(Transformed(box(form.at("/BBox")), Then(own, ctm)));
          const nlohmann::json& named = xobjects[operands.back()];
          // Contents are read only when the XObject entry is a reference; otherwise an empty
          // string keeps contents in step with forms.
          const nlohmann::json* stream = named.is_string() ? &objects.at("obj:" + named.get<std::string>()) : nullptr;
          placed.contents.push_back(stream && stream->contains("stream") && (*stream)["stream"].contains("data")
                                        ? Base64Decode((*stream)["stream"]["data"].get<std::string>())
                                        : std::string());
        }
      } else if (!token.empty() && (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-' ||
                                    token[0] == '.' || token[0] == '/')) {
        operands.push_back(token);
        continue;
      }
      operands.clear();
    }
    result.push_back(std::move(placed));
  }
  return result;
}

std::vector<std::string> ReadPageContents(const std::string& pdf) {
  std::vector<std::string> result;
  const nlohmann::json doc = QpdfJson(pdf);
  if (doc.is_discarded()) return result;
  const nlohmann::json& objects = doc["qpdf"][1];
  for (const nlohmann::json& page : doc["pages"]) {
    std::string content;
    // A newline between streams keeps a token at the end of one from joining the first token of
    // the next.
    for (const nlohmann::json& ref : page["contents"])
      content += Base64Decode(objects.at("obj:" + ref.get<std::string>())["stream"]["data"].get<std::string>()) + "\n";
    result.push_back(std::move(content));
  }
  return result;
}

// Picks a size class from 0 to 6, then one of five cases: the exact ISO size, the slot size, the
// slot plus up to 5 points on each side, each side scaled by 0.5 to 1, or, one time in four within
// the last case, a sheet from 2400 to 5400 by 3400 to 6400. Finally, a coin flip swaps width and
// height.
std::pair<double, double> RandomSheetSize(std::mt19937& rng) {
  // Portrait: ISO A0 to A6, then the slots of classes 0 to 6.
  static const double kIso[7][2] = {{2383.94, 3370.39}, {1683.78, 2383.94}, {1190.55, 1683.78}, {841.89, 1190.55},
                                    {595.28, 841.89},   {419.53, 595.28},   {297.64, 419.53}};
  static const double kSlot[7][2] = {{2380, 3368}, {1684, 2380}, {1190, 1684}, {842, 1190},
                                     {595, 842},   {421, 595},   {297, 421}};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int k = static_cast<int>(rng() % 7);
  double w = kSlot[k][0], h = kSlot[k][1];
  switch (rng() % 5) {
    case 0: w = kIso[k][0], h = kIso[k][1]; break;
    case 1: break;
    case 2: w += 5 * unit(rng), h += 5 * unit(rng); break;
    case 3: w *= 0.5 + 0.5 * unit(rng), h *= 0.5 + 0.5 * unit(rng); break;
    default:
      if (rng() % 4 == 0) w = 2400 + 3000 * unit(rng), h = 3400 + 3000 * unit(rng);
  }
  return rng() % 2 ? std::pair<double, double>{w, h} : std::pair<double, double>{h, w};
}

namespace {
// Removes the directories made by TempDir when the test process ends.
struct TempDirs {
  std::vector<std::string> dirs;
  ~TempDirs() {
    std::error_code ec;
    // The error_code form keeps removal from throwing while the process ends.
    for (const std::string& d : dirs) std::filesystem::remove_all(d, ec);
  }
};
TempDirs g_temp_dirs;
}  // namespace

// mkdtemp fills in the X characters. On failure the test is marked failed and /tmp is returned,
// which is never added to the removal list.
std::string TempDir() {
  char tmpl[] = "/tmp/pdftest.XXXXXX";
  char* d = mkdtemp(tmpl);
  EXPECT_NE(d, nullptr);
  if (!d) return "/tmp";
  g_temp_dirs.dirs.push_back(d);
  return d;
}

}  // namespace pdfcheck
