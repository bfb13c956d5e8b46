/*
 * Starts a pthread with the requested stack size, runs the function on it through Run, and joins
 * the thread before returning.
 */
#include "test_support/small_stack.h"

#include <pthread.h>

namespace test_support {

namespace {

void* Run(void* function) {
  (*static_cast<const std::function<void()>*>(function))();
  return nullptr;
}

}  // namespace

bool RunWithStack(std::size_t stackBytes, const std::function<void()>& function) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attr, stackBytes) == 0 &&
                       pthread_create(&thread, &attr, Run, const_cast<std::function<void()>*>(&function)) == 0;
  // The attributes are destroyed whether or not the thread started; a thread that failed to start
  // is not joined.
  pthread_attr_destroy(&attr);
  if (started) pthread_join(thread, nullptr);
  return started;
}

}  // namespace test_support
