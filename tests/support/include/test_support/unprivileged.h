// Running a piece of a test as a user without privileges: permissions a root process would pass
// over (a read-only folder) then refuse as they refuse a person.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace test_support {

// The user and group a privileged test drops to (nobody, nogroup).
constexpr unsigned kUnprivilegedId = 65534;

// Runs run in a child process, as kUnprivilegedId when this process is root (else as this
// process's user), and answers the text it answered; "child failed" when the child could not
// run it or ended abnormally.
std::string RunUnprivileged(const std::function<std::string()>& run);

// A new folder in the system's temporary folder that every user may enter (mode 0755), named
// from prefix: what a user without privileges works in must not lie below a folder only its owner
// may enter, as the build tree may (a checkout in /root, or in a folder of mktemp -d).
std::filesystem::path MakeSharedTempDir(const std::string& prefix);

// A copy of program in dir/bin, with the shared libraries it loads from below build_dir in
// dir/lib, for a user without privileges to run from a shared folder; the command that runs it
// (those libraries first in LD_LIBRARY_PATH, so the add-ins it loads find them there too).
std::string UnprivilegedCopy(const std::filesystem::path& program, const std::filesystem::path& build_dir,
                             const std::filesystem::path& dir);

}  // namespace test_support
