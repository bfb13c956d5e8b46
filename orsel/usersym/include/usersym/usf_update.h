// "Update" of a library symbol that several sessions share: this session's changes are made onto
// the .usf file as it is now, field by field, under the file's lock, and what another session
// changed since this one read the file is kept or told.
#pragma once

#include <string>
#include <vector>

#include "afx/cstring.h"
#include "usersym/user_symbol.h"
#include "win/file.h"

// The fields an update merges one by one: each value of the file's header, and the geometry
// (lines, arcs, texts and the script that sums them up) as one field, since an import or "New"
// replaces it whole.
enum class UsfField { kScale, kReserved, kArrowX, kArrowY, kBorder, kPlacement, kPath, kName, kDescription, kGeometry };
inline constexpr UsfField kUsfFields[] = {
    UsfField::kScale,     UsfField::kReserved, UsfField::kArrowX, UsfField::kArrowY,      UsfField::kBorder,
    UsfField::kPlacement, UsfField::kPath,     UsfField::kName,   UsfField::kDescription, UsfField::kGeometry};

// The field as the symbol manager names it ("图形尺寸", "说明", ...; the geometry "图形").
const char* UsfFieldLabel(UsfField field);

// Whether two records hold the same value of the field, as the file stores it: numbers bit for
// bit, texts up to their NUL (the bytes after it carry no meaning).
bool SameUsfField(const UserSymbol& a, const UserSymbol& b, UsfField field);

// Gives to the value of the field that from holds.
void CopyUsfField(UserSymbol& to, const UserSymbol& from, UsfField field);

// One update merged onto the file as it is.
struct UsfMerge {
  UserSymbol record;               // to be written
  std::vector<UsfField> kept;      // changed by another session only: its value kept
  std::vector<UsfField> replaced;  // changed by both, to other values: this session's written
};

// Merges this session's record (mine) onto the file as it is (now), given the record as this
// session read that file (read; null when it read none: every field counts as changed by both).
// A field this session changed gets its value; any other gets the file's.
UsfMerge MergeUsf(const UserSymbol* read, const UserSymbol& now, const UserSymbol& mine);

// How an update ended.
enum class UsfUpdateEnd {
  kWritten,     // the file holds the merged record
  kUnchanged,   // the file held it already: nothing written
  kNotLocked,   // the file's lock could not be had: nothing written
  kUnreadable,  // the file is there but cannot be read as a .usf: nothing written, the file kept
  kFailed,      // the write failed: the file as it was
};

struct UsfUpdate {
  UsfUpdateEnd end = UsfUpdateEnd::kFailed;
  UserSymbol record;               // what the file holds (kWritten, kUnchanged)
  bool removed = false;            // the file this session read is gone: written anew
  std::vector<UsfField> kept;      // as in UsfMerge
  std::vector<UsfField> replaced;  // as in UsfMerge
  int error = 0;                   // errno (kNotLocked, kUnreadable, kFailed; EBADMSG: not a .usf)
  std::string lock_path;           // the lock file (UTF-8 Linux path) when it could not be had

  // Whether the write replaced another session's change since this session read the file: the
  // file was removed, or a field another session changed is kept beside this session's changes or
  // gives way to one of them.
  bool ReplacedAnothersChange() const {
    return end == UsfUpdateEnd::kWritten && (removed || !kept.empty() || !replaced.empty());
  }
};

// Stores mine at the file path (Windows form) by MergeUsf onto what the file holds, under the
// file's lock (waited for up to lock_wait_ms). read: the record as this session read that file
// (LoadUsf), or null. A file gone since is written with this session's record whole.
UsfUpdate UpdateUsf(const CString& path, const UserSymbol* read, const UserSymbol& mine,
                    int lock_wait_ms = win::FileLock::kWaitMs);

// What the user is told of an update of the symbol (its path as the record holds it), in GBK:
// another session's change replaced, the lock not had, the file unreadable, a failed write.
// Empty when there is nothing to tell.
CString UsfUpdateMessage(const UsfUpdate& update, const CString& symbol, const CString& path);

// The file a record's path field names: "\user_symbol\..." and a name straight in the library
// folder ("\current.usf") lie in the library folder; any other path is taken as it stands.
CString UsfFilePath(const CString& record_path);
