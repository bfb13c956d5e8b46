// Files and directories by Windows path (GBK, backslashes, drive letters), through
// win::ToLinuxPath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "win/types.h"

namespace win {

// fopen with the Windows C library's modes: "r", "w", "a", each optionally with "+", and "t"
// (text, the default) or "b" (binary). A text-mode stream writes every "\n" as "\r\n" and
// reads every "\r\n" as "\n"; a CR not followed by LF is data, and so is 0x1A. Close with fclose.
// A "w" stream writes a FileReplacement: fclose puts the file in place when every write and the
// close succeeded, else returns EOF and leaves the old file as it was.
// Null (errno set) when the file cannot be opened or the mode is not valid. A file that cannot be
// opened for writing ("w", "a", "+"), and a "w" stream whose writes or close fail, are failed
// writes (FailedWriteCount).
FILE* OpenFile(const char* windows_path, const char* mode);

// A file written to replace another: the content goes to a new file in the target's folder,
// and Commit renames it over the target, so the target holds either its old content or the whole
// new one, whatever fails or writes at the same time. Every file the system replaces is written
// through this class. A replacement not committed is removed, and counted as a failed write
// (FailedWriteCount).
class FileReplacement {
 public:
  enum class Target {
    kReplace,  // the file is replaced, a link followed to the file it names
    kNewFile,  // a new file: nothing at the path (a link neither) is ever replaced (EEXIST)
  };
  // Makes the temporary file for linux_path in its folder (TemporaryName; a link is followed to
  // the name it leads to, also when nothing is there), after removing this machine's temporary
  // files of that name whose process no longer runs; ok() is false (errno set) when it cannot,
  // or when the target is a folder or cannot be written. A target that is no regular file (a
  // device, a pipe) is written in place.
  explicit FileReplacement(const std::string& linux_path, Target target = Target::kReplace);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool ok() const { return !temporary_.empty(); }
  // The temporary file's path, and a descriptor of it for the caller to write and close (open
  // for reading and writing; -1 with errno set when none can be made).
  const std::string& temporary() const { return temporary_; }
  int ReleaseDescriptor();
  // Renames the temporary file over the target with the old file's permissions, and its owner and
  // group where this process may set them (Target::kNewFile: to the target's name only while
  // nothing is there, else EEXIST); false (errno set, the temporary file removed) when that fails.
  bool Commit();
  // Removes the temporary file: the replacement failed with errno (EIO when none is set).
  void Discard();
  // Removes the temporary file without counting a failure: the writer chose not to replace.
  void Abandon();

 private:
  std::string target_, temporary_;
  int fd_ = -1;
  bool new_file_ = false;  // Target::kNewFile
  bool direct_ = false;    // the target is no regular file: written in place
  bool keep_ = false;      // the old file's permissions, owner and group are set at the commit
  unsigned mode_ = 0;
  unsigned owner_ = 0, group_ = 0;
};

// The name of a temporary file that replaces the file name (no folder) in a folder whose names
// hold at most name_max bytes: ".<name>.<machine>.<pid>.<n>", where machine is 16 hex digits
// telling this boot of this machine and its process-id namespace apart from any other, pid the
// writer's process id and n a count of its replacements. A name too long for that is cut, never
// inside a UTF-8 character, and followed by "~" and 16 hex digits of the whole name, so that the
// temporary fits every legal name and still tells its target.
std::string TemporaryName(const std::string& name, const std::string& machine, long pid, unsigned n,
                          long name_max = 255);
// This machine as temporary names tell it (16 hex digits), or empty when it cannot be told (no
// /proc): the temporary files of this process are then named with zeros, and no leftover is
// ever removed.
const std::string& ThisMachine();

// The text telling why writing or replacing linux_path failed with err: the C library's message,
// and where the file's folder refuses new files (read-only, no permission), the folder, in UTF-8:
// "Permission denied: the folder /srv/c/dravik/text cannot be written".
std::string FileErrorText(const std::string& linux_path, int err);

// Replaces linux_path through a FileReplacement: write writes the whole content to the path it
// is given and returns whether it succeeded. False when the replacement cannot be made, write
// fails, or the rename fails; the old file is then left as it was.
bool ReplaceFileWith(const std::string& linux_path, const std::function<bool(const std::string& temporary)>& write);

// Reads the whole file at windows_path (OpenFile's "rb", or with text_mode "r": CR LF read as LF)
// into bytes; false (errno set, bytes emptied) when it cannot be opened or read.
bool ReadWholeFile(const char* windows_path, bool text_mode, std::string* bytes);
// The same into storage of the caller's: room(n) answers a buffer of at least n bytes that holds
// the bytes read so far, sized from the file's size (one byte more shows its end) and grown for a
// file that turns out longer or has no size (a pipe); *size is the count read. A file longer than
// limit bytes fails with EFBIG.
bool ReadWholeFile(const char* windows_path, bool text_mode, std::size_t limit,
                   const std::function<char*(std::size_t n)>& room, std::size_t* size);

// True when windows_path is a symbolic link (to a file, a folder or nothing).
bool IsSymbolicLink(const char* windows_path);

// Renames a file without ever replacing another: false with errno EEXIST when something (a
// link too) is at windows_to; any other failure is a failed write of windows_to. (A rename that
// refuses to replace; on a file system without one, a hard link and the removal of the old name.)
bool MoveFileNoReplace(const char* windows_from, const char* windows_to);
// Writes bytes as a new file at windows_path, whole or not at all (a FileReplacement of
// Target::kNewFile): false with errno EEXIST when something is there, else as a failed write.
bool WriteNewFile(const char* windows_path, const std::string& bytes);
// Replaces the file at windows_path with bytes, whole or not at all (a FileReplacement); with
// text_mode they are written as a text-mode stream writes them (each LF as CR LF). keep, when
// given, is asked once the new content is complete, just before it is put in place: false gives
// the replacement up (false, errno ECANCELED), which is not counted as a failed write.
bool ReplaceFileWithBytes(const char* windows_path, const std::string& bytes, bool text_mode,
                          const std::function<bool()>& keep = {});

// An exclusive lock on the file at windows_path, shared by the processes (and machines) that
// write it: a flock on the lock file beside it, "." + name + ".lock" (links followed to the
// file a write replaces; a name too long for that is cut as TemporaryName cuts it), made when
// missing and left in place (removing it would let a process lock a new file while another holds
// the old one). A lock file this process makes, or owns, is given mode 0666 whatever the umask,
// so that every user who may write the file may lock it. Only a regular file is a lock file: it is
// opened without blocking and never through a link, and anything else at its place (a folder, a
// link, a FIFO, a socket, a device) is refused. The lock is waited for up to wait_ms, measured by
// the monotonic clock; held() false with error() and reason() telling why: the lock file cannot be
// made or opened (errno; EISDIR for a folder, ELOOP for a link, EINVAL for any other file that is
// no regular file), or ETIMEDOUT when another holder kept it that long.
// Each FileLock is an open of its own: a second lock of one file in one process waits for the
// first, as another process's would. Released when destroyed (or when the process ends).
class FileLock {
 public:
  // A write holds the lock for milliseconds; a slow share's rename may hold it for seconds.
  static constexpr int kWaitMs = 10000;
  explicit FileLock(const char* windows_path, int wait_ms = kWaitMs);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return fd_ >= 0; }
  int error() const { return error_; }
  // The lock file (UTF-8 Linux path).
  const std::string& path() const { return path_; }
  // How long this lock was waited for, in ms (the wait asked, unless a test set another).
  int wait_ms() const { return wait_ms_; }
  // Why the lock is not held, naming the lock file (UTF-8; empty when held):
  // "/srv/c/dravik/.keymap_configure.xml.lock is a FIFO, not a lock file",
  // "/srv/c/dravik/.n.xml.lock: Permission denied",
  // "/srv/c/dravik/.n.xml.lock is still locked by another writer after 10 s".
  std::string reason() const;

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  int wait_ms_ = 0;
  const char* kind_ = nullptr;  // what is at the lock file's place when it is no regular file
};

// The name (no folder) of the n-th file (n from 1) kept beside the file name in a folder whose
// names hold at most name_max bytes: "<name>.unsaved", then "<name>.unsaved2", "<name>.unsaved3"
// ... A name too long for that is cut as TemporaryName cuts it ("~" and 16 hex digits of the whole
// name before the ending).
std::string KeptName(const std::string& name, int n, long name_max = 255);
// Writes bytes (with text_mode as a text-mode stream writes them: each LF as CR LF) as a new file
// beside the file at windows_path, in its folder (a link there is not followed), under the first
// KeptName that nothing (a link neither) is at: a file kept for the user where the file itself
// must not be written. Nothing is ever replaced. *kept_name: its name (GBK, no folder). False
// (errno set) when none can be written, a failed write.
bool KeepBeside(const char* windows_path, const std::string& bytes, bool text_mode, std::string* kept_name);

// The file writes that failed in this process: every replacement not committed (also one that
// could not be made), every file that could not be opened for writing, and every file that could
// not be moved to a new name (MoveFileNoReplace). FailedWriteCount counts
// them all; FailedWritesSince gives those after the first count of them, as far as the last
// kKeptFailedWrites go.
struct FailedWrite {
  std::string path;  // UTF-8, as the file system names it
  int error = 0;     // errno
};
constexpr std::size_t kKeptFailedWrites = 256;
std::size_t FailedWriteCount();
std::vector<FailedWrite> FailedWritesSince(std::size_t count);

// While one lives, the file writes of this thread lose nothing when they fail (a settings file
// written with values it would be read as anyway, or not yet there): such a failure is not
// counted as a failed write but traced ("not written, nothing lost: <path>: <reason>").
class WritesThatLoseNothing {
 public:
  WritesThatLoseNothing();
  ~WritesThatLoseNothing();
  WritesThatLoseNothing(const WritesThatLoseNothing&) = delete;
  WritesThatLoseNothing& operator=(const WritesThatLoseNothing&) = delete;
};

// One entry of a directory listing.
struct DirEntry {
  std::string name;           // GBK file name, no folder
  bool is_directory = false;  // also a symbolic link to a folder
  bool is_link = false;       // a symbolic link (to a folder, a file or nothing)
  std::uint64_t size = 0;
};

// The entries of a folder ("." and ".." left out), in case-insensitive name order (names
// compared with ASCII letters upper-cased, then byte for byte). Empty when it cannot be read.
std::vector<DirEntry> ListDirectory(const char* windows_folder);

// What names one file or folder, links followed (device and file number here, as a volume serial
// and file index on Windows): two paths give equal identities exactly when they name the same
// one, however each is written (a trailing `\`, `x\..`, a link). False when nothing is there.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity& o) const { return volume == o.volume && index == o.index; }
  bool operator<(const FileIdentity& o) const { return volume != o.volume ? volume < o.volume : index < o.index; }
};
bool GetFileIdentity(const char* windows_path, FileIdentity* identity);

// True when name matches the Windows wildcard pattern ('*', '?', ASCII case ignored; "*.*"
// matches every name, with or without a dot).
bool MatchWildcard(const std::string& pattern, const std::string& name);

}  // namespace win

// Hooks for tests only; a program never sets them.
namespace win::test {

// Every FileLock waits wait_ms instead of what it asks; -1: each waits what it asks again. A test
// that runs programs gives them the same with the environment variable WIN_LOCK_WAIT_MS (ms),
// read at the first lock.
void SetLockWait(int wait_ms);

// Where a process that writes a file under its lock may be held up (a slow disk, a share, the
// scheduler): the lock just had, each pause of a waiter, a replacement's rename just before and
// just after it is made.
enum class FileStep { kLocked, kWaiting, kRename, kRenamed };
// Called at each step in this process (null: none).
void SetFileStepHook(void (*hook)(FileStep step));

}  // namespace win::test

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
int _access(const char* path, int mode);  // NOLINT(bugprone-reserved-identifier): the Windows CRT name

// Folder listing by pattern ("dir\*.*"): "." and ".." first (not for a drive root), then the
// entries of win::ListDirectory that match the pattern.
HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);
