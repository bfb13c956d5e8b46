// Files and directories by Windows path (GBK, backslashes, drive letters), through
// win::ToLinuxPath.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "win/types.h"

namespace win {

// fopen with the Windows C library's modes: "r", "w", "a", each optionally with "+", and "t"
// (text, the default) or "b" (binary). A text-mode stream writes every "\n" as "\r\n" and
// reads every "\r\n" as "\n"; a CR not followed by LF is data, and so is 0x1A. Close with fclose.
// Null (errno set) when the file cannot be opened or the mode is not valid.
FILE* OpenFile(const char* windows_path, const char* mode);

// One entry of a directory listing.
struct DirEntry {
  std::string name;  // GBK file name, no folder
  bool is_directory = false;  // also a symbolic link to a folder
  bool is_link = false;       // a symbolic link (to a folder, a file or nothing)
  std::uint64_t size = 0;
};

// The entries of a folder ("." and ".." left out), in case-insensitive name order (names
// compared with ASCII letters upper-cased, then byte for byte). Empty when it cannot be read.
std::vector<DirEntry> ListDirectory(const char* windows_folder);

// True when name matches the Windows wildcard pattern ('*', '?', ASCII case ignored; "*.*"
// matches every name, with or without a dot).
bool MatchWildcard(const std::string& pattern, const std::string& name);

}  // namespace win

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];
  char cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;  // a symbolic link
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

BOOL DeleteFileA(LPCSTR lpFileName);
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// 0 when the path exists and allows the access asked (0 existence, 2 write, 4 read, 6 both),
// else -1 with errno set.
int _access(const char* path, int mode);

// Folder listing by pattern ("dir\*.*"): "." and ".." first (not for a drive root), then the
// entries of win::ListDirectory that match the pattern.
HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);
