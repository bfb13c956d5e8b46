// Shell commands run from the tests.
#pragma once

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

}  // namespace test_support
