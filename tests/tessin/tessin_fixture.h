// Dravik and Tessin loaded into one fresh host session, each from a copy of its installation
// folder, Dravik first.
#pragma once

#include <string>
#include <vector>

#include "dravik_fixture.h"
#include "host/drawing_session.h"
#include "test_support/files.h"

class TessinSession : public DravikSession {
 protected:
  // Runs Dravik's setup first, because tessin_ is placed beside its folder_; the Tessin folder is
  // then filled from the staged copy, so each test starts with its own fresh copy of the text
  // folder and the two files.
  void SetUp() override {
    DravikSession::SetUp();
    tessin_ = folder_.parent_path() / "tessin";
    const fs::path stage = fs::path(SUITE_STAGE_DIR) / "tessin";
    fs::create_directories(tessin_);
    fs::copy(stage / "text", tessin_ / "text", fs::copy_options::recursive);
    for (const char* file : {"Orsel64.dll", "symbol_asscii.txt"}) fs::copy(stage / file, tessin_ / file);
  }

  // Start() brings up the session and Dravik before Tessin is loaded, so Tessin always loads
  // second; result starts at -99 so that a start which never writes it still fails the check for
  // 0.
  void StartBoth() {
    Start();
    std::string error;
    tessin_addin_ = host::LoadAddin(TESSIN_LIBRARY, tessin_.string(), &error);
    ASSERT_NE(tessin_addin_, 0) << error;
    int result = -99;
    ASSERT_TRUE(host::StartAddin(tessin_addin_, &result, &error)) << error;
    EXPECT_EQ(result, 0);
  }

  void StopTessin() {
    std::string error;
    ASSERT_TRUE(host::StopAddin(tessin_addin_, &error)) << error;
  }

  // On a failed open it records a non-fatal failure and returns nullptr without activating
  // anything, so callers must check the model before use.
  ProMdl OpenFixture(const std::string& name) {
    std::string error;
    ProMdl m = host::OpenModel((fs::path(TEST_FIXTURE_DIR) / "fixtures" / name).string(), &error);
    EXPECT_NE(m, nullptr) << error;
    if (m) host::Activate(m);
    return m;
  }

  // One action of the scripted user in a dialog of Tessin.
  static void Act(const std::string& dialog, const std::string& action, std::vector<std::string> args = {}) {
    win::test::User().dialog(dialog, action, std::move(args));
  }

  fs::path SettingsFile() const { return tessin_ / "global_configure_other.xml"; }

  fs::path tessin_;
  // Zero until StartBoth loads the add-in; StopTessin passes it on as it stands.
  int tessin_addin_ = 0;
};
