/*
 * Runs shell commands through popen and gathers their output, and builds a bash script that starts
 * an idle session in the background, waits for its ready file, runs an edit session, then touches
 * go so the idle one ends; the two runs are judged by their exit codes and edit.out.
 */
#include "test_support/command.h"

#include <sys/wait.h>

#include <cstdio>

#include "test_support/files.h"

namespace test_support {

CommandResult RunCommand(const std::string& command, Streams streams) {
  // exit_code stays -1 when popen fails or the command does not exit normally, such as on a
  // signal.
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

// Each inner quote becomes '\'' (close, escaped quote, reopen), so the shell reads the text as one
// literal word; it's becomes 'it'\''s'.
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
  // The ready file is polled up to 1200 times 0.05 s, 60 seconds, after which the edit session
  // starts anyway; the last echo reports both exit codes.
  const std::string script = "cd " + q + " || exit 1; export " + env + " READY=" + q + "/ready GO=" + q + "/go; " +
                             run + " " + ShellQuote(idle_script) + " > idle.out 2>&1 & idle=$!; " +
                             "for i in $(seq 1200); do [ -e " + q + "/ready ] && break; sleep 0.05; done; " + run +
                             " " + ShellQuote(edit_script) + " > edit.out 2>&1; edit=$?; touch " + q +
                             "/go; wait $idle; idle=$?; echo \"edit=$edit idle=$idle\"";
  return RunCommand("bash -c " + ShellQuote(script), Streams::kStdoutAndStderr);
}

TwoSessionFolder MakeTwoSessionFolder(const std::filesystem::path& root, const std::filesystem::path& stage_folder,
                                      const std::filesystem::path& drawing) {
  namespace fs = std::filesystem;
  TwoSessionFolder f{root, root / stage_folder.filename(), root / drawing.filename()};
  // Clearing root first matters because copy_file, with default options, fails on a file that
  // already exists.
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(stage_folder, f.folder, fs::copy_options::recursive);
  fs::copy_file(drawing, f.drawing);
  return f;
}

std::string RunTwoSessionsOn(const TwoSessionFolder& f, const std::string& host_run, const std::string& library,
                             const std::string& idle_script, const std::string& edit_script) {
  const std::string run = host_run + " --addin " + library + " " + ShellQuote(f.folder.string());
  const CommandResult r =
      RunTwoSessions(f.root.string(), run, "DRW=" + ShellQuote(f.drawing.string()), idle_script, edit_script);
  const std::string edit = ReadFile(f.root / "edit.out");
  if (r.exit_code == 0 && r.output.find("edit=0 idle=0") != std::string::npos &&
      edit.find("placed:\t1") != std::string::npos)
    return {};
  return r.output + "\n--- edit.out:\n" + edit + "\n--- idle.out:\n" + ReadFile(f.root / "idle.out");
}

}  // namespace test_support
