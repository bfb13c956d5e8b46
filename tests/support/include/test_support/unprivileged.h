// Running a piece of a test as a user without privileges: permissions a root process would pass
// over (a read-only folder) then refuse as they refuse a person.
#pragma once

#include <functional>
#include <string>

namespace test_support {

// The user and group a privileged test drops to (nobody, nogroup).
constexpr unsigned kUnprivilegedId = 65534;

// Runs run in a child process, as kUnprivilegedId when this process is root (else as this
// process's user), and answers the text it answered; "child failed" when the child could not
// run it or ended abnormally.
std::string RunUnprivileged(const std::function<std::string()>& run);

}  // namespace test_support
