// The settings files of the add-in folder as one session knows them: what it read of each, so that
// a file is written back only when that changes it, and only this session's changes go onto what
// another session wrote since; a write that fails is told; a file that cannot be read is set aside
// under a name of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "afx/cstring.h"
#include "win/file.h"
#include "settings/settings_merge.h"

// The file as one session last saw it: its bytes, or none.
struct SettingsFileBytes {
  bool exists = false;
  std::string bytes;
};

// What storing a session's values in a settings file takes, as the file is now.
struct SettingsWrite {
  bool write = false;                     // the file is to be written
  std::string text;                       // what it gets
  bool set_aside = false;                 // the file cannot be read: it is kept as backup first
  bool damaged = false;                   // it became so after this session read it
  bool merged = false;                    // text holds what another session wrote too
  std::vector<std::string> both_changed;  // items both sessions changed (this one's value stands)
  bool nothing_lost = false;              // the session changed nothing: a failed write loses nothing
  SettingsFileBytes now;                  // the file the plan was made on
};

// What a session read of one settings file (or last wrote to it), and the text it would have
// written right then. Several sessions share one add-in folder: a session that changed nothing
// must not write its old values over what another session wrote meanwhile, and one that changed
// some items puts only those onto what another session wrote.
class SettingsFileState {
 public:
  // The file as this session read it: its bytes (null: the file was missing), and the text the
  // session would write for what it read.
  void Read(const CString* bytes, const std::string& text_for_what_was_read);
  // Reads the file's bytes itself (the file holds what the caller read from it).
  void ReadFrom(const CString& path, const std::string& text_for_what_was_read);
  // After this session wrote text, its own values, to the file.
  void Written(const std::string& text) { Settled(text, text, false); }
  // After the file came to hold bytes while the session's values are mine (merged: the bytes hold
  // another session's items too).
  void Settled(const std::string& bytes, const std::string& mine, bool merged);
  // Nothing known: every write is done.
  void Forget() { m_known = false; }

  // What storing text, the session's values now, takes (items: what an item of the file is;
  // unreadable: start-up found the file unreadable). A session that changed nothing since it read
  // (or last wrote) the file writes nothing over it, whatever its form or whoever wrote it since;
  // only a file still missing is made with text, and one found unreadable set aside for it, and
  // neither loses anything when that fails (nothing_lost). A file another session wrote since
  // that this one changed gets this session's changes put onto it (MergeSettings), or, when it is
  // one record, text whole; one that is now gone gets text; one that can no longer be read is set
  // aside first.
  SettingsWrite Plan(const CString& path, const std::string& text, const SettingsItems& items, bool unreadable) const;

 private:
  bool m_known = false;
  bool m_existed = false;
  bool m_in_sync = true;  // the file as read held the session's values (not another session's too)
  std::size_t m_size = 0;
  std::uint64_t m_hash = 0;
  std::string m_text_at_read;
};

// Whole-file bytes; false (bytes emptied) when the file cannot be read.
bool ReadFileBytes(const CString& path, bool text_mode, std::string* bytes);

// Tells the user in the message area that a settings file (its name as shown) could not be
// written and that the changes are not stored; reason: the system's message.
void TellWriteFailed(const char* name, const char* reason);
// Why the last file write that failed after the count of failed writes was since failed, as the
// system says it (GBK, win::FileErrorText); empty when none did.
std::string FailedWriteReason(std::size_t since);

// Tells the user in the message area that items of a settings file (name as shown) were changed
// by another session too and that this session's values were stored.
void TellBothChanged(const char* name, const std::vector<std::string>& items);

// Tells the user in the message area that a settings file (name as shown) that could be read when
// this session read it no longer can, that it is kept as backup, and that this session's values
// were written.
void TellDamagedFileSetAside(const char* name, const CString& backup);

// Where this session cannot have a settings file's lock (lock not held), it writes nothing over
// the file (name as shown, at path), which another session may be writing: it keeps bytes, what it
// would have written (text_mode: each LF as CR LF), beside the file under a name of its own
// (win::KeepBeside) and tells the user in the message area which lock it could not have and where
// its changes are: "<file>未能锁定（<reason>），本会话的更改未写入该文件，已另存为<file>.unsaved"; or,
// when they cannot be kept either, that too: "...，另存也失败（<reason>），更改未保存". The reason
// names the lock file. True when the changes were kept.
bool KeepWithoutLock(const char* name, const CString& path, const std::string& bytes, bool text_mode,
                     const win::FileLock& lock);
// The same for what a plan (w) would write over a settings file (binary), unless it holds no change
// of this session (nothing_lost): then nothing is kept or told, it is traced ("<file>: not written,
// nothing lost: <reason>").
void KeepPlannedWithoutLock(const char* name, const CString& path, const SettingsWrite& w, const win::FileLock& lock);

// How ReplaceSettingsFile ended.
enum class SettingsReplace { kReplaced, kChanged, kFailed };
// Replaces the file with bytes (text_mode: each LF written as CR LF) through a file replacement,
// unless the file, looked at once the new content is complete and just before it is put in place,
// no longer holds expected (null: not looked at); *error (GBK): why it failed.
SettingsReplace ReplaceSettingsFile(const CString& path, bool text_mode, const std::string& bytes,
                                    const SettingsFileBytes* expected, CString* error);

// Stores text, the session's values, in a settings file of the add-in folder (name as shown) as
// state plans it (items: what an item of the file is), under the file's lock; where the lock
// cannot be had, the changes are kept beside the file instead (KeepWithoutLock, false). A file
// found unreadable (unreadable set) is first kept as backup and is not written when that fails
// (traced); once kept, unreadable is cleared. Items changed by both sessions are told; so is a
// write that fails (false), unless it held no change of this session: then it is traced only
// (win::WritesThatLoseNothing), and nothing is kept beside for want of the lock.
bool WriteSettingsFile(SettingsFileState& state, const CString& path, const char* name, const std::string& text,
                       bool& unreadable, const SettingsItems& items);

// The name a file set aside gets: path + ".bak", or ".bak2", ".bak3" ... when that is taken, so
// that no earlier copy is replaced.
CString BackupPath(const CString& path);

// Keeps the file under the first free name of BackupPath's: moved there, or, when the file is a
// symbolic link, copied there byte for byte (the link stays, and the next write goes through it).
// A name taken meanwhile (another session setting the same file aside) is never replaced: the
// next one is taken. False when it cannot.
bool KeepAsBackup(const CString& path);
// Tells the user in the message area that a file of the add-in folder (name as shown) cannot be
// read, that defaults are used and that the file is kept as backup (a BackupPath).
void TellFileSetAside(const char* name, const CString& backup);
