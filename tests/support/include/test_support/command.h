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

}  // namespace test_support
