// "Update" of a library symbol that another session changed since this one read it: the merge
// field by field, what is told, and the ends where nothing is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"
#include "usersym/usf_update.h"

using namespace usersym_test;

namespace {

// One session's symbol manager on the file: the record as it read it, and its own record.
struct Session {
  std::optional<UserSymbol> read;
  UserSymbol mine;

  void Read(const std::string& path) {
    ASSERT_TRUE(mine.LoadUsf(path.c_str())) << path;
    read = mine;
  }
  UsfUpdate Update(const std::string& path, int lock_wait_ms = win::FileLock::kWaitMs) {
    UsfUpdate u = UpdateUsf(path.c_str(), read ? &*read : nullptr, mine, lock_wait_ms);
    if (u.end == UsfUpdateEnd::kWritten || u.end == UsfUpdateEnd::kUnchanged) read = mine = u.record;
    return u;
  }
};

// Every value the file stores, numbers in hex: two records that print alike store alike.
std::string Describe(const UserSymbol& s) {
  char line[256];
  std::string out;
  auto add = [&](const char* format, auto... values) {
    std::snprintf(line, sizeof line, format, values...);
    out += line;
  };
  add("scale %a reserved %a arrow %a %a border %d placement %d\n", s.m_scale, s.m_reserved, s.m_arrow_x, s.m_arrow_y,
      s.m_border, s.m_placement);
  out += std::string("path ") + s.m_path + "\nname " + s.m_name + "\ndescription " + s.m_description + "\nscript " +
         s.m_script + "\n";
  for (const auto& l : s.m_lines) add("line %a %a %a %a\n", l.x1, l.y1, l.x2, l.y2);
  for (const auto& a : s.m_arcs) add("arc %a %a %a %a %a\n", a.cx, a.cy, a.start_angle, a.end_angle, a.radius);
  for (const auto& t : s.m_texts)
    out += std::string("text ") + t.text + " " + std::to_string(t.height) + " " + (t.replace ? t.value : "") + " " +
           (t.use_param ? "param" : "") + "\n";
  return out;
}

// The bytes of the file at the Windows path; none for a folder.
std::vector<char> FileBytes(const std::string& path) {
  const std::string file = LinuxPath(path);
  return std::filesystem::is_regular_file(file) ? ReadBytes(file) : std::vector<char>{};
}

std::string FileRecord(const std::string& path) {
  UserSymbol s;
  if (!s.LoadUsf(path.c_str())) return "(no symbol)";
  return Describe(s);
}

// flag.usf of a case's own folder in the library: size 20, description ZDESC, the "New" geometry.
std::string MakeFlag(const std::string& folder) {
  const std::string path = WinPath(FreshFolder("update/" + folder) + "/flag.usf");
  UserSymbol s;
  s.ResetToNew();
  std::strcpy(s.m_name, "flag");
  std::strcpy(s.m_description, "ZDESC");
  s.m_scale = 20;
  EXPECT_TRUE(s.SaveUsf(path.c_str()));
  return path;
}

void AddLine(UserSymbol& s) {
  s.m_lines.push_back({0, 1, 1, 0});
  s.RegenerateScript();
}

// What another session does to the file after this one read it.
using OtherSession = std::function<void(const std::string& path)>;
OtherSession Updates(std::function<void(UserSymbol&)> change) {
  return [change](const std::string& path) {
    Session other;
    other.Read(path);
    change(other.mine);
    EXPECT_EQ(other.Update(path).end, UsfUpdateEnd::kWritten);
  };
}
void Removes(const std::string& path) { std::filesystem::remove(LinuxPath(path)); }
void CutsShort(const std::string& path) {
  std::vector<char> bytes = ReadBytes(LinuxPath(path));
  bytes.resize(bytes.size() / 2);
  WriteBytes(LinuxPath(path), bytes);
}
// A folder where the file was: there, but no file to read.
void PutsAFolderThere(const std::string& path) {
  Removes(path);
  std::filesystem::create_directory(LinuxPath(path));
}
// Makes a symbol of its own under that name.
OtherSession Makes(std::function<void(UserSymbol&)> change) {
  return [change](const std::string& path) {
    UserSymbol s;
    s.ResetToNew();
    change(s);
    EXPECT_TRUE(s.SaveUsf(path.c_str()));
  };
}

TEST(UsfUpdate, ChangesOfAnotherSessionAreKeptFieldByFieldAndReplacementsTold) {
  auto size = [](double v) { return [v](UserSymbol& s) { s.m_scale = v; }; };
  auto description = [](const char* v) { return [v](UserSymbol& s) { std::strcpy(s.m_description, v); }; };
  auto both = [](auto a, auto b) { return [a, b](UserSymbol& s) { a(s), b(s); }; };
  const OtherSession nothing = [](const std::string&) {};
  // "%s" is the symbol as the record names it, "%p" its file.
  struct Case {
    const char* what;
    bool read;  // this session read the file (else it makes a new symbol of that name)
    OtherSession other;
    std::function<void(UserSymbol&)> mine;
    UsfUpdateEnd end;
    const char* told;
    std::function<void(UserSymbol&)> file_holds;  // made onto the symbol as first written
  };
  const Case cases[] = {
      {"the other's description, my size", true, Updates(description("BDESC")), size(30), UsfUpdateEnd::kWritten,
       "符号%s：说明已被另一会话修改，已保留另一会话的值", both(size(30), description("BDESC"))},
      {"both the size", true, Updates(size(40)), size(30), UsfUpdateEnd::kWritten,
       "符号%s：图形尺寸也被另一会话修改，已保存本会话的值", size(30)},
      {"both the size, to one value", true, Updates(size(30)), size(30), UsfUpdateEnd::kUnchanged, "", size(30)},
      {"both the size, to one value, and my description", true, Updates(size(30)), both(size(30), description("ADESC")),
       UsfUpdateEnd::kWritten, "", both(size(30), description("ADESC"))},
      {"the other's size and description, my size", true, Updates(both(size(40), description("BDESC"))), size(30),
       UsfUpdateEnd::kWritten,
       "符号%s：说明已被另一会话修改，已保留另一会话的值；图形尺寸也被另一会话修改，已保存本会话的值",
       both(size(30), description("BDESC"))},
      {"the other's geometry, my size", true, Updates(AddLine), size(30), UsfUpdateEnd::kWritten,
       "符号%s：图形已被另一会话修改，已保留另一会话的值", both(size(30), AddLine)},
      {"both the geometry", true, Updates(both(AddLine, AddLine)), AddLine, UsfUpdateEnd::kWritten,
       "符号%s：图形也被另一会话修改，已保存本会话的值", AddLine},
      {"the other's description, nothing of mine", true, Updates(description("BDESC")), [](UserSymbol&) {},
       UsfUpdateEnd::kUnchanged, "", description("BDESC")},
      {"nobody else", true, nothing, size(30), UsfUpdateEnd::kWritten, "", size(30)},
      {"removed by the other", true, Removes, size(30), UsfUpdateEnd::kWritten,
       "符号%s已被另一会话删除，已按本会话的值重新保存", size(30)},
      {"cut short by the other", true, CutsShort, size(30), UsfUpdateEnd::kUnreadable,
       "符号文件无法读取：%p（不是完整的符号文件），未保存。本会话的修改仍在对话框中，可用Save另存", nullptr},
      {"a folder in its place", true, PutsAFolderThere, size(30), UsfUpdateEnd::kUnreadable,
       "符号文件无法读取：%p（Is a directory），未保存。本会话的修改仍在对话框中，可用Save另存", nullptr},
      {"made new by both", false, Makes(description("BDESC")), both(size(30), description("ADESC")),
       UsfUpdateEnd::kWritten, "符号%s：图形尺寸、说明也被另一会话修改，已保存本会话的值",
       both(size(30), description("ADESC"))},
      {"made new by both alike", false, Makes(both(size(30), description("ADESC"))),
       both(size(30), description("ADESC")), UsfUpdateEnd::kUnchanged, "", both(size(30), description("ADESC"))},
      {"made new here only", false, Removes, both(size(30), description("ADESC")), UsfUpdateEnd::kWritten, "",
       both(size(30), description("ADESC"))},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = MakeFlag("case" + std::to_string(n++));
    Session mine;
    mine.Read(path);
    UserSymbol expected = mine.mine;
    if (!c.read) {
      // "New", then the name of the file typed into the grid.
      const CString record_path = mine.mine.m_path;
      mine.read.reset();
      mine.mine.ResetToNew();
      std::strcpy(mine.mine.m_path, record_path);
      expected = mine.mine;
    }
    c.other(path);
    const std::vector<char> before = FileBytes(path);
    c.mine(mine.mine);
    const UserSymbol record = mine.mine;
    const UsfUpdate u = mine.Update(path);
    EXPECT_EQ(u.end, c.end);
    std::string told = c.told;
    for (auto [mark, text] : {std::pair<const char*, std::string>{"%s", record.m_path}, {"%p", path}})
      if (const auto at = told.find(mark); at != std::string::npos) told.replace(at, 2, text);
    EXPECT_EQ(std::string(UsfUpdateMessage(u, record.m_path, path.c_str())), told);
    EXPECT_EQ(u.ReplacedAnothersChange(), u.end == UsfUpdateEnd::kWritten && !told.empty());
    if (c.file_holds) {
      c.file_holds(expected);
      EXPECT_EQ(FileRecord(path), Describe(expected));
      EXPECT_EQ(Describe(u.record), Describe(expected));
    } else {
      // Nothing written: the file stays as the other left it, the dialog keeps this session's record.
      EXPECT_EQ(FileBytes(path), before);
      EXPECT_EQ(Describe(mine.mine), Describe(record));
    }
  }
}

// Where the lock cannot be had nothing is written and the lock file is named; once it is free,
// the same update goes in.
TEST(UsfUpdate, WithoutTheLockNothingIsWrittenAndTheLockFileIsNamed) {
  const std::string path = MakeFlag("locked");
  Session mine;
  mine.Read(path);
  mine.mine.m_scale = 30;
  const std::vector<char> before = ReadBytes(LinuxPath(path));
  {
    const win::FileLock other(path.c_str());
    ASSERT_TRUE(other.held());
    const UsfUpdate u = mine.Update(path, 0);
    EXPECT_EQ(u.end, UsfUpdateEnd::kNotLocked);
    EXPECT_EQ(u.lock_path, other.path());
    EXPECT_EQ(ReadBytes(LinuxPath(path)), before);
    EXPECT_EQ(std::string(UsfUpdateMessage(u, mine.mine.m_path, path.c_str())),
              std::string("符号") + mine.mine.m_path + "未保存：锁文件" + WinPath(other.path()) +
                  "未能锁定（另一会话占用）。本会话的修改仍在对话框中，可再次点击Update");
  }
  EXPECT_EQ(mine.Update(path).end, UsfUpdateEnd::kWritten);
  UserSymbol file;
  ASSERT_TRUE(file.LoadUsf(path.c_str()));
  EXPECT_EQ(file.m_scale, 30);
}

// The file a record's path names: in the library folder for "\user_symbol\..." and a name straight
// in it, else as it stands.
TEST(UsfUpdate, RecordPathsNameFilesOfTheLibraryFolder) {
  const std::string library(LibraryFolder());
  const std::pair<const char*, std::string> cases[] = {
      {"\\user_symbol\\a\\flag.usf", library + "\\user_symbol\\a\\flag.usf"},
      {"\\current.usf", library + "\\current.usf"},
      {"c:\\x\\flag.usf", "c:\\x\\flag.usf"},
      {"\\\\server\\share\\flag.usf", "\\\\server\\share\\flag.usf"},
      {"\\other\\flag.usf", "\\other\\flag.usf"},
      {"", ""},
  };
  for (const auto& [record, file] : cases) EXPECT_EQ(std::string(UsfFilePath(record)), file) << record;
  UsfUpdate none = UpdateUsf("", nullptr, UserSymbol());
  EXPECT_EQ(none.end, UsfUpdateEnd::kFailed);
}

// --- the invariant, over random sessions ---------------------------------------------------------

constexpr UsfField kChangeable[] = {UsfField::kScale,  UsfField::kReserved,    UsfField::kArrowX,
                                    UsfField::kArrowY, UsfField::kBorder,      UsfField::kPlacement,
                                    UsfField::kName,   UsfField::kDescription, UsfField::kGeometry};

// Sets the field to a value made of v; values of different v differ.
void Change(UserSymbol& s, UsfField f, int v) {
  switch (f) {
    case UsfField::kScale: s.m_scale = v; return;
    case UsfField::kReserved: s.m_reserved = v + 0.5; return;
    case UsfField::kArrowX: s.m_arrow_x = v / 4096.0; return;
    case UsfField::kArrowY: s.m_arrow_y = -v / 4096.0; return;
    case UsfField::kBorder: s.m_border = v; return;
    case UsfField::kPlacement: s.m_placement = v; return;
    case UsfField::kName: std::snprintf(s.m_name, sizeof s.m_name, "N%d", v); return;
    case UsfField::kDescription: std::snprintf(s.m_description, sizeof s.m_description, "说明%d", v); return;
    case UsfField::kGeometry:
      s.m_lines.assign(1 + v % 3, UserSymbolLine{0, v / 4096.0, 1, 0});
      s.m_texts.assign(v % 2, UserSymbolText{});
      if (!s.m_texts.empty()) std::snprintf(s.m_texts[0].text, sizeof s.m_texts[0].text, "T%d", v);
      s.RegenerateScript();
      return;
    case UsfField::kPath: return;
  }
}

// Two to four sessions on one symbol, each reading it, changing fields and updating at random
// moments. After every update the file holds, for each field, the value of the last update that
// changed it (this session's where both changed it), the dialog shows what the file holds, and the
// update is told exactly when it replaced a file holding another session's change: the other's
// changes it kept and those that gave way to this session's are named. Each change is to a value
// no session used before, so a change is never the value the field held.
TEST(UsfUpdate, EveryFieldHoldsItsLastChangeAndReplacementsAreToldOverRandomSessions) {
  std::mt19937 random(20240615);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string path = MakeFlag("random");
    UserSymbol truth;
    ASSERT_TRUE(truth.LoadUsf(path.c_str()));
    std::map<UsfField, int> version;  // updates that changed each field
    struct Seat {
      Session session;
      bool has_read = false;
      std::map<UsfField, int> seen, pending;  // versions when it read; changes since, by value
    };
    std::vector<Seat> seats(2 + random() % 3);
    int value = 1;
    const int steps = 10 + static_cast<int>(random() % 30);
    for (int step = 0; step < steps && !HasFailure(); ++step) {
      Seat& s = seats[random() % seats.size()];
      const unsigned what = random() % 8;
      if (!s.has_read || what == 0) {  // (re)opens the symbol: its changes so far are dropped
        s.session.Read(path);
        s.has_read = true;
        s.seen = version;
        s.pending.clear();
      } else if (what < 6) {
        const UsfField f = kChangeable[random() % std::size(kChangeable)];
        s.pending[f] = ++value;
        Change(s.session.mine, f, value);
      } else {
        std::vector<UsfField> kept, replaced;
        for (UsfField f : kUsfFields) {
          if (version[f] == s.seen[f]) continue;  // nobody else changed it since
          (s.pending.count(f) ? replaced : kept).push_back(f);
        }
        const bool writes = !s.pending.empty();
        for (const auto& [f, v] : s.pending) {
          Change(truth, f, v);
          ++version[f];
        }
        const UsfUpdate u = s.session.Update(path);
        EXPECT_EQ(u.end, writes ? UsfUpdateEnd::kWritten : UsfUpdateEnd::kUnchanged);
        EXPECT_EQ(u.kept, kept);
        EXPECT_EQ(u.replaced, replaced);
        const bool told = writes && (!kept.empty() || !replaced.empty());
        EXPECT_EQ(u.ReplacedAnothersChange(), told);
        EXPECT_EQ(UsfUpdateMessage(u, s.session.mine.m_path, path.c_str()).IsEmpty(), !told);
        EXPECT_EQ(FileRecord(path), Describe(truth));
        EXPECT_EQ(Describe(s.session.mine), Describe(truth));
        s.seen = version;
        s.pending.clear();
      }
    }
  }
}

}  // namespace
