// The progress dialog: a hidden modeless window whose bar steps every 500 ms on the virtual
// clock, cycling 1..98 and back to 0; no tick after it is deleted or its add-in unloaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "resources/dravik/resource.h"
#include "shell_ui/dlg_process.h"
#include "win/dialog.h"
#include "win/timer.h"
#include "win/user.h"
#include "win/window_state.h"

namespace {

class Progress : public ::testing::Test {
 protected:
  void SetUp() override { win::Reset(); }
  void TearDown() override { win::Reset(); }
};

int Bar(HWND dialog) { return win::FindWindowState(GetDlgItem(dialog, IDC_PROGRESS_BAR))->pos; }

TEST_F(Progress, BarCyclesOnTheVirtualClock) {
  ProgressDialogSlot slot;
  CDlgProcess* dialog = slot.Ensure();
  ASSERT_NE(dialog->m_hWnd, nullptr);
  EXPECT_EQ(slot.Ensure(), dialog);  // made once
  EXPECT_FALSE(IsWindowVisible(dialog->m_hWnd));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog->m_hWnd, IDC_PROGRESS_BAR)));
  win::WindowState* bar = win::FindWindowState(GetDlgItem(dialog->m_hWnd, IDC_PROGRESS_BAR));
  EXPECT_EQ(bar->range_lo, 0);
  EXPECT_EQ(bar->range_hi, 100);
  struct Step {
    std::uint64_t advance_ms;
    int bar;
  };
  const Step steps[] = {
      {499, 0},    {1, 1},   {24500, 50},  // 50 ticks: 25 seconds
      {24000, 98}, {500, 0},               // the tick that would bring it to 99 brings it to 0
      {500, 1},
  };
  for (const Step& s : steps) {
    win::AdvanceClock(s.advance_ms);
    EXPECT_EQ(Bar(dialog->m_hWnd), s.bar) << "at " << win::ClockMs() << " ms";
  }
  slot.Reset();
  EXPECT_EQ(win::TimerCount(), 0u);
  win::AdvanceClock(5000);
}

TEST_F(Progress, NoTimerOutlivesItsAddin) {
  struct Case {
    const char* make;
    bool layer_destroys;  // the layer's own net at unload, for a dialog its add-in never deleted
  };
  for (const Case c : {Case{"make_progress", false}, Case{"leak_progress", true}}) {
    win::Reset();
    void* module = dlopen(PROGRESS_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto make = reinterpret_cast<HWND (*)()>(dlsym(module, c.make));
    HWND dialog = make();
    ASSERT_TRUE(IsWindow(dialog)) << c.make;
    win::AdvanceClock(1000);
    EXPECT_EQ(Bar(dialog), 2) << c.make;
    EXPECT_EQ(win::TimerCount(), 1u);
    ASSERT_EQ(dlclose(module), 0);
    EXPECT_FALSE(IsWindow(dialog)) << c.make;
    EXPECT_EQ(win::TimerCount(), 0u) << c.make;
    auto destroyed = win::user::Records("destroyed at unload");
    EXPECT_EQ(destroyed.size(), c.layer_destroys ? 1u : 0u) << c.make;
    if (c.layer_destroys) {
      EXPECT_EQ(destroyed[0].Get("name"), "IDD_PROGRESS");
    }
    win::AdvanceClock(5000);  // nothing is left to fire into the unloaded code
  }
}

}  // namespace
