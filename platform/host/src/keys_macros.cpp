// The host's main window and its keys; the end of an add-in entry runs the macro queue.
#include "keys_macros.h"

#include "host/keys_session.h"
#include "state.h"
#include "win/hook.h"
#include "win/window.h"

namespace host::detail {
namespace {

struct Keys {
  HWND main_window = nullptr;
};

Keys& K() {
  static Keys state;
  return state;
}

// After each key event from outside the hooks: when no add-in entry is running, the event was
// the entry, and what it queued runs now.
const bool g_listening = [] {
  win::SetKeyEventListener([] {
    if (S().entries.empty()) EntryEnded();
  });
  return true;
}();

}  // namespace

void ResetKeys() { K() = Keys(); }

void EntryEnded() {
  RunMacroQueue();
  Repaint();
}

}  // namespace host::detail

using namespace host::detail;

namespace host {

HWND MainWindow() {
  HWND& w = K().main_window;
  if (!w || !IsWindow(w)) w = win::CreateWindowHandle("KitMainWindow", "host");
  return w;
}

void PressKey(DWORD vk, bool ctrl, bool shift, bool right, HWND foreground) {
  win::PressKey(vk, ctrl, shift, right, foreground ? foreground : MainWindow());
}

}  // namespace host
