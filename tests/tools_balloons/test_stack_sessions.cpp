// Stacked balloons across sessions of the host: the example drawing sorted and two balloons merged
// into stack 205 (balloons 100 and 101 hidden) in one host process, saved; the saved drawing opened
// in a later process, where the balloon clean-up, or unfix and a new collection (and the sort),
// runs. The later sessions also get the saved drawing with its stack record damaged, written into
// the file as the tools store it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "test_support/command.h"
#include "test_support/files.h"

namespace {

namespace fs = std::filesystem;
using test_support::ShellQuote;
using json = nlohmann::json;

std::string Base64(const std::string& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    unsigned v = 0;
    for (size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (size_t k = 0; k < 4; ++k) out += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// A stored value as the tools store it: a 24-byte slot header (type 4, the name "PMI_INFO"), then
// the bytes, in base64.
std::string StoredValue(const std::string& record) {
  std::string value("\x04\0\0\0PMI_INFO", 12);
  value.resize(24, '\0');
  return Base64(value + record);
}

class StackSessions : public ::testing::Test {
 protected:
  // The first session: run/saved.drw, in a folder of the test's own.
  void SetUp() override {
    work_ = fs::path(SUITE_BINARY_DIR) / "scratch" / "balloons" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(work_);
    fs::create_directories(work_ / "run");
    fs::copy(fs::path(SUITE_STAGE_DIR) / "dravik", work_ / "dravik", fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(fs::path(SUITE_SOURCE_DIR) / "examples" / "dravik")) {
      const std::string ext = e.path().extension().string();
      if (ext == ".drw" || ext == ".prt" || ext == ".asm") fs::copy_file(e.path(), work_ / "run" / e.path().filename());
    }
    const fs::path sessions = fs::path(SUITE_SOURCE_DIR) / "tests" / "tools_balloons" / "sessions";
    for (const char* script : {"stack_session1.lua", "stack_session2.lua"})
      fs::copy_file(sessions / script, work_ / script);
    auto first =
        test_support::RunCommand("cd " + ShellQuote(work_.string()) + " && OUT=" + ShellQuote(Saved().string()) + " " +
                                 Host() + "stack_session1.lua");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    ASSERT_NE(first.output.find("205(ball_note_h_2,1,shown)"), std::string::npos) << first.output;
  }

  fs::path Saved() const { return work_ / "run" / "saved.drw"; }
  std::string Host() const {
    return std::string(HOST_RUN) + " --addin " + ShellQuote(DRAVIK_LIBRARY) + " " +
           ShellQuote((work_ / "dravik").string()) + " ";
  }

  // A copy of the saved drawing named name.
  fs::path Copy(const std::string& name) const {
    const fs::path in = work_ / "run" / name;
    fs::copy_file(Saved(), in, fs::copy_options::overwrite_existing);
    return in;
  }

  // A copy of the saved drawing whose stack record is replaced by record; with a user's title
  // symbol 310 ("TITLE_INFO", two variable texts, no leader) when asked, and stack 205's texts
  // edited to texts when given.
  fs::path Damaged(const std::string& name, const std::string& record, bool title,
                   const std::vector<std::string>& texts = {}) const {
    json d = json::parse(test_support::ReadFile(Saved()));
    for (auto& symbol : d["symbols"])
      if (symbol["id"] == 205 && !texts.empty())
        symbol["vartexts"] = json::array({json::array({"index", texts[0]}), json::array({"index1", texts[1]})});
    if (title) {
      json def;
      for (const auto& x : d["definitions"])
        if (x["name"] == "ball_note_h_2") def = x;
      def["id"] = 300;
      def["name"] = "TITLE_INFO";
      def["file"] = "TITLE_INFO.sym";
      def["entities"] = json::array();
      def["notes"][0]["id"] = 301;
      def["notes"][0]["lines"][0][0]["text"] = "\\material\\";
      def["notes"][1]["id"] = 302;
      def["notes"][1]["lines"][0][0]["text"] = "\\weight\\";
      d["definitions"].push_back(def);
      d["symbols"].push_back(
          {{"id", 310},
           {"sheet", 1},
           {"def", 300},
           {"attach_type", 1},
           {"attach", {{"type", 1}, {"view", nullptr}, {"at", {300.0, 30.0}}}},
           {"leaders", json::array()},
           {"vartexts", json::array({json::array({"material", "45#"}), json::array({"weight", "2.5kg"})})},
           {"shown", true}});
      d["next_id"] = 400;
    }
    const json slot = {{"id", 1}, {"name", "1"}, {"type", 4}, {"data", StoredValue(record)}};
    d["extdata"] = json::array({{{"class", "BALLOON_STACKS"}, {"slots", json::array({slot})}}});
    const fs::path in = work_ / "run" / name;
    std::ofstream(in, std::ios::binary) << d.dump(1);
    return in;
  }

  // The second session on in: its output, and the line of the instances after the tool.
  struct Second {
    test_support::CommandResult run;
    std::string after;
  };
  Second RunSecond(const fs::path& in, const std::string& way, const fs::path& out = {}) const {
    Second s;
    s.run = test_support::RunCommand("cd " + ShellQuote(work_.string()) + " && IN=" + ShellQuote(in.string()) +
                                     " WAY=" + way + (out.empty() ? "" : " OUT=" + ShellQuote(out.string())) + " " +
                                     Host() + "stack_session2.lua");
    const size_t at = s.run.output.find("after " + way + ":");
    if (at != std::string::npos) s.after = s.run.output.substr(at, s.run.output.find('\n', at) - at);
    return s;
  }

  fs::path work_;
};

TEST_F(StackSessions, TheBalloonsOfAStackAreShownAgainInALaterSession) {
  for (const char* way : {"clean", "init"}) {
    const Second second = RunSecond(Copy(std::string("saved_") + way + ".drw"), way);
    ASSERT_EQ(second.run.exit_code, 0) << second.run.output;
    const std::string& line = second.after;
    ASSERT_FALSE(line.empty()) << second.run.output;
    EXPECT_EQ(line.find("HIDDEN"), std::string::npos) << line;
    EXPECT_EQ(line.find("ball_note_h_2"), std::string::npos) << line;
    for (const char* id : {"100(", "101(", "102(", "103(", "104("}) EXPECT_NE(line.find(id), std::string::npos) << line;
  }
}

// A damaged record read in the later session, through the dialog: a line naming a stack that is
// not there (unfix, a new collection and the sort), or "made" naming the user's title symbol (the
// clean-up). No balloon is left hidden, the sort numbers none while hidden, the title symbol stays,
// and the drawing saved afterwards holds an empty record. The split and the other records are
// the unit tests' (test_stack.cpp).
TEST_F(StackSessions, ADamagedRecordLeavesNoBalloonHidden) {
  struct Case {
    const char* file;
    const char* record;
    bool title;
    const char* way;
  };
  const Case cases[] = {
      {"two_sort.drw", "made 205\nstack 205 100 101\nstack 999 100 101\n", false, "sort"},
      {"title.drw", "made 205 310\nstack 205 100 101\n", true, "clean"},
  };
  for (const Case& c : cases) {
    const fs::path out = work_ / "run" / (std::string("out_") + c.file);
    const Second second = RunSecond(Damaged(c.file, c.record, c.title), c.way, out);
    ASSERT_EQ(second.run.exit_code, 0) << second.run.output;
    const std::string& line = second.after;
    ASSERT_FALSE(line.empty()) << second.run.output;
    EXPECT_EQ(line.find("HIDDEN"), std::string::npos) << c.file << ": " << line;
    EXPECT_EQ(line.find("205("), std::string::npos) << c.file << ": " << line;
    for (const char* id : {"100(", "101(", "102(", "103(", "104("})
      EXPECT_NE(line.find(id), std::string::npos) << c.file << ": " << line;
    if (c.title) {
      EXPECT_NE(line.find("310(TITLE_INFO,,shown)"), std::string::npos) << line;
    }
    if (std::string(c.way) == "sort") {
      // The five balloons take the numbers 1 to 5, each once.
      std::set<std::string> numbers;
      for (const char* id : {"100(", "101(", "102(", "103(", "104("}) {
        const size_t at = line.find(',', line.find(id)) + 1;
        numbers.insert(line.substr(at, line.find(',', at) - at));
      }
      EXPECT_EQ(numbers, (std::set<std::string>{"1", "2", "3", "4", "5"})) << line;
    }
    const json saved = json::parse(test_support::ReadFile(out));
    ASSERT_EQ(saved["extdata"].size(), 1u) << c.file;
    EXPECT_EQ(saved["extdata"][0]["slots"].back()["data"], StoredValue("")) << c.file;
  }
}

// A record that lost the line of stack 205 (cut short, or "made" alone), read in the later
// session: stack 205's texts show the numbers of balloons 100 and 101, so the record is rebuilt
// from them and told; the clean-up, or unfix and a new collection, then shows them again.
// Reopened after the clean-up, nothing is left to rebuild or tell.
TEST_F(StackSessions, ARecordThatLostItsStackIsRebuiltFromTheStacksTexts) {
  struct Case {
    const char* file;
    const char* record;
    const char* way;
  };
  const Case cases[] = {
      {"cut_clean.drw", "made 205\nstack 205 1", "clean"},
      {"cut_init.drw", "made 205\nstack 205 1", "init"},
      {"made_clean.drw", "made 205\n", "clean"},
  };
  for (const Case& c : cases) {
    const fs::path out = work_ / "run" / (std::string("out_") + c.file);
    const Second second = RunSecond(Damaged(c.file, c.record, false), c.way, out);
    ASSERT_EQ(second.run.exit_code, 0) << second.run.output;
    const std::string& line = second.after;
    ASSERT_FALSE(line.empty()) << second.run.output;
    EXPECT_EQ(line.find("HIDDEN"), std::string::npos) << c.file << ": " << line;
    EXPECT_EQ(line.find("205("), std::string::npos) << c.file << ": " << line;
    const std::string told = u8"工程图的叠加球标记录已损坏：叠加球标id=205";  // host-run prints UTF-8
    const size_t at = second.run.output.find(told);
    EXPECT_NE(at, std::string::npos) << second.run.output;
    EXPECT_EQ(second.run.output.find(told, at + 1), std::string::npos) << "told twice: " << second.run.output;
    const json saved = json::parse(test_support::ReadFile(out));
    EXPECT_EQ(saved["extdata"][0]["slots"].back()["data"], StoredValue("")) << c.file;
    if (std::string(c.way) != "clean") continue;
    const Second again = RunSecond(out, "clean");
    ASSERT_EQ(again.run.exit_code, 0) << again.run.output;
    EXPECT_EQ(again.run.output.find(told), std::string::npos) << again.run.output;
    EXPECT_EQ(again.after.find("HIDDEN"), std::string::npos) << again.after;
  }
}

}  // namespace

namespace {

// Stack 205 (1/3, for the hidden balloons 100 and 101) with its texts edited by the user, or its
// record saved by an editor with a byte-order mark, through the clean-up in a later session and
// again in the one after it. 2/3 (2 is the shown balloon 102): rebuilt from 102 and 101, 100 shown
// again; 1/7: kept as it is, with its line, so its balloons stay named; the byte-order mark: the
// record is read. The next session tells nothing and writes nothing new.
TEST_F(StackSessions, AStackWhoseTextsTheUserEditedIsDecidedOnce) {
  struct Case {
    const char* file;
    std::vector<std::string> texts;
    const char* record;
    const char* told;     // "" for nothing
    bool kept;            // 205 stays, 100 and 101 hidden
    const char* written;  // the record saved after the clean-up
  };
  const Case cases[] = {
      {"shown.drw", {"2", "3"}, "made 205\nstack 205 100 101\n", u8"叠加球标id=205已按其文字重建", false, ""},
      {"unknown.drw",
       {"1", "7"},
       "made 205\nstack 205 100 101\n",
       u8"叠加球标id=205无法重建，保持原样",
       true,
       "made\nkept 205 100 101\n"},
      {"bom.drw", {}, "\xEF\xBB\xBFmade 205\nstack 205 100 101\n", "", false, ""},
  };
  for (const Case& c : cases) {
    const fs::path out = work_ / "run" / (std::string("out_") + c.file),
                   again = work_ / "run" / (std::string("again_") + c.file);
    const Second second = RunSecond(Damaged(c.file, c.record, false, c.texts), "clean", out);
    ASSERT_EQ(second.run.exit_code, 0) << second.run.output;
    const std::string& line = second.after;
    ASSERT_FALSE(line.empty()) << second.run.output;
    EXPECT_EQ(line.find("205(") != std::string::npos, c.kept) << c.file << ": " << line;
    EXPECT_EQ(line.find("100(ball_note,1,HIDDEN)") != std::string::npos, c.kept) << c.file << ": " << line;
    EXPECT_EQ(line.find("101(ball_note,3,HIDDEN)") != std::string::npos, c.kept) << c.file << ": " << line;
    const std::string damage = u8"工程图的叠加球标记录已损坏：";
    const size_t at = second.run.output.find(damage);
    if (*c.told) {
      EXPECT_EQ(second.run.output.find(damage + c.told), at) << second.run.output;
      EXPECT_EQ(second.run.output.find(damage, at + 1), std::string::npos) << "told twice: " << second.run.output;
    } else {
      EXPECT_EQ(at, std::string::npos) << second.run.output;
    }
    EXPECT_EQ(json::parse(test_support::ReadFile(out))["extdata"][0]["slots"].back()["data"], StoredValue(c.written))
        << c.file;
    const Second third = RunSecond(out, "clean", again);
    ASSERT_EQ(third.run.exit_code, 0) << third.run.output;
    EXPECT_EQ(third.run.output.find(damage), std::string::npos) << third.run.output;
    EXPECT_EQ(third.after.substr(third.after.find(':')), line.substr(line.find(':'))) << c.file;
    EXPECT_EQ(json::parse(test_support::ReadFile(again))["extdata"][0]["slots"].back()["data"], StoredValue(c.written))
        << c.file;
  }
}

}  // namespace
