// The weld dialog's files: weld_nx.xml against its golden text and xmllint, its reading rules;
// user_save.dat byte for byte with the text-mode translation, truncated and hostile files; the
// marking list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "host/session.h"
#include "parts_fixture.h"
#include "symbols/gbk_text.h"
#include "symbols/weld_files.h"
#include "test_support/at_once.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "test_support/lock_stalls.h"

namespace symtest {
namespace {

CString PathOf(const fs::path& p) { return CString(p.string().c_str()); }

hf_record SampleRecord() {
  hf_record r = BlankWeldRecord();
  r.zhouwei = 1;
  r.weibu = 1;
  SetRecordText(r.weibu_text, "GB/T <324> & \"A\"");
  r.scale = 2.0;
  r.leader_side = 1;
  SetLayerSide(r.layers[0], true, 2, 1, "K5", "60°", "100");
  r.layers[0].up_offset = 1.25f;
  SetRecordText(r.layers[0].jiaocuo_up_text, "(3)");
  // The lower side has no base symbol: its plain texts and auxiliary symbol are not written.
  r.layers[0].down_base_sym = -1;
  r.layers[0].down_addition_sym = 4;
  SetRecordText(r.layers[0].down_left_text, "gone");
  SetRecordText(r.layers[0].down_up_text2, "kept");
  return r;
}

TEST(WeldFiles, WeldXmlIsTheGoldenTextAndReadsBack) {
  const fs::path dir = ScratchDir();
  hf_record r = SampleRecord();
  ASSERT_TRUE(weld_files::SaveWeldXml(r, PathOf(dir / "weld_nx.xml"), true, false));
  EXPECT_EQ(r.bsec, 1);
  EXPECT_EQ(r.bthird, 0);
  const std::string text = test_support::ReadFile(dir / "weld_nx.xml");
  ExpectGolden("weld_nx.xml", text);
  // The file carries no declaration: xmllint is told its code page.
  const auto lint =
      test_support::RunCommand("{ printf '<?xml version=\"1.0\" encoding=\"GBK\"?>\\n'; cat " +
                                   test_support::ShellQuote((dir / "weld_nx.xml").string()) + "; } | xmllint --noout -",
                               test_support::Streams::kStdoutAndStderr);
  EXPECT_EQ(lint.exit_code, 0) << lint.output;

  hf_record back;
  ASSERT_TRUE(weld_files::LoadWeldXml(back, PathOf(dir / "weld_nx.xml")));
  EXPECT_EQ(back.zhouwei, 1);
  EXPECT_EQ(back.bsec, 1);
  EXPECT_STREQ(back.weibu_text, r.weibu_text);
  EXPECT_EQ(back.scale, 2.0);
  EXPECT_EQ(back.leader_side, 1);
  EXPECT_EQ(back.layers[0].up_base_sym, 2);
  EXPECT_EQ(back.layers[0].up_offset, 1.25f);
  EXPECT_STREQ(back.layers[0].up_up_text2, "60°");
  EXPECT_STREQ(back.layers[0].jiaocuo_up_text, "3");  // parentheses dropped
  EXPECT_EQ(back.layers[0].down_addition_sym, -1);
  EXPECT_STREQ(back.layers[0].down_left_text, "");
  EXPECT_STREQ(back.layers[0].down_up_text2, "kept");
}

TEST(WeldFiles, WeldXmlReadingKeepsWhatIsMissing) {
  const fs::path dir = ScratchDir();
  test_support::WriteFile(dir / "a.xml", "<Weld scale=\"2.00\"><Layer_1><Up/><Down/></Layer_1></Weld>");
  hf_record r;
  r.angle = 7;
  r.loc_plane = 2;
  r.leader_side = 1;
  ASSERT_TRUE(weld_files::LoadWeldXml(r, PathOf(dir / "a.xml")));
  EXPECT_EQ(r.scale, 2.0);
  EXPECT_EQ(r.xianchang, 0);
  EXPECT_EQ(r.zhouwei, 0);
  EXPECT_EQ(r.weibu, 0);
  EXPECT_EQ(r.angle, 7.0);
  EXPECT_EQ(r.loc_plane, 2);
  EXPECT_EQ(r.leader_side, 1);
  EXPECT_EQ(r.layers[0].up_base_sym, -1);  // 0 is no weld type: read as none
  EXPECT_EQ(r.layers[0].down_base_sym, -1);
  EXPECT_EQ(r.layers[1].up_base_sym, -1);  // no Layer_2: unchanged

  // A text longer than its field is cut on a character boundary; a broken file clears the texts.
  std::string long_text;
  for (int i = 0; i < 150; ++i) long_text += "焊";
  test_support::WriteFile(
      dir / "b.xml", "<Weld weibu_text=\"" + long_text + "\"><Layer_1><Up left_text=\"x\"/><Down/></Layer_1></Weld>");
  hf_record cut;
  ASSERT_TRUE(weld_files::LoadWeldXml(cut, PathOf(dir / "b.xml")));
  EXPECT_EQ(std::strlen(cut.weibu_text), 198u);
  test_support::WriteFile(dir / "c.xml", "<Weld");
  EXPECT_FALSE(weld_files::LoadWeldXml(cut, PathOf(dir / "c.xml")));
  EXPECT_STREQ(cut.layers[0].up_left_text, "");
  EXPECT_EQ(cut.layers[0].sanmian_up, 0);
}

// Numbers outside their choices read as stored records read them: the dialog never shows a
// choice it has no control for, and the placed symbol is the one it shows.
TEST(WeldFiles, WeldXmlNumbersOutsideTheirChoicesAreMended) {
  struct Case {
    const char* root;  // attributes of Weld
    const char* up;    // attributes of Layer_1's Up
    std::int32_t weibu, xuxian, leader_side, base_sym, addition_sym, sanmian;
    double scale, angle;
  };
  const Case cases[] = {
      {"weibu=\"2\" xuxian=\"1\" leader_side=\"1\" scale=\"2.00\" angle=\"361.00\"",
       "base_sym=\"22\" addition_sym=\"5\" sanmian_up=\"4\"", 2, 1, 1, 22, 5, 4, 2.0, 361.0},
      {"weibu=\"5\" xuxian=\"9\" leader_side=\"7\" scale=\"1e999\" angle=\"1e999\"",
       "base_sym=\"999\" addition_sym=\"9\" sanmian_up=\"9\"", 1, 0, 0, -1, 0, 0, 1.0, 0.0},
      {"weibu=\"-1\" xuxian=\"-1\" leader_side=\"-1\" scale=\"-3\" angle=\"-1.00\"",
       "base_sym=\"-5\" addition_sym=\"-2\" sanmian_up=\"-1\"", 1, 0, 0, -1, 0, 0, 1.0, -1.0},
      {"weibu=\"3\" xuxian=\"3\" leader_side=\"2\" scale=\"nan\" angle=\"nan\"", "base_sym=\"23\"", 1, 0, 0, -1, 0, 0,
       1.0, 0.0},
      // Text heights the dialog shows as 0.00 or cannot take, an angle past its range.
      {"scale=\"0.00\" angle=\"400\"", "", 0, 0, 0, -1, 0, 0, 1.0, 0.0},
      {"scale=\"1e300\" angle=\"-1.01\"", "", 0, 0, 0, -1, 0, 0, 1.0, 0.0},
      {"scale=\"285714285.71\" angle=\"0.50\"", "", 0, 0, 0, -1, 0, 0, 285714285.71, 0.5},
  };
  const fs::path dir = ScratchDir();
  for (const Case& c : cases) {
    test_support::WriteFile(dir / "weld_nx.xml",
                            std::string("<Weld ") + c.root + "><Layer_1><Up " + c.up + "/><Down/></Layer_1></Weld>");
    hf_record r;
    ASSERT_TRUE(weld_files::LoadWeldXml(r, PathOf(dir / "weld_nx.xml"))) << c.root;
    EXPECT_EQ(r.weibu, c.weibu) << c.root;
    EXPECT_EQ(r.xuxian, c.xuxian) << c.root;
    EXPECT_EQ(r.leader_side, c.leader_side) << c.root;
    EXPECT_EQ(r.scale, c.scale) << c.root;
    EXPECT_EQ(r.angle, c.angle) << c.root;
    EXPECT_EQ(r.layers[0].up_base_sym, c.base_sym) << c.up;
    EXPECT_EQ(r.layers[0].up_addition_sym, c.addition_sym) << c.up;
    EXPECT_EQ(r.layers[0].sanmian_up, c.sanmian) << c.up;
  }
}

// The file image as written in text mode: every LF as CR LF.
std::string TextMode(const std::string& raw) {
  std::string out;
  for (char c : raw) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Image(const std::vector<std::pair<std::string, hf_record>>& entries, std::int32_t count) {
  std::string raw(30, '\0');
  std::memcpy(&raw[0], "user_save_data", 14);
  raw.append(reinterpret_cast<const char*>(&count), 4);
  for (const auto& [name, record] : entries) {
    std::string field(100, '\0');
    std::memcpy(&field[0], name.data(), name.size());
    raw += field;
    raw.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return raw;
}

TEST(WeldFiles, PresetFileBytesCarryTheTextModeTranslation) {
  const fs::path dir = ScratchDir();
  hf_record a = BlankWeldRecord();
  SetRecordText(a.weibu_text,
                "A\nB\x1A"
                "C");  // LF and 0x1A inside the image
  a.layers[1].up_offset = 0;
  hf_record b = BlankWeldRecord();
  b.scale = 3.0;
  weld_files::preset_map presets{{CString("b"), b}, {CString("a"), a}};
  const fs::path file = dir / "user_save.dat";
  ASSERT_TRUE(weld_files::WritePresets(PathOf(file), presets));
  const std::string raw = Image({{"a", a}, {"b", b}}, 2);
  EXPECT_EQ(test_support::ReadFile(file), TextMode(raw));
  EXPECT_FALSE(fs::exists(dir / "user_save.dat.tmp"));

  const auto entries = weld_files::ReadPresets(PathOf(file));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, CString("a"));
  EXPECT_EQ(std::memcmp(&entries[0].second, &a, sizeof a), 0);
  EXPECT_EQ(entries[1].second.scale, 3.0);

  // None left: a file with count 0.
  ASSERT_TRUE(weld_files::WritePresets(PathOf(file), {}));
  EXPECT_EQ(test_support::ReadFile(file), TextMode(Image({}, 0)));
  EXPECT_TRUE(weld_files::ReadPresets(PathOf(file)).empty());
}

// Only a whole preset file is read: one cut short after an intact header, or holding more or
// fewer entries than its count, is unreadable like one of another header.
TEST(WeldFiles, TruncatedAndHostilePresetFiles) {
  const fs::path dir = ScratchDir();
  hf_record r = BlankWeldRecord();
  const std::string two = TextMode(Image({{"x", r}, {"y", r}}, 2));
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t entries;
    bool unreadable;
  };
  std::string wrong_header = two;
  wrong_header[0] = 'U';
  const Case cases[] = {
      {"whole", two, 2, false},
      {"second entry cut", two.substr(0, two.size() - 10), 0, true},
      {"cut after the header", two.substr(0, 40), 0, true},
      {"count beyond the file", TextMode(Image({{"x", r}}, 0x7fffffff)), 0, true},
      {"bytes after the last entry", two + "zz", 0, true},
      {"negative count", TextMode(Image({{"x", r}}, -5)), 0, true},
      {"header only", two.substr(0, 20), 0, true},
      {"another header", wrong_header, 0, true},
  };
  for (const Case& c : cases) {
    test_support::WriteFile(dir / "p.dat", c.bytes);
    bool unreadable = !c.unreadable;
    EXPECT_EQ(weld_files::ReadPresets(PathOf(dir / "p.dat"), &unreadable).size(), c.entries) << c.what;
    EXPECT_EQ(unreadable, c.unreadable) << c.what;
  }
  // A name filling its whole field ends within it.
  std::string full = TextMode(Image({{std::string(100, 'n'), r}}, 1));
  test_support::WriteFile(dir / "n.dat", full);
  const auto entries = weld_files::ReadPresets(PathOf(dir / "n.dat"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].first.GetLength(), 99);
  EXPECT_TRUE(weld_files::ReadPresets(PathOf(dir / "none.dat")).empty());
}

// weld_nx.xml is written only when that changes it: a dialog that places with the settings it
// read leaves what another session wrote meanwhile; a changed record is written.
TEST(WeldFiles, WeldXmlIsWrittenOnlyWhenThatChangesIt) {
  const fs::path dir = ScratchDir();
  const fs::path file = dir / "weld_nx.xml";
  hf_record written = SampleRecord();
  ASSERT_TRUE(weld_files::SaveWeldXml(written, PathOf(file), false, false));
  SettingsFileState state;
  hf_record r = BlankWeldRecord();
  ASSERT_TRUE(weld_files::LoadWeldXml(r, PathOf(file), nullptr, &state));
  const std::string other = "<Weld scale=\"3.00\"><Layer_1/></Weld>";  // another session's
  test_support::WriteFile(file, other);
  ASSERT_TRUE(weld_files::SaveWeldXml(r, PathOf(file), r.bsec != 0, r.bthird != 0, &state));
  EXPECT_EQ(test_support::ReadFile(file), other);
  r.scale = 1.5;
  ASSERT_TRUE(weld_files::SaveWeldXml(r, PathOf(file), r.bsec != 0, r.bthird != 0, &state));
  EXPECT_NE(test_support::ReadFile(file).find(" scale=\"1.50\""), std::string::npos);
}

TEST(WeldFiles, MarkingsAreEveryLineEmptyOnesIncluded) {
  const fs::path dir = ScratchDir();
  test_support::WriteFile(dir / "m.txt", "a\r\n\r\nb\nc");
  const auto lines = weld_files::ReadMarkings(PathOf(dir / "m.txt"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], CString(""));
  EXPECT_EQ(lines[3], CString("c"));
}

}  // namespace
}  // namespace symtest

namespace symtest {
namespace {

TEST(WeldFiles, PresetListOrderReplacementAndDeletingTheLast) {
  const fs::path dir = ScratchDir();
  const CString path = PathOf(dir / "user_save.dat");
  hf_record r = BlankWeldRecord();
  hf_record first = r, second = r;
  first.scale = 1.5;
  second.scale = 9.0;
  // b, c, d and a repeated c in the file: the list shows c, d, b and the first c wins.
  test_support::WriteFile(dir / "user_save.dat", TextMode(Image({{"b", r}, {"c", first}, {"d", r}, {"c", second}}, 4)));
  weld_files::weld_presets presets(path);
  presets.ReadPresets();
  EXPECT_EQ(presets.m_list, (std::vector<CString>{"c", "d", "b"}));
  EXPECT_EQ(presets.Find("c")->scale, 1.5);

  EXPECT_FALSE(presets.Add("", r));
  ASSERT_TRUE(presets.Add("c", second));  // replaces, keeps its place
  EXPECT_EQ(presets.m_list, (std::vector<CString>{"c", "d", "b"}));
  ASSERT_TRUE(presets.Add(CString(std::string(120, 'e').c_str()), r));  // cut to the name field
  EXPECT_EQ(presets.m_list[2].GetLength(), 99);
  weld_files::weld_presets again(path);
  again.ReadPresets();
  EXPECT_EQ(again.m_presets.size(), 4u);
  EXPECT_EQ(again.Find("c")->scale, 9.0);

  while (!again.m_list.empty()) ASSERT_TRUE(again.Delete(0));
  EXPECT_FALSE(again.Delete(0));
  EXPECT_EQ(test_support::ReadFile(dir / "user_save.dat"), TextMode(Image({}, 0)));
}

// The dialog stays open while other sessions change user_save.dat: each add and delete is made
// onto the file as it is then, and the list shows what the file holds after it.
TEST(WeldFiles, EachPresetChangeIsMadeOntoTheFileAsItIsThen) {
  const fs::path dir = ScratchDir();
  const fs::path file = dir / "user_save.dat";
  const CString path = PathOf(file);
  hf_record r = BlankWeldRecord();
  test_support::WriteFile(file, TextMode(Image({{"b", r}, {"c", r}}, 2)));
  weld_files::weld_presets presets(path);
  presets.ReadPresets();
  EXPECT_EQ(presets.m_list, (std::vector<CString>{"c", "b"}));

  // Another session removes c and adds d; this one adds e.
  ASSERT_TRUE(weld_files::WritePresets(path, {{"b", r}, {"d", r}}));
  ASSERT_TRUE(presets.Add("e", r));
  EXPECT_EQ(presets.m_list, (std::vector<CString>{"d", "e", "b"}));
  EXPECT_EQ(test_support::ReadFile(file), TextMode(Image({{"b", r}, {"d", r}, {"e", r}}, 3)));

  // Another session removes b; this one deletes it too (nothing left to write), then d.
  ASSERT_TRUE(weld_files::WritePresets(path, {{"d", r}, {"e", r}}));
  ASSERT_TRUE(presets.Delete(2));
  EXPECT_EQ(presets.m_list, (std::vector<CString>{"d", "e"}));
  ASSERT_TRUE(presets.Delete(0));
  EXPECT_EQ(presets.m_list, (std::vector<CString>{"e"}));
  EXPECT_EQ(test_support::ReadFile(file), TextMode(Image({{"e", r}}, 1)));

  // Cut short by another program meanwhile: kept aside, and the change made to no presets.
  const std::string cut = TextMode(Image({{"e", r}}, 1)).substr(0, 50);
  test_support::WriteFile(file, cut);
  ASSERT_TRUE(presets.Add("f", r));
  EXPECT_EQ(presets.m_list, (std::vector<CString>{"f"}));
  EXPECT_EQ(test_support::ReadFile(file), TextMode(Image({{"f", r}}, 1)));
  EXPECT_EQ(test_support::ReadFile(dir / "user_save.dat.bak"), cut);
}

// A change replaces what another session made of the preset since this one saw it: told, naming
// it; the change stands and every other preset of the file stays.
TEST(WeldFiles, APresetAnotherSessionChangedSinceIsReplacedAndTold) {
  hf_record a = BlankWeldRecord(), b = a, c = a;
  a.scale = 1.5;
  b.scale = 2.5;
  c.scale = 3.5;
  const std::string other_file = Image({{"o", a}, {"p", b}}, 2);
  struct Case {
    const char* what;
    const hf_record* seen;   // this session's view of preset p
    const hf_record* there;  // the file's, written by another session since
    const hf_record* mine;   // stored (null: deleted)
    bool told;
  } const cases[] = {
      {"not changed there", &a, &a, &c, false},
      {"changed there, stored here", &a, &b, &c, true},
      {"changed there to this session's value", &a, &c, &c, false},
      {"added there, stored here", nullptr, &b, &c, true},
      {"removed there, stored here", &a, nullptr, &c, true},
      {"changed there, deleted here", &a, &b, nullptr, true},
      {"removed there and here", &a, nullptr, nullptr, false},
      {"new on both sides", nullptr, nullptr, &c, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    weld_files::preset_map seen{{"o", a}};
    if (k.seen) seen["p"] = *k.seen;
    std::vector<std::pair<std::string, hf_record>> file{{"o", a}};
    if (k.there) file.emplace_back("p", *k.there);
    const std::string now = Image(file, static_cast<std::int32_t>(file.size()));
    const auto change = weld_files::ChangePresets(&now, seen, "p", k.mine);
    EXPECT_FALSE(change.unreadable);
    EXPECT_EQ(change.both_changed, k.told ? std::vector<std::string>{"p"} : std::vector<std::string>{});
    std::vector<std::pair<std::string, hf_record>> expected{{"o", a}};
    if (k.mine) expected.emplace_back("p", *k.mine);
    EXPECT_EQ(change.image, Image(expected, static_cast<std::int32_t>(expected.size())));
  }
  // No file, or one that cannot be read: nobody's preset is replaced.
  const weld_files::preset_map seen{{"p", a}};
  EXPECT_TRUE(weld_files::ChangePresets(nullptr, seen, "p", &c).both_changed.empty());
  const std::string cut = other_file.substr(0, 40);
  const auto damaged = weld_files::ChangePresets(&cut, seen, "p", &c);
  EXPECT_TRUE(damaged.unreadable);
  EXPECT_TRUE(damaged.both_changed.empty());
}

// While one lives, what the weld files tell goes to the session's message area (host::MessageHistory),
// through the message file of an add-in registered in dir.
class MessagesShown {
 public:
  explicit MessagesShown(const fs::path& dir) {
    host::ResetSession();
    test_support::WriteFile(dir / "text" / "Velkorn.txt", "USER %0s\n%0s\n");
    registered_ = host::RegisterAddin("weld_files_tests", dir.string()) >= 1;
  }
  ~MessagesShown() { host::ResetSession(); }
  MessagesShown(const MessagesShown&) = delete;
  MessagesShown& operator=(const MessagesShown&) = delete;
  bool registered() const { return registered_; }

 private:
  bool registered_ = false;
};

// Sessions that opened the dialog on one file, then store presets at one moment, each a name of
// its own (and every other one deletes one of its own), any of them held up at any point of its
// writes (the lock just had, a pause while it waits, just before or after a rename) for up to twice
// the wait for the lock: every change is in the file, or in the file its session was told it was
// kept in for want of the lock, and nothing else is told. Seeded rounds of two to six processes
// released at once, each after a pause of its own.
TEST(WeldFiles, SessionsStoringPresetsTogetherKeepEveryChange) {
  const fs::path dir = ScratchDir();
  const fs::path file = dir / "user_save.dat";
  const CString path = PathOf(file);
  constexpr int kRounds = 15, kMost = 6, kWaitMs = 60;
  const test_support::ShortLockWait wait(kWaitMs);
  const MessagesShown shown(dir);
  ASSERT_TRUE(shown.registered());
  std::mt19937 random(7);
  int kept_in_all = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int sessions = 2 + static_cast<int>(random() % (kMost - 1));
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".unsaved") != std::string::npos) fs::remove(e.path());
    weld_files::preset_map before, after;
    for (int i = 0; i < sessions; ++i) {
      const CString n(std::to_string(i).c_str());
      hf_record r = BlankWeldRecord();
      r.scale = 1 + round + i;
      before["Q" + n] = r;
      r.scale = 100 + round + i;
      after["S" + n] = r;
    }
    ASSERT_TRUE(weld_files::WritePresets(path, before));
    std::vector<weld_files::weld_presets> dialogs;
    std::vector<unsigned> pauses;
    std::vector<test_support::LockStall> stalls;
    for (int i = 0; i < sessions; ++i) {
      dialogs.emplace_back(path);
      dialogs.back().ReadPresets();
      pauses.push_back(static_cast<unsigned>(random() % 3000));
      stalls.push_back(test_support::RandomLockStall(random, 2 * kWaitMs));
    }
    // What each session was told at its add, and at its delete.
    const auto told_file = [&](int i, const char* what) { return dir / ("told." + std::to_string(i) + "." + what); };
    const std::vector<int> statuses = test_support::RunAtOnce(sessions, [&](int i) {
      test_support::StallThisProcess(stalls[static_cast<std::size_t>(i)]);
      usleep(pauses[static_cast<std::size_t>(i)]);
      weld_files::weld_presets& dialog = dialogs[static_cast<std::size_t>(i)];
      const CString n(std::to_string(i).c_str());
      const auto told_since = [](std::size_t seen) {
        const auto history = host::MessageHistory();
        std::string told;
        for (std::size_t k = seen; k < history.size(); ++k) told += history[k] + "\n";
        return told;
      };
      std::size_t seen = host::MessageHistory().size();
      dialog.Add("S" + n, after["S" + n]);
      test_support::WriteFile(told_file(i, "add"), told_since(seen));
      if (i % 2) {
        seen = host::MessageHistory().size();
        const auto at = std::find(dialog.m_list.begin(), dialog.m_list.end(), "Q" + n);
        if (at == dialog.m_list.end()) return 2;
        dialog.Delete(static_cast<int>(at - dialog.m_list.begin()));
        test_support::WriteFile(told_file(i, "delete"), told_since(seen));
      }
      return 0;
    });
    ASSERT_EQ(statuses, std::vector<int>(static_cast<std::size_t>(sessions), 0));
    bool unreadable = false;
    const auto in_file = weld_files::ReadPresets(path, &unreadable);
    ASSERT_FALSE(unreadable);
    std::set<std::string> kept_names;
    // The presets of the file, or of the file a session was told of.
    const auto presets_in = [&](const std::string& kept) {
      if (kept.empty()) return in_file;
      EXPECT_TRUE(kept_names.insert(kept).second) << kept << " told twice";
      ++kept_in_all;
      bool damaged = false;
      const auto presets = weld_files::ReadPresets(PathOf(dir / kept), &damaged);
      EXPECT_FALSE(damaged) << kept;
      return presets;
    };
    const auto has = [](const std::vector<std::pair<CString, hf_record>>& presets, const CString& name) {
      return std::any_of(presets.begin(), presets.end(), [&](const auto& entry) { return entry.first == name; });
    };
    for (int i = 0; i < sessions; ++i) {
      SCOPED_TRACE("session " + std::to_string(i) + " held up " + std::to_string(stalls[i].ms) + " ms at step " +
                   std::to_string(static_cast<int>(stalls[i].step)) + " #" + std::to_string(stalls[i].occurrence));
      const CString n(std::to_string(i).c_str());
      for (const char* what : {"add", "delete"}) {
        if (what[0] == 'd' && i % 2 == 0) continue;
        std::vector<std::string> told, others;
        std::string line;
        for (std::istringstream in(test_support::ReadFile(told_file(i, what))); std::getline(in, line);)
          told.push_back(line);
        const auto presets = presets_in(test_support::KeptFileTold(told, "user_save.dat", &others));
        EXPECT_TRUE(others.empty()) << others.front();
        if (what[0] == 'a') {
          EXPECT_TRUE(has(presets, "S" + n)) << what;
        } else {
          EXPECT_FALSE(has(presets, "Q" + n)) << what;
        }
      }
    }
  }
  // The wait ran out for some session at least (the rounds draw holders held up past it).
  EXPECT_GT(kept_in_all, 0);
}

// A session that cannot have the presets' lock writes nothing over the file: its change, made onto
// what the file holds now, is kept beside it and told, naming the lock file; the list shows what
// the file holds.
TEST(WeldFiles, APresetStoredWithoutTheLockIsKeptBesideTheFile) {
  const fs::path dir = ScratchDir();
  const CString path = PathOf(dir / "user_save.dat");
  hf_record a = BlankWeldRecord(), b = a;
  a.scale = 1.5;
  b.scale = 2.5;
  ASSERT_TRUE(weld_files::WritePresets(path, {{"A", a}}));
  weld_files::weld_presets dialog(path);
  dialog.ReadPresets();
  ASSERT_TRUE(weld_files::WritePresets(path, {{"A", a}, {"O", a}}));  // another session's since
  const std::string file = test_support::ReadFile(dir / "user_save.dat");
  const test_support::ShortLockWait wait(20);
  const MessagesShown shown(dir);
  ASSERT_TRUE(shown.registered());
  const std::size_t seen = host::MessageHistory().size();
  {
    const win::FileLock other(path);
    ASSERT_TRUE(other.held());
    EXPECT_FALSE(dialog.Add("B", b));
    EXPECT_FALSE(dialog.Delete(0));
  }
  // The list shows what the file holds, another session's first; the delete takes that one.
  EXPECT_EQ(dialog.m_list, (std::vector<CString>{"O", "A"}));
  EXPECT_TRUE(test_support::ReadFile(dir / "user_save.dat") == file);
  EXPECT_TRUE(test_support::ReadFile(dir / "user_save.dat.unsaved") ==
              TextMode(weld_files::PresetImage({{"A", a}, {"O", a}, {"B", b}})));
  EXPECT_TRUE(test_support::ReadFile(dir / "user_save.dat.unsaved2") == TextMode(weld_files::PresetImage({{"A", a}})));
  const auto history = host::MessageHistory();
  const std::string lock = (dir / ".user_save.dat.lock").string();
  EXPECT_EQ(std::vector<std::string>(history.begin() + static_cast<std::ptrdiff_t>(seen), history.end()),
            (std::vector<std::string>{
                "user_save.dat未能锁定（锁文件" + lock +
                    "被另一会话占用超过0.02秒），本会话的更改未写入该文件，已另存为user_save.dat.unsaved",
                "user_save.dat未能锁定（锁文件" + lock +
                    "被另一会话占用超过0.02秒），本会话的更改未写入该文件，已另存为user_save.dat.unsaved2"}));

  // A file damaged meanwhile is not set aside without the lock (its writer may hold it): it stays
  // as it is, and the change is kept made onto no presets.
  test_support::WriteFile(dir / "user_save.dat", "user_save_data");
  {
    const win::FileLock other(path);
    EXPECT_FALSE(dialog.Add("B", b));
  }
  EXPECT_EQ(test_support::ReadFile(dir / "user_save.dat"), "user_save_data");
  EXPECT_FALSE(fs::exists(dir / "user_save.dat.bak"));
  EXPECT_TRUE(test_support::ReadFile(dir / "user_save.dat.unsaved3") == TextMode(weld_files::PresetImage({{"B", b}})));
  EXPECT_EQ(dialog.m_list, (std::vector<CString>{"O", "A"}));
}

}  // namespace
}  // namespace symtest
