/*
 * Runs test code as a user without privileges. RunUnprivileged forks, drops privileges in the
 * child and sends the answered text back over a pipe. MakeSharedTempDir creates a folder such a
 * user may enter, and UnprivilegedCopy copies a program and the build's own shared libraries into
 * one, returning the command line that runs them.
 */
#include "test_support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "test_support/command.h"

namespace test_support {

std::string RunUnprivileged(const std::function<std::string()>& run) {
  int fds[2];
  if (pipe(fds) != 0) return "child failed";
  // Flushes stdio before forking, so output buffered in the parent is not duplicated into the
  // child.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return "child failed";
  }
  if (child == 0) {
    close(fds[0]);
    // The order is supplementary groups, then the group, then the user, because after setuid the
    // process could no longer change its groups. Any failure ends the child with status 1.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0))
      _exit(1);
    const std::string text = run();
    const bool written = write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // _exit skips the atexit handlers and stdio flushing inherited from the parent.
    _exit(written ? 0 : 1);
  }
  // The parent closes its write end; otherwise read would never see end of file once the child
  // exits.
  close(fds[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Only a normal exit with status 0 counts, so a signal, a failed privilege drop or a short write
  // gives "child failed" even if some text arrived.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return text;
}

std::filesystem::path MakeSharedTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  // mkdtemp creates the folder with mode 0700; this widens it to 0755.
  std::filesystem::permissions(pattern, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec);
  return pattern;
}

std::string UnprivilegedCopy(const std::filesystem::path& program, const std::filesystem::path& build_dir,
                             const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "lib");
  fs::copy_file(program, dir / "bin" / program.filename(), fs::copy_options::overwrite_existing);
  // "libx.so => /path/libx.so (0x...)": those of the build.
  std::istringstream lines(RunCommand("ldd " + ShellQuote(program.string())).output);
  const std::string build = build_dir.string() + "/";
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("=> " + build);
    if (at == std::string::npos) continue;
    // Takes the path between "=> " and " (": for "libx.so => /b/libx.so (0x1)" that is
    // "/b/libx.so". Libraries outside build_dir are not copied.
    const std::string library = line.substr(at + 3, line.find(" (", at) - at - 3);
    fs::copy_file(library, dir / "lib" / fs::path(library).filename(), fs::copy_options::overwrite_existing);
  }
  return "env LD_LIBRARY_PATH=" + ShellQuote((dir / "lib").string()) + " " +
         ShellQuote((dir / "bin" / program.filename()).string());
}

}  // namespace test_support
