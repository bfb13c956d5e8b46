#include "settings/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "binding/text_prompt.h"
#include "win/debug.h"
#include "win/codepage.h"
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
  m_size = bytes ? static_cast<std::size_t>(bytes->GetLength()) : 0;
  m_hash = bytes ? Hash(static_cast<const char*>(*bytes), m_size) : 0;
  m_text_at_read = text_for_what_was_read;
}

void SettingsFileState::ReadFrom(const CString& path, const std::string& text_for_what_was_read) {
  std::string bytes;
  if (!ReadFileBytes(path, m_text_mode, &bytes)) {
    Read(nullptr, text_for_what_was_read);
    return;
  }
  const CString text(bytes.data(), static_cast<int>(bytes.size()));
  Read(&text, text_for_what_was_read);
}

void SettingsFileState::Written(const std::string& text) {
  const CString bytes(text.data(), static_cast<int>(text.size()));
  Read(&bytes, text);
}

bool SettingsFileState::NeedsWrite(const CString& path, const std::string& text) const {
  if (!m_known) return true;
  const bool same_as_read = m_existed && text.size() == m_size && Hash(text.data(), text.size()) == m_hash;
  const bool unchanged = text == m_text_at_read;
  if (!same_as_read && !unchanged) return true;
  // Does the file still hold what this session read?
  std::string now;
  const bool there = ReadFileBytes(path, m_text_mode, &now);
  const bool as_read =
      there ? m_existed && now.size() == m_size && Hash(now.data(), now.size()) == m_hash : !m_existed && !Exists(path);
  if (!as_read) return false;  // another session wrote it: what it wrote stays
  return !same_as_read;        // unchanged values in another form are written in this one
}

void TellWriteFailed(const char* name, const char* reason) {
  CString text;
  text.Format("%s无法写入（%s），所做的更改未保存", name, reason && *reason ? reason : "写入失败");
  DisplayUserMessage(text);
}

void WriteSettingsFile(SettingsFileState& state, const CString& path, const char* name, const std::string& text,
                       bool& unreadable) {
  if (!state.NeedsWrite(path, text)) return;
  if (unreadable && _access(path, 0) == 0 && !KeepAsBackup(path)) {
    const int err = errno;
    OutputDebugStringA((std::string(name) + ": backup failed, file not written").c_str());
    TellWriteFailed(name,
                    win::Utf8ToGbk(win::FileErrorText(win::ToLinuxPath(static_cast<const char*>(path)), err)).c_str());
    return;
  }
  unreadable = false;
  CString result;
  int flags = 0;
  if (CXmlDoc::SaveStringToFile(path, CString(text.data(), static_cast<int>(text.size())), result, flags))
    state.Written(text);
  else
    TellWriteFailed(name, result);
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
