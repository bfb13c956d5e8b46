// The host's own side of the session: what the host program and the tests use to drive it.
// Narrow texts here are GBK unless the name says UTF-8.
#pragma once

#include <string>
#include <vector>

#include "host/kit.h"

namespace host {

// ---- session ----------------------------------------------------------------------------------
// Unloads the add-ins, drops every model, window, registration and log, and resets the Windows
// layer (the scripted user's queue and logs, traces, hooks).
void ResetSession();

// Host version and build texts handed to user_initialize.
extern const char* const kHostVersion;
extern const char* const kHostBuild;

// ---- add-ins ---------------------------------------------------------------------------------
struct AddinOptions {
  bool raw_folder = false;  // report the folder exactly as given (no trailing "\" added)
};
// Loads the library (dlopen RTLD_LOCAL) and registers its text folder (a Linux path, UTF-8).
// Returns the add-in id (>= 1), or 0 with *error set.
int LoadAddin(const std::string& library_utf8, const std::string& folder_utf8, std::string* error,
              AddinOptions options = {});
// Registers an add-in without a library (code of the calling process acts for it).
int RegisterAddin(const std::string& name, const std::string& folder_utf8, AddinOptions options = {});
// Calls user_initialize; *result gets its answer. False when the add-in has no such entry.
bool StartAddin(int addin, int* result, std::string* error);
// Calls user_terminate.
bool StopAddin(int addin, std::string* error);
// Drops the add-in's registrations, then closes its library.
void UnloadAddin(int addin);
// The folder as the add-in sees it (Windows form, GBK).
std::string AddinFolder(int addin);

// ---- models ----------------------------------------------------------------------------------
// Reads a model file into the session (a model of that name already in session is returned).
// Fires notification 41. Null with *error set on failure.
ProMdl OpenModel(const std::string& path_utf8, std::string* error);
// A new empty model (tests). name is UTF-8.
ProMdl NewModel(const std::string& name_utf8, ProMdlType type);
bool SaveModel(ProMdl mdl, const std::string& path_utf8, std::string* error);
ProMdl FindModel(const std::string& name_utf8);
std::string ModelName(ProMdl mdl);  // UTF-8
std::vector<ProMdl> Models();
// Shows the model in a window (opened if none) and makes that window current; fires 18.
bool Activate(ProMdl mdl);
// No window current any more (tests).
void CloseWindows();
// Whether a feature of a part or an assembly is hidden (ProModelitemHide); false for no such feature.
bool FeatureHidden(ProMdl model, int feature_id);

// ---- menus and commands as a person sees them ------------------------------------------------
struct MenuButton {
  std::string name;   // command name
  std::string label;  // GBK, from the menu message file (the key itself when missing)
  std::string help;   // GBK
  std::string icon;   // as given to ProCmdIconSet
  int access = 0;     // 3 available, 1 unavailable, for the current model now
};
struct Menu {
  std::string name;
  std::string label;  // GBK
  std::vector<MenuButton> buttons;
};
std::vector<std::string> MenuBar();  // menu names in order
bool FindMenu(const std::string& name, Menu* out);
// 3 or 1; 0 for an unknown command.
int CommandAccess(const std::string& name);

enum class RunStatus { kRan, kUnavailable, kUnknown };
// Asks the access function, runs the action when offered, then the coalesced repaint.
RunStatus RunCommand(const std::string& name, int* action_result);

// ---- notifications ---------------------------------------------------------------------------
// Each fires every registration of the type in order; returns how many were called.
int FireModel(ProNotifyType type, ProMdl mdl);    // 18
int FireMdldata(ProNotifyType type, ProMdl mdl);  // 41
int FireVoid(ProNotifyType type);                 // 22, 26, 83
// Results of the callbacks called, in order, since the session began ("type:result").
std::vector<std::string> NotificationLog();
int NotificationCount(ProNotifyType type);
// Runs the coalesced repaint (notification 26) when one is pending; true when it ran.
bool Repaint();

// ---- message area ----------------------------------------------------------------------------
// Lines shown since the last ProMessageClear (GBK).
std::vector<std::string> MessageLines();
// Every line and clear mark ("<clear>") since the session began.
std::vector<std::string> MessageHistory();
// Called with each line the host itself shows in the message area (GBK), as it shows it: a model
// it could not read while reading another ("GEAR.prt, referenced by PUMP.asm, cannot be
// retrieved: REASON"), told once per file and reason. None by default; kept across ResetSession.
void SetHostMessageListener(void (*listener)(const std::string& gbk));

// ---- logs ------------------------------------------------------------------------------------
// The registration calls the add-ins made, one line each ("ProCmdActionAdd USER_BOM_SORT 5 ...").
std::vector<std::string> CallLog();
std::vector<std::string> WarningLog();
std::vector<std::string> LoadedRibbons();  // UTF-8 Linux paths

// ---- scripted mouse: pick entries of the Windows layer's scripted-user queue ---------------------
// where: the script line that queued the pick ("script.lua:12:"), named by its mismatches.
void QueueMouse(int button, double x, double y, std::string where = {});
void QueueMouseCancel(std::string where = {});
int PendingMouseAnswers();

}  // namespace host
