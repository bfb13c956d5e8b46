// Parse, find and set on a settings-like document of about 1 MB, beside libxml2 parsing the
// same bytes. Prints the times and the ratios.
#include <libxml/parser.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "xml/xml_doc.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// One root, sections of items with a handful of attributes each, as the settings files are.
std::string MakeDocument(size_t targetBytes, int& items) {
  std::string text = "<keymap_manager m_bstart=\"1\" keymap_item_count=\"0\">\r\n";
  items = 0;
  char line[512];
  while (text.size() < targetBytes) {
    std::snprintf(line, sizeof line,
                  "<keymap_item key_name=\"%d\" bshift=\"%d\" balt=\"0\" bctrl=\"1\" _PRO_MDL_DRAWING=\"1\" "
                  "item_name=\"item%06d\" action_on_sel_one=\"~ Command `ProCmdRibbonOptionsDlg` ;\" "
                  "m_scale=\"%f\"/>\r\n",
                  65 + items % 26, items % 2, items, 1.0 + items * 0.001);
    text += line;
    ++items;
  }
  text += "</keymap_manager>\r\n";
  return text;
}

}  // namespace

int main() {
  int items = 0;
  const std::string text = MakeDocument(1 << 20, items);
  const int kParseRounds = 20;
  std::printf("document: %zu bytes, %d elements\n", text.size(), items + 1);

  CXmlDoc doc;
  doc.m_doc_text = CString(text.data(), static_cast<int>(text.size()));
  auto t0 = Clock::now();
  bool ok = true;
  for (int i = 0; i < kParseRounds; ++i) {
    doc.m_result.Empty();
    ok = doc.ParseDocument() && ok;
  }
  double ours = Ms(t0) / kParseRounds;
  if (!ok) {
    std::printf("parse failed: %s\n", static_cast<LPCTSTR>(doc.m_result));
    return 1;
  }

  t0 = Clock::now();
  for (int i = 0; i < kParseRounds; ++i) {
    xmlDocPtr d = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml", nullptr, XML_PARSE_NONET);
    if (!d) {
      std::printf("libxml2 rejects the document\n");
      return 1;
    }
    xmlFreeDoc(d);
  }
  double theirs = Ms(t0) / kParseRounds;
  std::printf("parse     CXmlDoc %8.3f ms   libxml2 %8.3f ms   ratio %.2f\n", ours, theirs, ours / theirs);

  // Find: every item in turn by walking the children, reading two attributes.
  const int root = doc.FindNamedElement(0, 0, "keymap_manager");
  doc.SetCurrentElement(root);
  t0 = Clock::now();
  long sum = 0;
  int found = 0;
  while (doc.FindChildElement("keymap_item")) {
    doc.EnterElement();
    sum += std::atoi(doc.GetAttrib("key_name"));
    found += doc.GetAttrib("item_name").GetLength() > 0;
    doc.LeaveElement();
  }
  double find = Ms(t0);
  std::printf("find+get  %d elements, 2 attributes each: %8.3f ms (%.3f us per element)\n", found, find,
              1000.0 * find / found);

  // Set: rewrite one attribute of 1,000 elements spread over the document (each splice shifts
  // the offsets behind it), and add one attribute to each.
  const int kSets = 1000;
  const int step = items / kSets;
  int n = doc.GetRecord(root)->first_child;
  t0 = Clock::now();
  int done = 0;
  for (int i = 0; n && done < kSets; ++i, n = doc.GetRecord(n)->next_sibling) {
    if (i % step) continue;
    doc.SetElementAttrib(n, "m_scale", "123.456000");
    doc.SetElementAttrib(n, "extra", "a<b");
    ++done;
  }
  double set = Ms(t0);
  std::printf("set       %d elements, 2 splices each: %8.3f ms (%.3f us per splice)\n", done, set,
              1000.0 * set / (2 * done));
  std::printf("checksum %ld\n", sum);
  return 0;
}
