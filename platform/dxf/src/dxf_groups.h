// The group stream of a DXF file: pairs of a group code and a value, ASCII or binary.
#pragma once

#include <string_view>
#include <vector>

namespace curvon {

// One group; a text value points into the file's data.
struct Group {
  int code = 0;
  std::string_view text;  // value of a text group (raw bytes of the file's code page)
  double number = 0;      // value of a number group (integers too)
};

// True for the group codes whose values are numbers (reals, integers, flags).
bool IsNumberCode(int code);

// The groups of a whole file (whose data must outlive them), up to and including the group 0 / EOF; whatever follows it
// is not read. False when the data is not a group stream (a code that is not an integer, a number group whose value is
// not a finite number) or ends before the EOF group.
bool ReadGroups(std::string_view data, std::vector<Group>& groups);

// The group 0 / EOF; a Ctrl-Z right after EOF (the end mark of old text files) is no part of it.
bool IsEof(const Group& g);

// The value without the spaces and tabs around it.
std::string_view Trimmed(std::string_view value);

}  // namespace curvon
