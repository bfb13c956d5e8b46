// A host session for the builder tests: this test program acts as an add-in whose folder holds
// the message file, and the drawing fixtures are opened from tests/symbols/fixtures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/drawing_session.h"
#include "host/session.h"
#include "symbols/symdef_builder.h"
#include "test_support/picks.h"

namespace symtest {

namespace fs = std::filesystem;

// A folder per test case under the build tree.
fs::path ScratchDir();

using test_support::Entity;

class BuilderSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a fixture drawing of tests/symbols/fixtures and makes it current.
  ProMdl OpenCurrent(const std::string& file);

  // Draws the test symbol through the builder: a line (0, 0)-(20, 0), an upper half circle about
  // (10, 0) of radius 5 and the note "A1" at (2, 2), 3.5 high; then the definition.
  void DrawTestSymbol(ug_symdef_builder& builder);
  // The test symbol placed free at (x, y) with the size factor by a builder of its own; the
  // instance's id, 0 when it was not placed.
  int PlaceTestSymbolAt(double x, double y, double factor);

  std::vector<host::DefinitionInfo> Definitions() const { return host::Definitions(drawing_); }
  std::vector<host::InstanceInfo> Instances() const { return host::Instances(drawing_); }
  // The message-area lines, as GBK texts.
  static bool Shown(const std::string& gbk);

  fs::path dir_;
  ProMdl drawing_ = nullptr;
};

}  // namespace symtest
