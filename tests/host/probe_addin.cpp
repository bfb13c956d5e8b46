// A minimal add-in: shows a message at start-up and registers one command that shows its
// text folder in the message area.
#include <cstdio>

#include "host/kit.h"

namespace {

int ShowFolder() {
  KitPath folder;
  char narrow[600];
  KitTextFolderGet(folder);
  KitWideToString(narrow, folder, sizeof narrow);
  ProMessageDisplay(L"probe.txt", "USER %0s", narrow);
  return 7;
}

int CountPicks() {
  int button = 0, picks = 0;
  KitPoint3d p;
  while (ProMousePickGet(8191, &button, p) == PRO_TK_NO_ERROR && button == 1) ++picks;
  char text[32];
  std::snprintf(text, sizeof text, "picks %d", picks);
  ProMessageDisplay(L"probe.txt", "USER %0s", text);
  return picks;
}

int OnModel(ProMdl mdl) {
  KitName name;
  char narrow[100];
  ProMdlNameGet(mdl, name);
  KitWideToString(narrow, name, sizeof narrow);
  ProMessageDisplay(L"probe.txt", "USER %0s", narrow);
  return 0;
}

// Shows the folder once more when the library is unloaded: no entry of the add-in is running
// then, so the host can only tell who calls from the code address.
struct AtUnload {
  ~AtUnload() { ShowFolder(); }
} g_at_unload;

}  // namespace

extern "C" __attribute__((visibility("default"))) int user_initialize(int, char**, char*, char*, wchar_t*) {
  ProMessageDisplay(L"probe.txt", "USER %0s", "probe started");
  uiCmdCmdId id;
  ProMenubarMenuAdd("PROBE", "-PROBE", "Help", PRO_B_TRUE, L"probe.txt");
  ProCmdActionAdd("PROBE_FOLDER", ShowFolder, 5, nullptr, PRO_B_TRUE, PRO_B_TRUE, &id);
  ProMenubarmenuPushbuttonAdd("PROBE", "PROBE_FOLDER", "-PROBE_FOLDER", "-PROBE_FOLDER", "", PRO_B_TRUE, id, L"probe.txt");
  ProCmdActionAdd("PROBE_PICKS", CountPicks, 5, nullptr, PRO_B_TRUE, PRO_B_TRUE, &id);
  ProMenubarmenuPushbuttonAdd("PROBE", "PROBE_PICKS", "-PROBE_PICKS", "-PROBE_PICKS", "", PRO_B_TRUE, id, L"probe.txt");
  ProNotificationSet(18, reinterpret_cast<ProFunction>(OnModel));
  return 0;
}

extern "C" __attribute__((visibility("default"))) void user_terminate() {
  ProMessageDisplay(L"probe.txt", "USER %0s", "probe stopped");
}
