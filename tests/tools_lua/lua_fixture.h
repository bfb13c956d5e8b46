// A session with the Lua relation functions registered by an add-in that is this process, and
// helpers to run relation lines on fresh models.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/relation_eval.h"
#include "host/session.h"
#include "lua_relations.h"
#include "test_support/files.h"

namespace fs = std::filesystem;
using test_support::WriteFile;

class LuaRelations : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ResetSession();
    host::RegisterAddin("dravik", Scratch().string());
    RegisterLuaRelationFunctions();
  }
  void TearDown() override {
    CloseAllLuaStates();
    host::ResetSession();
  }

  // A fresh folder for this test case, under the build tree.
  static fs::path Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : leaf)
      if (c == '/') c = '_';
    fs::path dir = fs::path(SUITE_BINARY_DIR) / "scratch" / "tools_lua" / leaf;
    fs::create_directories(dir);
    return dir;
  }

  ProMdl NewPart() {
    std::string name = "PART" + std::to_string(++models_);
    ProMdl m = host::NewModel(name, KIT_MDL_PART);
    EXPECT_NE(m, nullptr);
    return m;
  }

  // Runs the lines as the model's relations; every line must run.
  static void Relate(ProMdl m, const std::vector<std::string>& lines) {
    host::SetRelations(m, lines);
    for (const auto& o : host::EvaluateRelations(m)) EXPECT_TRUE(o.ok) << o.line << ": " << o.error;
  }

  static KitParamvalue Param(ProMdl m, const std::string& name) {
    KitParamvalue v{};
    EXPECT_TRUE(host::ParameterValue(m, name, &v)) << "no parameter " << name;
    return v;
  }

  // One relation function called directly, as a relation line would.
  static KitParamvalue Call(ProMdl m, const std::string& name, std::vector<KitParamvalue> args) {
    KitParamvalue r{};
    std::string error;
    EXPECT_TRUE(host::CallRelationFunction(m, name, args, &r, &error)) << name << ": " << error;
    return r;
  }

  static KitParamvalue Str(const std::string& utf8) {
    KitParamvalue v{};
    EXPECT_TRUE(host::StringValue(utf8, &v)) << utf8;
    return v;
  }

  int models_ = 0;
};

// Text of a value for messages: "50:2.5", "51:abc", "52:2", "53:1".
inline std::string Show(const KitParamvalue& v) {
  std::string s = std::to_string(v.type) + ":";
  switch (v.type) {
    case KIT_PARAM_DOUBLE: return s + std::to_string(v.v.d);
    case KIT_PARAM_INTEGER: return s + std::to_string(v.v.i);
    case KIT_PARAM_BOOLEAN: return s + std::to_string(v.v.b);
    case KIT_PARAM_STRING: return s + host::StringOf(v);
  }
  return s + "?";
}

inline bool Same(const KitParamvalue& a, const KitParamvalue& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case KIT_PARAM_DOUBLE: return a.v.d == b.v.d;
    case KIT_PARAM_INTEGER: return a.v.i == b.v.i;
    case KIT_PARAM_BOOLEAN: return a.v.b == b.v.b;
    case KIT_PARAM_STRING: return host::StringOf(a) == host::StringOf(b);
  }
  return false;
}
