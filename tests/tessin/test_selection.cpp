// The selection tools on an assembly, from both add-ins: Tessin's four SEL_SMART commands and
// Dravik's USER_MDL_RECORD, on the buffer and the components' hidden flags.
#include "host/keys_session.h"
#include "tessin_fixture.h"

namespace {

using Paths = std::vector<std::vector<int>>;

class Selection : public TessinSession {
 protected:
  void SetUp() override {
    TessinSession::SetUp();
    StartBoth();
    top_ = OpenFixture("sel/TOP.asm");
  }

  // The buffer set to the components at these paths (an empty path: the top assembly).
  void Select(const Paths& paths) {
    ProSelbufferClear();
    for (const auto& ids : paths) {
      ProAsmcomppath path{};
      ASSERT_EQ(ProAsmcomppathInit(top_, ids.data(), static_cast<int>(ids.size()), &path), PRO_TK_NO_ERROR);
      ProMdl model = nullptr;
      ASSERT_EQ(ProAsmcomppathMdlGet(&path, &model), PRO_TK_NO_ERROR);
      ProModelitem item{};
      ProMdlToModelitem(model, &item);
      ProSelection selection = nullptr;
      ASSERT_EQ(ProSelectionAlloc(&path, &item, &selection), PRO_TK_NO_ERROR);
      ProSelbufferSelectionAdd(selection);
    }
  }

  Paths Buffer() {
    Paths out;
    for (const host::SelectionInfo& s : host::SelectionBuffer()) out.push_back(s.path);
    return out;
  }

  void Run(const std::string& command) {
    int result = 0;
    ASSERT_EQ(host::RunCommand(command, &result), host::RunStatus::kRan) << command;
    EXPECT_TRUE(win::test::User().mismatches().empty()) << win::test::User().mismatches().front();
  }

  int Regenerations() {
    int n = 0;
    for (const std::string& line : host::CallLog()) n += line.rfind("ProSolidRegenerate", 0) == 0 ? 1 : 0;
    return n;
  }

  bool Hidden(const char* owner, int id) { return host::FeatureHidden(host::FindModel(owner), id); }

  ProMdl top_ = nullptr;
};

// Listed: every shown, active, non-skeleton component at any depth (13 is suppressed, 14 the
// skeleton, 15 not shown).
const Paths kListed = {{11}, {11, 21}, {11, 22}, {11, 23}, {11, 23, 31}, {12}};

TEST_F(Selection, ReverseTwiceGivesTheSelectionBack) {
  Select({{12}});
  Run("SEL_REVERSE");
  EXPECT_EQ(Buffer(), (Paths{{11}, {11, 21}, {11, 22}, {11, 23}, {11, 23, 31}}));
  Run("SEL_REVERSE");
  EXPECT_EQ(Buffer(), (Paths{{12}}));
}

TEST_F(Selection, DravikRecordCommandInvertsComponentsInsideASelectedSubassemblyToo) {
  Select({{11, 23}});
  Run("USER_MDL_RECORD");
  EXPECT_EQ(Buffer(), (Paths{{11}, {11, 21}, {11, 22}, {11, 23, 31}, {12}}));
}

TEST_F(Selection, ParentOfEachSelectedComponent) {
  Select({{11, 23, 31}, {12}});
  Run("SEL_PARENT");
  EXPECT_EQ(Buffer(), (Paths{{}, {11, 23}}));  // the top assembly for the top-level component
  EXPECT_EQ(host::SelectionBuffer()[0].owner, "TOP.asm");
}

TEST_F(Selection, ChildrenOfASubassemblyOrOfAPartsParent) {
  struct Case {
    Paths selected, buffer;
  };
  const Case cases[] = {
      {{{11}}, {{11}, {11, 21}, {11, 22}, {11, 23}, {11, 23, 31}}},
      {{{11, 22}}, {{11, 22}, {11, 21}, {11, 23}, {11, 23, 31}}},          // the part stands for SUB
      {{{12}}, {{12}, {11}, {11, 21}, {11, 22}, {11, 23}, {11, 23, 31}}},  // for the top: all listed
  };
  for (const Case& c : cases) {
    Select(c.selected);
    Run("SEL_CHILDREN");
    EXPECT_EQ(Buffer(), c.buffer);
  }
}

TEST_F(Selection, NothingSelectedOrTwoForChildrenAreRefused) {
  ProSelbufferClear();
  for (const char* command : {"SEL_REVERSE", "SEL_PARENT", "SEL_CHILDREN", "SEL_REVERSE_HIDE"}) {
    win::test::User().msgbox(IDOK, "当前没有选取模型");
    Run(command);
    EXPECT_TRUE(Buffer().empty()) << command;
  }
  Select({{11}, {12}});
  win::test::User().msgbox(IDOK, "该操作只允许选取一个模型");
  Run("SEL_CHILDREN");
  EXPECT_EQ(Buffer(), (Paths{{11}, {12}}));
  EXPECT_EQ(MessageBoxTexts().size(), 5u);
}

TEST_F(Selection, ReverseHideShowsTheSelectedHidesTheRestAndTessinRegenerates) {
  ProFeature sub{1101, 11, top_};
  ProModelitemHide(&sub);
  Select({{11}});
  const int before = Regenerations();
  Run("SEL_REVERSE_HIDE");
  EXPECT_EQ(Buffer(), (Paths{{11, 21}, {11, 22}, {11, 23}, {11, 23, 31}, {12}}));
  EXPECT_FALSE(Hidden("TOP", 11));
  EXPECT_TRUE(Hidden("SUB", 21));
  EXPECT_TRUE(Hidden("SUB", 22));
  EXPECT_TRUE(Hidden("SUB", 23));
  EXPECT_TRUE(Hidden("SUB2", 31));
  EXPECT_TRUE(Hidden("TOP", 12));
  EXPECT_EQ(Regenerations() - before, 1);             // once, after the one component shown again
  EXPECT_EQ(host::NotificationLog().back(), "22:0");  // Dravik's callback of the regeneration
}

}  // namespace
