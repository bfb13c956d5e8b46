/*
 * Gives each test a fresh key map and an empty scratch folder named after its suite and test,
 * registered as the add-in's folder; Item builds key-map items from plain arguments.
 */
#include "keymap_fixture.h"

#include "host/session.h"

namespace fs = std::filesystem;

void KeymapTest::SetUp() {
  keymap_ = keymap_manager();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  folder_ = fs::path(SUITE_BINARY_DIR) / "scratch" / "tools_keymap" /
            (std::string(info->test_suite_name()) + "." + info->name());
  // Removing before creating leaves the folder empty even when an earlier run left files there.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  host::RegisterAddin("keymap_tests", folder_.string());
}

keymap_item Item(const char* name, int key, bool ctrl, bool shift, std::initializer_list<int> types, const char* no,
                 const char* one, const char* more) {
  keymap_item item;
  item.item_name = name;
  item.key = key;
  item.bctrl = ctrl;
  item.bshift = shift;
  // Each given type number ticks the mdl_types slot whose kKeymapModelTypes entry has that type; a
  // number with no entry ticks nothing.
  for (int type : types)
    for (int i = 0; i < kKeymapModelTypeCount; ++i)
      if (kKeymapModelTypes[i].type == type) item.mdl_types[i] = true;
  item.action_on_sel_no = no;
  item.action_on_sel_one = one;
  item.action_on_sel_more = more;
  return item;
}
