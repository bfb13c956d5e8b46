/*
 * Forks one child per index, each blocked on a shared pipe until the parent closes both ends, then
 * waits for each child and keeps its exit status.
 */
#include "test_support/at_once.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace test_support {

std::vector<int> RunAtOnce(int processes, const std::function<int(int index)>& run) {
  std::vector<int> statuses(static_cast<size_t>(processes), -1);
  int start[2];
  if (pipe(start) != 0) return statuses;
  std::fflush(nullptr);
  std::vector<pid_t> children;
  for (int i = 0; i < processes; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(start[1]);
      char go;
      if (read(start[0], &go, 1) != 0) _exit(255);  // released when the pipe closes
      _exit(run(i) & 0xFF);
    }
    children.push_back(pid);
  }
  // With no writer left, every child's blocked read returns 0 at once and all start together.
  close(start[0]);
  close(start[1]);
  for (int i = 0; i < processes; ++i) {
    int status = 0;
    if (children[i] > 0 && waitpid(children[i], &status, 0) == children[i] && WIFEXITED(status))
      statuses[static_cast<size_t>(i)] = WEXITSTATUS(status);
  }
  return statuses;
}

}  // namespace test_support
