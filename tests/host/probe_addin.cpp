// A minimal add-in: shows a message at start-up and registers commands that show its text
// folder in the message area, count mouse picks and place a balloon symbol; at unload it may
// write a file.
#include <cstdio>
#include <cstdlib>

#include "host/kit.h"
#include "win/file.h"
#include "win/msgbox.h"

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

// Places a balloon: the user picks a draft entity for its leader and clicks its place with the
// middle button. Returns the instance id, or -1.
int PlaceBalloon() {
  ProMdl drawing = nullptr;
  ProSelection* sels = nullptr;
  int n = 0, button = 0;
  KitPoint3d at;
  if (ProMdlCurrentGet(&drawing) != PRO_TK_NO_ERROR ||
      ProSelect("draft_ent", 1, nullptr, nullptr, nullptr, nullptr, &sels, &n) != PRO_TK_NO_ERROR ||
      ProMousePickGet(4, &button, at) != PRO_TK_NO_ERROR || button != 4)
    return -1;
  ProDtlsymdefdata sd = nullptr;
  ProDtlsymdefattach option = nullptr;
  const double origin[3] = {0, 0, 0};
  ProDtlsymdefdataAlloc(drawing, &sd);
  ProDtlsymdefdataPathSet(sd, L"probe_ball");
  ProDtlsymdefdataHeighttypeSet(sd, KIT_SYMDEF_VARIABLE);
  ProDtlsymdefattachAlloc(KIT_SYMATTACH_LEFT_LEADER, 0, 0, origin, &option);
  ProDtlsymdefdataAttachAdd(sd, option);
  ProDtlsymdef def{};
  ProDtlsymdefCreate(drawing, sd, &def);
  ProDtlsymdefattachFree(option);
  ProDtlsymdefdataFree(sd);

  ProDtlentitydata ed = nullptr;
  ProCurvedata circle = nullptr;
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  ProDtlentitydataAlloc(drawing, &ed);
  ProCurvedataAlloc(&circle);
  KitCurveArcInit(circle, x, y, origin, 0, 6.283185307179586, 4);
  ProDtlentitydataCurveSet(ed, circle);
  ProDtlentity e{};
  ProDtlentityCreate(drawing, &def, ed, &e);
  KitCurvedataFree(circle);
  ProDtlentitydataFree(ed);

  ProDtlnotedata nd = nullptr;
  ProDtlattach free_at = nullptr;
  ProDtlnotetext text = nullptr;
  ProDtlnoteline line = nullptr;
  ProDtlnoteline* lines = nullptr;
  const double corner[3] = {-1.26, -1.75, 0};
  ProDtlnotedataAlloc(drawing, &nd);
  ProDtlattachAlloc(KIT_ATTACH_FREE, nullptr, corner, nullptr, &free_at);
  ProDtlnotedataAttachmentSet(nd, free_at);
  ProDtlattachFree(free_at);
  ProDtlnotetextAlloc(&text);
  ProDtlnotetextStringSet(text, L"\\index\\");
  ProDtlnotetextHeightSet(text, 3.5);
  ProDtlnotetextWidthSet(text, 0.7);
  ProDtlnotelineAlloc(&line);
  ProDtlnotelineTextAdd(line, text);
  ProArrayAlloc(0, sizeof(ProDtlnoteline), 1, reinterpret_cast<ProArray*>(&lines));
  ProArrayObjectAdd(reinterpret_cast<ProArray*>(&lines), -1, 1, &line);
  ProDtlnoteldataLinesSet(nd, lines);
  ProDtlnote note{};
  ProDtlnoteCreate(drawing, &def, nd, &note);
  KitDtlnotetextFree(text);
  KitDtlnotelineFree(line);
  ProArrayFree(reinterpret_cast<ProArray*>(&lines));
  ProDtlnotedataFree(nd);

  ProDtlsyminstdata data = nullptr;
  ProDtlattach place = nullptr, leader = nullptr;
  ProDtlattach* leaders = nullptr;
  ProDtlvartext index = nullptr;
  ProDtlsyminstdataAlloc(drawing, &data);
  ProDtlsyminstdataDefSet(data, &def);
  ProDtlsyminstdataAttachtypeSet(data, KIT_SYMATTACH_LEFT_LEADER);
  ProDtlattachAlloc(KIT_ATTACH_FREE, nullptr, at, nullptr, &place);
  ProDtlsyminstdataAttachmentSet(data, place);
  ProDtlattachAlloc(KIT_ATTACH_PARAMETRIC, nullptr, nullptr, sels[0], &leader);
  ProArrayAlloc(0, sizeof(ProDtlattach), 1, reinterpret_cast<ProArray*>(&leaders));
  ProArrayObjectAdd(reinterpret_cast<ProArray*>(&leaders), -1, 1, &leader);
  ProDtlsyminstdataLeadersSet(data, leaders);
  ProDtlvartextAlloc(L"index", L"7", &index);
  ProDtlsyminstdataVartextAdd(data, index);
  ProDtlsyminstdataScaledheightSet(data, 5);
  ProDtlsyminst inst{};
  ProError status = ProDtlsyminstCreate(drawing, data, &inst);
  if (status == PRO_TK_NO_ERROR) status = ProDtlsyminstShow(&inst);
  ProDtlattachFree(place);
  ProDtlattachFree(leader);
  ProArrayFree(reinterpret_cast<ProArray*>(&leaders));
  KitDtlvartextFree(index);
  ProDtlsyminstdataFree(data);
  return status == PRO_TK_NO_ERROR ? inst.id : -1;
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
  ProMenubarmenuPushbuttonAdd("PROBE", "PROBE_FOLDER", "-PROBE_FOLDER", "-PROBE_FOLDER", "", PRO_B_TRUE, id,
                              L"probe.txt");
  ProCmdActionAdd("PROBE_PICKS", CountPicks, 5, nullptr, PRO_B_TRUE, PRO_B_TRUE, &id);
  ProMenubarmenuPushbuttonAdd("PROBE", "PROBE_PICKS", "-PROBE_PICKS", "-PROBE_PICKS", "", PRO_B_TRUE, id, L"probe.txt");
  ProCmdActionAdd("PROBE_BALLOON", PlaceBalloon, 5, nullptr, PRO_B_TRUE, PRO_B_TRUE, &id);
  ProNotificationSet(18, reinterpret_cast<ProFunction>(OnModel));
  return 0;
}

// With PROBE_UNLOAD_FILE set, also writes that file, as an add-in writes its settings at unload,
// and tells a failure in the message area and in a message box.
extern "C" __attribute__((visibility("default"))) void user_terminate() {
  ProMessageDisplay(L"probe.txt", "USER %0s", "probe stopped");
  const char* path = std::getenv("PROBE_UNLOAD_FILE");
  if (!path) return;
  FILE* f = win::OpenFile(path, "w");
  bool written = f && std::fputs("probe settings\n", f) >= 0;
  if (f && std::fclose(f) != 0) written = false;
  if (written) return;
  ProMessageDisplay(L"probe.txt", "USER %0s", "probe could not write its file");
  MessageBoxA(nullptr, "probe lost its settings", "probe", MB_OK);
}
