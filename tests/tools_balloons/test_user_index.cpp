// The component index parameters: Dravik, loaded into the host, numbers the components of every
// drawing that is retrieved.
#include <gtest/gtest.h>

#include "balloon_scene.h"
#include "dravik_fixture.h"
#include "host/relation_eval.h"
#include "test_support/files.h"

namespace {

class UserIndex : public DravikSession {
 protected:
  // The parameter's value: the integer, or -1 when the model has none (-2 for another type).
  static int Index(const char* model) {
    KitParamvalue v{};
    if (!host::ParameterValue(host::FindModel(model), "user_index", &v)) return -1;
    return v.type == KIT_PARAM_INTEGER ? v.v.i : -2;
  }

  fs::path Models() { return folder_.parent_path() / "models"; }
};

TEST_F(UserIndex, ComponentsOfARetrievedDrawingAreNumberedInFeatureOrder) {
  Start();
  scene::Scene s;
  s.parts = {{"A", ""}, {"B", ""}, {"SKEL", ""}, {"C", ""}, {"SUB", "", true}};
  // A, B, the skeleton, A again, C, a sub-assembly.
  s.components = {{10, "A"}, {11, "B"}, {12, "SKEL"}, {13, "A"}, {14, "C"}, {15, "SUB"}};
  s.skeleton = 12;
  fs::path drawing = s.Write(Models());
  // C has a number from before: it is overwritten.
  std::string c = test_support::ReadFile(Models() / "C.prt");
  c.insert(c.rfind('}'), ",\"parameters\":[{\"name\":\"user_index\",\"type\":50,\"value\":99.0,\"locked\":false}]");
  test_support::WriteFile(Models() / "C.prt", c);

  std::string error;
  // Retrieving the assembly alone numbers nothing.
  ASSERT_NE(host::OpenModel((Models() / "PUMP.asm").string(), &error), nullptr) << error;
  EXPECT_EQ(Index("A"), -1);
  ASSERT_NE(host::OpenModel(drawing.string(), &error), nullptr) << error;
  EXPECT_EQ(Index("A"), 1);
  EXPECT_EQ(Index("B"), 2);
  EXPECT_EQ(Index("SKEL"), -1);
  EXPECT_EQ(Index("C"), 3);
  EXPECT_EQ(Index("SUB"), 4);
  EXPECT_EQ(Index("PUMP"), -1);
}

TEST_F(UserIndex, ADrawingOfAPartGetsNoNumbers) {
  Start();
  scene::Scene s;
  s.parts = {{"A", ""}};
  s.components = {{10, "A"}};
  s.Write(Models());
  // The same drawing showing the part A instead of the assembly.
  std::string d = test_support::ReadFile(Models() / "PUMP_DRW.drw");
  for (size_t at = d.find("PUMP.asm"); at != std::string::npos; at = d.find("PUMP.asm")) d.replace(at, 8, "A.prt");
  test_support::WriteFile(Models() / "PART_DRW.drw", d);
  std::string error;
  ASSERT_NE(host::OpenModel((Models() / "PART_DRW.drw").string(), &error), nullptr) << error;
  EXPECT_EQ(Index("A"), -1);
}

}  // namespace
