#include "settings/settings_merge.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "xml/xml_doc.h"
#include "xml/xml_values.h"

namespace {

using Attribs = std::vector<std::pair<std::string, std::string>>;

struct Element {
  std::string name;
  std::string key;  // how it is told apart from its siblings
  Attribs attribs;  // in tag order
};

// A settings document: the root and its child elements.
struct Document {
  Element root;
  std::vector<Element> children;
};

std::string Str(const CString& text) {
  return std::string(static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength()));
}

bool IsElementItem(const SettingsItems& items, const std::string& name) {
  return items.element_item && name == items.element_item;
}

const std::string* Find(const Attribs& attribs, const std::string& name) {
  for (const auto& [n, v] : attribs)
    if (n == name) return &v;
  return nullptr;
}

// The document text holds, as SettingsItems reads it; false when it is no document of the file.
bool Parse(const SettingsItems& items, const std::string& text, Document* out) {
  CXmlDoc doc;
  doc.m_doc_text = CString(text.data(), static_cast<int>(text.size()));
  if (!doc.ParseDocument()) return false;
  const int root = doc.FindNamedElement(0, 0, items.root);
  if (root == 0 || (items.required_child && doc.FindNamedElement(root, 0, items.required_child) == 0)) return false;
  out->root.name = items.root;
  for (const auto& a : doc.GetElementAttribs(root)) out->root.attribs.emplace_back(Str(a.name), Str(a.value));
  // The element items a count admits, as the reader takes them: the first ones.
  long long admitted = LLONG_MAX;
  if (items.count_attribute) {
    const std::string* count = Find(out->root.attribs, items.count_attribute);
    admitted = std::max(0, XmlToInt(CString(count ? count->c_str() : "")));
  }
  std::map<std::string, int> seen;
  for (int n = doc.GetRecord(root)->first_child; n; n = doc.GetRecord(n)->next_sibling) {
    Element e;
    e.name = Str(doc.GetTagName(n));
    const bool item = IsElementItem(items, e.name);
    if (item && admitted-- <= 0) continue;
    for (const auto& a : doc.GetElementAttribs(n)) e.attribs.emplace_back(Str(a.name), Str(a.value));
    if (item && items.key_attribute) {
      const std::string* key = Find(e.attribs, items.key_attribute);
      e.key = "=" + (key ? *key : std::string());
    } else {
      e.key = e.name + "#" + std::to_string(seen[e.name]++);
    }
    out->children.push_back(std::move(e));
  }
  // A key given twice: the last element stands, as the reader stores them by key.
  if (items.key_attribute) {
    std::map<std::string, std::size_t> last;
    for (std::size_t i = 0; i < out->children.size(); ++i) last[out->children[i].key] = i;
    std::vector<Element> kept;
    for (std::size_t i = 0; i < out->children.size(); ++i)
      if (last[out->children[i].key] == i) kept.push_back(std::move(out->children[i]));
    out->children = std::move(kept);
  }
  return true;
}

// One item's value in one document; none when the document lacks it.
using Value = std::optional<std::string>;

// The key of an attribute item: its element's key ("" the root's), a NUL (which no name holds),
// and its name. An element item's key is its element's.
std::string AttributeKey(const std::string& element, const std::string& name) { return element + '\0' + name; }
bool IsAttributeKey(const std::string& key) { return key.find('\0') != std::string::npos; }

// The items of a document by key; an element item's value is its attributes put together.
std::map<std::string, std::string> Items(const SettingsItems& items, const Document& doc) {
  std::map<std::string, std::string> out;
  for (const auto& [name, value] : doc.root.attribs)
    if (!(items.count_attribute && name == items.count_attribute)) out.emplace(AttributeKey("", name), value);
  for (const Element& e : doc.children) {
    if (IsElementItem(items, e.name)) {
      std::string all;
      for (const auto& [name, value] : e.attribs) {
        all.append(name).push_back('\0');
        all.append(value).push_back('\0');
      }
      out.emplace(e.key, all);
    } else {
      for (const auto& [name, value] : e.attribs) out.emplace(AttributeKey(e.key, name), value);
    }
  }
  return out;
}

Value Get(const std::map<std::string, std::string>& items, const std::string& key) {
  const auto it = items.find(key);
  return it == items.end() ? Value() : Value(it->second);
}

// The item's name as the file shows it: an attribute of the root by its name, one of a child
// element as "element.attribute" ("dim_config(2).up" for the second element of a name), an element
// item by its key or its name.
std::string Label(const std::string& key) {
  const std::size_t cut = key.find('\0');
  if (cut == std::string::npos) return key[0] == '=' ? key.substr(1) : key.substr(0, key.find('#'));
  const std::string element = key.substr(0, cut);
  std::string attribute = key.substr(cut + 1);
  if (element.empty()) return attribute;
  const std::size_t hash = element.find('#');
  const int index = std::atoi(element.c_str() + hash + 1);
  std::string label = element.substr(0, hash);
  if (index > 0) label += "(" + std::to_string(index + 1) + ")";
  return label + "." + attribute;
}

std::string Text(const Document& doc) {
  CXmlDoc out;
  out.AddElement(doc.root.name.c_str(), 0);
  for (const auto& [name, value] : doc.root.attribs) out.SetAttrib(name.c_str(), value.c_str());
  for (const Element& e : doc.children) {
    out.AddElement(e.name.c_str(), CXmlDoc::XML_CHILD);
    out.EnterElement();
    for (const auto& [name, value] : e.attribs) out.SetAttrib(name.c_str(), value.c_str());
    out.LeaveElement();
  }
  return Str(out.m_doc_text);
}

// What the merge keeps of each item: its value, or none (the item is left out).
using Decided = std::map<std::string, Value>;

// The attributes of one element as merged: mine's in their order, then those only now has.
Attribs MergedAttribs(const std::string& element, const Attribs& mine, const Attribs& now, const Decided& result) {
  Attribs out;
  auto take = [&](const std::string& name) {
    const auto it = result.find(AttributeKey(element, name));
    if (it != result.end() && it->second && !Find(out, name)) out.emplace_back(name, *it->second);
  };
  for (const auto& a : mine) take(a.first);
  for (const auto& a : now) take(a.first);
  return out;
}

// The attributes an element item's merged value holds.
Attribs Unpack(const std::string& all) {
  Attribs out;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t name_end = all.find('\0', at);
    const std::size_t value_end = all.find('\0', name_end + 1);
    out.emplace_back(all.substr(at, name_end - at), all.substr(name_end + 1, value_end - name_end - 1));
    at = value_end + 1;
  }
  return out;
}

}  // namespace

bool SettingsTextReadable(const SettingsItems& items, const std::string& text) {
  Document doc;
  return Parse(items, text, &doc);
}

SettingsMerge MergeSettings(const SettingsItems& items, const std::string& read, const std::string& mine,
                            const std::string& now) {
  SettingsMerge merge;
  Document read_doc, mine_doc, now_doc;
  if (!Parse(items, now, &now_doc)) return merge;
  merge.readable = true;
  // What this session read and writes are its own writer's texts.
  if (!Parse(items, read, &read_doc) || !Parse(items, mine, &mine_doc)) {
    merge.text = mine;
    return merge;
  }
  const auto base_items = Items(items, read_doc), mine_items = Items(items, mine_doc);
  const auto now_items = Items(items, now_doc);
  Decided result;
  auto decide = [&](const std::string& key) {
    if (result.count(key)) return;
    const Value b = Get(base_items, key), m = Get(mine_items, key), n = Get(now_items, key);
    if (b != m) {
      result[key] = m;
      if (n != b && n != m) merge.both_changed.push_back(Label(key));
    } else {
      result[key] = IsAttributeKey(key) && !n ? m : n;
    }
  };
  for (const auto* source : {&mine_items, &now_items, &base_items})
    for (const auto& entry : *source) decide(entry.first);
  // The count keeps its place among the root's attributes; its value is set below.
  if (items.count_attribute) result[AttributeKey("", items.count_attribute)] = std::string();

  Document out;
  out.root.name = mine_doc.root.name;
  out.root.attribs = MergedAttribs("", mine_doc.root.attribs, now_doc.root.attribs, result);
  std::map<std::string, const Element*> in_mine, in_now;
  for (const Element& e : mine_doc.children) in_mine[e.key] = &e;
  for (const Element& e : now_doc.children) in_now[e.key] = &e;
  // Mine's elements in their order, then those only now has; an element item stays where the
  // merge keeps it.
  auto add = [&](const Element& e, const Attribs& other) {
    if (IsElementItem(items, e.name)) {
      const auto it = result.find(e.key);
      if (it == result.end() || !it->second) return;
      out.children.push_back(Element{e.name, e.key, Unpack(*it->second)});
    } else {
      out.children.push_back(Element{e.name, e.key, MergedAttribs(e.key, e.attribs, other, result)});
    }
  };
  for (const Element& e : mine_doc.children) {
    const auto there = in_now.find(e.key);
    add(e, there == in_now.end() ? Attribs() : there->second->attribs);
  }
  for (const Element& e : now_doc.children)
    if (!in_mine.count(e.key)) add(e, e.attribs);
  // Element items told apart by a key stand in its byte order, as the writers keep them.
  if (items.key_attribute) {
    std::vector<std::size_t> places;
    std::vector<Element> sorted;
    for (std::size_t i = 0; i < out.children.size(); ++i)
      if (IsElementItem(items, out.children[i].name)) places.push_back(i), sorted.push_back(out.children[i]);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Element& a, const Element& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < places.size(); ++i) out.children[places[i]] = std::move(sorted[i]);
  }
  if (items.count_attribute) {
    const auto count = std::count_if(out.children.begin(), out.children.end(),
                                     [&](const Element& e) { return IsElementItem(items, e.name); });
    for (auto& [name, value] : out.root.attribs)
      if (name == items.count_attribute) value = std::to_string(count);
  }
  merge.text = Text(out);
  return merge;
}
