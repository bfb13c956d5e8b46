// Which text a key release runs: the match rules, the modifiers the hook records, the hook's
// window check and the key names.
#include <string>
#include <vector>

#include "host/keys_session.h"
#include "host/session.h"
#include "keymap_fixture.h"
#include "win/debug.h"
#include "win/hook.h"
#include "win/window.h"

namespace {

// Selections of n features of the current model, which RunKey only counts.
std::vector<ProSelection> Selections(int n) {
  std::vector<ProSelection> out;
  ProMdl model = nullptr;
  if (n == 0 || ProMdlCurrentGet(&model) != PRO_TK_NO_ERROR) return out;
  for (int i = 0; i < n; ++i) {
    ProModelitem item{};
    item.type = KIT_TYPE_FEATURE;
    item.id = i + 1;
    item.owner = model;
    ProSelection s = nullptr;
    if (ProSelectionAlloc(nullptr, &item, &s) == PRO_TK_NO_ERROR) out.push_back(s);
  }
  return out;
}

class KeymapRun : public KeymapTest {
 protected:
  void SetUp() override {
    KeymapTest::SetUp();
    keymap_.StoreItem(Item("a_plain", 'A', false, false, {2}, "no:a", "one:a", "more:a"));
    keymap_.StoreItem(Item("b_ctrl", 'A', true, false, {2}, "no:b"));
    keymap_.StoreItem(Item("c_shift", 'A', false, true, {2}, "no:c"));
    keymap_.StoreItem(Item("d_both", 'A', true, true, {2}, "no:d"));
    keymap_.StoreItem(Item("e_same_as_a", 'A', false, false, {1, 2, 4}, "no:e"));
    keymap_.StoreItem(Item("f_drawing", 'D', false, false, {4}, "no:f"));
    keymap_.StoreItem(Item("g_no_type", 'G', false, false, {}, "no:g"));
    keymap_item alt = Item("h_alt", 'H', false, false, {2}, "no:h");
    alt.balt = true;
    keymap_.StoreItem(alt);
    keymap_.StoreItem(Item("i_every_type", 'I', false, false, {1, 2, 4, 7, 11, 19, 33, 37, 105, 116, 121}, "no:i"));
    keymap_.StoreItem(Item("k_command", 'K', false, false, {2}, "no:k", "[反选]"));
    keymap_.StoreItem(Item("r_right_shift", 161, false, true, {2}, "no:r"));
    keymap_.SetStart(true);
  }

  // The macros the last key queued; the queue is emptied for the next one.
  std::vector<std::string> TakeMacros() {
    std::vector<std::string> out = host::PendingMacros();
    host::RunMacros();
    return out;
  }

  void MakeCurrent(int type) {
    if (type == 0) {
      host::CloseWindows();
      return;
    }
    std::string name = "M" + std::to_string(type);
    ProMdl m = host::FindModel(name);
    host::Activate(m ? m : host::NewModel(name, type));
  }
};

TEST_F(KeymapRun, MatchRules) {
  struct Case {
    int key;
    bool ctrl, shift;
    int model;         // current model's type, 0 for none
    int selections;    // in the buffer
    const char* runs;  // the macro queued, null for none
  };
  const Case cases[] = {
      {'A', false, false, 2, 0, "no:a"},  // the selection case picks the text
      {'A', false, false, 2, 1, "one:a"},
      {'A', false, false, 2, 2, "more:a"},
      {'A', false, false, 2, 5, "more:a"},
      {'A', true, false, 2, 0, "no:b"},  // Ctrl and Shift must both match
      {'A', false, true, 2, 0, "no:c"},
      {'A', true, true, 2, 0, "no:d"},
      {'A', false, false, 4, 0, nullptr},  // the first by name does not admit a drawing; the
      {'A', false, false, 1, 0, nullptr},  // second one of that key is never looked at
      {'D', false, false, 4, 0, "no:f"},   // model types
      {'D', false, false, 2, 0, nullptr},
      {'G', false, false, 2, 0, nullptr},
      {'H', false, false, 2, 0, "no:h"},  // Alt is never compared
      {'I', false, false, 121, 0, "no:i"},
      {'I', false, false, 7, 1, ""},       // an empty text is an empty macro
      {'I', false, false, 0, 0, nullptr},  // no model
      {'K', false, false, 2, 0, "no:k"},
      {'K', false, false, 2, 1, nullptr},  // a selection command runs instead of a macro
      {'Z', false, false, 2, 0, nullptr},
  };
  for (const Case& c : cases) {
    MakeCurrent(c.model);
    host::SetSelectionBuffer(Selections(c.selections));
    RecordKey(c.key, c.ctrl, c.shift, false);
    std::vector<std::string> want;
    if (c.runs) want.push_back(c.runs);
    EXPECT_EQ(TakeMacros(), want) << char(c.key) << " ctrl " << c.ctrl << " shift " << c.shift << " model " << c.model
                                  << " selections " << c.selections;
  }
  EXPECT_TRUE(host::WarningLog().empty()) << host::WarningLog().front();  // every selection array freed
}

TEST_F(KeymapRun, OffOrADialogInFrontRunsNothing) {
  MakeCurrent(2);
  RecordKey('A', false, false, true);
  EXPECT_TRUE(TakeMacros().empty());
  EXPECT_EQ(keymap_.m_key, 'A');  // recorded all the same, for the editor's capture
  keymap_.SetStart(false);
  RecordKey('A', false, false, false);
  EXPECT_TRUE(TakeMacros().empty());
}

TEST_F(KeymapRun, ModifierReleasesKeepTheirStateOnly) {
  MakeCurrent(2);
  RecordKey('Q', false, false, false);
  for (int modifier : {160, 162, 163}) {
    RecordKey(modifier, modifier != 160, modifier == 160, false);
    EXPECT_EQ(keymap_.m_key, 'Q') << modifier;
    EXPECT_EQ(keymap_.m_bctrl, modifier != 160) << modifier;
    EXPECT_EQ(keymap_.m_bshift, modifier == 160) << modifier;
  }
  EXPECT_TRUE(TakeMacros().empty());
  // Right Shift is a key like any other: released with Shift still seen as held.
  RecordKey(161, false, true, false);
  EXPECT_EQ(keymap_.m_key, 161u);
  EXPECT_EQ(TakeMacros(), std::vector<std::string>{"no:r"});
}

TEST_F(KeymapRun, LongTextsRunWhole) {
  MakeCurrent(2);
  std::string macro;
  while (macro.size() < 5000) macro += "~ Command `ProCmdViewRefit` ;";
  macro += "反选";
  keymap_.StoreItem(Item("long", 'L', false, false, {2}, macro.c_str()));
  RecordKey('L', false, false, false);
  EXPECT_EQ(TakeMacros(), std::vector<std::string>{macro});
}

TEST_F(KeymapRun, HookReadsOnlyTheHostsWindows) {
  MakeCurrent(2);
  ASSERT_NE(SetWindowsHookExA(WH_KEYBOARD_LL, hook::KeyboardHookProc, nullptr, 0), nullptr);
  // Another program in front: nothing is recorded, run or traced.
  win::ClearDebugTraces();
  win::PressKey('A', true, false, false, win::OtherThreadWindow());
  EXPECT_EQ(keymap_.m_key, 0u);
  EXPECT_FALSE(keymap_.m_bctrl);
  EXPECT_TRUE(win::DebugTraces().empty());
  EXPECT_TRUE(TakeMacros().empty());

  // The host's window: Ctrl+A runs; the traces carry no key code or character.
  host::PressKey('A', true, false);
  EXPECT_EQ(keymap_.m_key, 'A');
  EXPECT_EQ(host::MacroLog(), std::vector<std::string>{"no:b"});  // run after the key event
  EXPECT_TRUE(host::PendingMacros().empty());
  // Two releases (A, then left Ctrl), each traced without its code.
  const std::string tid = std::to_string(GetCurrentThreadId());
  const std::string front = "dwThreadId=" + tid + ",current id=" + tid + ",KitMainWindow,bshift:0,bctrl:1";
  EXPECT_EQ(win::DebugTraces(), (std::vector<std::string>{front, "set key", "SystemCmd:no:b", front, "set key"}));

  // Released with Alt held, a key comes as a system key and is not recorded.
  SetForegroundWindow(host::MainWindow());
  win::InjectKeyEvent(VK_LMENU, false);
  win::InjectKeyEvent('B', false);
  win::InjectKeyEvent('B', true);
  win::InjectKeyEvent(VK_LMENU, true);
  EXPECT_EQ(keymap_.m_key, 'A');

  // A dialog of the host's thread in front: recorded (with its modifiers) but not run.
  HWND dialog = win::CreateWindowHandle("#32770", "IDD_KEYMAP");
  host::PressKey('D', false, true, false, dialog);
  EXPECT_EQ(keymap_.m_key, 'D');
  EXPECT_TRUE(keymap_.m_bshift);
  EXPECT_EQ(host::MacroLog().size(), 1u);
}

TEST(KeyCodeName, Table) {
  const std::pair<int, const char*> cases[] = {
      {0, ""},          {1, "VK_LBUTTON"}, {6, "VK_XBUTTON2"}, {7, ""},          {8, "VK_BACK"},
      {12, "VK_CLEAR"}, {13, "VK_RETURN"}, {14, ""},           {16, "VK_SHIFT"}, {20, "VK_CAPITAL"},
      {21, ""},         {27, "VK_ESCAPE"}, {28, "VK_CONVERT"}, {29, ""},         {32, "VK_SPACE"},
      {37, "VK_LEFT"},  {40, "VK_DOWN"},   {41, ""},           {47, ""},         {48, "0"},
      {57, "9"},        {58, ""},          {64, ""},           {65, "A"},        {90, "Z"},
      {91, ""},         {97, ""},          {111, ""},          {112, "VK_F1"},   {121, "VK_F10"},
      {123, "VK_F12"},  {124, ""},         {160, ""},          {161, ""},        {-1, ""},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(std::string(KeyCodeName(code)), name) << code;
}

}  // namespace
