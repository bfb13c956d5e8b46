// Temporary table folders for the tolerance tests.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace tol_test {

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TableFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a file (bytes as given) into the folder; returns its Linux path.
  std::string Write(const std::string& name, const std::string& content) const;
  std::string dir_;
};

// The shipped tables.
std::string IsoFolder();

}  // namespace tol_test
