// Whole files as byte strings.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Writes the bytes, replacing the file and creating its missing parent folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace test_support
