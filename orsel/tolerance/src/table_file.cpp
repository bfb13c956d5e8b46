#include "table_file.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <time.h>

#include "win/file.h"
#include "win/path.h"

namespace orsel::detail {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

bool FileStamp::operator==(const FileStamp& o) const {
  return device == o.device && inode == o.inode && size == o.size && modified == o.modified && changed == o.changed;
}

namespace {
long long Ns(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }
}  // namespace

bool StampTableFile(const char* windowsPath, FileStamp* stamp) {
  struct stat st;
  if (::stat(win::ToLinuxPath(windowsPath).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp->device = st.st_dev;
  stamp->inode = st.st_ino;
  stamp->size = st.st_size;
  stamp->modified = Ns(st.st_mtim);
  stamp->changed = Ns(st.st_ctim);
  return true;
}

long long WallClockNs() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now);
}

bool ReadTableLines(const char* windowsPath, std::vector<std::string>* lines) {
  // Binary, with the text mode's CR LF translation done here: the text stream hands its bytes
  // over one call at a time, which costs more than the parse at every lookup.
  std::unique_ptr<FILE, FileCloser> file(win::OpenFile(windowsPath, "rb"));
  if (!file) return false;
  lines->clear();
  std::string line;
  bool pending = false;
  bool cr = false;  // a CR waiting: dropped before LF, kept before anything else
  char block[8192];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) {
    for (std::size_t i = 0; i < n; ++i) {
      const char c = block[i];
      if (cr && c != '\n') line.push_back('\r');
      cr = c == '\r';
      if (cr) {
        pending = true;
      } else if (c == '\n') {
        lines->push_back(line);
        line.clear();
        pending = false;
      } else {
        line.push_back(c);
        pending = true;
      }
    }
  }
  if (cr) line.push_back('\r');
  if (pending) lines->push_back(line);
  return true;
}

double AtofC(const std::string& text) {
  static const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(text.c_str(), nullptr, c_locale);
}

bool TruncateToInt(double value, int* out) {
  // Both bounds are exact doubles; NaN fails both comparisons.
  if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0)) return false;
  *out = static_cast<int>(value);
  return true;
}

bool DigitsToInt(const std::string& digits, int* out) {
  if (digits.empty()) return false;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    if (value > (INT_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *out = value;
  return true;
}

}  // namespace orsel::detail
