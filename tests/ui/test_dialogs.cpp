// The headless dialog layer: modal runs and how they end, data exchange with MFC's semantics,
// radio groups in template order, sorted lists, notifications in order, modeless life.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "afx/afxwin.h"
#include "fixture_dialog.h"
#include "win/actions.h"
#include "win/dialog.h"
#include "win/timer.h"
#include "win/user.h"
#include "win/window_state.h"

namespace {

class DialogLayer : public ::testing::Test {
 protected:
  void SetUp() override { win::Reset(); }
  void TearDown() override { win::Reset(); }

  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& r : user.log("msgbox")) out.push_back(r.Get("text"));
    return out;
  }
  win::test::User user;
};

// A queued action for the fixture dialog.
void Act(const std::string& action, std::vector<std::string> args = {}) {
  win::user::Queue(win::user::Dialog("IDD_FIXTURE", action, std::move(args)));
}

TEST_F(DialogLayer, ModalRunsEndAsThePersonDoes) {
  struct Case {
    const char* name;
    std::vector<win::user::Entry> queue;
    INT_PTR code;
    size_t mismatches;
    size_t left;
  };
  const Case cases[] = {
      {"empty queue: Escape", {}, IDCANCEL, 0, 0},
      {"OK", {win::user::Dialog("IDD_FIXTURE", "click", {"IDOK"})}, IDOK, 0, 0},
      {"by number", {win::user::Dialog("7001", "click", {"1"})}, IDOK, 0, 0},
      {"close box", {win::user::Dialog("IDD_FIXTURE", "close")}, IDCANCEL, 0, 0},
      {"a head for something else stays", {win::user::MsgBox(IDYES)}, IDCANCEL, 1, 1},
      {"another dialog's action stays", {win::user::Dialog("IDD_OTHER", "click", {"IDOK"})}, IDCANCEL, 1, 1},
  };
  for (const Case& c : cases) {
    win::Reset();
    for (const auto& e : c.queue) win::user::Queue(e);
    CFixtureDlg dlg;
    EXPECT_EQ(dlg.DoModal(), c.code) << c.name;
    EXPECT_EQ(user.mismatches().size(), c.mismatches) << c.name;
    EXPECT_EQ(user.pending(), c.left) << c.name;
    EXPECT_TRUE(user.log("forced end").empty()) << c.name;
    EXPECT_EQ(dlg.m_hWnd, nullptr) << c.name;
  }
}

TEST_F(DialogLayer, MissingTemplateAnswersMinusOneAndADialogThatRefusesToEndIsForced) {
  CFixtureDlg missing(4242);
  EXPECT_EQ(missing.DoModal(), -1);

  // Cancel disabled: Escape does nothing; the close box posts IDCANCEL, which the base OnCancel
  // still handles, so disable that road too by answering nothing to IDCANCEL.
  struct Stubborn : CFixtureDlg {
    void OnCancel() override {}
  } stubborn;
  EXPECT_EQ(stubborn.DoModal(), IDCANCEL);
  ASSERT_EQ(user.log("forced end").size(), 1u);
  EXPECT_EQ(user.log("forced end")[0].Get("name"), "IDD_FIXTURE");
}

TEST_F(DialogLayer, LoadFormatsNumbersAsMfcDoes) {
  struct Case {
    double height;
    float ratio;
    const char* height_text;
    const char* ratio_text;
  };
  const Case cases[] = {
      {3.5, 3.5f, "3.5", "3.5"},
      {0.1, 0.1f, "0.1", "0.1"},
      {1.0 / 3, 1.0f / 3, "0.333333333333333", "0.333333"},
      {1e-9, 1.1f, "1e-09", "1.1"},
      {123456789012.0, 1e10f, "123456789012", "1e+10"},
  };
  for (const Case& c : cases) {
    win::user::Entry probe = win::user::Dialog("IDD_FIXTURE", "probe");
    std::string height, ratio;
    win::RegisterDialogAction("probe", [&](HWND dlg, const win::user::Entry&) {
      height = win::FindWindowState(GetDlgItem(dlg, IDC_FIX_HEIGHT))->text;
      ratio = win::FindWindowState(GetDlgItem(dlg, IDC_FIX_RATIO))->text;
      return true;
    });
    win::user::Queue(probe);
    CFixtureDlg dlg;
    dlg.m_height = c.height;
    dlg.m_ratio = c.ratio;
    dlg.DoModal();
    EXPECT_EQ(height, c.height_text);
    EXPECT_EQ(ratio, c.ratio_text);
  }
}

TEST_F(DialogLayer, NumbersAreReadAsMfcReadsThem) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case doubles[] = {{"", false, 0},     {"-0", false, 0},     {".0", false, 0},   {".5", true, 0.5},
                          {" 12 ", true, 12}, {"12x", false, 0},    {"0x10", false, 0}, {"inf", false, 0},
                          {"nan", false, 0},  {"1e-9", true, 1e-9}, {"0", true, 0},     {"+2.5e1", true, 25}};
  for (const Case& c : doubles) {
    double v = -1;
    EXPECT_EQ(afx::ParseDouble(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  double big = 0;
  ASSERT_TRUE(afx::ParseDouble("1e400", &big));
  EXPECT_EQ(big, std::numeric_limits<double>::infinity());
  const Case ints[] = {{"", false, 0},        {"-0", false, 0}, {"x", false, 0},  {"0", true, 0},
                       {"\t-12 ", true, -12}, {"+5", true, 5},  {"5x", false, 0}, {"00", true, 0}};
  for (const Case& c : ints) {
    long long v = -1;
    EXPECT_EQ(afx::ParseInt(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, static_cast<long long>(c.value)) << c.text;
    }
  }
}

TEST_F(DialogLayer, AFailedCheckStopsTheExchangePartWay) {
  struct Case {
    const char* count;
    const char* height;
    int count_after;
    double height_after;
    const char* message;
    int focus;
  };
  const Case cases[] = {
      // An unreadable number: that member is left, the earlier one holds its new value, the later
      // ones keep theirs; the control gets the focus with its text selected.
      {"abc", "5", 7, 3.5, "请输入整数。", IDC_FIX_COUNT},
      // Out of range: the value is already in the member when the range check stops.
      {"101", "5", 101, 3.5, "请输入 0 到 100 之间的整数。", IDC_FIX_COUNT},
      {"50", "0", 50, 0.0, "请输入 1e-09 到 1000000000 之间的数字。", IDC_FIX_HEIGHT},
      {"50", "x", 50, 3.5, "请输入数字。", IDC_FIX_HEIGHT},
  };
  for (const Case& c : cases) {
    win::Reset();
    int focus = 0;
    std::pair<int, int> selection{-1, -1};
    win::RegisterDialogAction("probe", [&](HWND, const win::user::Entry&) {
      HWND f = GetFocus();
      focus = GetDlgCtrlID(f);
      DWORD a = 0, b = 0;
      SendMessageA(f, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
      selection = {static_cast<int>(a), static_cast<int>(b)};
      return true;
    });
    Act("set_text", {"7010", "second"});
    Act("set_text", {"IDC_FIX_COUNT", c.count});
    Act("set_text", {"IDC_FIX_HEIGHT", c.height});
    Act("set_text", {"IDC_FIX_RATIO", "2.5"});
    Act("click", {"IDOK"});
    Act("probe");
    CFixtureDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.message;  // OK refused, then the person gives up
    EXPECT_EQ(dlg.m_name, "second") << c.message;
    EXPECT_EQ(dlg.m_count, c.count_after) << c.message;
    EXPECT_EQ(dlg.m_height, c.height_after) << c.message;
    EXPECT_FLOAT_EQ(dlg.m_ratio, 1.1f) << c.message;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
    auto boxes = user.log("msgbox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Get("type"), std::to_string(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes[0].Get("caption"), "ui_tests");
    EXPECT_EQ(focus, c.focus) << c.message;
    EXPECT_EQ(selection.first, 0) << c.message;
    EXPECT_EQ(selection.second, static_cast<int>(std::string(c.focus == IDC_FIX_COUNT ? c.count : c.height).size()));
  }
}

TEST_F(DialogLayer, RadioGroupFollowsTemplateOrderNotIds) {
  std::vector<int> checks;
  win::RegisterDialogAction("probe", [&](HWND dlg, const win::user::Entry&) {
    for (int id : {IDC_FIX_SIDE, IDC_FIX_SIDE_B, IDC_FIX_SIDE_C})
      checks.push_back(static_cast<int>(IsDlgButtonChecked(dlg, id)));
    return true;
  });
  Act("probe");                      // loaded: m_side 2 checks the third row, 7006
  Act("click", {"IDC_FIX_SIDE_B"});  // the second row: the others cleared
  Act("probe");
  Act("click", {"IDC_FIX_SIDE_B"});  // clicked again: stays checked
  Act("probe");
  Act("click", {"IDOK"});
  CFixtureDlg dlg;
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(checks, (std::vector<int>{0, 0, 1, 0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(dlg.m_side, 1);
  // The group ends at the next WS_GROUP row: the check box and list are not counted.
  EXPECT_EQ(dlg.m_check, 1);
}

TEST_F(DialogLayer, SortedListUsesCollationAndNotifiesOnlyWithNotify) {
  std::vector<std::string> sorted, plain;
  win::RegisterDialogAction("fill", [&](HWND dlg, const win::user::Entry&) {
    CListBox* list = static_cast<CListBox*>(CWnd::FromHandle(GetDlgItem(dlg, IDC_FIX_LIST)));
    CListBox* other = static_cast<CListBox*>(CWnd::FromHandle(GetDlgItem(dlg, IDC_FIX_PLAIN_LIST)));
    for (const char* s : {"b", "中", "A", "ab", "a", "阿", "B"}) {
      list->AddString(s);
      other->AddString(s);
    }
    EXPECT_EQ(list->InsertString(0, "zz"), 0);  // InsertString never sorts
    for (int i = 0; i < list->GetCount(); ++i) {
      CString t;
      list->GetText(i, t);
      sorted.push_back(static_cast<LPCTSTR>(t));
    }
    for (int i = 0; i < other->GetCount(); ++i) {
      CString t;
      other->GetText(i, t);
      plain.push_back(static_cast<LPCTSTR>(t));
    }
    return true;
  });
  Act("fill");
  Act("pick", {"IDC_FIX_LIST", "a"});
  Act("pick", {"IDC_FIX_PLAIN_LIST", "#1"});
  Act("pick", {"IDC_FIX_LIST", "missing"});
  Act("click", {"IDCANCEL"});
  CFixtureDlg dlg;
  dlg.DoModal();
  // Letters folded to lower case, ties by bytes ("A" before "a"); double-byte after single-byte,
  // by their bytes: "阿" (B0A2) before "中" (D6D0).
  EXPECT_EQ(sorted, (std::vector<std::string>{"zz", "A", "a", "ab", "B", "b", "阿", "中"}));
  EXPECT_EQ(plain, (std::vector<std::string>{"b", "中", "A", "ab", "a", "阿", "B"}));
  const std::string list = std::to_string(IDC_FIX_LIST), other = std::to_string(IDC_FIX_PLAIN_LIST);
  // Focus codes and the selection change of the notify list only; the plain list says nothing.
  const std::string name = std::to_string(IDC_FIX_NAME);
  EXPECT_EQ(dlg.events, (std::vector<std::string>{name + ":256", name + ":512", list + ":4", list + ":1", list + ":5",
                                                  list + ":4", list + ":5", std::to_string(IDCANCEL) + ":0"}));
  ASSERT_EQ(user.mismatches().size(), 1u);
  EXPECT_NE(user.mismatches()[0].find("no item missing"), std::string::npos);
}

// GetDlgItem's answer is cast to the control's class (as OnInitDialog above does): the object
// behind it must be of that class.
TEST_F(DialogLayer, TemporaryObjectsAreOfTheControlsClass) {
  std::vector<std::string> wrong;
  win::RegisterDialogAction("probe", [&](HWND dlg, const win::user::Entry&) {
    CWnd* d = CWnd::FromHandle(dlg);
    if (!dynamic_cast<CComboBox*>(d->GetDlgItem(IDC_FIX_KIND))) wrong.push_back("combo box");
    if (!dynamic_cast<CEdit*>(d->GetDlgItem(IDC_FIX_NAME))) wrong.push_back("edit");
    if (!dynamic_cast<CButton*>(d->GetDlgItem(IDC_FIX_CHECK))) wrong.push_back("button");
    if (!dynamic_cast<CListBox*>(d->GetDlgItem(IDC_FIX_PLAIN_LIST))) wrong.push_back("list box");
    return true;
  });
  Act("probe");
  Act("click", {"IDCANCEL"});
  CFixtureDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST_F(DialogLayer, NotificationsArriveInOrderAndAreLockedOutDuringExchange) {
  Act("set_text", {"IDC_FIX_COUNT", "12"});
  Act("pick", {"IDC_FIX_KIND", "beta"});
  Act("check", {"IDC_FIX_CHECK", "0"});
  Act("click", {"IDC_FIX_APPLY"});
  Act("click", {"IDOK"});
  CFixtureDlg dlg;
  ASSERT_EQ(dlg.DoModal(), IDOK);
  auto n = [](int id, int code) { return std::to_string(id) + ":" + std::to_string(code); };
  // The loads of UpdateData (EN_CHANGE of SetWindowText) never reach the handlers.
  EXPECT_EQ(dlg.events,
            (std::vector<std::string>{
                n(IDC_FIX_NAME, EN_SETFOCUS), n(IDC_FIX_NAME, EN_KILLFOCUS), n(IDC_FIX_COUNT, EN_SETFOCUS),
                n(IDC_FIX_COUNT, EN_UPDATE), n(IDC_FIX_COUNT, EN_CHANGE), n(IDC_FIX_COUNT, EN_KILLFOCUS),
                n(IDC_FIX_KIND, CBN_SETFOCUS), n(IDC_FIX_KIND, CBN_SELCHANGE), n(IDC_FIX_KIND, CBN_KILLFOCUS),
                n(IDC_FIX_CHECK, BN_CLICKED), n(IDC_FIX_APPLY, BN_CLICKED), "apply", n(IDOK, BN_CLICKED)}));
  EXPECT_EQ(dlg.m_count, 12);
  EXPECT_EQ(dlg.m_kind, 1);
  EXPECT_EQ(dlg.m_check, 0);
}

TEST_F(DialogLayer, ModelessDialogLivesUntilDeletedAndTakesNoDerivedHandlerWhenDeleted) {
  int destroyed = 0;
  auto* dlg = new CFixtureDlg(IDD_FIXTURE_MODELESS);
  dlg->destroyed_flag = &destroyed;
  // Calls before the window exists answer 0 and are logged.
  EXPECT_EQ(dlg->m_list.GetCurSel(), 0);
  EXPECT_EQ(dlg->UpdateData(), FALSE);
  EXPECT_EQ(user.log("no window").size(), 2u);

  ASSERT_TRUE(dlg->Create(IDD_FIXTURE_MODELESS));
  HWND h = dlg->m_hWnd;
  EXPECT_FALSE(IsWindowVisible(h));  // the template has no visible style
  EXPECT_EQ(win::FindLiveDialog("IDD_FIXTURE_MODELESS"), h);
  dlg->SetTimer(3, 100, nullptr);
  win::AdvanceClock(250);
  EXPECT_EQ(dlg->events, (std::vector<std::string>{std::to_string(IDC_FIX_NAME) + ":256", "timer 3", "timer 3"}));

  // Actions reach a live modeless dialog when pumped (a person sees it only when it shows);
  // EndDialog hides it and keeps it.
  ShowWindow(h, SW_SHOW);
  win::user::Queue(win::user::Dialog("IDD_FIXTURE_MODELESS", "set_text", {"IDC_FIX_NAME", "typed"}));
  win::user::Queue(win::user::Dialog("IDD_FIXTURE_MODELESS", "set_text", {"IDC_FIX_COUNT", "1"}));  // hidden
  EXPECT_EQ(win::PumpDialog(h), 2);
  EXPECT_EQ(user.mismatches().size(), 1u);
  dlg->OnOK();
  EXPECT_TRUE(IsWindow(h));
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_EQ(dlg->m_name, "typed");

  delete dlg;
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(win::TimerCount(), 0u);
  EXPECT_EQ(destroyed, 0);  // the derived part was gone when the window went
  win::AdvanceClock(1000);
}

TEST_F(DialogLayer, ModuleStateSwitchesForItsScope) {
  AFX_MODULE_STATE* program = AfxGetModuleState();
  EXPECT_EQ(AfxGetStaticModuleState(), program);
  EXPECT_EQ(program->title, "ui_tests");
  AFX_MODULE_STATE other;
  other.title = "other";
  try {
    AFX_MANAGE_STATE(&other);
    EXPECT_EQ(AfxGetModuleState(), &other);
    // Resources are looked up in the current module only.
    CFixtureDlg dlg;
    EXPECT_EQ(dlg.DoModal(), -1);
    throw 1;
  } catch (int) {}
  EXPECT_EQ(AfxGetModuleState(), program);
}

}  // namespace

namespace {

// A script's mistakes (an action or control that does not exist) are found when the action is
// queued, or, when it runs, named with the line that queued it; a pick that finds nothing names
// the items there are.
TEST_F(DialogLayer, ScriptMistakesAreFoundWhenQueued) {
  struct Case {
    const char* name;
    win::user::Entry entry;
    const char* problem;  // a part of the problem, "" for none
  } const cases[] = {
      {"known action and control", win::user::Dialog("IDD_FIXTURE", "set_text", {"IDC_FIX_NAME", "x"}), ""},
      {"control by number", win::user::Dialog("IDD_FIXTURE", "click", {"1"}), ""},
      {"no such action", win::user::Dialog("IDD_FIXTURE", "clik", {"IDOK"}), "no dialog action 'clik'"},
      {"misspelt control", win::user::Dialog("IDD_FIXTURE", "click", {"IDC_FIX_APLY"}),
       "no control 'IDC_FIX_APLY' in dialog IDD_FIXTURE (its controls: IDC_FIX_NAME"},
      {"inside a batch", win::Batch("IDD_FIXTURE", {win::user::Dialog("IDD_FIXTURE", "check", {"IDC_FIX_CHEK"})}),
       "no control 'IDC_FIX_CHEK'"},
      {"a dialog not loaded yet is checked when it runs", win::user::Dialog("IDD_LATER", "click", {"IDC_X"}), ""},
      {"a key in the dialog's queue", win::user::Key('M', true), ""},
      {"check states 0, 1 and 2", win::user::Dialog("IDD_FIXTURE", "check", {"IDC_FIX_CHECK", "2"}), ""},
      {"check without a state (checked)", win::user::Dialog("IDD_FIXTURE", "check", {"IDC_FIX_CHECK"}), ""},
      {"check state that is a word", win::user::Dialog("IDD_FIXTURE", "check", {"IDC_FIX_CHECK", "yes"}),
       "check state 'yes' is not 0, 1 or 2"},
      {"check state out of range", win::user::Dialog("IDD_FIXTURE", "check", {"IDC_FIX_CHECK", "3"}),
       "check state '3' is not 0, 1 or 2"},
      {"check state of a dialog not loaded yet", win::user::Dialog("IDD_LATER", "check", {"IDC_X", "-1"}),
       "check state '-1' is not 0, 1 or 2"},
  };
  for (const Case& c : cases) {
    std::string problem = win::QueuedActionProblem(c.entry);
    if (*c.problem)
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    else
      EXPECT_EQ(problem, "") << c.name;
  }

  win::user::Entry late = win::user::Dialog("IDD_FIXTURE", "click", {"IDC_FIX_APLY"});
  late.where = "session.lua:7:";
  win::user::Queue(late);
  win::user::Entry pick = win::user::Dialog("IDD_FIXTURE", "pick", {"IDC_FIX_KIND", "gamma"});
  pick.where = "session.lua:8:";
  win::user::Queue(pick);
  // A state that is none (queued past the check of a session script): the box stays as it was.
  win::user::Entry check = win::user::Dialog("IDD_FIXTURE", "check", {"IDC_FIX_CHECK", "yes"});
  check.where = "session.lua:9:";
  win::user::Queue(check);
  user.dialog("IDD_FIXTURE", "click", {"IDOK"});
  CFixtureDlg dlg;
  ASSERT_EQ(dlg.m_check, 1);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_check, 1);
  ASSERT_EQ(win::user::ScriptMistakes().size(), 2u);
  EXPECT_EQ(win::user::ScriptMistakes()[0], "session.lua:7: dialog IDD_FIXTURE: click: no control IDC_FIX_APLY");
  EXPECT_EQ(win::user::ScriptMistakes()[1], "session.lua:9: dialog IDD_FIXTURE: check: state 'yes' is not 0, 1 or 2");
  ASSERT_EQ(user.mismatches().size(), 3u);
  EXPECT_EQ(user.mismatches()[1],
            "session.lua:8: dialog IDD_FIXTURE: pick: no item gamma in IDC_FIX_KIND (its items: \"alpha\", \"beta\")");
}

}  // namespace
