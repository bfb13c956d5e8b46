// The host program: loading add-ins, running session scripts, and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "helpers.h"
#include "test_support/command.h"

namespace {

using test_support::CommandResult;

// Runs the built host program with args through the shell. Stdout and stderr come back in one
// stream, along with the exit code.
CommandResult RunHost(const std::string& args) {
  return test_support::RunCommand(std::string(HOST_RUN) + " " + args, test_support::Streams::kStdoutAndStderr);
}

// Builds an add-in folder holding the probe's text file. Returns the --addin option pair: the
// probe library, then that folder. overwrite_existing lets a test call it more than once for the
// same dir.
std::string Probe(const fs::path& dir) {
  fs::path folder = dir / "probe";
  fs::create_directories(folder / "text");
  fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "fixtures/probe/text/probe.txt", folder / "text/probe.txt",
                fs::copy_options::overwrite_existing);
  return std::string("--addin ") + PROBE_ADDIN + " " + folder.string();
}

TEST(HostProgram, HelpSaysHow) {
  CommandResult r = RunHost("--help");
  EXPECT_EQ(r.exit_code, 0);
  // Each option and script function named here must appear in the help text.
  for (const char* word : {"--addin", "host.open", "host.command", "user.mouse", "user.select", "host.render",
                           "host.instances", "Exit status"})
    EXPECT_NE(r.output.find(word), std::string::npos) << word;
}

TEST(HostProgram, RunsASessionAgainstALoadedAddin) {
  fs::path dir = ScratchDir();
  fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "fixtures/models/PUMP.drw", dir / "PUMP.drw");
  WriteFile(dir / "s.lua", R"(
local name = host.open("PUMP.drw")
assert(name == "PUMP")
host.activate(name)
assert(host.current() == "PUMP")
host.show_menu("PROBE")
assert(host.command("PROBE_FOLDER") == 7)
user.mouse(1, 5, 5)
user.mouse(1, 6, 6)
user.mouse(2, 0, 0)
assert(host.command("PROBE_PICKS") == 2)
host.save(name, "OUT.drw")
host.print_messages()
)");
  // The script opens PUMP and shows the PROBE menu. It expects PROBE_FOLDER to return 7 and, after
  // two left clicks and a right click are queued, PROBE_PICKS to return 2.
  CommandResult r = RunHost(Probe(dir) + " " + (dir / "s.lua").string());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // show_menu prints the menu's name, its label and its command count.
  EXPECT_NE(r.output.find("menu PROBE \"Probe\" (2 commands)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("PROBE_FOLDER"), std::string::npos);
  // The start-up message, the model notification, the folder (Windows form) and the picks.
  for (const char* line : {"  probe started", "  PUMP", "  picks 2"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  // The folder is expected in Windows form: every '/' becomes '\', with a trailing backslash.
  std::string win = (dir / "probe").string() + "/";
  for (char& c : win)
    if (c == '/') c = '\\';
  EXPECT_NE(r.output.find("  " + win + "\n"), std::string::npos) << r.output;
  // host.save wrote the drawing under the new name.
  EXPECT_TRUE(fs::exists(dir / "OUT.drw"));
}

TEST(HostProgram, AScriptReadsWhatAnAddinPlacedAndRendersIt) {
  fs::path dir = ScratchDir();
  fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "fixtures/models/SHEET.drw", dir / "SHEET.drw");
  WriteFile(dir / "s.lua", R"(
local d = host.open("SHEET.drw")
host.activate(d)
local sheet = host.sheets(d)[1]
assert(sheet.size == 7 and sheet.width == 594 and sheet.height == 420 and sheet.units == "mm")
user.select{{kind = "draft_ent", id = 3, at = {60, 20}}}
user.mouse(4, 100, 80)
local id = host.command("PROBE_BALLOON")
local inst = host.instances(d)[1]
assert(inst.id == id and inst.shown and inst.definition_name == "probe_ball")
assert(inst.x == 100 and inst.y == 80 and inst.scaled_height == 5 and inst.attach_type == 1)
assert(inst.vartexts[1][1] == "index" and inst.vartexts[1][2] == "7")
assert(#inst.leaders == 1 and inst.leaders[1].item_id == 3 and inst.leaders[1].x == 60)
local def = host.definitions(d)[1]
assert(def.notes == 1 and def.entities == 1 and def.prompts[1] == "index" and def.height_type == 1)
assert(#host.notes(d) == 0)
host.render(d, 1, "SHEET.pdf")
host.save(d, "OUT.drw")
print("placed " .. inst.definition_name .. " " .. inst.id)
)");
  // The script selects draft entity 3 at (60, 20), then queues a middle click at (100, 80). The
  // balloon that PROBE_BALLOON places stands at the click, with one leader to entity 3 at the
  // pick's x of 60.
  CommandResult r = RunHost(Probe(dir) + " " + (dir / "s.lua").string());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("placed probe_ball"), std::string::npos) << r.output;
  // pdftotext turns the rendered sheet into text, in which the balloon's index 7 must appear.
  CommandResult text = test_support::RunCommand("pdftotext " + (dir / "SHEET.pdf").string() + " -");
  EXPECT_NE(text.output.find("7"), std::string::npos) << text.output;
  // The saved drawing carries the definition the add-in created.
  EXPECT_NE(ReadFile(dir / "OUT.drw").find("\"name\": \"probe_ball\""), std::string::npos);
}

TEST(HostProgram, AScriptReadsTablesCommonNamesAndTheMacroQueue) {
  fs::path dir = ScratchDir();
  for (const char* f : {"FRAME.drw", "TOP.asm", "SUB.asm", "BOLT.prt"})
    fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "fixtures/drawing" / f, dir / f);
  WriteFile(dir / "t.lua",
            u8R"(
local d = host.open("FRAME.drw")
host.activate(d)
local t = host.tables(d)[1]
assert(t.id == 66 and t.header_rows == 1 and not t.fixed and t.has_region and t.sort == "")
assert(t.cells[1][2] == "名称" and t.cells[2][1] == "1" and t.cells[2][2] == "SUB")
assert(host.common_name(d) == "机架" and host.common_name("SUB") == "")
assert(host.run_macros() == 0 and #host.macro_log() == 0)
print("selbuffer " .. #host.selbuffer())
)");
  // Runs with no add-in. The script checks the FRAME fixture's table (header "名称", first row "1"
  // and SUB), the common names and an empty macro queue. The printed line must show an empty
  // selection buffer.
  CommandResult r = RunHost((dir / "t.lua").string());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("selbuffer 0"), std::string::npos) << r.output;
}

TEST(HostProgram, TheDrawingExampleRunsAndRenders) {
  fs::path dir = ScratchDir();
  // EXAMPLE_OUT tells the example script where to write its PLATE outputs. The checked line is the
  // one the example prints for its placed balloon instance.
  CommandResult r = test_support::RunCommand(
      "EXAMPLE_OUT=" + dir.string() + " " + HOST_RUN + " " + SUITE_SOURCE_DIR + "/examples/host/session.lua",
      test_support::Streams::kStdoutAndStderr);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("instance 51 of ball_note at (300, 230), height 5, index = 2"), std::string::npos)
      << r.output;
  // qpdf --check exits 0 only for a PDF it finds well-formed.
  CommandResult check = test_support::RunCommand("qpdf --check " + (dir / "PLATE.pdf").string());
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_TRUE(fs::exists(dir / "PLATE.svg"));
  EXPECT_TRUE(fs::exists(dir / "PLATE.png"));
}

TEST(HostProgram, EachAddinSeesItsOwnFolder) {
  fs::path dir = ScratchDir();
  std::string args;
  // Each add-in is the probe copied under its own name, with a folder of its own.
  for (const char* name : {"one", "two"}) {
    fs::path folder = dir / name;
    fs::create_directories(folder / "text");
    fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "fixtures/probe/text/probe.txt", folder / "text/probe.txt");
    WriteFile(folder / "text/probe.txt", ReadFile(folder / "text/probe.txt") + "-PROBE_TWO\nunused\n");
    fs::copy_file(PROBE_ADDIN, folder / (std::string(name) + ".so"));
    args += " --addin " + (folder / (std::string(name) + ".so")).string() + " " + folder.string();
  }
  // Both register PROBE_FOLDER: the second registration is refused (FD), so the first add-in's
  // command is the one that runs, and it must report the first folder.
  WriteFile(dir / "s.lua", "host.command('PROBE_FOLDER') host.print_messages()\n");
  CommandResult r = RunHost(args + " " + (dir / "s.lua").string());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // The first add-in's folder must be printed, in Windows form.
  std::string one = (dir / "one").string() + "/";
  for (char& c : one)
    if (c == '/') c = '\\';
  EXPECT_NE(r.output.find("  " + one + "\n"), std::string::npos) << r.output;
}

TEST(HostProgram, FailuresAreClearAndNonZero) {
  fs::path dir = ScratchDir();
  WriteFile(dir / "syntax.lua", "host.open(\n");
  WriteFile(dir / "missing_model.lua", "host.open('NOPE.drw')\n");
  WriteFile(dir / "unknown_command.lua", "host.command('NO_SUCH')\n");
  WriteFile(dir / "left.lua", "user.mouse(1, 0, 0)\n");
  WriteFile(dir / "ok.lua", "\n");
  WriteFile(dir / "wrong_kind.lua", "user.msgbox('IDOK') host.command('PROBE_PICKS')\n");
  WriteFile(dir / "bad_answer.lua", "user.msgbox('IDMAYBE')\n");
  struct Case {
    std::string args;
    int code;
    const char* says;
    const char* not_said = nullptr;
  };
  // Exit codes: 1 for a script that cannot load or that raises, including none.lua, which is never
  // written. 2 for options or add-ins the host cannot start with. 3 for scripted answers that are
  // left unused or do not fit what was asked.
  const Case cases[] = {
      {(dir / "none.lua").string(), 1, "cannot load script"},
      {(dir / "syntax.lua").string(), 1, "cannot load script"},
      {Probe(dir) + " " + (dir / "missing_model.lua").string(), 1, "cannot open model file"},
      {Probe(dir) + " " + (dir / "unknown_command.lua").string(), 1, "no command named 'NO_SUCH'"},
      {"--addin /nonexistent/lib.so " + dir.string() + " " + (dir / "ok.lua").string(), 2, "cannot load add-in"},
      // Only the reason the load gives: no warning about what the folder holds.
      {std::string("--addin ") + PROBE_ADDIN + " /nonexistent " + (dir / "ok.lua").string(), 2,
       "add-in folder not found: /nonexistent", "holds neither"},
      {(dir / "left.lua").string(), 3, "left unused"},
      {Probe(dir) + " " + (dir / "wrong_kind.lua").string(), 3, "mismatch: "},
      {(dir / "bad_answer.lua").string(), 1, "unknown message-box answer 'IDMAYBE'"},
      {"--bogus", 2, "unknown option"},
      {"", 2, "no session script"},
  };
  // Each case runs its own host. not_said, when set, must be absent from the output.
  for (const auto& c : cases) {
    CommandResult r = RunHost(c.args);
    EXPECT_EQ(r.exit_code, c.code) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    if (c.not_said) {
      EXPECT_EQ(r.output.find(c.not_said), std::string::npos) << c.args << "\n" << r.output;
    }
  }
}

// What the add-ins tell while they unload (message area, message boxes) is printed after the
// script's output; a file that could not be written then ends the run with status 4, unless the
// script itself failed. Answers left unused print their lines but yield to the lost write.
TEST(HostProgram, WhatTheAddinsTellAtUnloadIsPrintedAndALostWriteHasItsStatus) {
  fs::path dir = ScratchDir();
  WriteFile(dir / "ok.lua", "print('script ends')\n");
  WriteFile(dir / "error.lua", "print('script ends') error('stop here')\n");
  WriteFile(dir / "left.lua", "print('script ends') user.mouse(1, 0, 0)\n");
  // lost sits in a folder that does not exist, so the probe's write there at unload fails.
  const std::string written = (dir / "settings.xml").string(), lost = (dir / "not_mounted/settings.xml").string();
  // The script's own failure (1) outranks the lost write (4), and the lost write outranks the
  // unused answer in left.lua.
  struct Case {
    const char* script;
    std::string file;
    int code;
  } const cases[] = {
      {"ok.lua", written, 0},
      {"ok.lua", lost, 4},
      {"error.lua", lost, 1},
      {"left.lua", lost, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + c.file);
    // PROBE_UNLOAD_FILE names the file the probe writes while unloading. ShellQuote keeps the path
    // as one word for the shell.
    CommandResult r = test_support::RunCommand("PROBE_UNLOAD_FILE=" + test_support::ShellQuote(c.file) + " " +
                                                   HOST_RUN + " " + Probe(dir) + " " + (dir / c.script).string(),
                                               test_support::Streams::kStdoutAndStderr);
    EXPECT_EQ(r.exit_code, c.code) << r.output;
    // The unload messages must come after the script's last output.
    const size_t script_end = r.output.find("script ends\n");
    const size_t unload = r.output.find("message area at unload:\n  probe stopped\n");
    ASSERT_NE(script_end, std::string::npos) << r.output;
    ASSERT_NE(unload, std::string::npos) << r.output;
    EXPECT_LT(script_end, unload);
    // The three failure texts appear exactly when the file is lost, whatever the exit code.
    const bool fails = c.file == lost;
    for (const std::string& told :
         {std::string("  probe stopped\n  probe could not write its file\n"),
          std::string("message boxes at unload:\n  probe lost its settings\n"),
          "host-run: 1 file write failed while the add-ins unloaded; their changes are lost:\nhost-run:   " + lost +
              ": No such file or directory\n"})
      EXPECT_EQ(r.output.find(told) != std::string::npos, fails) << told << "\n" << r.output;
    // Only the first case writes to written; later cases write to lost, so the same content is
    // read back each time.
    EXPECT_EQ(ReadFile(written), "probe settings\r\n");  // text mode
  }
}

// A model saved past the file-size limit: the save fails with its reason, the session goes on
// with its models, and no temporary file is left. The limit's signal is at its default, as in a
// shell, so that ignoring it is host-run's own doing.
TEST(HostProgram, ASavePastTheFileSizeLimitFailsAndTheSessionGoesOn) {
  fs::path dir = ScratchDir();
  fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "fixtures/drawing/FRAME.drw", dir / "FRAME.drw");
  WriteFile(dir / "s.lua", R"(
local d = host.open("FRAME.drw")
print(pcall(host.save, d, "BIG.drw"))
print("still open", host.sheets(d)[1].width)
)");
  // The fixture must be larger than 4096 bytes, so that saving a copy runs past the limit set by
  // ulimit -f 4.
  ASSERT_GT(fs::file_size(dir / "FRAME.drw"), 4096u);
  // exec replaces the shell with env, which restores SIGXFSZ's default before running the host.
  CommandResult r = test_support::RunCommand(
      "ulimit -f 4; exec env --default-signal=XFSZ " + std::string(HOST_RUN) + " " + (dir / "s.lua").string(),
      test_support::Streams::kStdoutAndStderr);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // The script prints pcall's false, a tab, and an error naming the file and the system's reason.
  EXPECT_NE(r.output.find("false\t" + (dir / "BIG.drw").string() + ": cannot write model file (File too large)\n"),
            std::string::npos)
      << r.output;
  // host.sheets still reads the model after the failed save.
  EXPECT_NE(r.output.find("still open\t"), std::string::npos) << r.output;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  // Only the two files the test wrote are left: neither BIG.drw nor any partial or temporary file
  // remains.
  EXPECT_EQ(names, (std::vector<std::string>{"FRAME.drw", "s.lua"}));
}

// A pick the script got wrong raises at its line; an answer that did not fit what a command
// asked, and answers left over, are named with the line that queued them.
TEST(HostProgram, PickMistakesAndMismatchesNameTheirLine) {
  fs::path dir = ScratchDir();
  fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "fixtures/models/SHEET.drw", dir / "SHEET.drw");
  const std::string opened = "local d = host.open('SHEET.drw')\nhost.activate(d)\n";  // lines 1 and 2

  // Each mistake on a line of its own (line 3 on), caught so that one session shows them all.
  const std::pair<const char*, const char*> raised[] = {
      {"user.select{{kind = 'draft_ent', id = 'ten'}}",
       "user.select: pick 1: 'id' must be a whole number, not \"ten\""},
      {"user.select{{kind = 'draft_ent', at = {1, 2}}}", "user.select: pick 1: 'id' must be a whole number, not nil"},
      {"user.select{{kind = 'draft_ent', id = 3}, {kind = 'draft_entity', id = 10}}",
       "user.select: pick 2: no pick kind \"draft_entity\" (the kinds: edge, surface, draft_ent, entity, dtl_symbol, "
       "symbol, any_note, note, dwg_table, table_cell, dwg_view)"},
      {"user.select{{kind = 'dwg_view', id = 1, at = {5}}}", "user.select: pick 1: 'at[2]' must be a number, not nil"},
      {"user.select{{kind = 'table_cell', id = 1, row = 1.5, column = 1}}",
       "user.select: pick 1: 'row' must be a whole number, not 1.5"},
      {"user.select{'draft_ent'}", "user.select: pick 1 must be a table {kind = ..., id = n}, not \"draft_ent\""},
      // A misspelt field would leave the pick's point to its default.
      {"user.select{{kind = 'draft_ent', id = 3, att = {100, 100}}}",
       "user.select: pick 1: no field 'att' (the fields: kind, id, model, path, view, at, row, column)"},
      {"user.select{{kind = 'draft_ent', id = 3, 'x'}}",
       "user.select: pick 1: no field [1] (the fields: kind, id, model, path, view, at, row, column)"},
      {"user.mouse(3, 100, 100)", "user.mouse: no mouse button 3 (1 left, 2 right, 4 middle)"},
      {"user.dialog('IDD_X', {{'set_text', 'IDC_Y', 'K\\255\\2546'}})",
       "user.dialog: action 1 (set_text): the text \"K\\255\\2546\" is not UTF-8 (byte 2 starts no character)"},
      {"user.msgbox('IDOK', 'A\\128')",
       "user.msgbox: expect: the text \"A\\128\" is not UTF-8 (byte 2 starts no character)"},
  };
  // Each pair holds a script line and the message it must raise, without the "s.lua:N: " prefix.
  // The lines follow the two opening ones.
  std::string script = opened;
  // pcall catches each error, and select(2, ...) prints only its message, so the script goes on to
  // the next line.
  for (const auto& [line, said] : raised)
    script += "print(select(2, pcall(function() " + std::string(line) + " end)))\n";
  WriteFile(dir / "s.lua", script);
  CommandResult all = RunHost(Probe(dir) + " " + (dir / "s.lua").string());
  EXPECT_EQ(all.exit_code, 0) << all.output;  // nothing was queued
  // The first checked line is 3, right after the two opening lines.
  int line = 3;
  for (const auto& [queued, said] : raised)
    EXPECT_NE(all.output.find("s.lua:" + std::to_string(line++) + ": " + said + "\n"), std::string::npos)
        << queued << "\n"
        << all.output;

  struct Case {
    const char* name;
    const char* line3;
    const char* line4;
    std::vector<const char*> said;  // each in the output (the script's path stands before "s.lua")
  } const cases[] = {
      {"a mouse pick where a selection is asked",
       "user.mouse(4, 1, 2)",
       "host.command('PROBE_BALLOON')",
       {"s.lua:3: ProSelect: the next answer is mouse pick (button 4 at 1, 2), not an item selection"}},
      {"a selection of nothing",
       "user.select{{kind = 'draft_ent', id = 99}}",
       "host.command('PROBE_BALLOON')",
       {"s.lua:3: ProSelect: no draft entity 99"}},
      {"a selection where a mouse pick is asked",
       "user.select{{kind = 'draft_ent', id = 3}}",
       "host.command('PROBE_PICKS')",
       {"s.lua:3: ProMousePickGet: the next answer is item selection (draft_ent 3), not a mouse pick"}},
      {"a box answer where a selection is asked",
       "user.msgbox('IDOK')",
       "host.command('PROBE_BALLOON')",
       {"s.lua:3: ProSelect: the next answer is msgbox 1, not an item selection"}},
      {"answers left over",
       "user.mouse(1, 0, 0) user.cancel()",
       "user.select{}",
       {"3 scripted answers left unused:\n", "s.lua:3: mouse pick (button 1 at 0, 0)\n",
        "s.lua:3: cancelled mouse pick\n", "s.lua:4: cancelled item selection\n"}},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "s.lua", opened + c.line3 + "\n" + c.line4 + "\n");
    CommandResult r = RunHost(Probe(dir) + " " + (dir / "s.lua").string());
    // Every mismatch or leftover answer ends the run with status 3, naming the line that queued
    // it.
    EXPECT_EQ(r.exit_code, 3) << c.name << "\n" << r.output;
    for (const char* said : c.said) EXPECT_NE(r.output.find(said), std::string::npos) << c.name << "\n" << r.output;
  }
}

// A script text GBK cannot hold reaches the add-ins with one '?' a character; host-run says so at
// the line that gave it, naming the characters.
TEST(HostProgram, ScriptTextsGbkCannotHoldAreToldAtTheirLine) {
  fs::path dir = ScratchDir();
  WriteFile(dir / "s.lua",
            u8R"(user.dialog("IDD_X", {{"click", "IDOK"}, {"set_text", "IDC_Y", "K😀6ß😀"}})
user.msgbox("IDOK", "零件 A😀B")
user.menu(1, {"A", "ß"})
user.dialog("IDD_X", {{"batch", {{"type", "IDC_Y", "😀"}}}})
user.dialog("IDD_X", {{"set_text", "IDC_Y", "零件 A-B"}})
)");
  CommandResult r = RunHost((dir / "s.lua").string());
  EXPECT_EQ(r.exit_code, 3) << r.output;  // the answers are left unused
  for (const char* said :
       {u8R"(s.lua:1: user.dialog: action 2 (set_text): GBK cannot hold 😀 ß in "K😀6ß😀"; the add-ins get "K?6??")",
        u8R"(s.lua:2: user.msgbox: expect: GBK cannot hold 😀 in "零件 A😀B"; the add-ins get "零件 A?B")",
        u8R"(s.lua:3: user.menu: hover: GBK cannot hold ß in "ß"; the add-ins get "?")",
        u8R"(s.lua:4: user.dialog: action 1: batch: action 1 (type): GBK cannot hold 😀 in "😀"; the add-ins get "?")"})
    EXPECT_NE(r.output.find(std::string(said) + "\n"), std::string::npos) << said << "\n" << r.output;
  EXPECT_EQ(r.output.find("s.lua:5: user.dialog"), std::string::npos) << r.output;  // GBK holds it all
}

// A model the host cannot read while it reads another is left out: the model opens without it, and
// the host tells it once in the message area, naming the file and the reason, however often it is
// looked up again; host-run prints it.
TEST(HostProgram, AReferencedModelThatCannotBeReadIsToldOnce) {
  // This is the intact BOLT.prt; its first half becomes the damaged copy.
  const std::string whole = ReadFile(fs::path(TEST_FIXTURE_DIR) / "fixtures/drawing/BOLT.prt");
  // For a cut file, the reason names the byte where the text stops, which is half the whole size.
  struct Case {
    const char* name;
    bool removed;
    std::string reason;  // after the script's folder
  } const cases[] = {
      {"cut in half", false,
       "/BOLT.prt: not a JSON model file: it ends early, after byte " + std::to_string(whole.size() / 2)},
      {"removed", true, ""},
  };
  for (const Case& c : cases) {
    fs::path dir = ScratchDir();
    for (const char* f : {"FRAME.drw", "TOP.asm", "SUB.asm"})
      fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "fixtures/drawing" / f, dir / f);
    // Only the "cut in half" case writes a BOLT.prt; in the other case there is no such file.
    if (!c.removed) WriteFile(dir / "BOLT.prt", whole.substr(0, whole.size() / 2));
    WriteFile(dir / "s.lua", R"(
local d = host.open("FRAME.drw")
host.activate(d)
print("rows " .. #host.tables(d)[1].cells)
host.render(d, 1, "FRAME.svg")
host.print_messages()
print("warnings " .. #host.warnings())
)");
    CommandResult r = RunHost((dir / "s.lua").string());
    EXPECT_EQ(r.exit_code, 0) << c.name << "\n" << r.output;
    // The expected line names the unreadable file, the model referencing it, and the reason.
    const std::string told =
        "BOLT.prt, referenced by SUB.asm, cannot be retrieved: " +
        (c.removed ? std::string("no such file beside SUB.asm or in the search folders") : dir.string() + c.reason) +
        "\n";
    // Counts occurrences, stepping one past each find so that overlapping matches also count.
    const auto count = [&](const std::string& line) {
      size_t n = 0;
      for (size_t at = r.output.find(line); at != std::string::npos; at = r.output.find(line, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("host-run: " + told), 1u) << c.name << "\n" << r.output;
    EXPECT_EQ(count("message area:\n  " + told), 1u) << c.name << "\n" << r.output;
    // The line appears once after "host-run: " and once under the message area printed by
    // host.print_messages, and nowhere else.
    EXPECT_EQ(count(told), 2u) << c.name << "\n" << r.output;
    // Looked up again and again (a warning each time), told once.
    EXPECT_EQ(r.output.find("warnings 1\n"), std::string::npos) << c.name << "\n" << r.output;
    // The render still completes with BOLT left out.
    EXPECT_TRUE(fs::exists(dir / "FRAME.svg")) << c.name;
  }
}

// The add-in folder is checked for the configuration library the add-in loads from it, by the
// add-in's file name; without it the add-in's commands say nothing, so host-run warns.
TEST(HostProgram, AnAddinFolderWithoutItsConfigurationLibraryIsWarned) {
  // Each add-in is the probe copied under the case's file name, which decides the library name the
  // folder must hold. Dravik.so needs Orsel64_v120.dll and Tessin.so needs Orsel64.dll. For
  // probe.so, a settings XML is enough.
  struct Case {
    const char* addin;               // the probe under this file name
    std::vector<const char*> files;  // what the folder holds
    const char* warned;              // nullptr: no warning
  } const cases[] = {
      {"Dravik.so",
       {"Orsel64.dll", "global_configure_other.xml"},
       "holds no Orsel64_v120.dll, the configuration library Dravik.so loads from its folder"},
      {"Tessin.so",
       {"Orsel64_v120.dll", "global_configure.xml"},
       "holds no Orsel64.dll, the configuration library Tessin.so loads from its folder"},
      {"Dravik.so", {"Orsel64_v120.dll"}, nullptr},
      {"Tessin.so", {"Orsel64.dll"}, nullptr},
      {"probe.so", {}, "holds neither settings (*.xml) nor a configuration library (Orsel64*.dll)"},
      {"probe.so", {"settings.xml"}, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own numbered directory, so copies and folders do not collide.
    fs::path dir = ScratchDir() / std::to_string(n++);
    fs::create_directories(dir / "folder");
    fs::copy_file(PROBE_ADDIN, dir / c.addin);
    for (const char* f : c.files) WriteFile(dir / "folder" / f, "");
    WriteFile(dir / "s.lua", "\n");
    CommandResult r = RunHost("--addin " + (dir / c.addin).string() + " " + (dir / "folder").string() + " " +
                              (dir / "s.lua").string());
    EXPECT_EQ(r.exit_code, 0) << c.addin << "\n" << r.output;
    if (c.warned) {
      EXPECT_NE(r.output.find("host-run: warning: " + (dir / "folder").string() + " " + c.warned), std::string::npos)
          << c.addin << "\n"
          << r.output;
    } else {
      // When no warning is expected, the word does not appear anywhere in the output.
      EXPECT_EQ(r.output.find("warning"), std::string::npos) << c.addin << "\n" << r.output;
    }
  }
}

TEST(HostProgram, ScriptReadsAndResizesDimensions) {
  fs::path dir = ScratchDir();
  // Dimension 4 has two text lines. Dimension 2 has a type but no text.
  WriteFile(dir / "P.prt", R"({"format":"host-model","version":1,"type":"part","name":"P",
    "dimensions":[{"id":4,"value":25,"text":["@D H7","second"]},{"id":2,"type":28,"value":9}]})");
  WriteFile(dir / "s.lua", "local name = host.open('" + (dir / "P.prt").string() + R"(')
assert(host.set_dimension(name, 4, 40))
assert(not host.set_dimension(name, 99, 1))
for _, d in ipairs(host.dimensions(name)) do
  print(d.id, d.type, d.value, d.display, d.updates, table.concat(d.lines, "|"))
end
)");
  CommandResult r = RunHost(Probe(dir) + " " + (dir / "s.lua").string());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // Dimensions print in id order, 2 before 4, and the resized 4 shows 40. Dimension 4, given no
  // type in the file, shows 8. Dimension 2, given no text, shows "@D".
  EXPECT_NE(r.output.find("2\t28\t9\t0\t0\t@D\n4\t8\t40\t0\t0\t@D H7|second\n"), std::string::npos) << r.output;
}

}  // namespace
