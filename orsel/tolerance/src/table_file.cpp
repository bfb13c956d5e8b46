#include "table_file.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "win/codepage.h"

namespace orsel::detail {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name without regard to ASCII case (first in byte order).
bool FindEntryIgnoringCase(const std::string& dir, const std::string& name, std::string* found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0 && (!any || std::string(e->d_name) < *found)) {
            *found = e->d_name;
            any = true;
        }
    }
    ::closedir(d);
    return any;
}

// GBK Windows path -> UTF-8 Linux path, each missing component looked up ignoring ASCII case.
std::string ToLinuxPath(const std::string& windowsPath) {
    std::string utf8 = win::GbkToUtf8(windowsPath);
    for (char& c : utf8) {
        if (c == '\\') c = '/';
    }
    std::string result;
    std::size_t start = 0;
    if (!utf8.empty() && utf8[0] == '/') {
        result = "/";
        start = 1;
    }
    bool missing = false;
    while (start <= utf8.size()) {
        std::size_t slash = utf8.find('/', start);
        if (slash == std::string::npos) slash = utf8.size();
        std::string part = utf8.substr(start, slash - start);
        start = slash + 1;
        if (part.empty()) continue;
        std::string dir = result;
        std::string candidate = dir.empty() ? part : (dir.back() == '/' ? dir + part : dir + "/" + part);
        std::string other;
        if (!missing && !Exists(candidate)) {
            if (FindEntryIgnoringCase(dir.empty() ? "." : dir, part, &other)) {
                candidate = dir.empty() ? other : (dir.back() == '/' ? dir + other : dir + "/" + other);
            } else {
                missing = true;
            }
        }
        result = candidate;
    }
    return result;
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

FILE* OpenTableFile(const std::string& windowsPath) {
    return std::fopen(ToLinuxPath(windowsPath).c_str(), "r");
}

}  // namespace

bool ReadTableLines(const std::string& windowsPath, std::vector<std::string>* lines) {
    std::unique_ptr<FILE, FileCloser> file(OpenTableFile(windowsPath));
    if (!file) return false;
    lines->clear();
    std::string line;
    bool pending = false;
    int c;
    while ((c = std::fgetc(file.get())) != EOF) {
        pending = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines->push_back(line);
            line.clear();
            pending = false;
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    if (pending) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines->push_back(line);
    }
    return true;
}

}  // namespace orsel::detail
