// Curvon_64.dll as its callers see it: loaded by file name, functions found by name.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "dxf/curvon.h"

const std::string kFixtures = DXF_FIXTURES;

class Curvon : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves every symbol at load time, so a library with an unresolved dependency
    // fails this assertion.
    lib_ = dlopen(CURVON_DLL, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
// Each name listed by CURVON_DRAWING_NAMES is looked up by exactly that name into the member of
// the same name. A missing export leaves the member null, which the export test asserts against.
#define CURVON_BIND(name) name = reinterpret_cast<PFN_##name>(dlsym(lib_, #name));
    CURVON_DRAWING_NAMES(CURVON_BIND)
#undef CURVON_BIND
    h_ = drwCreate();
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    if (lib_) dlclose(lib_);
  }

  // Fixture names are relative to DXF_FIXTURES; the two zero arguments and the null last argument
  // are passed as every test here passes them.
  BOOL Load(const std::string& name) {
    return drwLoadDataFromFile(h_, 0, 0, (kFixtures + "/" + name).c_str(), nullptr);
  }

  void* lib_ = nullptr;
  DRW_HANDLE h_ = nullptr;
#define CURVON_MEMBER(name) PFN_##name name = nullptr;
  CURVON_DRAWING_NAMES(CURVON_MEMBER)
#undef CURVON_MEMBER
};
