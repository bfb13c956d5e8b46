/*
 * Starts programs for ShellExecuteA and ShellExecuteExA with posix_spawn, and tracks them as
 * process handles. Execute spawns a file only when it exists, is a regular executable file and is
 * asked with "open" or no verb. Every other request is just logged as a shell record. Handles are
 * heap Process objects listed in a set, so IsProcess can reject foreign handles before any cast.
 * Children without a handle go into a detached set and are reaped without blocking on later
 * Execute, ResetProcesses and CloseHandle paths. WaitForSingleObject and GetExitCodeProcess
 * collect status through Poll.
 */
#include "win/process.h"

#include "win/codepage.h"
#include "win/path.h"
#include "win/user.h"
#include "state.h"

#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

extern char** environ;

namespace win {
namespace {

// status is the raw waitpid status. Once done is set, waitpid is never called again for that
// process.
struct Process {
  pid_t pid;
  bool done = false;
  int status = 0;
};

struct Processes {
  std::set<Process*> handles;
  std::set<pid_t> detached;  // started without a handle kept; reaped when seen ended
};

Processes& Procs() {
  static Processes procs;
  return procs;
}

void ReapDetached() {
  auto& d = Procs().detached;
  for (auto it = d.begin(); it != d.end();) {
    int status;
    pid_t r = waitpid(*it, &status, WNOHANG);
    // An entry is removed once it is reaped or is no longer a child (ECHILD). A result of 0 means
    // it is still running and stays for the next pass.
    it = (r == *it || (r < 0 && errno == ECHILD)) ? d.erase(it) : std::next(it);
  }
}

// Collects the exit status; blocking or not.
bool Poll(Process* p, bool block) {
  // EINTR is retried. Any other failure counts as ended with status 0, which GetExitCodeProcess
  // reports as exit code 0.
  if (p->done) return true;
  for (;;) {
    int status;
    pid_t r = waitpid(p->pid, &status, block ? 0 : WNOHANG);
    if (r == p->pid) {
      p->done = true;
      p->status = status;
      return true;
    }
    if (r == 0) return false;
    if (r < 0 && errno == EINTR) continue;
    p->done = true;  // not our child any more; nothing to wait for
    p->status = 0;
    return true;
  }
}

bool IsProcess(HANDLE h) { return h && Procs().handles.count(static_cast<Process*>(h)); }

bool SameVerb(LPCSTR verb, const char* name) { return verb && strcasecmp(verb, name) == 0; }

std::string Text(LPCSTR s) { return s ? s : ""; }

enum class Outcome { Started, Logged, NotFound, Failed };

// Starts the program or logs the verb. pid set when started.
Outcome Execute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show, pid_t& pid) {
  // Reaps older detached children first, so they do not linger as zombies between calls.
  ReapDetached();
  if (!file || !*file) return Outcome::NotFound;
  std::string path = ToLinuxPath(file);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return Outcome::NotFound;

  // Directories, files that are not executable and any other verb give Logged, and ShellExecuteExA
  // still reports success for them.
  bool run = (!verb || !*verb || SameVerb(verb, "open")) && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  if (!run) {
    user::Log(user::Record{"shell",
                           {{"owner", user::OwnerName(owner)},
                            {"verb", Text(verb)},
                            {"file", Text(file)},
                            {"parameters", Text(parameters)},
                            {"directory", Text(directory)},
                            {"show", std::to_string(show)}}});
    return Outcome::Logged;
  }

  std::vector<std::string> args = SplitCommandLine(parameters ? parameters : "");
  // argv[0] is the file as the caller wrote it, not the Linux path.
  args.insert(args.begin(), file);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string dir;
  if (directory && *directory) {
    dir = ToLinuxPath(directory);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  }
  // The program sees this process's environment with the drive roots as configured now.
  std::vector<std::string> env_text = DriveRootEnvironment();
  // WIN_DRIVE_ variables already in the environment are replaced by the current map, so
  // SetDriveRoot changes reach the child and removed drives do not reach it.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "WIN_DRIVE_", 10) != 0) env_text.emplace_back(*e);
  std::vector<char*> envp;
  envp.reserve(env_text.size() + 1);
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  // What this process printed so far goes out before the program's own output (a shared pipe).
  std::fflush(nullptr);
  // The file-size signal this runtime ignores (win/file.h) is the program's own again.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // The converted path is executed directly. posix_spawn, unlike posix_spawnp, does no PATH
  // search.
  int err = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return Outcome::Failed;
  user::Log(user::Record{"process",
                         {{"file", Text(file)}, {"parameters", Text(parameters)}, {"directory", Text(directory)}}});
  return Outcome::Started;
}

}  // namespace

// Follows the Windows command-line rules. Blanks split arguments outside quotes, and a quote
// toggles quoting. Inside quotes, "" gives a literal quote. Backslashes are literal unless a quote
// follows. 2n backslashes and a quote give n backslashes and a toggle, while 2n+1 give n
// backslashes and a literal quote, so a\\\"b gives a\"b. A GBK lead byte is copied with the next
// byte, so a trail byte equal to '\' or '"' is never interpreted. A lone "" gives one empty
// argument.
std::vector<std::string> SplitCommandLine(std::string_view s) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = s.size();
  for (;;) {
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n) {
      const char c = s[i];
      if ((c == ' ' || c == '\t') && !quoted) break;
      if (IsGbkLeadByte(static_cast<unsigned char>(c)) && i + 1 < n) {
        arg.append(s.substr(i, 2));
        i += 2;
      } else if (c == '\\') {
        size_t k = 0;
        while (i + k < n && s[i + k] == '\\') ++k;
        if (i + k < n && s[i + k] == '"') {
          arg.append(k / 2, '\\');
          if (k % 2) {
            arg.push_back('"');
            i += k + 1;
          } else {
            i += k;  // the quote is read next
          }
        } else {
          arg.append(k, '\\');
          i += k;
        }
      } else if (c == '"') {
        if (quoted && i + 1 < n && s[i + 1] == '"') {
          arg.push_back('"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.push_back(c);
        ++i;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

void ResetProcesses() {
  auto& p = Procs();
  for (Process* h : p.handles) {
    // Unfinished children move to the detached set. Every handle held so far becomes invalid to
    // IsProcess.
    if (!h->done) p.detached.insert(h->pid);
    delete h;
  }
  p.handles.clear();
  ReapDetached();
}

}  // namespace win

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) {
  if (!info) return FALSE;
  // On success hInstApp is 42, above the SE_ERR codes. Logged requests also succeed, but with no
  // process handle.
  info->hProcess = nullptr;
  pid_t pid = 0;
  auto outcome =
      win::Execute(info->hwnd, info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory, info->nShow, pid);
  switch (outcome) {
    case win::Outcome::NotFound:
      info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_FNF));
      return FALSE;
    case win::Outcome::Failed:
      info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_NOASSOC));
      return FALSE;
    case win::Outcome::Logged: break;
    case win::Outcome::Started:
      // A handle is kept only when asked for, and the caller must release it with CloseHandle.
      // Otherwise the child is reaped later as detached.
      if (info->fMask & SEE_MASK_NOCLOSEPROCESS) {
        auto* p = new win::Process{pid};
        win::Procs().handles.insert(p);
        info->hProcess = p;
      } else {
        win::Procs().detached.insert(pid);
      }
      break;
  }
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(42));
  return TRUE;
}

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        int nShowCmd) {
  // fMask is 0, so no process handle is ever kept. The result is 42 or an SE_ERR code.
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = hwnd;
  info.lpVerb = lpOperation;
  info.lpFile = lpFile;
  info.lpParameters = lpParameters;
  info.lpDirectory = lpDirectory;
  info.nShow = nShowCmd;
  ShellExecuteExA(&info);
  return info.hInstApp;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  // Any handle that is not a process gives WAIT_FAILED.
  if (!win::IsProcess(hHandle)) return WAIT_FAILED;
  auto* p = static_cast<win::Process*>(hHandle);
  if (dwMilliseconds == INFINITE) {
    win::Poll(p, true);
    return WAIT_OBJECT_0;
  }
  // Polls roughly every millisecond until the deadline. A timeout of 0 checks once.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
  for (;;) {
    if (win::Poll(p, false)) return WAIT_OBJECT_0;
    if (std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  if (!win::IsProcess(hProcess) || !lpExitCode) return FALSE;
  auto* p = static_cast<win::Process*>(hProcess);
  if (!win::Poll(p, false)) {
    *lpExitCode = STILL_ACTIVE;
  } else if (WIFEXITED(p->status)) {
    *lpExitCode = static_cast<DWORD>(WEXITSTATUS(p->status));
  } else if (WIFSIGNALED(p->status)) {
    *lpExitCode = 128u + static_cast<DWORD>(WTERMSIG(p->status));
  } else {
    *lpExitCode = 0;
  }
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  if (!win::IsProcess(hObject)) return FALSE;
  auto* p = static_cast<win::Process*>(hObject);
  // A child still running moves to the detached set to be reaped later. An ended one was already
  // collected by Poll.
  if (!win::Poll(p, false)) win::Procs().detached.insert(p->pid);
  win::Procs().handles.erase(p);
  delete p;
  return TRUE;
}
