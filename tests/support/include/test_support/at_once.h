// Processes that start a piece of a test at the same moment, to meet each other as two sessions
// on one folder do.
#pragma once

#include <functional>
#include <vector>

namespace test_support {

// Runs run(i) for i = 0 .. processes - 1, each in a child process of its own, all released
// together once every one has started; answers the exit status of each (run's answer, 0 to 255),
// or -1 for a child that ended abnormally or could not start.
std::vector<int> RunAtOnce(int processes, const std::function<int(int index)>& run);

}  // namespace test_support
