// Helpers shared by the XML document tests.
#pragma once

#include <cstdio>
#include <string>

#include "xml/xml_doc.h"

namespace xmltest {

inline std::string Bytes(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

// A scratch file path under the build tree, unique per test process.
inline std::string ScratchPath(const std::string& name) {
  return std::string(SUITE_BINARY_DIR) + "/xml_scratch_" + std::to_string(::getpid()) + "_" + name;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline std::string ReadFile(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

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
