// Starting programs and shell verbs. A program is started with posix_spawn and an argument
// vector (never through a shell); documents are not opened or printed here: the shell verb is
// logged for the scripted user (win/user.h, records of kind "shell").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"
#include "win/ui.h"  // the show commands SW_*

struct HKEY__;  // NOLINT(bugprone-reserved-identifier): the Windows handle type name
using HKEY = HKEY__*;

constexpr ULONG SEE_MASK_DEFAULT = 0x00000000;
constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_NOASSOC = 31;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD STILL_ACTIVE = 259;

struct SHELLEXECUTEINFOA {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCSTR lpVerb;
  LPCSTR lpFile;
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};
using LPSHELLEXECUTEINFOA = SHELLEXECUTEINFOA*;

// With no verb or "open" on an executable file: starts it (lpFile and lpDirectory through
// win::ToLinuxPath; lpParameters split by win::SplitCommandLine, each argument passed byte for
// byte; argv[0] is lpFile as given) and, with SEE_MASK_NOCLOSEPROCESS, returns its handle in
// hProcess. Any other verb or file: the verb is logged and nothing is started. FALSE with
// hInstApp SE_ERR_FNF when the file does not exist.
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* pExecInfo);
// As ShellExecuteExA without a process handle; answers a value above 32 on success, else the
// error (SE_ERR_FNF).
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        int nShowCmd);
// Process handles only. A timeout is real time.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// STILL_ACTIVE while running; the exit status, or 128 + the signal that ended it.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// Releases a process handle (the process runs on). FALSE for any other value.
BOOL CloseHandle(HANDLE hObject);

// The calling thread's pseudo handle, as on Windows ((HANDLE)-2).
HANDLE GetCurrentThread();
// CPU time of the calling thread (GetCurrentThread() only; FALSE for any other handle or a null
// pointer): kernel and user time in 100 ns units. Creation and exit times are 0. The times advance
// in steps: they are read from the system at most once per tick of the coarse monotonic clock
// (a few milliseconds), much as Windows updates them at each clock interrupt, so that reading them
// often costs next to nothing.
BOOL GetThreadTimes(HANDLE hThread, LPFILETIME lpCreationTime, LPFILETIME lpExitTime, LPFILETIME lpKernelTime,
                    LPFILETIME lpUserTime);

namespace win {

// Splits a Windows parameter string into arguments by the Windows C library's rules: blanks
// (space, tab) outside double quotes separate arguments; a double quote starts or ends a quoted
// part, and "" inside a quoted part is one literal quote; 2n backslashes before a quote give n
// backslashes (the quote then acts as above), 2n+1 give n backslashes and a literal quote;
// other backslashes are literal. A GBK character is one unit, so a trail byte 0x5C is no
// backslash.
std::vector<std::string> SplitCommandLine(std::string_view parameters);

}  // namespace win
