// Dravik's notification 18: the PMI_INFO store of the drawing given is read, whichever model is
// current; other model kinds are not read, and reading changes nothing in the model.
#include <algorithm>

#include "dravik_fixture.h"

namespace {

std::vector<std::string> ExtdataCalls() {
  std::vector<std::string> out;
  for (const auto& line : host::CallLog())
    if (line.rfind("ProExtdata", 0) == 0) out.push_back(line);
  return out;
}

TEST_F(DravikSession, Notification18ReadsTheStoreOfTheDrawingGiven) {
  Start();
  ProMdl a = host::NewModel("DRW_A", KIT_MDL_DRAWING);
  ProMdl b = host::NewModel("DRW_B", KIT_MDL_DRAWING);
  ProMdl part = host::NewModel("PART_P", KIT_MDL_PART);
  ASSERT_TRUE(a && b && part);
  const size_t before = ExtdataCalls().size();

  ASSERT_TRUE(host::Activate(a));
  EXPECT_EQ(host::FireModel(18, b), 1);
  ASSERT_TRUE(host::Activate(part));
  EXPECT_EQ(host::FireModel(18, part), 1);
  const auto calls = ExtdataCalls();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + before, calls.end()),
            (std::vector<std::string>{"ProExtdataLoadAll DRW_A", "ProExtdataLoadAll DRW_B"}));
  EXPECT_EQ(host::NotificationLog().back(), "18:0");
}

}  // namespace
