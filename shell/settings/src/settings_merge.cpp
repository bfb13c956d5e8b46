#include "settings/settings_merge.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

// A name the XML class writes as it reads: one it takes, with no NUL (it is written as a C string).
bool Writable(const std::string& name) {
  return name.find('\0') == std::string::npos && CXmlDoc::IsWritableName(name.c_str());
}

// The attribute names of one start tag as the XML class writes them: an attribute set lands on the
// first one before it whose name it equals, or continues with "[" or "]" (so "a[0]" on "a").
class TagNames {
 public:
  // Whether the name is written as an attribute of its own after those taken so far; it is then
  // taken. Linear in the name's length.
  bool Take(const std::string& name) {
    if (!Writable(name)) return false;
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
      if (i > 0 && (i == name.size() || name[i] == '[' || name[i] == ']') && Taken(name, i, hash)) return false;
      if (i < name.size()) hash = Next(hash, name[i]);
    }
    taken_.emplace(hash, name);
    return true;
  }

 private:
  static std::uint64_t Next(std::uint64_t hash, char c) {
    return hash * 0x100000001B3ULL + static_cast<unsigned char>(c) + 1;
  }
  // Whether the first length bytes of name (of that hash) are a name taken.
  bool Taken(const std::string& name, std::size_t length, std::uint64_t hash) const {
    const auto [from, to] = taken_.equal_range(hash);
    for (auto it = from; it != to; ++it)
      if (std::string_view(name).substr(0, length) == it->second) return true;
    return false;
  }
  std::unordered_multimap<std::uint64_t, std::string> taken_;
};

bool IsElementItem(const SettingsItems& items, const std::string& name) {
  return items.element_item && name == items.element_item;
}

const std::string* Find(const Attribs& attribs, const std::string& name) {
  for (const auto& [n, v] : attribs)
    if (n == name) return &v;
  return nullptr;
}

// An element's attributes as they can be written: those of a name the writer refuses, and those a
// name before them would take the place of (a repeated name: the first stands, as readers read
// it), are left out.
Attribs WritableAttribs(const CXmlDoc& doc, int position) {
  Attribs out;
  TagNames names;
  for (const auto& a : doc.GetElementAttribs(position)) {
    std::string name = Str(a.name);
    if (names.Take(name)) out.emplace_back(std::move(name), Str(a.value));
  }
  return out;
}

// The document text holds, as SettingsItems reads it; false when it is no document of the file.
// A child element the writer cannot write (its name) is left out whole, never written as another.
bool Parse(const SettingsItems& items, const std::string& text, Document* out) {
  CXmlDoc doc;
  doc.m_doc_text = CString(text.data(), static_cast<int>(text.size()));
  if (!doc.ParseDocument()) return false;
  const int root = doc.FindNamedElement(0, 0, items.root);
  if (root == 0 || (items.required_child && doc.FindNamedElement(root, 0, items.required_child) == 0)) return false;
  out->root.name = items.root;
  out->root.attribs = WritableAttribs(doc, root);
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
    if (!Writable(e.name)) continue;
    const bool item = IsElementItem(items, e.name);
    if (item && admitted-- <= 0) continue;
    e.attribs = WritableAttribs(doc, n);
    if (item && items.key_attribute) {
      const std::string* key = Find(e.attribs, items.key_attribute);
      e.key = "=" + (key ? *key : std::string());
    } else if (item) {
      e.key = e.name;  // the list of them is one item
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

// One item's value: an attribute's as its one name and value, an element item's as the attributes
// of its element (of each element of the list, for element items told apart by their order).
using Item = std::vector<Attribs>;
using Value = std::optional<Item>;

// The key of an attribute item: its element's key ("" the root's), a NUL (which no name holds),
// and its name. An element item's key is its element's: "=" and its key attribute's value, or the
// element's name for the list.
std::string AttributeKey(const std::string& element, const std::string& name) { return element + '\0' + name; }
bool IsAttributeKey(const std::string& key) { return key.find('\0') != std::string::npos; }

// The items of a document by key.
std::map<std::string, Item> Items(const SettingsItems& items, const Document& doc) {
  std::map<std::string, Item> out;
  for (const auto& [name, value] : doc.root.attribs)
    if (!(items.count_attribute && name == items.count_attribute))
      out.emplace(AttributeKey("", name), Item{Attribs{{name, value}}});
  for (const Element& e : doc.children) {
    if (IsElementItem(items, e.name)) {
      out[e.key].push_back(e.attribs);
    } else {
      for (const auto& [name, value] : e.attribs) out.emplace(AttributeKey(e.key, name), Item{Attribs{{name, value}}});
    }
  }
  return out;
}

Value Get(const std::map<std::string, Item>& items, const std::string& key) {
  const auto it = items.find(key);
  return it == items.end() ? Value() : Value(it->second);
}

// The item's name as the file shows it: an attribute of the root by its name, one of a child
// element as "element.attribute" ("dim_config(2).up" for the second element of a name), an element
// item by its key or its name.
std::string Label(const std::string& key) {
  const std::size_t cut = key.find('\0');
  if (cut == std::string::npos) return key[0] == '=' ? key.substr(1) : key;
  const std::string element = key.substr(0, cut);
  std::string attribute = key.substr(cut + 1);
  if (element.empty()) return attribute;
  const std::size_t hash = element.rfind('#');
  const int index = std::atoi(element.c_str() + hash + 1);
  std::string label = element.substr(0, hash);
  if (index > 0) label += "(" + std::to_string(index + 1) + ")";
  return label + "." + attribute;
}

// The document in the writer's form, as CXmlDoc writes it element by element (AddElement,
// SetAttrib), put together in one pass: the class's writer scans the whole start tag for each
// attribute it adds, which for an element of many attributes takes time their number squared.
// What the class's writer refuses is left out as it leaves it out: an attribute that a name
// before it would take the place of, or that makes the start tag longer than the class reads.
std::string Text(const Document& doc) {
  std::string text;
  auto tag = [&](const Element& e) {
    const std::size_t start = text.size();
    text.append("<").append(e.name);
    TagNames names;
    for (const auto& [name, value] : e.attribs) {
      if (!names.Take(name)) continue;
      const CString escaped = CXmlDoc::EscapeXmlText(value.c_str());
      const std::size_t added = name.size() + static_cast<std::size_t>(escaped.GetLength()) + 4;
      if (text.size() - start + 2 + added > CXmlDoc::kMaxStartTag) continue;
      text.append(" ").append(name).append("=\"");
      text.append(static_cast<const char*>(escaped), static_cast<std::size_t>(escaped.GetLength())).append("\"");
    }
  };
  tag(doc.root);
  bool any = false;
  for (const Element& e : doc.children) {
    if (!Writable(e.name) || e.name.size() + 3 > CXmlDoc::kMaxStartTag) continue;
    text.append(any ? "" : ">\r\n");
    any = true;
    tag(e);
    text.append("/>\r\n");
  }
  text.append(any ? "</" + doc.root.name + ">\r\n" : "/>\r\n");
  return text;
}

// What the merge keeps of each item: its value, or none (the item is left out).
using Decided = std::map<std::string, Value>;

// The attributes of one element as merged: mine's in their order, then those only now has.
Attribs MergedAttribs(const std::string& element, const Attribs& mine, const Attribs& now, const Decided& result) {
  Attribs out;
  std::unordered_set<std::string> added;
  auto take = [&](const std::string& name) {
    const auto it = result.find(AttributeKey(element, name));
    if (it != result.end() && it->second && added.insert(name).second)
      out.emplace_back(name, it->second->at(0)[0].second);
  };
  for (const auto& a : mine) take(a.first);
  for (const auto& a : now) take(a.first);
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
  // The count keeps its place among the root's attributes (at the end when neither has it); its
  // value is set below.
  const std::string count_key = items.count_attribute ? AttributeKey("", items.count_attribute) : std::string();
  if (items.count_attribute) result[count_key] = Item{Attribs{{items.count_attribute, ""}}};

  Document out;
  out.root.name = items.root;
  out.root.attribs = MergedAttribs("", mine_doc.root.attribs, now_doc.root.attribs, result);
  if (items.count_attribute && !Find(out.root.attribs, items.count_attribute))
    out.root.attribs.emplace_back(items.count_attribute, "");
  std::map<std::string, const Element*> in_read, in_mine, in_now;
  for (const Element& e : read_doc.children) in_read[e.key] = &e;
  for (const Element& e : mine_doc.children) in_mine[e.key] = &e;
  for (const Element& e : now_doc.children) in_now[e.key] = &e;
  // Mine's elements in their order, then those only now has. The element items the merge keeps
  // stand together where the first of them stands, in the order of their keys (the byte order of
  // the key attribute's value, as the writers keep them) or, for a list, as the list is.
  bool items_placed = false;
  std::size_t item_count = 0;
  auto add = [&](const Element& e, const Attribs& other) {
    if (!IsElementItem(items, e.name)) {
      Attribs attribs = MergedAttribs(e.key, e.attribs, other, result);
      // An element this session no longer writes stays only with what the other session gave it.
      if (attribs.empty() && in_read.count(e.key) && !in_mine.count(e.key)) return;
      out.children.push_back(Element{e.name, e.key, std::move(attribs)});
      return;
    }
    if (items_placed) return;
    items_placed = true;
    for (const auto& [key, value] : result) {
      if (IsAttributeKey(key) || !value) continue;
      for (const Attribs& attribs : *value) out.children.push_back(Element{e.name, key, attribs});
      item_count += value->size();
    }
  };
  for (const Element& e : mine_doc.children) {
    const auto there = in_now.find(e.key);
    add(e, there == in_now.end() ? Attribs() : there->second->attribs);
  }
  for (const Element& e : now_doc.children)
    if (!in_mine.count(e.key)) add(e, e.attribs);
  if (items.count_attribute) {
    for (auto& [name, value] : out.root.attribs)
      if (name == items.count_attribute) value = std::to_string(item_count);
  }
  merge.text = Text(out);
  return merge;
}
