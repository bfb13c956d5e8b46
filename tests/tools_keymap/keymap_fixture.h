// The test program acting as the add-in, whose folder is a scratch folder of the test, in the
// fresh session of every test; and an empty key map.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "keymap.h"

// An item admitting the given model types (Creo numbers), with its no-, one- and
// more-selection texts.
keymap_item Item(const char* name, int key, bool ctrl, bool shift, std::initializer_list<int> types, const char* no,
                 const char* one = "", const char* more = "");

class KeymapTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // The file in the add-in folder.
  std::filesystem::path File(const std::string& name = "keymap_configure.xml") const { return folder_ / name; }

  keymap_manager& keymap_ = keymap_manager::g_keymap_manager;
  std::filesystem::path folder_;
};
