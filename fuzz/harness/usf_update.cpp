// "Update" of a library symbol, .usf, by one session after another session acted on the file: the
// input builds the symbol as this session read it, the file as the other session left it (its own
// changes written whole, the file removed, cut short, or left), and this session's changes; the
// update is made as the symbol manager makes it (UpdateUsf).
//
// Checked, with the file's fields taken from the bytes at their offsets (texts to their NUL, the
// geometry as the script and everything after the counts): each field holds this session's value
// where it changed it, else the file's; the fields named kept and replaced are exactly the other's
// changes kept and those that gave way; the update is told exactly when it replaced the file
// holding another's change; the file written reads back; a removed file is written with this
// session's record; a file that does not read, or one whose lock another holds, is not touched;
// the same update again, and an update of what the file holds, write nothing.
//
// Input (fuzz::Calls): a byte of flags (modulo 4 in bits 0-1: the other session writes its record,
// removes the file, cuts it short, leaves it; 4: this session read no file, a new symbol; 8: the
// file's lock is held by another), the changes that make the symbol read from the "New" symbol with
// one text, the other session's changes, this session's changes, and two bytes (high first) of
// where the file is cut. Changes: a count byte (modulo 8) and as many changes, each a byte choosing
// what (modulo 12) and its value. 0 to 8: the size, reserved value, arrow x, arrow y (8 bytes of a
// double, little-endian), border, placement (4 of an int32), name, description (a text, C string),
// or a new geometry: a byte of counts (bits 0-1 lines, 2-3 arcs, 4-5 texts; bit 6: a script text of
// its own, else the script made of the lines and arcs), the numbers (a byte each, (b - 128) / 8),
// and for each text its text, a byte of flags (1 replace, 2 model parameter) and its value. 9: the
// other session's value of the field the next byte chooses (modulo 9, in the order above). 10: one
// text of the geometry edited as the grid edits it (a byte choosing it, its text, flags and value).
// 11: one number of the geometry moved (a byte choosing it, a byte of the number).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "afx/cstring.h"
#include "fuzz_support.h"
#include "test_support/files.h"
#include "usersym/usf_update.h"
#include "win/file.h"

namespace {

constexpr UsfField kChangeable[] = {UsfField::kScale,  UsfField::kReserved,    UsfField::kArrowX,
                                    UsfField::kArrowY, UsfField::kBorder,      UsfField::kPlacement,
                                    UsfField::kName,   UsfField::kDescription, UsfField::kGeometry};

// A fixed text field from a text of the input, NUL-filled (a field read from a file is so).
template <std::size_t N>
void SetText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

double Number(fuzz::Calls& calls) { return (calls.Byte() - 128) / 8.0; }

void SetGeometry(UserSymbol& s, fuzz::Calls& calls) {
  const std::uint8_t counts = calls.Byte();
  s.m_lines.assign(counts & 3, {});
  for (auto& l : s.m_lines) l = {Number(calls), Number(calls), Number(calls), Number(calls)};
  s.m_arcs.assign(counts >> 2 & 3, {});
  for (auto& a : s.m_arcs) a = {Number(calls), Number(calls), Number(calls), Number(calls), Number(calls)};
  s.m_texts.assign(counts >> 4 & 3, UserSymbolText{});
  for (auto& t : s.m_texts) {
    t.x = Number(calls);
    t.y = Number(calls);
    t.height = Number(calls);
    SetText(t.text, calls.CText());
    const std::uint8_t flags = calls.Byte();
    t.replace = flags & 1;
    t.use_param = flags & 2;
    SetText(t.value, calls.CText());
  }
  if (counts & 64) {
    SetText(s.m_script, calls.CText());
  } else {
    s.RegenerateScript();
  }
}

template <typename T>
T Raw(fuzz::Calls& calls) {
  unsigned char b[sizeof(T)];
  for (auto& c : b) c = calls.Byte();
  T v;
  std::memcpy(&v, b, sizeof v);
  return v;
}

void Change(UserSymbol& s, UsfField f, fuzz::Calls& calls) {
  switch (f) {
    case UsfField::kScale: s.m_scale = Raw<double>(calls); return;
    case UsfField::kReserved: s.m_reserved = Raw<double>(calls); return;
    case UsfField::kArrowX: s.m_arrow_x = Raw<double>(calls); return;
    case UsfField::kArrowY: s.m_arrow_y = Raw<double>(calls); return;
    case UsfField::kBorder: s.m_border = Raw<std::int32_t>(calls); return;
    case UsfField::kPlacement: s.m_placement = Raw<std::int32_t>(calls); return;
    case UsfField::kName: SetText(s.m_name, calls.CText()); return;
    case UsfField::kDescription: SetText(s.m_description, calls.CText()); return;
    case UsfField::kGeometry: SetGeometry(s, calls); return;
    case UsfField::kPath: return;
  }
}

// One text of the geometry edited as the grid edits it: its text, flags and value.
void EditText(UserSymbol& s, fuzz::Calls& calls) {
  const std::uint8_t which = calls.Byte();
  if (s.m_texts.empty()) return;
  UserSymbolText& t = s.m_texts[which % s.m_texts.size()];
  SetText(t.text, calls.CText());
  const std::uint8_t flags = calls.Byte();
  t.replace = flags & 1;
  t.use_param = flags & 2;
  SetText(t.value, calls.CText());
}

// One number of the geometry (a point of a line, an arc's value, a text's place or height) moved.
void MoveNumber(UserSymbol& s, fuzz::Calls& calls) {
  std::vector<double*> numbers;
  for (auto& l : s.m_lines)
    for (double* d : {&l.x1, &l.y1, &l.x2, &l.y2}) numbers.push_back(d);
  for (auto& a : s.m_arcs)
    for (double* d : {&a.cx, &a.cy, &a.start_angle, &a.end_angle, &a.radius}) numbers.push_back(d);
  for (auto& t : s.m_texts)
    for (double* d : {&t.x, &t.y, &t.height}) numbers.push_back(d);
  const std::uint8_t which = calls.Byte();
  const double value = Number(calls);
  if (!numbers.empty()) *numbers[which % numbers.size()] = value;
}

void Changes(UserSymbol& s, fuzz::Calls& calls, const UserSymbol* other) {
  for (int n = calls.Byte() % 8; n > 0; --n) {
    const int which = calls.Byte() % 12;
    if (which < 9) {
      Change(s, kChangeable[which], calls);
    } else if (which == 9) {
      const std::uint8_t field = calls.Byte();
      if (other) CopyUsfField(s, *other, kChangeable[field % 9]);
    } else if (which == 10) {
      EditText(s, calls);
    } else {
      MoveNumber(s, calls);
    }
  }
}

// A field as the file's bytes hold it (texts to their NUL), from the .usf image.
std::string Field(const std::string& image, UsfField f) {
  auto text = [&](std::size_t at, std::size_t size) {
    return std::string(image.data() + at, strnlen(image.data() + at, size));
  };
  switch (f) {
    case UsfField::kScale: return image.substr(7, 8);
    case UsfField::kReserved: return image.substr(15, 8);
    case UsfField::kArrowX: return image.substr(23, 8);
    case UsfField::kArrowY: return image.substr(31, 8);
    case UsfField::kBorder: return image.substr(39, 4);
    case UsfField::kPlacement: return image.substr(43, 4);
    case UsfField::kPath: return text(47, 500);
    case UsfField::kName: return text(547, 500);
    case UsfField::kDescription: return text(1047, 500);
    case UsfField::kGeometry: return text(1547, 10000) + '\0' + image.substr(11547);
  }
  return {};
}

bool SameFields(const std::string& a, const std::string& b) {
  for (UsfField f : kUsfFields)
    if (Field(a, f) != Field(b, f)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Calls calls(data, size);
  const std::uint8_t flags = calls.Byte();
  const int other_does = flags & 3;  // 0 writes its record, 1 removes the file, 2 cuts it short, 3 leaves it
  const bool read_none = flags & 4, locked = flags & 8;

  const std::string path = fuzz::WriteScratch("flag.usf", "");
  const std::string linux_path = fuzz::ScratchPath("flag.usf");
  // The symbol before any change: the "New" symbol with a text, so that a change of one text or
  // number of the geometry is a byte away.
  UserSymbol base;
  base.ResetToNew();
  base.m_texts.push_back(UserSymbolText{});
  SetText(base.m_texts[0].text, "T");
  Changes(base, calls, nullptr);
  FUZZ_CHECK(base.SaveUsf(path.c_str()));
  UserSymbol read;  // as this session's dialog read the file
  FUZZ_CHECK(read.LoadUsf(path.c_str()));
  UserSymbol other = read;
  Changes(other, calls, nullptr);
  UserSymbol mine = read;
  Changes(mine, calls, &other);
  const std::size_t cut = (std::size_t(calls.Byte()) << 8 | calls.Byte());

  switch (other_does) {
    case 0: FUZZ_CHECK(other.SaveUsf(path.c_str())); break;
    case 1: std::remove(linux_path.c_str()); break;
    case 2: {
      const std::string whole = test_support::ReadFile(linux_path);
      test_support::WriteFile(linux_path, whole.substr(0, cut % whole.size()));
      break;
    }
    default: break;
  }
  const bool exists = other_does != 1;
  const std::string before = test_support::ReadFile(linux_path);
  UserSymbol now;
  const bool readable = exists && now.LoadUsf(path.c_str());
  const UserSymbol* seen = read_none ? nullptr : &read;

  std::optional<win::FileLock> lock;
  if (locked) FUZZ_CHECK(lock.emplace(path.c_str()).held());
  const UsfUpdate u = UpdateUsf(path.c_str(), seen, mine, 0);
  const bool told = !UsfUpdateMessage(u, mine.m_path, path.c_str()).IsEmpty();
  if (locked) {
    FUZZ_CHECK(u.end == UsfUpdateEnd::kNotLocked && u.lock_path == lock->path() && told);
    FUZZ_CHECK(test_support::ReadFile(linux_path) == before);
    return 0;
  }
  if (exists && !readable) {
    FUZZ_CHECK(u.end == UsfUpdateEnd::kUnreadable && told);
    FUZZ_CHECK(test_support::ReadFile(linux_path) == before);
    return 0;
  }

  // What the file must hold: this session's value of each field it changed, else the file's.
  const std::string mine_image = mine.UsfImage(), read_image = read.UsfImage();
  const std::string now_image = readable ? now.UsfImage() : mine_image;
  std::vector<UsfField> kept, replaced;
  bool changes_file = !readable;
  for (UsfField f : kUsfFields) {
    const bool mine_changed = !seen || Field(mine_image, f) != Field(read_image, f);
    const bool other_changed = !seen || Field(now_image, f) != Field(read_image, f);
    const bool differ = Field(mine_image, f) != Field(now_image, f);
    changes_file |= mine_changed && differ;
    if (other_changed && differ) (mine_changed ? replaced : kept).push_back(f);
  }
  FUZZ_CHECK(u.end == (changes_file ? UsfUpdateEnd::kWritten : UsfUpdateEnd::kUnchanged));
  FUZZ_CHECK(u.removed == (!exists && seen));
  FUZZ_CHECK(u.kept == kept && u.replaced == replaced);
  FUZZ_CHECK(u.ReplacedAnothersChange() == (changes_file && (u.removed || !kept.empty() || !replaced.empty())));
  FUZZ_CHECK(told == u.ReplacedAnothersChange());

  UserSymbol file;
  FUZZ_CHECK(file.LoadUsf(path.c_str()));
  const std::string file_image = file.UsfImage();
  for (UsfField f : kUsfFields) {
    const bool mine_changed = !seen || Field(mine_image, f) != Field(read_image, f);
    FUZZ_CHECK(Field(file_image, f) == Field(mine_changed ? mine_image : now_image, f));
  }
  FUZZ_CHECK(SameFields(u.record.UsfImage(), file_image));
  if (u.end == UsfUpdateEnd::kUnchanged) FUZZ_CHECK(test_support::ReadFile(linux_path) == before);

  // The same update again, and one of what the file holds, write nothing and tell nothing.
  const std::string after = test_support::ReadFile(linux_path);
  using Again = std::pair<const UserSymbol*, const UserSymbol*>;
  for (const auto& [again_read, again_mine] : {Again{seen, &mine}, Again{&u.record, &u.record}}) {
    const UsfUpdate again = UpdateUsf(path.c_str(), again_read, *again_mine, 0);
    FUZZ_CHECK(again.end == UsfUpdateEnd::kUnchanged && !again.ReplacedAnothersChange());
    FUZZ_CHECK(test_support::ReadFile(linux_path) == after);
  }
  return 0;
}
