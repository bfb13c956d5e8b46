// The key-map editor run modally by the scripted user: what it shows, key capture over the
// virtual clock, adding, modifying and deleting items, the switch and the tab pages.
#include <functional>
#include <string>
#include <vector>

#include "dlg_key_map.h"
#include "host/keys_session.h"
#include "host/session.h"
#include "keymap_fixture.h"
#include "resources/dravik/resource.h"
#include "win/actions.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/hook.h"
#include "win/user.h"
#include "win/window_state.h"

namespace {

// What the person sees of the editor.
struct Shown {
  std::vector<std::string> items;
  int selection = -1;
  std::string name, key_name, capture, note, page_edit;  // page_edit: the visible page's text
  std::vector<int> model_checks;                         // in the editor's member order
  int shift = 0, ctrl = 0, start = 0;
};

class KeymapEditor : public KeymapTest {
 protected:
  void SetUp() override {
    KeymapTest::SetUp();
    win::RegisterDialogAction("look", [this](HWND dialog, const win::user::Entry&) {
      looks_.push_back(Look(dialog));
      return true;
    });
    SetWindowsHookExA(WH_KEYBOARD_LL, hook::KeyboardHookProc, nullptr, 0);
  }

  static win::WindowState* Control(HWND dialog, int id) {
    return win::FindWindowState(win::FindControl(dialog, std::to_string(id)));
  }

  static Shown Look(HWND dialog) {
    Shown s;
    const win::WindowState* list = Control(dialog, IDC_KEYMAP_ITEMS);
    for (const auto& item : list->items) s.items.push_back(item.text);
    s.selection = list->cur_sel;
    s.name = Control(dialog, IDC_KEYMAP_NAME)->text;
    s.key_name = Control(dialog, IDC_KEYMAP_KEY_NAME)->text;
    s.capture = Control(dialog, IDC_KEYMAP_CAPTURE)->text;
    s.note = Control(dialog, IDC_KEYMAP_NOTE)->text;
    for (int edit : {IDC_KEYMAP_SEL_ONE, IDC_KEYMAP_SEL_NO, IDC_KEYMAP_SEL_MORE, IDC_KEYMAP_REFERENCE}) {
      const win::WindowState* w = Control(dialog, edit);
      if (w->style & WS_VISIBLE) s.page_edit += w->text;
    }
    for (const auto& c : CDlgKeyMap::kModelChecks) s.model_checks.push_back(Control(dialog, c.control)->check);
    s.shift = Control(dialog, IDC_KEYMAP_SHIFT)->check;
    s.ctrl = Control(dialog, IDC_KEYMAP_CTRL)->check;
    s.start = Control(dialog, IDC_KEYMAP_START)->check;
    return s;
  }

  // Queues an action of the editor.
  static void Act(const std::string& action, std::vector<std::string> args = {}) {
    win::user::Queue(win::user::Dialog("IDD_KEYMAP", action, std::move(args)));
  }
  static void Look() { Act("look"); }

  // Runs the editor with what was queued; answers how it ended.
  INT_PTR Run() {
    CDlgKeyMap editor;
    INT_PTR code = editor.DoModal();
    EXPECT_TRUE(win::user::Mismatches().empty()) << win::user::Mismatches().front();
    EXPECT_TRUE(win::user::Pending().empty());
    return code;
  }

  std::vector<std::string> MessageBoxes() {
    std::vector<std::string> out;
    for (const auto& r : win::user::Records("msgbox")) out.push_back(r.Get("text"));
    return out;
  }

  std::vector<Shown> looks_;
};

TEST_F(KeymapEditor, OpensOnTheListsFirstEntry) {
  // The list sorts as Windows lists do (case folded), the key map by bytes: "a" shows first.
  keymap_.StoreItem(Item("B", 'B', false, true, {4}, "no:B"));
  keymap_.StoreItem(Item("a", VK_F1 + 4, true, false, {2, 121}, "no:a", "one:a", "more:a"));
  Look();
  EXPECT_EQ(Run(), IDCANCEL);  // nothing more queued: the person presses Escape
  ASSERT_EQ(looks_.size(), 1u);
  const Shown& s = looks_[0];
  EXPECT_EQ(s.items, (std::vector<std::string>{"a", "B"}));
  EXPECT_EQ(s.selection, 0);
  EXPECT_EQ(s.name, "a");
  EXPECT_EQ(s.key_name, "VK_F5");
  EXPECT_EQ(s.ctrl, 1);
  EXPECT_EQ(s.shift, 0);
  //                      ASM PRT DRW LAY 2DS 3DS DWF DIA MFG REP MKP
  EXPECT_EQ(s.model_checks, (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(s.page_edit, "one:a");
  EXPECT_EQ(s.note, "（选择一个元素下执行该命令）");
  EXPECT_EQ(s.capture, "捕获");
}

TEST_F(KeymapEditor, EmptyKeyMapShowsEmptyFieldsWithThreeTypesTicked) {
  Look();
  Run();
  const Shown& s = looks_.at(0);
  EXPECT_TRUE(s.items.empty());
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.key_name, "");
  EXPECT_EQ(s.model_checks, (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.start, 0);
}

// A hand on the keyboard inside the editor: the keys of the arguments (codes) go down in order,
// the last one comes up first, then the others in reverse order.
bool Chord(HWND dialog, const win::user::Entry& entry) {
  std::vector<DWORD> keys;
  for (const std::string& code : entry.args) keys.push_back(static_cast<DWORD>(std::stoul(code)));
  for (DWORD key : keys) win::InjectKeyEvent(key, false, dialog);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) win::InjectKeyEvent(*it, true, dialog);
  return true;
}

TEST_F(KeymapEditor, CaptureOverTheVirtualClock) {
  win::RegisterDialogAction("chord", Chord);
  struct Case {
    const char* what;
    std::vector<DWORD> keys;  // held in order, the last one pressed and released first
    const char* key_name;     // shown once captured, nullptr while capture runs on
    int code, shift, ctrl;
  };
  const Case cases[] = {
      {"Ctrl+A", {VK_LCONTROL, 'A'}, "A", 'A', 0, 1},
      {"Shift+F12", {VK_LSHIFT, VK_F12}, "VK_F12", VK_F12, 1, 0},
      {"Ctrl+Shift+R", {VK_LCONTROL, VK_LSHIFT, 'R'}, "R", 'R', 1, 1},
      {"Ctrl+Shift+R, right-hand keys", {VK_RCONTROL, VK_RSHIFT, 'R'}, "R", 'R', 1, 1},
      {"Shift+Ctrl+R, Shift pressed first", {VK_LSHIFT, VK_LCONTROL, 'R'}, "R", 'R', 1, 1},
      {"Ctrl and both Shift keys with R", {VK_LCONTROL, VK_LSHIFT, VK_RSHIFT, 'R'}, "R", 'R', 1, 1},
      // With Alt held the key comes as a system key: the key map could never run it.
      {"Ctrl+Shift+Alt+R", {VK_LCONTROL, VK_LSHIFT, VK_LMENU, 'R'}, nullptr, 0, 0, 1},
      {"left Ctrl alone", {VK_LCONTROL}, nullptr, 0, 0, 1},
      {"right Ctrl alone", {VK_RCONTROL}, nullptr, 0, 0, 1},
      {"right Shift alone", {VK_RSHIFT}, "", VK_RSHIFT, 1, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> codes;
    for (DWORD key : c.keys) codes.push_back(std::to_string(key));
    keymap_ = keymap_manager();
    looks_.clear();
    Act("set_text", {"IDC_KEYMAP_NAME", "typed"});
    Act("set_text", {"IDC_KEYMAP_SEL_ONE", "~ Command `ProCmdViewRefit` ;"});
    Act("click", {"IDC_KEYMAP_CAPTURE"});
    Look();
    Act("chord", codes);
    win::user::Queue(win::user::Advance(50));
    Look();  // the timer has not ticked yet
    win::user::Queue(win::user::Advance(50));
    Look();
    Act("click", {"IDC_KEYMAP_ADD"});
    Run();
    ASSERT_EQ(looks_.size(), 3u) << c.what;
    EXPECT_EQ(looks_[0].capture, "停止") << c.what;
    EXPECT_EQ(looks_[1].capture, "停止") << c.what;
    EXPECT_EQ(looks_[1].key_name, "") << c.what;
    EXPECT_EQ(looks_[2].capture, c.key_name ? "捕获" : "停止") << c.what;
    EXPECT_EQ(looks_[2].key_name, c.key_name ? c.key_name : "") << c.what;
    EXPECT_EQ(looks_[2].shift, c.shift) << c.what;
    EXPECT_EQ(looks_[2].ctrl, c.ctrl) << c.what;
    // What was typed before the capture is still there, and goes into the item.
    EXPECT_EQ(looks_[2].name, "typed") << c.what;
    EXPECT_EQ(looks_[2].page_edit, "~ Command `ProCmdViewRefit` ;") << c.what;
    const keymap_item* item = keymap_.Find("typed");
    ASSERT_NE(item, nullptr) << c.what;
    keymap_item want = Item("typed", c.code, c.ctrl, c.shift, {1, 2, 4}, "", "~ Command `ProCmdViewRefit` ;");
    EXPECT_TRUE(*item == want) << c.what;  // balt is never set by the editor
  }
}

// Every check box shows its whole label: the box and its gap (17 pixels) and the text in the
// control's font fit its width.
TEST_F(KeymapEditor, CheckBoxLabelsFitTheirBoxes) {
  std::vector<std::string> clipped;
  win::RegisterDialogAction("measure", [&clipped](HWND dialog, const win::user::Entry&) {
    std::vector<int> checks = {IDC_KEYMAP_SHIFT, IDC_KEYMAP_CTRL, IDC_KEYMAP_START};
    for (const auto& c : CDlgKeyMap::kModelChecks) checks.push_back(c.control);
    HDC dc = CreateCompatibleDC(nullptr);
    for (int id : checks) {
      const win::WindowState* w = Control(dialog, id);
      SelectObject(dc, w->font);
      SIZE text{};
      GetTextExtentPoint32A(dc, w->text.c_str(), static_cast<int>(w->text.size()), &text);
      if (17 + text.cx > w->rect.right - w->rect.left) clipped.push_back(w->text);
    }
    DeleteDC(dc);
    return true;
  });
  Act("measure");
  Run();
  EXPECT_TRUE(clipped.empty()) << clipped.front();
}

TEST_F(KeymapEditor, MinusDeletesTheItemTheSelectedEntryNames) {
  keymap_.StoreItem(Item("a", 'A', false, false, {2}, "no:a"));
  keymap_.StoreItem(Item("b", 'B', false, false, {2}, "no:b"));
  Act("pick", {"IDC_KEYMAP_ITEMS", "b"});
  Act("set_text", {"IDC_KEYMAP_NAME", "c"});
  Act("click", {"IDC_KEYMAP_ADD"});  // "c" added; the selected entry is still "b"
  Act("click", {"IDC_KEYMAP_DELETE"});
  Look();
  Run();
  EXPECT_EQ(looks_.at(0).items, (std::vector<std::string>{"a", "c"}));
  std::vector<std::string> names;
  for (const auto& entry : keymap_.Items()) names.emplace_back(entry.first);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "c"}));      // the list and the key map agree
  EXPECT_TRUE(keymap_.Find("c")->action_on_sel_no == "no:b");  // made from the fields "b" showed
}

TEST_F(KeymapEditor, AddAndModifyRefusals) {
  struct Case {
    const char* what;
    const char* name;
    int button;
    int answer;                      // to the question, 0 for none asked
    const char* message;             // shown, nullptr for none
    std::vector<const char*> items;  // after
    const char* x_key;               // the key name of item "x" after
  };
  const Case cases[] = {
      {"+ without a name", "", IDC_KEYMAP_ADD, 0, "请输入快捷键名称", {"x"}, "X"},
      {"= without a name", "", IDC_KEYMAP_MODIFY, 0, "请输入快捷键名称", {"x"}, "X"},
      {"+ of a name there, Cancel", "x", IDC_KEYMAP_ADD, IDCANCEL, "快捷键名称已经存在，是否替换", {"x"}, "X"},
      {"+ of a name there, OK", "x", IDC_KEYMAP_ADD, IDOK, "快捷键名称已经存在，是否替换", {"x"}, "Y"},
      {"= of a name not there", "y", IDC_KEYMAP_MODIFY, 0, "不存在相应快捷键", {"x"}, "X"},
      {"= of a name there", "x", IDC_KEYMAP_MODIFY, 0, nullptr, {"x"}, "Y"},
      {"+ of a new name", "y", IDC_KEYMAP_ADD, 0, nullptr, {"x", "y"}, "X"},
  };
  for (const Case& c : cases) {
    keymap_ = keymap_manager();
    looks_.clear();
    keymap_.StoreItem(Item("x", 'X', false, false, {2}, "no:x"));
    keymap_.StoreItem(Item("key of Y", 'Y', false, false, {2}, ""));
    keymap_.EraseItem("key of Y");
    Act("set_text", {"IDC_KEYMAP_NAME", c.name});
    Act("click", {"IDC_KEYMAP_CAPTURE"});
    win::user::Queue(win::user::Key('Y'));
    win::user::Queue(win::user::Advance(100));
    Act("click", {std::to_string(c.button)});
    if (c.answer) win::user::Queue(win::user::MsgBox(c.answer, c.message));
    Look();
    size_t boxes = win::user::Records("msgbox").size();
    Run();
    std::vector<std::string> shown = MessageBoxes();
    shown.erase(shown.begin(), shown.begin() + static_cast<long>(boxes));
    EXPECT_EQ(shown, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.what;
    std::vector<std::string> names;
    for (const auto& entry : keymap_.Items()) names.emplace_back(entry.first);
    EXPECT_EQ(names, std::vector<std::string>(c.items.begin(), c.items.end())) << c.what;
    EXPECT_EQ(looks_.at(0).items, names) << c.what;
    EXPECT_EQ(std::string(KeyCodeName(keymap_.Find("x")->key)), c.x_key) << c.what;
  }
}

TEST_F(KeymapEditor, KeysWithTheEditorInFrontRunNothing) {
  host::Activate(host::NewModel("P", KIT_MDL_PART));
  keymap_.StoreItem(Item("m", 'M', true, false, {2}, "no:m"));
  keymap_.SetStart(true);
  win::user::Queue(win::user::Key('M', true));
  Act("click", {"IDCANCEL"});  // "退出"
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(keymap_.m_key, 'M');  // recorded for the capture
  EXPECT_TRUE(host::MacroLog().empty());
  EXPECT_TRUE(host::PendingMacros().empty());
  host::PressKey('M', true, false);  // the host's window in front again
  EXPECT_EQ(host::MacroLog(), std::vector<std::string>{"no:m"});
}

TEST_F(KeymapEditor, SwitchAndPages) {
  Act("click", {"IDC_KEYMAP_START"});
  for (int page : {1, 2, 3, 0}) {
    Act("tab", {"IDC_KEYMAP_TABS", std::to_string(page)});
    Look();
  }
  Run();
  EXPECT_TRUE(keymap_.m_bstart);
  ASSERT_EQ(looks_.size(), 4u);
  EXPECT_EQ(looks_[0].note, "（没有选择模型下执行该命令）");
  EXPECT_EQ(looks_[1].note, "（多选下执行该命令）");
  EXPECT_EQ(looks_[2].note, "（可用于快捷键的系统命令）");
  EXPECT_EQ(looks_[2].page_edit, "系统命令参考\r\n[反选]\r\n[选取子对象]\r\n[反选隐藏]\r\n[选取父对象]\r\n");
  EXPECT_EQ(looks_[3].note, "（选择一个元素下执行该命令）");
}

}  // namespace
