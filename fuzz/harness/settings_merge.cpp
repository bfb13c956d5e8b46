// The merge of two sessions' settings files (MergeSettings) with the items of each file its writer
// gives. The first byte picks the file (modulo 4: global_configure.xml, pdf\pdf_conf.xml,
// keymap_configure.xml, global_configure_other.xml); the rest is one to three texts separated by a
// line "----": what this session read and what it writes (each put in the writer's form by merging
// it onto itself; the file's own sample when missing or unreadable), and the file as another session
// left it. Checked on every input:
// - the merged text is a document of its file, in the writer's form, well formed for libxml2 where
//   XML can hold its names and values, and no longer than the two texts with every byte escaped;
// - every item this session changed has this session's value in it;
// - each of its elements comes from the element of the same key in one of the two texts: an element
//   item whole, every other attribute from its own element;
// - merging the same changes onto it again gives the same text, and onto the file as read gives
//   what this session writes.
#include <cctype>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "keymap.h"
#include "qr_settings.h"
#include "settings/global_configure.h"
#include "settings/settings_merge.h"
#include "win/codepage.h"
#include "xml/xml_doc.h"

namespace {

using Attribs = std::vector<std::pair<std::string, std::string>>;

struct Kind {
  const SettingsItems& items;
  const char* sample;  // in the writer's form
};

const Kind kKinds[] = {
    {kGlobalConfigureItems,
     "<global_configure m_ui_scale[0]=\"1.000000\" m_sym_height=\"0.000000\" m_init_str=\"\">\r\n"
     "<note_configure m_cr=\"16711680\"/>\r\n<dim_config pre=\"\" up=\"0.010000\"/>\r\n"
     "<dim_config pre=\"\" up=\"0.010000\"/>\r\n</global_configure>\r\n"},
    {kPdfConfItems,
     "<pdf_configure m_output_path=\"c:\\output.pdf\" m_paper_size=\"A0\" m_bPaperExtend=\"0\">\r\n"
     "<papers paper_size=\"1\" file_path0=\"a.pdf\"/>\r\n</pdf_configure>\r\n"},
    {kKeymapItems,
     "<keymap_manager m_bstart=\"1\" keymap_item_count=\"2\">\r\n"
     "<keymap_item key_name=\"75\" bctrl=\"1\" item_name=\"B_KEY\" action_on_sel_no=\"~ Command `ProCmdB` ;\"/>\r\n"
     "<keymap_item key_name=\"77\" bctrl=\"1\" item_name=\"clear\" action_on_sel_no=\"other\"/>\r\n"
     "</keymap_manager>\r\n"},
    {kQrSettingsItems,
     "<global_configure>\r\n<tessin m_qr_dot_size=\"0.500000\" m_qr_size=\"10.000000\" m_qr_use_param=\"0\"/>\r\n"
     "</global_configure>\r\n"},
};

std::string Str(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

// A child element of the root as CXmlDoc reads it, and its place among those of its name.
struct Child {
  std::string name;
  Attribs attribs;
  int index = 0;
};

// The root's attributes and children of a text, as the XML class reads them; false when it does not
// parse or lacks the root.
bool ReadDoc(const SettingsItems& items, const std::string& text, Attribs* root_attribs, std::vector<Child>* children) {
  CXmlDoc doc;
  doc.m_doc_text = CString(text.data(), static_cast<int>(text.size()));
  if (!doc.ParseDocument()) return false;
  const int root = doc.FindNamedElement(0, 0, items.root);
  if (root == 0) return false;
  for (const auto& a : doc.GetElementAttribs(root)) root_attribs->emplace_back(Str(a.name), Str(a.value));
  std::map<std::string, int> seen;
  for (int n = doc.GetRecord(root)->first_child; n; n = doc.GetRecord(n)->next_sibling) {
    Child c;
    c.name = Str(doc.GetTagName(n));
    for (const auto& a : doc.GetElementAttribs(n)) c.attribs.emplace_back(Str(a.name), Str(a.value));
    c.index = seen[c.name]++;
    children->push_back(std::move(c));
  }
  return true;
}

const std::string* Find(const Attribs& attribs, const std::string& name) {
  for (const auto& [n, v] : attribs)
    if (n == name) return &v;
  return nullptr;
}

bool IsItem(const SettingsItems& items, const std::string& name) {
  return items.element_item && name == items.element_item;
}

// The items of a text in the writer's form, as settings_merge.h describes them.
std::map<std::string, std::vector<Attribs>> ItemsOf(const SettingsItems& items, const std::string& text) {
  Attribs root;
  std::vector<Child> children;
  FUZZ_CHECK(ReadDoc(items, text, &root, &children));
  std::map<std::string, std::vector<Attribs>> out;
  for (const auto& a : root)
    if (!(items.count_attribute && a.first == items.count_attribute)) out["." + a.first].push_back({a});
  for (const Child& c : children) {
    if (IsItem(items, c.name)) {
      const std::string* key = items.key_attribute ? Find(c.attribs, items.key_attribute) : nullptr;
      out[items.key_attribute ? "=" + (key ? *key : "") : "list"].push_back(c.attribs);
    } else {
      for (const auto& a : c.attribs) out[c.name + "#" + std::to_string(c.index) + "." + a.first].push_back({a});
    }
  }
  return out;
}

// a's attributes are b's in b's order, b's having more only where the writer cannot write them
// apart (names it refuses, or that a name before them takes).
bool WholeOf(const Attribs& a, const Attribs& b) {
  std::size_t at = 0;
  for (const auto& pair : a) {
    while (at < b.size() && b[at] != pair) {
      // Skipped: only a name that cannot stand on its own in a start tag.
      const std::string& name = b[at].first;
      bool plain = CXmlDoc::IsWritableName(name.c_str()) && name.find('\0') == std::string::npos &&
                   name.find_first_of("[]") == std::string::npos;
      for (std::size_t k = 0; plain && k < at; ++k) plain = b[k].first != name;
      if (plain) return false;
      ++at;
    }
    if (at == b.size()) return false;
    ++at;
  }
  return true;
}

// XML holds the name or value as it is: valid GBK without control characters; a name also only of
// the letters, digits and marks XML names take.
bool XmlHoldsValue(const std::string& text) {
  std::string utf8;
  if (!win::TryGbkToUtf8(text, utf8)) return false;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}
bool XmlHoldsName(const std::string& name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')) return false;
  return true;
}

// The text in the writer's form: merged onto itself; the sample when it is no document of the file.
std::string WritersForm(const Kind& kind, const std::string& text) {
  if (!SettingsTextReadable(kind.items, text)) return kind.sample;
  const std::string form = MergeSettings(kind.items, text, text, text).text;
  FUZZ_CHECK(MergeSettings(kind.items, form, form, form).text == form);
  return form;
}

void Check(const Kind& kind, const std::string& read, const std::string& mine, const std::string& now) {
  const SettingsItems& items = kind.items;
  const SettingsMerge merge = MergeSettings(items, read, mine, now);
  FUZZ_CHECK(merge.readable == SettingsTextReadable(items, now));
  // Onto the file as read: what this session writes.
  FUZZ_CHECK(MergeSettings(items, read, mine, read).text == mine);
  if (!merge.readable) return;
  const std::string& text = merge.text;

  // A document of its file, in the writer's form, as long as the texts allow.
  FUZZ_CHECK(SettingsTextReadable(items, text));
  FUZZ_CHECK(MergeSettings(items, text, text, text).text == text);
  FUZZ_CHECK(text.size() <= 6 * (mine.size() + now.size()) + 64);
  Attribs root;
  std::vector<Child> children;
  FUZZ_CHECK(ReadDoc(items, text, &root, &children));
  bool xml_holds = true;
  for (const auto& [name, value] : root) xml_holds = xml_holds && XmlHoldsName(name) && XmlHoldsValue(value);
  for (const Child& c : children) {
    xml_holds = xml_holds && XmlHoldsName(c.name);
    for (const auto& [name, value] : c.attribs) xml_holds = xml_holds && XmlHoldsName(name) && XmlHoldsValue(value);
  }
  if (xml_holds) {
    std::vector<fuzz::XmlElement> elements;
    FUZZ_CHECK(fuzz::LibxmlRead(text, &elements));
    FUZZ_CHECK(elements.size() == children.size() + 1 && elements[0].attributes == root);
    for (std::size_t i = 0; i < children.size(); ++i)
      FUZZ_CHECK(elements[i + 1].name == children[i].name && elements[i + 1].attributes == children[i].attribs);
  }

  // This session's changes stand.
  const auto base_items = ItemsOf(items, read), mine_items = ItemsOf(items, mine), merged = ItemsOf(items, text);
  auto get = [](const std::map<std::string, std::vector<Attribs>>& m, const std::string& key) {
    const auto it = m.find(key);
    return it == m.end() ? std::vector<Attribs>() : it->second;
  };
  for (const auto* source : {&base_items, &mine_items})
    for (const auto& entry : *source)
      if (get(base_items, entry.first) != get(mine_items, entry.first))
        FUZZ_CHECK(get(merged, entry.first) == get(mine_items, entry.first));

  // Each element from its own element of one of the texts.
  Attribs mine_root, now_root;
  std::vector<Child> mine_children, now_children;
  FUZZ_CHECK(ReadDoc(items, mine, &mine_root, &mine_children));
  FUZZ_CHECK(ReadDoc(items, now, &now_root, &now_children));
  std::size_t item_count = 0;
  for (const auto& [name, value] : root) {
    if (items.count_attribute && name == items.count_attribute) continue;
    const std::string *m = Find(mine_root, name), *n = Find(now_root, name);
    FUZZ_CHECK((m && *m == value) || (n && *n == value));
  }
  std::string last_key;
  for (const Child& c : children) {
    FUZZ_CHECK(CXmlDoc::IsWritableName(c.name.c_str()));
    if (IsItem(items, c.name)) {
      ++item_count;
      const std::string* key = items.key_attribute ? Find(c.attribs, items.key_attribute) : nullptr;
      const std::string k = key ? *key : "";
      if (items.key_attribute) {
        FUZZ_CHECK(item_count == 1 || last_key < k);  // one item a key, in byte order
        last_key = k;
      }
      auto from = [&](const std::vector<Child>& source) {
        for (const Child& s : source) {
          if (s.name != c.name || !WholeOf(c.attribs, s.attribs)) continue;
          const std::string* source_key = items.key_attribute ? Find(s.attribs, items.key_attribute) : nullptr;
          if (!items.key_attribute || (source_key ? *source_key : "") == k) return true;
        }
        return false;
      };
      FUZZ_CHECK(from(mine_children) || from(now_children));
      continue;
    }
    auto same = [&](const std::vector<Child>& source) -> const Child* {
      for (const Child& s : source)
        if (s.name == c.name && s.index == c.index) return &s;
      return nullptr;
    };
    const Child *in_mine = same(mine_children), *in_now = same(now_children);
    FUZZ_CHECK(in_mine || in_now);
    for (const auto& [name, value] : c.attribs) {
      const std::string* m = in_mine ? Find(in_mine->attribs, name) : nullptr;
      const std::string* n = in_now ? Find(in_now->attribs, name) : nullptr;
      FUZZ_CHECK((m && *m == value) || (n && *n == value));
    }
  }
  if (items.count_attribute) {
    const std::string* count = Find(root, items.count_attribute);
    FUZZ_CHECK(count && *count == std::to_string(item_count));
  }

  // The same changes onto the merged text: the same text.
  const SettingsMerge again = MergeSettings(items, read, mine, text);
  FUZZ_CHECK(again.readable && again.text == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Kind& kind = kKinds[data[0] % 4];
  std::vector<std::string> texts;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const std::string kSeparator = "\n----\n";
  for (std::size_t at = 0;;) {
    const std::size_t cut = texts.size() < 2 ? input.find(kSeparator, at) : std::string::npos;
    texts.push_back(input.substr(at, cut == std::string::npos ? std::string::npos : cut - at));
    if (cut == std::string::npos) break;
    at = cut + kSeparator.size();
  }
  while (texts.size() < 3) texts.insert(texts.begin(), kind.sample);
  Check(kind, WritersForm(kind, texts[0]), WritersForm(kind, texts[1]), texts[2]);
  return 0;
}
