// Helpers shared by the XML document tests.
#pragma once

#include <cstdio>
#include <string>

#include "test_support/files.h"
#include "xml/xml_doc.h"

namespace xmltest {

inline std::string Bytes(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

// A scratch file path under the build tree, unique per test process.
inline std::string ScratchPath(const std::string& name) {
  return std::string(SUITE_BINARY_DIR) + "/xml_scratch_" + std::to_string(::getpid()) + "_" + name;
}

using test_support::ReadFile;
using test_support::WriteFile;

// The element tree as text: name, "!" when unended, children in parentheses.
inline std::string Tree(const CXmlDoc& doc, int parent = 0) {
  std::string out;
  for (int n = doc.GetRecord(parent)->first_child; n; n = doc.GetRecord(n)->next_sibling) {
    if (!out.empty()) out += ",";
    out += Bytes(doc.GetTagName(n));
    if (doc.GetRecord(n)->level_flags & CXmlDoc::kUnended) out += "!";
    std::string inner = Tree(doc, n);
    if (!inner.empty()) out += "(" + inner + ")";
  }
  return out;
}

}  // namespace xmltest
