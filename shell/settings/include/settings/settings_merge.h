// Putting one session's changes to a settings file onto what another session wrote there since:
// what an item of each file is, and the merge of the items.
#pragma once

#include <string>
#include <vector>

// What the items of a settings file are. The files are XML documents of one root element and its
// child elements; unless said otherwise below, each attribute is an item of its own (an attribute
// of the root by its name, one of a child element by its name within that element; child elements
// of one name are told apart by their order).
struct SettingsItems {
  const char* root;                      // the root element: a file with another is unreadable
  const char* required_child = nullptr;  // a child element without which the file is unreadable
  bool whole = false;                    // the file is one record: the later session writes it whole
  // Child elements of this name are one item each, all their attributes together (a key-map item,
  // the PDF merge's sheet list) ...
  const char* element_item = nullptr;
  // ... told apart by the value of this attribute (null: by their order). Such elements are kept in
  // the byte order of that value, as the writers keep them.
  const char* key_attribute = nullptr;
  // A root attribute that counts the element items: written as their number, never an item.
  const char* count_attribute = nullptr;
};

// Whether text is a document of the file: well formed, with the root (and child) the items name.
bool SettingsTextReadable(const SettingsItems& items, const std::string& text);

struct SettingsMerge {
  bool readable = false;  // now could be read as the file: the merge was made
  std::string text;       // the merged document, in the writer's form
  // The items both sessions changed, to different values (this session's value stands): their
  // names as the file shows them ("m_sym_height", "dim_config.up", a key-map item's name).
  std::vector<std::string> both_changed;
};

// The items this session changed (those that differ between read, the text it would have written
// for what it read, and mine, the text it writes now: added, removed or changed) put onto now, the
// file as another session left it. An item changed here takes this session's value; every other
// item keeps now's. An attribute now lacks and this session did not change keeps this session's
// value (a writer never leaves one out on purpose); an element item now lacks was removed there.
SettingsMerge MergeSettings(const SettingsItems& items, const std::string& read, const std::string& mine,
                            const std::string& now);
