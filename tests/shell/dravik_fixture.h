// Dravik loaded into a fresh host session from a copy of its installation folder.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/session.h"
#include "win/user.h"

namespace fs = std::filesystem;

class DravikSession : public ::testing::Test {
 protected:
  // A copy of the staged folder, so a test can put files into it.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::path(SUITE_BINARY_DIR) / "scratch" / "shell" /
              (std::string(info->test_suite_name()) + "." + info->name()) / "dravik";
    fs::remove_all(folder_.parent_path());
    fs::create_directories(folder_);
    fs::copy(fs::path(SUITE_STAGE_DIR) / "dravik" / "text", folder_ / "text", fs::copy_options::recursive);
  }

  void Load() {
    std::string error;
    addin_ = host::LoadAddin(DRAVIK_LIBRARY, folder_.string(), &error);
    ASSERT_NE(addin_, 0) << error;
  }

  void Start() {
    Load();
    int result = -99;
    std::string error;
    ASSERT_TRUE(host::StartAddin(addin_, &result, &error)) << error;
    EXPECT_EQ(result, 0);
  }

  std::vector<std::string> MenuButtons(const std::string& menu) {
    host::Menu m;
    EXPECT_TRUE(host::FindMenu(menu, &m));
    std::vector<std::string> names;
    for (auto& b : m.buttons) names.push_back(b.name);
    return names;
  }

  std::vector<std::string> MessageBoxTexts() {
    std::vector<std::string> out;
    for (const auto& r : win::user::Records("msgbox")) out.push_back(r.Get("text"));
    return out;
  }

  // The folder as Dravik sees it: Windows form, trailing backslash.
  std::string WindowsFolder() { return host::AddinFolder(addin_); }

  fs::path folder_;
  int addin_ = 0;
};
