// The settings files of the add-in folder as one session knows them: what it read of each, so that
// a file is written back only when that changes it; a write that fails is told; a file that cannot
// be read is set aside under a name of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "afx/cstring.h"

// What a session read of one settings file (or last wrote to it), and the text it would have
// written right then. Several sessions share one add-in folder: a session that changed nothing
// must not write its old values over what another session wrote meanwhile.
class SettingsFileState {
 public:
  // The file's content is read through a text-mode stream (CR LF read as LF) when text_mode is set.
  explicit SettingsFileState(bool text_mode = false) : m_text_mode(text_mode) {}

  // The file as this session read it: its bytes (null: the file was missing), and the text the
  // session would write for what it read.
  void Read(const CString* bytes, const std::string& text_for_what_was_read);
  // Reads the file's bytes itself (the file holds what the caller read from it).
  void ReadFrom(const CString& path, const std::string& text_for_what_was_read);
  // After this session wrote text to the file.
  void Written(const std::string& text);
  // Nothing known: every write is done.
  void Forget() { m_known = false; }

  // Whether writing text changes the file as it should: false when the file holds exactly the
  // bytes this session read and text is those bytes, or when the session changed nothing (text is
  // what it would have written for what it read) while the file no longer holds what it read
  // (another session wrote it).
  bool NeedsWrite(const CString& path, const std::string& text) const;

 private:
  bool m_text_mode;
  bool m_known = false;
  bool m_existed = false;
  std::size_t m_size = 0;
  std::uint64_t m_hash = 0;
  std::string m_text_at_read;
};

// Whole-file bytes; false (bytes emptied) when the file cannot be read.
bool ReadFileBytes(const CString& path, bool text_mode, std::string* bytes);

// Tells the user in the message area that a settings file (its name as shown) could not be
// written and that the changes are not stored; reason: the system's message.
void TellWriteFailed(const char* name, const char* reason);

// Writes text to a settings file of the add-in folder (name as shown) when that changes it as
// state knows it. A file found unreadable (unreadable set) is first kept as backup and is not
// written when that fails (traced); once kept, unreadable is cleared. A write that fails is told.
void WriteSettingsFile(SettingsFileState& state, const CString& path, const char* name, const std::string& text,
                       bool& unreadable);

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
