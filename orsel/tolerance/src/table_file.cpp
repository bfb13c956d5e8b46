#include "table_file.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "win/file.h"

namespace orsel::detail {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

bool ReadTableLines(const char* windowsPath, std::vector<std::string>* lines) {
    std::unique_ptr<FILE, FileCloser> file(win::OpenFile(windowsPath, "r"));
    if (!file) return false;
    lines->clear();
    std::string line;
    bool pending = false;
    int c;
    while ((c = std::fgetc(file.get())) != EOF) {
        if (c == '\n') {
            lines->push_back(line);
            line.clear();
            pending = false;
        } else {
            line.push_back(static_cast<char>(c));
            pending = true;
        }
    }
    if (pending) lines->push_back(line);
    return true;
}

double AtofC(const std::string& text) {
    static const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(text.c_str(), nullptr, c_locale);
}

}  // namespace orsel::detail
