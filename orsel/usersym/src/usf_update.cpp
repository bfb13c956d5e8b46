/*
 * Merges this session's edited symbol onto the .usf file as other sessions may have left it.
 * UpdateUsf takes the file's lock, then reads and parses the file. It calls MergeUsf, a
 * field-by-field three-way merge of the record as read, the file now and this session's record,
 * built on SameUsfField and CopyUsfField. It writes the result only while the file still holds the
 * bytes it merged onto, and merges again otherwise. UsfUpdateMessage turns the outcome into the
 * text shown to the user.
 */
#include "usersym/usf_update.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>

#include "usersym/library_folder.h"
#include "win/codepage.h"
#include "win/path.h"

namespace {

// Doubles as the file stores them: NaN equals the same NaN, 0 differs from -0.
bool SameBits(double a, double b) {
  std::uint64_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

template <std::size_t N>
bool SameText(const char (&a)[N], const char (&b)[N]) {
  // strncmp stops at the first NUL, so bytes after it never count. The bound N keeps a field
  // without a NUL inside its array.
  return std::strncmp(a, b, N) == 0;
}

bool SameText(const UserSymbolText& a, const UserSymbolText& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameText(a.text, b.text) && SameBits(a.height, b.height) &&
         a.replace == b.replace && SameText(a.value, b.value) && a.use_param == b.use_param;
}

bool SameGeometry(const UserSymbol& a, const UserSymbol& b) {
  auto same_records = [](const auto& x, const auto& y) {
    // The empty check is needed because data() of an empty vector may be null, and memcmp needs
    // valid pointers even for zero bytes.
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof x[0]) == 0);
  };
  if (!same_records(a.m_lines, b.m_lines) || !same_records(a.m_arcs, b.m_arcs)) return false;
  // Texts are compared field by field so that bytes after a text's NUL do not count as a change.
  if (a.m_texts.size() != b.m_texts.size()) return false;
  for (std::size_t i = 0; i < a.m_texts.size(); ++i)
    if (!SameText(a.m_texts[i], b.m_texts[i])) return false;
  // The script belongs to the geometry field, so a differing script alone makes the geometry
  // differ.
  return SameText(a.m_script, b.m_script);
}

bool SameUsf(const UserSymbol& a, const UserSymbol& b) {
  for (UsfField f : kUsfFields)
    if (!SameUsfField(a, b, f)) return false;
  return true;
}

// "说明、图形尺寸"
std::string Labels(const std::vector<UsfField>& fields) {
  std::string list;
  for (UsfField f : fields) list += (list.empty() ? "" : "、") + std::string(UsfFieldLabel(f));
  return list;
}

}  // namespace

const char* UsfFieldLabel(UsfField field) {
  switch (field) {
    case UsfField::kScale: return "图形尺寸";
    case UsfField::kReserved: return "保留值";
    case UsfField::kArrowX: return "箭头位置x";
    case UsfField::kArrowY: return "箭头位置y";
    case UsfField::kBorder: return "边框";
    case UsfField::kPlacement: return "放置";
    case UsfField::kPath: return "符号";
    case UsfField::kName: return "符号(用英文)";
    case UsfField::kDescription: return "说明";
    case UsfField::kGeometry: return "图形";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

bool SameUsfField(const UserSymbol& a, const UserSymbol& b, UsfField field) {
  switch (field) {
    case UsfField::kScale: return SameBits(a.m_scale, b.m_scale);
    case UsfField::kReserved: return SameBits(a.m_reserved, b.m_reserved);
    case UsfField::kArrowX: return SameBits(a.m_arrow_x, b.m_arrow_x);
    case UsfField::kArrowY: return SameBits(a.m_arrow_y, b.m_arrow_y);
    case UsfField::kBorder: return a.m_border == b.m_border;
    case UsfField::kPlacement: return a.m_placement == b.m_placement;
    case UsfField::kPath: return SameText(a.m_path, b.m_path);
    case UsfField::kName: return SameText(a.m_name, b.m_name);
    case UsfField::kDescription: return SameText(a.m_description, b.m_description);
    case UsfField::kGeometry: return SameGeometry(a, b);
  }
  return false;
}

void CopyUsfField(UserSymbol& to, const UserSymbol& from, UsfField field) {
  switch (field) {
    case UsfField::kScale: to.m_scale = from.m_scale; return;
    case UsfField::kReserved: to.m_reserved = from.m_reserved; return;
    case UsfField::kArrowX: to.m_arrow_x = from.m_arrow_x; return;
    case UsfField::kArrowY: to.m_arrow_y = from.m_arrow_y; return;
    case UsfField::kBorder: to.m_border = from.m_border; return;
    case UsfField::kPlacement: to.m_placement = from.m_placement; return;
    case UsfField::kPath: std::memcpy(to.m_path, from.m_path, sizeof to.m_path); return;
    case UsfField::kName: std::memcpy(to.m_name, from.m_name, sizeof to.m_name); return;
    case UsfField::kDescription: std::memcpy(to.m_description, from.m_description, sizeof to.m_description); return;
    case UsfField::kGeometry:
      to.m_lines = from.m_lines;
      to.m_arcs = from.m_arcs;
      to.m_texts = from.m_texts;
      std::memcpy(to.m_script, from.m_script, sizeof to.m_script);
      return;
  }
}

UsfMerge MergeUsf(const UserSymbol* read, const UserSymbol& now, const UserSymbol& mine) {
  // The result starts as mine, so a field only this session changed, or that nobody changed,
  // already holds the right value.
  UsfMerge m{mine, {}, {}};
  for (UsfField f : kUsfFields) {
    // Without a read record, both sides count as changed. Any field where now and mine differ then
    // goes to replaced, and mine's value is written.
    const bool mine_changed = !read || !SameUsfField(*read, mine, f);
    const bool other_changed = !read || !SameUsfField(*read, now, f);
    // For example, with read scale 1: now 2 and mine 1 copies 2 into kept; now 2 and mine 3 lists
    // the field as replaced and writes 3; now 2 and mine 2 is skipped.
    if (!other_changed || SameUsfField(now, mine, f)) continue;
    if (mine_changed) {
      m.replaced.push_back(f);
    } else {
      CopyUsfField(m.record, now, f);
      m.kept.push_back(f);
    }
  }
  return m;
}

UsfUpdate UpdateUsf(const CString& path, const UserSymbol* read, const UserSymbol& mine, int lock_wait_ms) {
  UsfUpdate u;
  // An empty path ends as kFailed with ENOENT before any lock is tried.
  if (path.IsEmpty()) {
    u.error = ENOENT;
    return u;
  }
  // Sessions that update one symbol at one moment update it one at a time.
  const win::FileLock lock(path, lock_wait_ms);
  // The error and lock path are kept for UsfUpdateMessage, which reports ETIMEDOUT as another
  // session holding the lock.
  if (!lock.held()) {
    u.end = UsfUpdateEnd::kNotLocked;
    u.error = lock.error();
    u.lock_path = lock.path();
    return u;
  }
  // A writer that takes no lock (an older session, "Save" of another) may replace the file
  // meanwhile: the update is merged again onto what it wrote, a few times; the last attempt is
  // written whatever the file holds by then.
  constexpr int kAttempts = 5;
  for (int attempt = 1;; ++attempt) {
    std::string bytes;
    const bool exists = win::ReadWholeFile(path, false, &bytes);
    // A missing file is not an error, because it is written anew. Any other read failure stops
    // with kUnreadable and leaves the file untouched.
    if (!exists && errno != ENOENT) {
      u.end = UsfUpdateEnd::kUnreadable;
      u.error = errno;
      return u;
    }
    // When parsing succeeds, every field of the default record is replaced by the file's values.
    UserSymbol now;  // as LoadUsf reads it: the path field names the file
    if (exists && !now.LoadUsfImage(bytes, path)) {
      u.end = UsfUpdateEnd::kUnreadable;
      u.error = EBADMSG;
      return u;
    }
    // A file that is gone gets mine whole, with kept and replaced left empty.
    UsfMerge m = exists ? MergeUsf(read, now, mine) : UsfMerge{mine, {}, {}};
    u.record = std::move(m.record);
    u.kept = std::move(m.kept);
    u.replaced = std::move(m.replaced);
    // A file counts as removed only if this session had read it; otherwise a missing file is
    // simply a new one.
    u.removed = !exists && read != nullptr;
    // A file that holds every value already is left in whatever form it has.
    if (exists && SameUsf(u.record, now)) {
      u.end = UsfUpdateEnd::kUnchanged;
      return u;
    }
    const std::string image = u.record.UsfImage();
    // Still what the merge was made onto, just before the new file is put in place?
    std::function<bool()> unchanged;
    if (attempt < kAttempts)
      unchanged = [&] {
        std::string again;
        const bool there = win::ReadWholeFile(path, false, &again);
        // Both existence and content must match, so a file created or removed since the read also
        // counts as changed.
        return there == exists && again == bytes;
      };
    if (win::ReplaceFileWithBytes(path, image, false, unchanged)) {
      u.end = UsfUpdateEnd::kWritten;
      return u;
    }
    // ECANCELED is taken as the check having found the file changed: the loop reads and merges
    // again. Any other errno ends as kFailed.
    if (errno != ECANCELED) {
      u.end = UsfUpdateEnd::kFailed;
      u.error = errno;
      return u;
    }
  }
}

CString UsfUpdateMessage(const UsfUpdate& update, const CString& symbol, const CString& path) {
  CString text;
  switch (update.end) {
    case UsfUpdateEnd::kWritten:
      // A removed file is reported on its own, since in that case kept and replaced are empty.
      if (update.removed) {
        text.Format("符号%s已被另一会话删除，已按本会话的值重新保存", static_cast<LPCTSTR>(symbol));
      } else if (update.ReplacedAnothersChange()) {
        std::string parts;
        // With kept {kDescription} and replaced {kScale}, both parts appear, joined by "；".
        if (!update.kept.empty()) parts += Labels(update.kept) + "已被另一会话修改，已保留另一会话的值";
        if (!update.replaced.empty())
          parts += (parts.empty() ? "" : "；") + Labels(update.replaced) + "也被另一会话修改，已保存本会话的值";
        text.Format("符号%s：%s", static_cast<LPCTSTR>(symbol), parts.c_str());
      }
      break;
    case UsfUpdateEnd::kNotLocked: {
      const std::string lock = win::ToWindowsPath(update.lock_path);
      // ETIMEDOUT means the wait ran out. Other errors are described by FileErrorText in UTF-8 and
      // converted, because the message is GBK.
      const std::string reason = update.error == ETIMEDOUT
                                     ? std::string("另一会话占用")
                                     : win::Utf8ToGbk(win::FileErrorText(update.lock_path, update.error));
      text.Format("符号%s未保存：锁文件%s未能锁定（%s）。本会话的修改仍在对话框中，可再次点击Update",
                  static_cast<LPCTSTR>(symbol), lock.c_str(), reason.c_str());
      break;
    }
    case UsfUpdateEnd::kUnreadable: {
      const std::string reason =
          update.error == EBADMSG
              ? std::string("不是完整的符号文件")
              : win::Utf8ToGbk(win::FileErrorText(win::ToLinuxPath(static_cast<LPCTSTR>(path)), update.error));
      text.Format("符号文件无法读取：%s（%s），未保存。本会话的修改仍在对话框中，可用Save另存",
                  static_cast<LPCTSTR>(path), reason.c_str());
      break;
    }
    case UsfUpdateEnd::kUnchanged:
    case UsfUpdateEnd::kFailed: break;
  }
  return text;
}

CString UsfFilePath(const CString& record_path) {
  if (record_path.Left(12) == "\\user_symbol") return LibraryFolder() + record_path;
  // "\current.usf": a file straight in the library folder, not at the root of a drive.
  if (record_path.GetLength() > 1 && record_path[0] == '\\' && record_path[1] != '\\' && record_path.Find('\\', 1) < 0)
    return LibraryFolder() + record_path;
  // "\\current.usf" is placed under the library folder. "\\\\server\\x", "\\dir\\x.usf" and
  // "C:\\x.usf" are returned as they stand.
  return record_path;
}
