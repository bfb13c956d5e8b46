// Scratch folders and file helpers for the host tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support/files.h"

namespace fs = std::filesystem;

// A fresh folder per test case, under the build tree.
inline fs::path ScratchDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string leaf = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : leaf)
    if (c == '/') c = '_';
  fs::path dir = fs::path(SUITE_BINARY_DIR) / "scratch" / "host" / leaf;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

using test_support::ReadFile;
using test_support::WriteFile;
