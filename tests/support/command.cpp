#include "test_support/command.h"

#include <sys/wait.h>

#include <cstdio>

namespace test_support {

CommandResult RunCommand(const std::string& command, Streams streams) {
  CommandResult r{-1, ""};
  const std::string line = streams == Streams::kStdoutAndStderr ? command + " 2>&1" : command;
  FILE* p = popen(line.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  if (status != -1 && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  return r;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace test_support
