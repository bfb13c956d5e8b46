// The one place where tolerance tables are opened (Windows path in, lines out), and the numbers
// read from tables and zone codes.
#pragma once

#include <string>
#include <vector>

namespace orsel::detail {

// What a table file's status says of its contents: it holds the same bytes as long as none of
// these changed (an edit in place changes the size or the times, a replacement the inode).
// Times in nanoseconds since the epoch.
struct FileStamp {
  unsigned long long device = 0, inode = 0;
  long long size = 0;
  long long modified = 0, changed = 0;
  bool operator==(const FileStamp& o) const;
};

// The stamp of the table at the GBK Windows path; false when the path names no file.
bool StampTableFile(const char* windowsPath, FileStamp* stamp);

// The wall clock in nanoseconds since the epoch, as file times count.
long long WallClockNs();

// Reads every line of the table at the GBK Windows path in text mode (line ends removed).
// False when the file cannot be opened.
bool ReadTableLines(const char* windowsPath, std::vector<std::string>* lines);

// C atof in the C locale.
double AtofC(const std::string& text);

// The value truncated towards zero, when that fits an int (false for NaN and out of range).
bool TruncateToInt(double value, int* out);

// Decimal digits (like C atoi on them), when the number fits an int; false for a text that is
// empty, holds another character or names a larger number.
bool DigitsToInt(const std::string& digits, int* out);

}  // namespace orsel::detail
