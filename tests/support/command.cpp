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

CommandResult RunTwoSessions(const std::string& root, const std::string& run, const std::string& env,
                             const std::string& idle_script, const std::string& edit_script) {
  const std::string q = ShellQuote(root);
  const std::string script = "cd " + q + " || exit 1; export " + env + " READY=" + q + "/ready GO=" + q + "/go; " +
                             run + " " + ShellQuote(idle_script) + " > idle.out 2>&1 & idle=$!; " +
                             "for i in $(seq 1200); do [ -e " + q + "/ready ] && break; sleep 0.05; done; " + run +
                             " " + ShellQuote(edit_script) + " > edit.out 2>&1; edit=$?; touch " + q +
                             "/go; wait $idle; idle=$?; echo \"edit=$edit idle=$idle\"";
  return RunCommand("bash -c " + ShellQuote(script), Streams::kStdoutAndStderr);
}

}  // namespace test_support
