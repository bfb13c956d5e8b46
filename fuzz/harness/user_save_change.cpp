// The weld presets, user_save.dat, changed by one session: the input is a change and the file as
// another session (or a damaged write) left it. The change, made through the dialog's presets onto
// the file as it is, stands exactly; every other preset the file held and that reads stays as it
// was; the file written reads back; making the same change again gives the same bytes.
//
// Input: one byte of flags (1: delete, else add; 2: this session saw the file's presets, else
// none; 4: no file), the preset's name (a length byte and its bytes), a patch of the record (two
// bytes of offset, a length byte and its bytes), then the file's bytes (text mode undone).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "afx/cstring.h"
#include "fuzz_support.h"
#include "symbols/weld_files.h"
#include "test_support/files.h"

// The add-in folder a set-aside file is told through: the scratch folder, which holds no Orsel.
CString GetTextFolder() { return CString((fuzz::ScratchDir() + "/").c_str()); }

namespace {

using Presets = std::map<std::string, std::string>;  // name: the record's stored bytes

std::string Bytes(const hf_record& r) { return std::string(reinterpret_cast<const char*>(&r), hf_record::kStoredSize); }

// The file read on its own: the header, a count that fits the size exactly, each name to its
// first NUL within 99 bytes, each record as stored and mended; the first of a name wins. False for
// no whole preset file.
bool Read(const std::string& file, Presets* presets) {
  presets->clear();
  constexpr std::size_t kHead = 34, kEntry = 100 + hf_record::kStoredSize;
  if (file.size() < kHead || file.compare(0, 15, std::string("user_save_data\0", 15)) != 0) return false;
  std::int32_t count;
  std::memcpy(&count, file.data() + 30, 4);
  if (count < 0 || (file.size() - kHead) % kEntry || (file.size() - kHead) / kEntry != std::size_t(count)) return false;
  for (std::size_t i = 0; i < std::size_t(count); ++i) {
    const char* entry = file.data() + kHead + i * kEntry;
    const std::string name(entry, strnlen(entry, 99));
    hf_record r;
    hf_record::FromStored(entry + 100, hf_record::kStoredSize, &r);
    presets->emplace(name, Bytes(r));
  }
  return true;
}

std::string WithoutTextMode(const std::string& disk) {
  std::string out;
  for (std::size_t i = 0; i < disk.size(); ++i)
    if (!(disk[i] == '\r' && i + 1 < disk.size() && disk[i + 1] == '\n')) out += disk[i];
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Calls calls(data, size);
  const std::uint8_t flags = calls.Byte();
  const bool remove = flags & 1, seen_file = flags & 2, no_file = flags & 4;
  const CString key = weld_files::PresetKey(CString(calls.CText().c_str()));
  const std::string name(static_cast<const char*>(key), static_cast<std::size_t>(key.GetLength()));
  hf_record record;
  const std::size_t offset = (std::size_t(calls.Byte()) << 8 | calls.Byte()) % hf_record::kStoredSize;
  std::string image = Bytes(record);
  image.replace(offset, 0, calls.Text());
  hf_record::FromStored(image.data(), image.size(), &record);
  std::string disk;  // the file's bytes as stored
  while (!calls.AtEnd()) disk += static_cast<char>(calls.Byte());
  if (!remove && key.IsEmpty()) return 0;  // refused by the dialog

  const std::string file = WithoutTextMode(disk);
  Presets before;
  const bool readable = !no_file && Read(file, &before);
  weld_files::preset_map seen;
  if (seen_file)
    for (const auto& [n, r] : before) hf_record::FromStored(r.data(), r.size(), &seen[CString(n.c_str())]);

  // The change as the dialog makes it, onto the file as it is.
  const std::string path = fuzz::ScratchPath("user_save.dat");
  std::remove((path + ".bak").c_str());
  const CString windows_path(fuzz::WriteScratch("user_save.dat", disk).c_str());
  if (no_file) std::remove(path.c_str());
  weld_files::weld_presets dialog(windows_path);
  dialog.m_presets = seen;
  dialog.m_list = {key};
  FUZZ_CHECK(remove ? dialog.Delete(0) : dialog.Add(key, record));

  // Read back: the change stands exactly, every other preset that read stays.
  const std::string written = WithoutTextMode(test_support::ReadFile(path));
  Presets after;
  FUZZ_CHECK(Read(written, &after));
  Presets expected = readable ? before : Presets();
  if (remove)
    expected.erase(name);
  else
    expected[name] = Bytes(record);
  FUZZ_CHECK(after == expected);
  FUZZ_CHECK(dialog.m_presets.size() == after.size());
  // A damaged file is kept aside whole.
  if (!no_file && !readable) FUZZ_CHECK(test_support::ReadFile(path + ".bak") == disk);

  // Told when it replaces what another session made of the preset since this one saw it.
  const auto there = before.find(name);
  const auto saw = seen.find(key);
  const bool changed_there =
      there == before.end() ? saw != seen.end() : saw == seen.end() || Bytes(saw->second) != there->second;
  const bool replaced = remove ? there != before.end() : there == before.end() || there->second != Bytes(record);
  const auto change = weld_files::ChangePresets(no_file ? nullptr : &file, seen, key, remove ? nullptr : &record);
  FUZZ_CHECK(change.unreadable == (!no_file && !readable));
  FUZZ_CHECK(change.both_changed.size() == (readable && changed_there && replaced ? 1u : 0u));

  // Made again onto what it wrote: the same bytes, nothing told.
  const auto again = weld_files::ChangePresets(&written, dialog.m_presets, key, remove ? nullptr : &record);
  FUZZ_CHECK(!again.unreadable);
  FUZZ_CHECK(again.image == written);
  FUZZ_CHECK(again.both_changed.empty());
  return 0;
}
