// Shell commands run from the tests.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

struct CommandResult {
  int exit_code;       // the command's exit status; -1 when it could not run or was killed
  std::string output;  // standard output, with standard error when merged
};

enum class Streams { kStdout, kStdoutAndStderr };

// Runs the command through /bin/sh. With kStdoutAndStderr, " 2>&1" is appended to the command.
CommandResult RunCommand(const std::string& command, Streams streams = Streams::kStdout);

// The text as one single-quoted shell word.
std::string ShellQuote(const std::string& text);

// Two host sessions in the folder root, run as "run SCRIPT": the idle one starts and, once it has
// made the file ready, the editing one runs to its end; then go is made and the idle one ends
// (idle_script waits for it). Both find the paths of ready and go in READY and GO, the other
// variables of env ("NAME=value ...", quoted) too; their outputs go to idle.out and edit.out in
// root. The output ends with "edit=<exit status> idle=<exit status>".
CommandResult RunTwoSessions(const std::string& root, const std::string& run, const std::string& env,
                             const std::string& idle_script, const std::string& edit_script);

// An add-in folder for two sessions: a copy of the staged folder stage_folder in root (emptied
// first), and the model file drawing copied beside it.
struct TwoSessionFolder {
  std::filesystem::path root, folder, drawing;
};
TwoSessionFolder MakeTwoSessionFolder(const std::filesystem::path& root, const std::filesystem::path& stage_folder,
                                      const std::filesystem::path& drawing);

// RunTwoSessions with "host_run --addin library <the folder>", DRW naming the drawing's copy. What
// went wrong, with both outputs; empty when both ended with status 0 and the editing one placed its
// symbol ("placed:\t1" in edit.out).
std::string RunTwoSessionsOn(const TwoSessionFolder& f, const std::string& host_run, const std::string& library,
                             const std::string& idle_script, const std::string& edit_script);

}  // namespace test_support
