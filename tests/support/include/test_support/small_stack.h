// Running test code on a thread with a small stack, where deep recursion fails early and plainly.
#pragma once

#include <cstddef>
#include <functional>

namespace test_support {

// Runs the function on a new thread whose stack is the given size and waits for it. Returns false
// when the thread could not be started (the function did not run).
bool RunWithStack(std::size_t stackBytes, const std::function<void()>& function);

// The stack size of the hostile-input tests: 1 MiB, the default of a Windows thread.
constexpr std::size_t kSmallStack = std::size_t(1) << 20;

}  // namespace test_support
