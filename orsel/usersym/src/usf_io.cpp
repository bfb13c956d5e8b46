#include "usf_io.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "usersym/library_folder.h"
#include "win/codepage.h"

namespace {

std::string g_library_folder;

// A GBK Windows path in Linux form.
std::string LinuxPath(const char* path) {
  std::string p = win::GbkToUtf8(path ? path : "");
  for (auto& c : p)
    if (c == '\\') c = '/';
  return p;
}

}  // namespace

namespace usf {

bool ReadFile(const char* path, std::vector<char>& bytes) {
  std::FILE* f = std::fopen(LinuxPath(path).c_str(), "rb");
  if (!f) return false;
  bytes.clear();
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteFile(const char* path, const std::vector<char>& bytes) {
  std::FILE* f = std::fopen(LinuxPath(path).c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

bool FileExists(const char* path) { return access(LinuxPath(path).c_str(), F_OK) == 0; }

std::size_t GbkPrefixLength(const char* text, std::size_t max) {
  std::size_t i = 0;
  while (i < max && text[i]) {
    std::size_t step = win::IsGbkLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  return i;
}

std::string StripLibraryFolder(const char* path) {
  std::string in = path ? path : "";
  const std::string& folder = LibraryFolder();
  if (folder.empty()) return in;
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    if (in.compare(i, folder.size(), folder) == 0) {
      i += folder.size();
      continue;
    }
    std::size_t step = win::IsGbkLeadByte(static_cast<unsigned char>(in[i])) && i + 1 < in.size() ? 2 : 1;
    out.append(in, i, step);
    i += step;
  }
  return out;
}

HMODULE LoadLibraryFile(const char* path) {
  return static_cast<HMODULE>(dlopen(LinuxPath(path).c_str(), RTLD_NOW | RTLD_LOCAL));
}

void* GetLibraryProc(HMODULE module, const char* name) { return dlsym(module, name); }

void FreeLibraryModule(HMODULE module) { dlclose(module); }

void ShowMessage(const char* text) { std::fprintf(stderr, "%s\n", text); }

void Trace(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
}

}  // namespace usf

std::string GetModuleFolder(const void* address_in_module) {
  Dl_info info{};
  if (!dladdr(address_in_module, &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  std::string folder = win::Utf8ToGbk(path.substr(0, slash));
  for (auto& c : folder)
    if (c == '/') c = '\\';
  return folder;
}

void ComputeLibraryFolder() { g_library_folder = GetModuleFolder(reinterpret_cast<const void*>(&ComputeLibraryFolder)); }

const std::string& LibraryFolder() { return g_library_folder; }
