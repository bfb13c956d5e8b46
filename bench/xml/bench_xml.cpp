// CXmlDoc beside libxml2 on the same work, alternating in one run, on settings-like documents of
// 1 MB and 10 MB:
//  - parse plus reading every attribute of every element (CXmlDoc: take the text, parse, walk
//    the elements as the settings readers do and read each attribute by name; libxml2: parse
//    the same bytes, walk the tree and read each attribute with xmlGetProp);
//  - attribute writes: 2,000 writes to elements picked at random over the whole document, one
//    half rewriting an attribute, the other adding one (CXmlDoc: SetElementAttrib; libxml2:
//    xmlSetProp), each round on a freshly parsed document.
// Both sides run in one process under the same malloc settings: freed memory stays with the
// process (no trimming, no separate mappings for large blocks), so neither side pays for pages
// handed back to the system and touched again the next round; one round of each side warms the
// heap before the timed rounds. Times are CPU time (the machine is shared); prints the median of
// each side and the median of the rounds' ratios CXmlDoc / libxml2 with its goal.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "xml/xml_doc.h"

namespace {

const double kGoal = 1.0;  // CXmlDoc / libxml2 at most, for both comparisons

const char* const kAttributes[] = {"key_name",          "bshift", "balt", "bctrl", "_PRO_MDL_DRAWING", "item_name",
                                   "action_on_sel_one", "m_scale"};

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One root, items with a handful of attributes each, as the settings files are.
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

// ---- Parse plus reading every attribute ----------------------------------------------------

long OursParseAndRead(const std::string& text) {
  CXmlDoc doc;
  doc.m_result.Empty();
  doc.m_doc_text = CString(text.data(), static_cast<int>(text.size()));
  if (!doc.ParseDocument()) {
    std::printf("CXmlDoc rejects the document: %s\n", static_cast<LPCTSTR>(doc.m_result));
    std::exit(1);
  }
  long sum = 0;
  if (!doc.SetCurrentElement(doc.FindNamedElement(0, 0, "keymap_manager"))) std::exit(1);
  while (doc.FindChildElement("keymap_item")) {
    doc.EnterElement();
    for (const char* name : kAttributes) sum += doc.GetAttrib(name).GetLength();
    doc.LeaveElement();
  }
  return sum;
}

long TheirsParseAndRead(const std::string& text) {
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml", nullptr, XML_PARSE_NONET);
  if (!doc) {
    std::printf("libxml2 rejects the document\n");
    std::exit(1);
  }
  long sum = 0;
  for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    for (const char* name : kAttributes) {
      xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
      if (v) sum += static_cast<long>(xmlStrlen(v));
      xmlFree(v);
    }
  }
  xmlFreeDoc(doc);
  return sum;
}

// ---- Attribute writes ----------------------------------------------------------------------

struct Write {
  int item;  // index of the element among the root's children
  const char* name;
  std::string value;
};

std::vector<Write> MakeWrites(int items, int count) {
  std::mt19937 rng(2024);
  std::vector<Write> writes;
  for (int i = 0; i < count; ++i) {
    Write w;
    w.item = static_cast<int>(rng() % static_cast<unsigned>(items));
    w.name = i % 2 ? "m_scale" : "note";
    w.value = i % 2 ? std::to_string(rng() % 100000) + ".250000" : "a<b & \"c\" " + std::to_string(i);
    writes.push_back(std::move(w));
  }
  return writes;
}

double OursWrites(const std::string& text, const std::vector<Write>& writes, CXmlDoc& doc) {
  doc.m_result.Empty();
  doc.m_doc_text = CString(text.data(), static_cast<int>(text.size()));
  doc.ParseDocument();
  std::vector<int> items;
  for (int n = doc.GetRecord(doc.GetRecord(0)->first_child)->first_child; n; n = doc.GetRecord(n)->next_sibling) {
    items.push_back(n);
  }
  doc.SetCurrentElement(items[0]);
  const double t0 = CpuMs();
  for (const Write& w : writes) {
    if (!doc.SetElementAttrib(items[static_cast<size_t>(w.item)], w.name, w.value.c_str())) std::exit(1);
  }
  return CpuMs() - t0;
}

double TheirsWrites(const std::string& text, const std::vector<Write>& writes, xmlDocPtr& doc) {
  doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml", nullptr, XML_PARSE_NONET);
  std::vector<xmlNodePtr> items;
  for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) items.push_back(n);
  }
  const double t0 = CpuMs();
  for (const Write& w : writes) {
    xmlSetProp(items[static_cast<size_t>(w.item)], reinterpret_cast<const xmlChar*>(w.name),
               reinterpret_cast<const xmlChar*>(w.value.c_str()));
  }
  return CpuMs() - t0;
}

// Both sides hold the same values after the same writes.
bool SameAfterWrites(CXmlDoc& ours, xmlDocPtr theirs, const std::vector<Write>& writes) {
  std::vector<xmlNodePtr> nodes;
  for (xmlNodePtr n = xmlDocGetRootElement(theirs)->children; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) nodes.push_back(n);
  }
  std::vector<int> items;
  for (int n = ours.GetRecord(ours.GetRecord(0)->first_child)->first_child; n; n = ours.GetRecord(n)->next_sibling) {
    items.push_back(n);
  }
  for (const Write& w : writes) {
    xmlChar* v = xmlGetProp(nodes[static_cast<size_t>(w.item)], reinterpret_cast<const xmlChar*>(w.name));
    std::string theirValue = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    CString ourValue = ours.GetElementAttrib(items[static_cast<size_t>(w.item)], w.name);
    if (theirValue != static_cast<LPCTSTR>(ourValue)) return false;
  }
  return true;
}

// The ratio is the median of the rounds' ratios: each round's two sides ran next to each other,
// so a load that comes and goes on the machine weighs on both.
void Report(const char* what, const std::vector<double>& ours, const std::vector<double>& theirs) {
  std::vector<double> ratios;
  for (size_t r = 0; r < ours.size(); ++r) ratios.push_back(ours[r] / theirs[r]);
  const double ratio = Median(ratios);
  std::printf("  %-30s CXmlDoc %9.3f ms   libxml2 %9.3f ms   ratio %.2f (goal: at most %.2f) %s\n", what, Median(ours),
              Median(theirs), ratio, kGoal, ratio <= kGoal ? "met" : "MISSED");
}

void Run(size_t bytes, int rounds) {
  int items = 0;
  const std::string text = MakeDocument(bytes, items);
  std::printf("document: %.1f MB, %d elements of %zu attributes\n", text.size() / 1048576.0, items + 1,
              sizeof kAttributes / sizeof *kAttributes);

  std::vector<double> ours, theirs;
  long ourSum = OursParseAndRead(text), theirSum = TheirsParseAndRead(text);  // warm-up
  for (int r = 0; r < rounds; ++r) {
    for (int side = 0; side < 2; ++side) {
      const double t0 = CpuMs();
      if ((side + r) % 2 == 0) {
        ourSum = OursParseAndRead(text);
        ours.push_back(CpuMs() - t0);
      } else {
        theirSum = TheirsParseAndRead(text);
        theirs.push_back(CpuMs() - t0);
      }
    }
  }
  if (ourSum != theirSum) {
    std::printf("the two sides read different values (%ld, %ld)\n", ourSum, theirSum);
    std::exit(1);
  }
  Report("parse + read every attribute", ours, theirs);

  const int kWrites = 2000;
  const std::vector<Write> writes = MakeWrites(items, kWrites);
  ours.clear();
  theirs.clear();
  for (int r = -1; r < rounds; ++r) {  // round -1 warms up
    CXmlDoc doc;
    xmlDocPtr theirDoc = nullptr;
    double our = 0, their = 0;
    if (r % 2 == 0) {
      our = OursWrites(text, writes, doc);
      their = TheirsWrites(text, writes, theirDoc);
    } else {
      their = TheirsWrites(text, writes, theirDoc);
      our = OursWrites(text, writes, doc);
    }
    if (r >= 0) {
      ours.push_back(our);
      theirs.push_back(their);
    }
    if (r == -1 && !SameAfterWrites(doc, theirDoc, writes)) {
      std::printf("the two sides hold different values after the writes\n");
      std::exit(1);
    }
    xmlFreeDoc(theirDoc);
  }
  Report((std::to_string(kWrites) + " attribute writes").c_str(), ours, theirs);
}

}  // namespace

int main() {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  std::printf("malloc: freed memory kept by the process on both sides (a warm heap); CPU time, median of the rounds\n");
  Run(1 << 20, 31);
  Run(10 << 20, 9);
  return 0;
}
