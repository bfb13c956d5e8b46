// The host's main window and keys, the macro queue and the selection buffer.
#include "keys_macros.h"

#include <algorithm>
#include <deque>

#include "host/keys_session.h"
#include "state.h"
#include "win/codepage.h"
#include "win/hook.h"
#include "win/window.h"

namespace host::detail {
namespace {

struct KeysAndMacros {
  HWND main_window = nullptr;
  std::deque<std::wstring> queue;
  std::vector<std::string> log;  // GBK
  std::vector<ProSelection> buffer;
};

KeysAndMacros& K() {
  static KeysAndMacros state;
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

void ResetKeysAndMacros() { K() = KeysAndMacros(); }

void EntryEnded() {
  RunMacros();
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

int RunMacros() {
  int n = 0;
  auto& q = K().queue;
  while (!q.empty()) {
    std::wstring macro = std::move(q.front());
    q.pop_front();
    // The key map's macros and any text without an effect of its own are logged only.
    K().log.push_back(win::WideToGbk(macro));
    ++n;
  }
  return n;
}

std::vector<std::string> PendingMacros() {
  std::vector<std::string> out;
  for (const auto& m : K().queue) out.push_back(win::WideToGbk(m));
  return out;
}

std::vector<std::string> MacroLog() { return K().log; }

void SetSelectionBuffer(const std::vector<ProSelection>& selections) {
  auto& b = K().buffer;
  b.clear();
  for (ProSelection s : selections)
    if (std::find(b.begin(), b.end(), s) == b.end()) b.push_back(s);
}

std::vector<ProSelection> SelectionBuffer() { return K().buffer; }

}  // namespace host

extern "C" {

ProError ProMacroLoad(const wchar_t* macro) {
  if (!macro) return KIT_E_BAD_INPUTS;
  K().queue.emplace_back(macro);
  return PRO_TK_NO_ERROR;
}

ProError ProSelbufferSelectionsGet(ProSelection** p_selections) {
  if (!p_selections) return KIT_E_BAD_INPUTS;
  *p_selections = nullptr;
  const auto& b = K().buffer;
  if (b.empty()) return KIT_E_NOT_FOUND;
  ProArray a = nullptr;
  if (ProArrayAlloc(0, sizeof(ProSelection), 8, &a) != PRO_TK_NO_ERROR) return KIT_E_GENERAL;
  ProArrayObjectAdd(&a, -1, static_cast<int>(b.size()), const_cast<ProSelection*>(b.data()));
  *p_selections = static_cast<ProSelection*>(a);
  return PRO_TK_NO_ERROR;
}

ProError ProSelectionarrayFree(ProSelection* selections) {
  ProArray a = selections;
  return ProArrayFree(&a);
}

}  // extern "C"
