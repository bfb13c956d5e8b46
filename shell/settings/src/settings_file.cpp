#include "settings/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "binding/text_prompt.h"
#include "win/codepage.h"
#include "win/debug.h"
#include "win/file.h"
#include "win/path.h"
#include "xml/xml_doc.h"

namespace {

std::uint64_t Hash(const char* data, std::size_t size) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) {
    h ^= static_cast<unsigned char>(data[i]);
    h *= 1099511628211ull;
  }
  return h;
}

bool IsLink(const CString& path) { return win::IsSymbolicLink(path); }

// A file is there, links followed: a link to nothing (a share not mounted) names no file, and a
// write through it is tried (and fails, told).
bool Exists(const CString& path) { return _access(path, 0) == 0; }

// The name a copy set aside gets, the n-th tried: path + ".bak", ".bak2", ".bak3" ...
CString BackupName(const CString& path, int n) {
  CString name;
  if (n < 2)
    name = path + ".bak";
  else
    name.Format("%s.bak%d", static_cast<const char*>(path), n);
  return name;
}

}  // namespace

bool ReadFileBytes(const CString& path, bool text_mode, std::string* bytes) {
  return win::ReadWholeFile(path, text_mode, bytes);
}

void SettingsFileState::Read(const CString* bytes, const std::string& text_for_what_was_read) {
  m_known = true;
  m_existed = bytes != nullptr;
  m_in_sync = true;
  m_size = bytes ? static_cast<std::size_t>(bytes->GetLength()) : 0;
  m_hash = bytes ? Hash(static_cast<const char*>(*bytes), m_size) : 0;
  m_text_at_read = text_for_what_was_read;
}

void SettingsFileState::ReadFrom(const CString& path, const std::string& text_for_what_was_read) {
  std::string bytes;
  if (!ReadFileBytes(path, false, &bytes)) {
    Read(nullptr, text_for_what_was_read);
    return;
  }
  const CString text(bytes.data(), static_cast<int>(bytes.size()));
  Read(&text, text_for_what_was_read);
}

void SettingsFileState::Settled(const std::string& bytes, const std::string& mine, bool merged) {
  const CString held(bytes.data(), static_cast<int>(bytes.size()));
  Read(&held, mine);
  m_in_sync = !merged;
}

SettingsWrite SettingsFileState::Plan(const CString& path, const std::string& text, const SettingsItems& items,
                                      bool unreadable) const {
  SettingsWrite w;
  w.text = text;
  w.now.exists = ReadFileBytes(path, false, &w.now.bytes);
  const bool there = w.now.exists || Exists(path);  // a link to nothing is there too
  if (!m_known) {
    w.write = true;
    w.set_aside = unreadable && there;
    return w;
  }
  const bool as_read =
      w.now.exists ? m_existed && w.now.bytes.size() == m_size && Hash(w.now.bytes.data(), w.now.bytes.size()) == m_hash
                   : !m_existed && !there;
  const bool changed = text != m_text_at_read;
  w.nothing_lost = !changed;
  if (as_read && (m_in_sync || items.whole)) {
    // The file holds what this session read (or wrote): written with what this session changed,
    // unless it holds those very bytes. Unchanged values stay in the form the file has; only a
    // file still missing, or found unreadable, is given them.
    const bool same_bytes = m_existed && text.size() == m_size && Hash(text.data(), text.size()) == m_hash;
    w.write = !same_bytes && (changed || (m_in_sync && (!m_existed || unreadable)));
    w.set_aside = w.write && unreadable && there;
    return w;
  }
  // Another session wrote the file since (or this one merged onto what another wrote): only what
  // this session changed goes onto it.
  if (!changed) return w;
  w.write = true;
  // Gone, or no bytes to read (a link to nothing): nobody's values are left to keep.
  if (!w.now.exists) return w;
  // A file that can no longer be read is set aside; one record is written whole.
  if (items.whole) {
    w.set_aside = w.damaged = !SettingsTextReadable(items, w.now.bytes);
    return w;
  }
  SettingsMerge merge = MergeSettings(items, m_text_at_read, text, w.now.bytes);
  if (!merge.readable) {
    w.set_aside = w.damaged = true;
    return w;
  }
  w.text = std::move(merge.text);
  w.merged = true;
  w.both_changed = std::move(merge.both_changed);
  w.write = w.text != w.now.bytes;
  return w;
}

void TellWriteFailed(const char* name, const char* reason) {
  CString text;
  text.Format("%s无法写入（%s），所做的更改未保存", name, reason && *reason ? reason : "写入失败");
  DisplayUserMessage(text);
}

std::string FailedWriteReason(std::size_t since) {
  const std::vector<win::FailedWrite> failed = win::FailedWritesSince(since);
  if (failed.empty()) return std::string();
  return win::Utf8ToGbk(win::FileErrorText(failed.back().path, failed.back().error));
}

void TellBothChanged(const char* name, const std::vector<std::string>& items) {
  if (items.empty()) return;
  // A long list is cut: the first ten and how many more.
  constexpr std::size_t kShown = 10;
  std::string list;
  for (std::size_t i = 0; i < items.size() && i < kShown; ++i) list += (i ? "、" : "") + items[i];
  if (items.size() > kShown) list += "等" + std::to_string(items.size()) + "项";
  CString text;
  text.Format("%s：%s也被另一会话修改，已保存本会话的值", name, list.c_str());
  DisplayUserMessage(text);
}

namespace {

// Why a lock could not be had, naming its lock file (GBK).
std::string LockReason(const win::FileLock& lock) {
  if (lock.error() != ETIMEDOUT) return win::Utf8ToGbk(lock.reason());
  const int ms = lock.wait_ms();
  char wait[32];
  if (ms % 1000 == 0)
    std::snprintf(wait, sizeof wait, "%d", ms / 1000);
  else
    std::snprintf(wait, sizeof wait, "%g", ms / 1000.0);
  return "锁文件" + win::Utf8ToGbk(lock.path()) + "被另一会话占用超过" + wait + "秒";
}

}  // namespace

bool KeepWithoutLock(const char* name, const CString& path, const std::string& bytes, bool text_mode,
                     const win::FileLock& lock) {
  std::string kept;
  const bool ok = win::KeepBeside(path, bytes, text_mode, &kept);
  const int err = errno;
  CString text;
  if (ok) {
    // Named as the file is shown: in the folder the shown name gives (a GBK trail byte 0x5C is no
    // separator).
    std::size_t folder = 0;
    for (std::size_t i = 0; name[i]; ++i) {
      if (win::IsGbkLeadByte(static_cast<unsigned char>(name[i])) && name[i + 1])
        ++i;
      else if (name[i] == '\\')
        folder = i + 1;
    }
    const std::string shown = std::string(name, folder) + kept;
    text.Format("%s未能锁定（%s），本会话的更改未写入该文件，已另存为%s", name, LockReason(lock).c_str(),
                shown.c_str());
  } else {
    const std::string why = win::Utf8ToGbk(win::FileErrorText(win::ToLinuxPath(static_cast<const char*>(path)), err));
    text.Format("%s未能锁定（%s），本会话的更改未写入该文件，另存也失败（%s），更改未保存", name,
                LockReason(lock).c_str(), why.c_str());
  }
  DisplayUserMessage(text);
  return ok;
}

void TellDamagedFileSetAside(const char* name, const CString& backup) {
  const CString suffix = backup.Mid(backup.ReverseFind('.'));
  CString text;
  text.Format("%s已无法读取，另存为%s%s后写入本会话的设置", name, name, static_cast<const char*>(suffix));
  DisplayUserMessage(text);
}

SettingsReplace ReplaceSettingsFile(const CString& path, bool text_mode, const std::string& bytes,
                                    const SettingsFileBytes* expected, CString* error) {
  bool changed = false;
  // Does the file still hold what the new content was made from?
  auto unchanged = [&] {
    SettingsFileBytes now;
    now.exists = ReadFileBytes(path, text_mode, &now.bytes);
    changed = now.exists != expected->exists || now.bytes != expected->bytes;
    return !changed;
  };
  if (win::ReplaceFileWithBytes(path, bytes, text_mode, expected ? std::function<bool()>(unchanged) : nullptr))
    return SettingsReplace::kReplaced;
  if (changed) return SettingsReplace::kChanged;
  const int err = errno ? errno : EIO;
  *error = CString(win::Utf8ToGbk(win::FileErrorText(win::ToLinuxPath(static_cast<const char*>(path)), err)).c_str());
  return SettingsReplace::kFailed;
}

void KeepPlannedWithoutLock(const char* name, const CString& path, const SettingsWrite& w, const win::FileLock& lock) {
  if (w.nothing_lost)
    OutputDebugStringA((std::string(name) + ": not written, nothing lost: " + win::Utf8ToGbk(lock.reason())).c_str());
  else
    KeepWithoutLock(name, path, w.text, false, lock);
}

bool WriteSettingsFile(SettingsFileState& state, const CString& path, const char* name, const std::string& text,
                       bool& unreadable, const SettingsItems& items) {
  // Another session may write the file while this one merges: the merge is made again onto what
  // it wrote, a few times; the last write is made whatever the file holds by then.
  constexpr int kAttempts = 5;
  // Sessions that end together write one at a time: a write planned is planned again under the
  // file's lock, and the lock is held until the file is replaced. A session that writes nothing
  // takes no lock.
  std::optional<win::FileLock> lock;
  for (int attempt = 1;; ++attempt) {
    SettingsWrite w = state.Plan(path, text, items, unreadable);
    if (w.write && !lock) {
      lock.emplace(path);
      w = state.Plan(path, text, items, unreadable);
    }
    if (!w.write) {
      if (w.merged) {
        state.Settled(w.text, text, true);
        unreadable = false;  // another session wrote what this one would put on
      }
      return true;
    }
    // Without the lock another session may be writing the file right now: nothing is written over
    // it, and what this session changed is kept beside it.
    if (!lock->held()) {
      KeepPlannedWithoutLock(name, path, w, *lock);
      return false;
    }
    const bool check = !w.set_aside && attempt < kAttempts;
    // Values this session did not change are lost by no failure: it is traced, not told.
    std::optional<win::WritesThatLoseNothing> quiet;
    if (w.nothing_lost) quiet.emplace();
    auto failed = [&](const char* reason) {
      if (w.nothing_lost)
        OutputDebugStringA((std::string(name) + ": not written, nothing lost: " + reason).c_str());
      else
        TellWriteFailed(name, reason);
      return false;
    };
    if (w.set_aside) {
      const CString backup = BackupPath(path);
      if (_access(path, 0) == 0 && !KeepAsBackup(path)) {
        const int err = errno;
        OutputDebugStringA((std::string(name) + ": backup failed, file not written").c_str());
        return failed(
            win::Utf8ToGbk(win::FileErrorText(win::ToLinuxPath(static_cast<const char*>(path)), err)).c_str());
      }
      if (w.damaged) TellDamagedFileSetAside(name, backup);
      unreadable = false;
    }
    CString error;
    switch (ReplaceSettingsFile(path, false, w.text, check ? &w.now : nullptr, &error)) {
      case SettingsReplace::kReplaced:
        state.Settled(w.text, text, w.merged);
        unreadable = false;  // the file holds what was written
        TellBothChanged(name, w.both_changed);
        return true;
      case SettingsReplace::kFailed: return failed(error);
      case SettingsReplace::kChanged: break;  // written by another session meanwhile: planned again
    }
  }
}

CString BackupPath(const CString& path) {
  int n = 1;
  while (Exists(BackupName(path, n)) || IsLink(BackupName(path, n))) ++n;
  return BackupName(path, n);
}

// Never over a name that is taken: another session setting the same file aside at the same time
// takes one name, this one the next.
bool KeepAsBackup(const CString& path) {
  std::string bytes;
  const bool link = IsLink(path);
  if (link && !ReadFileBytes(path, false, &bytes)) return false;
  for (int n = 1;; ++n) {
    const CString backup = BackupName(path, n);
    if (link ? win::WriteNewFile(backup, bytes) : win::MoveFileNoReplace(path, backup)) return true;
    if (errno != EEXIST) return false;
  }
}

void TellFileSetAside(const char* name, const CString& backup) {
  const CString suffix = backup.Mid(backup.ReverseFind('.'));
  CString text;
  text.Format("%s无法读取，已改用默认设置；原文件在改写前另存为%s%s", name, name, static_cast<const char*>(suffix));
  DisplayUserMessage(text);
}
