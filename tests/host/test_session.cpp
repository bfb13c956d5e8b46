// Menus, commands, notifications, models and windows, repaint and the scripted mouse.
#include <gtest/gtest.h>

#include "helpers.h"
#include "host/kit.h"
#include "host/session.h"

namespace {

// Records each action that runs, in order: ActionA adds "A" and ActionB adds "B".
std::vector<std::string> g_trace;
// Access returns this answer. The access test shows 3 lets a command run, while 1 and 0 leave it
// kUnavailable.
int g_access_answer = 3;

// Its return value 11 is what RunCommand reports in result for a command that ran.
int ActionA() {
  g_trace.push_back("A");
  return 11;
}
// Asks for two refreshes while a command is running; the repaint test expects them to merge into a
// single repaint after the command returns.
int ActionB() {
  g_trace.push_back("B");
  ProWindowRefresh(-1);
  ProWindowRefresh(-1);
  return 0;
}
// Ignores its argument, so the test decides availability alone through g_access_answer.
int Access(int) { return g_access_answer; }

// Lists a menu's button names in their final order. If the menu is missing, the EXPECT fails and
// the list comes back empty.
std::vector<std::string> Buttons(const std::string& menu) {
  host::Menu m;
  EXPECT_TRUE(host::FindMenu(menu, &m));
  std::vector<std::string> out;
  for (auto& b : m.buttons) out.push_back(b.name);
  return out;
}

// Fixture for menu tests. SetUp writes text/menu.txt, whose lines pair a key with the label after
// it ("-M" gives "My menu", "-A" gives "命令甲"), and a.png for the icon test, then registers the
// add-in on that folder so the menu calls can find them; g_trace starts empty for each test.
class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    WriteFile(dir_ / "text" / "menu.txt", "-M\nMy menu\n-A\n命令甲\n");
    WriteFile(dir_ / "text" / "a.png", "png");
    host::RegisterAddin("menus", dir_.string());
    g_trace.clear();
  }
  // Registers a command and returns its id, or 0 if the registration fails. Access defaults to
  // none, and such a command always runs.
  uiCmdCmdId Add(const char* name, uiCmdCmdActFn fn = ActionA, uiCmdAccessFn access = nullptr) {
    uiCmdCmdId id = 0;
    EXPECT_EQ(ProCmdActionAdd(name, fn, 5, access, PRO_B_TRUE, PRO_B_TRUE, &id), PRO_TK_NO_ERROR);
    return id;
  }
  fs::path dir_;
};

// The neighbour flag places a menu after (true) or before (false) its neighbour: N lands after
// View and M before Utilities. An unknown or empty neighbour appends at the end, so O and P follow
// Help. A second M is refused with KIT_E_FOUND.
TEST_F(Menus, MenuGoesBesideItsNeighbour) {
  ASSERT_EQ(ProMenubarMenuAdd("M", "-M", "Utilities", PRO_B_FALSE, L"menu.txt"), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMenubarMenuAdd("N", "-N", "View", PRO_B_TRUE, L"menu.txt"), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMenubarMenuAdd("O", "-O", "Nowhere", PRO_B_TRUE, L"menu.txt"), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMenubarMenuAdd("P", "-P", "", PRO_B_FALSE, L"menu.txt"), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProMenubarMenuAdd("M", "-M", "Help", PRO_B_TRUE, L"menu.txt"), KIT_E_FOUND);
  EXPECT_EQ(host::MenuBar(),
            (std::vector<std::string>{"File", "Edit", "View", "N", "M", "Utilities", "Window", "Help", "O", "P"}));
  host::Menu m;
  ASSERT_TRUE(host::FindMenu("M", &m));
  EXPECT_EQ(m.label, "My menu");
}

// Traced: A with no neighbour gives [A], B after A gives [A,B], C after B gives [A,B,C], D after A
// gives [A,D,B,C], E before A gives [E,A,D,B,C], and F after the unknown ZZ is appended, giving
// [E,A,D,B,C,F].
TEST_F(Menus, ButtonsFollowTheirNeighbours) {
  ProMenubarMenuAdd("M", "-M", "Utilities", PRO_B_FALSE, L"menu.txt");
  struct Row {
    const char* name;
    const char* neighbour;
    ProBoolean after;
  };
  const Row rows[] = {{"A", "", 1}, {"B", "A", 1}, {"C", "B", 1}, {"D", "A", 1}, {"E", "A", 0}, {"F", "ZZ", 1}};
  for (const auto& r : rows)
    ASSERT_EQ(ProMenubarmenuPushbuttonAdd("M", r.name, "-A", "-A", r.neighbour, r.after, Add(r.name), L"menu.txt"),
              PRO_TK_NO_ERROR);
  EXPECT_EQ(Buttons("M"), (std::vector<std::string>{"E", "A", "D", "B", "C", "F"}));
  // A missing menu gives KIT_E_NOT_FOUND. A button name already in the menu gives KIT_E_FOUND,
  // even with a new command. A command name already registered also gives KIT_E_FOUND.
  EXPECT_EQ(ProMenubarmenuPushbuttonAdd("NOMENU", "X", "-A", "-A", "", 1, Add("X"), L"menu.txt"), KIT_E_NOT_FOUND);
  EXPECT_EQ(ProMenubarmenuPushbuttonAdd("M", "A", "-A", "-A", "", 1, Add("Y"), L"menu.txt"), KIT_E_FOUND);
  uiCmdCmdId id;
  EXPECT_EQ(ProCmdActionAdd("A", ActionA, 5, nullptr, 1, 1, &id), KIT_E_FOUND);
}

// Labels come from menu.txt by key, and a key with no entry is shown as itself. An icon file that
// is absent is reported KIT_E_NOT_FOUND yet still stored on the button.
TEST_F(Menus, LabelsIconsAndMissingFiles) {
  ProMenubarMenuAdd("M", "-M", "Utilities", PRO_B_FALSE, L"menu.txt");
  uiCmdCmdId a = Add("A"), b = Add("B");
  ProMenubarmenuPushbuttonAdd("M", "A", "-A", "-A", "", 1, a, L"menu.txt");
  ProMenubarmenuPushbuttonAdd("M", "B", "-B", "-B", "A", 1, b, L"menu.txt");
  EXPECT_EQ(ProCmdIconSet(a, "a.png"), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProCmdIconSet(b, "missing.png"), KIT_E_NOT_FOUND);
  EXPECT_EQ(ProCmdDesignate(a, "-A", "-A", "-A", L"menu.txt"), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProRibbonDefinitionfileLoad(L"none.rbn"), KIT_E_NOT_FOUND);
  host::Menu m;
  ASSERT_TRUE(host::FindMenu("M", &m));
  ASSERT_EQ(m.buttons.size(), 2u);
  EXPECT_EQ(m.buttons[0].label, "命令甲");
  EXPECT_EQ(m.buttons[0].icon, "a.png");
  EXPECT_EQ(m.buttons[1].label, "-B");          // no entry: the key itself
  EXPECT_EQ(m.buttons[1].icon, "missing.png");  // recorded even when missing
}

// The same guarded command runs only while the access answer is 3. CommandAccess passes the answer
// through unchanged. An unknown command name gives kUnknown.
TEST_F(Menus, ActionRunsOnlyWhenAccessOffersIt) {
  Add("GUARDED", ActionA, Access);
  Add("FREE", ActionA);
  struct Case {
    int answer;
    host::RunStatus status;
    size_t calls;
  };
  for (const Case c : {Case{3, host::RunStatus::kRan, 1}, Case{1, host::RunStatus::kUnavailable, 0},
                       Case{0, host::RunStatus::kUnavailable, 0}}) {
    g_trace.clear();
    g_access_answer = c.answer;
    int result = 0;
    EXPECT_EQ(host::RunCommand("GUARDED", &result), c.status);
    EXPECT_EQ(g_trace.size(), c.calls);
    EXPECT_EQ(host::CommandAccess("GUARDED"), c.answer);
  }
  int result = 0;
  EXPECT_EQ(host::RunCommand("FREE", &result), host::RunStatus::kRan);
  EXPECT_EQ(result, 11);
  EXPECT_EQ(host::RunCommand("NONE", &result), host::RunStatus::kUnknown);
}

// ---- notifications ----------------------------------------------------------------------------

std::vector<std::string> g_fired;
// Fires notification 26 from inside its own callback. FireVoid still counts 2 and g_fired holds no
// second "first", so the nested fire calls nothing.
int First() {
  g_fired.push_back("first");
  host::FireVoid(26);  // no re-fire inside its own callbacks
  return 0;
}
// Returns -1 so the log shows it: NotificationLog entries read "id:return value".
int Second() {
  g_fired.push_back("second");
  return -1;
}
int OnModel(ProMdl m) {
  g_fired.push_back("18:" + host::ModelName(m));
  return 0;
}
// Notification 41 receives model data rather than a handle. It tells the drawing apart by the
// first letter of its type.
int OnData(KitMdldata* d) {
  g_fired.push_back(std::string("41:") + (d->type[0] == L'D' ? "DRW" : "other"));
  return 0;
}

// Registering a second callback on the same notification adds it rather than replacing the first.
// FireVoid calls both in registration order and returns how many it called.
TEST(Notifications, SecondRegistrationKeepsBothInOrder) {
  host::RegisterAddin("n", ScratchDir().string());
  g_fired.clear();
  ASSERT_EQ(ProNotificationSet(26, reinterpret_cast<ProFunction>(First)), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProNotificationSet(26, reinterpret_cast<ProFunction>(Second)), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::NotificationCount(26), 2);
  EXPECT_EQ(host::FireVoid(26), 2);
  EXPECT_EQ(g_fired, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(host::NotificationLog(), (std::vector<std::string>{"26:0", "26:-1"}));
}

// Opening PUMP.drw fires 41 once per model read, the solid before the drawing, and 18 comes after
// both. Once the add-in is unloaded, its callbacks are gone and FireModel calls none.
TEST(Notifications, ModelTypesGetTheirArgumentsAndUnloadDropsThem) {
  fs::path dir = ScratchDir();
  int addin = host::RegisterAddin("n", dir.string());
  g_fired.clear();
  ProNotificationSet(18, reinterpret_cast<ProFunction>(OnModel));
  ProNotificationSet(41, reinterpret_cast<ProFunction>(OnData));
  std::string error;
  ProMdl d = host::OpenModel(std::string(TEST_FIXTURE_DIR) + "/fixtures/models/PUMP.drw", &error);
  ASSERT_NE(d, nullptr) << error;
  host::Activate(d);
  // The drawing's solid is read first, the drawing last.
  EXPECT_EQ(g_fired, (std::vector<std::string>{"41:other", "41:DRW", "18:PUMP"}));
  host::UnloadAddin(addin);
  EXPECT_EQ(host::FireModel(18, d), 0);
}

// ---- models, windows, repaint ------------------------------------------------------------------

TEST(Models, ReadNameTypeAndCurrent) {
  std::string error;
  const std::string dir = std::string(TEST_FIXTURE_DIR) + "/fixtures/models/";
  // Starts non-null so the test shows that a failed lookup clears the output to null.
  ProMdl current = reinterpret_cast<ProMdl>(1);
  EXPECT_EQ(ProMdlCurrentGet(&current), KIT_E_NOT_FOUND);
  EXPECT_EQ(current, nullptr);
  ProMdl d = host::OpenModel(dir + "PUMP.drw", &error);
  ProMdl p = host::OpenModel(dir + "BOLT.prt", &error);
  ASSERT_TRUE(d && p) << error;
  EXPECT_LT(d, p);                                          // handles ascend in creation order
  EXPECT_EQ(host::OpenModel(dir + "PUMP.drw", &error), d);  // already in session
  ProMdlType t = 0;
  ASSERT_EQ(ProMdlTypeGet(p, &t), PRO_TK_NO_ERROR);
  EXPECT_EQ(t, KIT_MDL_PART);
  KitName name;
  ASSERT_EQ(ProMdlNameGet(d, name), PRO_TK_NO_ERROR);
  EXPECT_STREQ(name, L"PUMP");
  // The current model is the one activated last, not the one opened last.
  host::Activate(p);
  host::Activate(d);
  ASSERT_EQ(ProMdlCurrentGet(&current), PRO_TK_NO_ERROR);
  EXPECT_EQ(current, d);
  int local = 0;
  // A pointer that is not a model handle is refused rather than read.
  EXPECT_EQ(ProMdlTypeGet(reinterpret_cast<ProMdl>(&local), &t), KIT_E_BAD_INPUTS);
}

// Each bad file is refused with a reason naming the broken field. The last name has 32 characters
// and is refused as too long.
TEST(Models, BadFilesAreReportedNotLoaded) {
  fs::path dir = ScratchDir();
  struct Case {
    const char* file;
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"a.drw", "{ not json", "not a JSON"},
      {"b.drw", R"({"format":"other","version":1,"type":"drawing","name":"B"})", "format"},
      {"c.drw", R"({"format":"host-model","version":2,"type":"drawing","name":"C"})", "version"},
      {"d.drw", R"({"format":"host-model","version":1,"type":"sheet","name":"D"})", "type"},
      {"e.drw", R"({"format":"host-model","version":1,"type":"part","name":""})", "name"},
      {"f.drw", R"({"format":"host-model","version":1,"type":"part","name":"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"})",
       "name"}};
  for (const auto& c : cases) {
    WriteFile(dir / c.file, c.text);
    std::string error;
    EXPECT_EQ(host::OpenModel((dir / c.file).string(), &error), nullptr) << c.file;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(host::OpenModel((dir / "missing.drw").string(), &error), nullptr);
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  // Failed opens, including the missing file, leave no model in the session.
  EXPECT_TRUE(host::Models().empty());
}

// After a save, reopen and save again, the two files are byte-identical. Fields the host does not
// model ("kept") and non-ASCII text survive the round trip.
TEST(Models, SaveKeepsWhatTheHostDoesNotModel) {
  fs::path dir = ScratchDir();
  std::string error;
  ProMdl d = host::OpenModel(std::string(TEST_FIXTURE_DIR) + "/fixtures/models/PUMP.drw", &error);
  ASSERT_TRUE(d) << error;
  ASSERT_TRUE(host::SaveModel(d, (dir / "one.drw").string(), &error)) << error;
  host::ResetSession();
  ProMdl again = host::OpenModel((dir / "one.drw").string(), &error);
  ASSERT_TRUE(again) << error;
  ASSERT_TRUE(host::SaveModel(again, (dir / "two.drw").string(), &error)) << error;
  EXPECT_EQ(ReadFile(dir / "one.drw"), ReadFile(dir / "two.drw"));
  EXPECT_NE(ReadFile(dir / "two.drw").find("\"kept\""), std::string::npos);
  EXPECT_NE(ReadFile(dir / "two.drw").find(u8"三"), std::string::npos);
}

// Loads two copies of the probe add-in from separate folders, then unloads them in reverse order.
// The message lines name each copy's own folder in unload order, with backslashes and a trailing
// separator, which is why the expected paths are converted.
TEST(Caller, FoundByCodeAddressEvenAtUnload) {
  fs::path dir = ScratchDir();
  std::vector<int> ids;
  for (const char* name : {"one", "two"}) {
    fs::path folder = dir / name;
    WriteFile(folder / "text" / "probe.txt", ReadFile(fs::path(TEST_FIXTURE_DIR) / "fixtures/probe/text/probe.txt"));
    fs::copy_file(PROBE_ADDIN, folder / (std::string(name) + ".so"));
    std::string error;
    ids.push_back(host::LoadAddin((folder / (std::string(name) + ".so")).string(), folder.string(), &error));
    ASSERT_NE(ids.back(), 0) << error;
  }
  ProMessageClear();
  host::UnloadAddin(ids[1]);
  host::UnloadAddin(ids[0]);
  std::string two = (dir / "two").string() + "/", one = (dir / "one").string() + "/";
  for (auto* s : {&one, &two})
    for (char& c : *s)
      if (c == '/') c = '\\';
  EXPECT_EQ(host::MessageLines(), (std::vector<std::string>{two, one}));
}

int g_repaints = 0;
int CountRepaint() {
  ++g_repaints;
  ProWindowRefresh(-1);  // a repaint that asks for one more must not loop
  return 0;
}

// Without a window, a refresh is refused. With one, the two requests made by ActionB give one
// repaint after the command. CountRepaint's own request adds none, so Repaint finds nothing
// pending.
TEST(Repaint, RefreshesCoalesceIntoOneAfterTheEntry) {
  host::RegisterAddin("r", ScratchDir().string());
  ProNotificationSet(26, reinterpret_cast<ProFunction>(CountRepaint));
  uiCmdCmdId id;
  ProCmdActionAdd("B", ActionB, 5, nullptr, 1, 1, &id);
  EXPECT_EQ(ProWindowRefresh(-1), KIT_E_NOT_VALID);  // no window
  host::Activate(host::NewModel("P1", KIT_MDL_PART));
  g_repaints = 0;
  int result;
  ASSERT_EQ(host::RunCommand("B", &result), host::RunStatus::kRan);
  EXPECT_EQ(g_repaints, 1);
  EXPECT_FALSE(host::Repaint());
  ASSERT_EQ(host::RunCommand("B", &result), host::RunStatus::kRan);
  EXPECT_EQ(g_repaints, 2);
}

// Queued mouse answers come out in order. The cancel, and then an empty queue, give
// KIT_E_USER_ABORT, and the cancel sets the button to 0.
TEST(Mouse, AnswersInOrderThenCancel) {
  host::QueueMouse(1, 10, 20);
  host::QueueMouse(2, 0, 0);
  host::QueueMouseCancel();
  int button = -1;
  KitPoint3d p;
  ASSERT_EQ(ProMousePickGet(8191, &button, p), PRO_TK_NO_ERROR);
  EXPECT_EQ(button, 1);
  EXPECT_DOUBLE_EQ(p[0], 10);
  EXPECT_DOUBLE_EQ(p[1], 20);
  EXPECT_DOUBLE_EQ(p[2], 0);
  ASSERT_EQ(ProMousePickGet(8191, &button, p), PRO_TK_NO_ERROR);
  EXPECT_EQ(button, 2);
  EXPECT_EQ(ProMousePickGet(8191, &button, p), KIT_E_USER_ABORT);
  EXPECT_EQ(button, 0);
  EXPECT_EQ(ProMousePickGet(8191, &button, p), KIT_E_USER_ABORT);  // empty queue
}

}  // namespace
