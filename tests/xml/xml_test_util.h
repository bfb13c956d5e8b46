// Helpers shared by the XML document tests.
#pragma once

#include <gtest/gtest.h>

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

// Records kept in step by splices must equal those of a fresh parse of the same text.
inline void ExpectSameTree(const CXmlDoc& edited, int e, const CXmlDoc& fresh, int f) {
  ASSERT_EQ(!e, !f);
  for (; e && f; e = edited.GetRecord(e)->next_sibling, f = fresh.GetRecord(f)->next_sibling) {
    const CXmlDoc::ElemRecord* a = edited.GetRecord(e);
    const CXmlDoc::ElemRecord* b = fresh.GetRecord(f);
    ASSERT_EQ(a->start, b->start);
    ASSERT_EQ(a->length, b->length);
    ASSERT_EQ(a->tag_lengths, b->tag_lengths);
    ASSERT_EQ(a->level_flags, b->level_flags);
    ExpectSameTree(edited, a->first_child, fresh, b->first_child);
    ASSERT_EQ(!a->next_sibling, !b->next_sibling);
  }
}

// The records the document holds equal those of a fresh parse of its text, which finds it
// well formed element by element.
inline void ExpectRecordsOfAReparse(const CXmlDoc& doc) {
  CXmlDoc fresh;
  fresh.m_result.Empty();
  fresh.m_doc_text = doc.m_doc_text;
  fresh.ParseDocument();
  ASSERT_FALSE(fresh.GetRecord(0)->level_flags & CXmlDoc::kDocIllFormed) << Bytes(fresh.m_result);
  ASSERT_EQ(fresh.GetRecordCount(), doc.GetRecordCount());
  ASSERT_EQ(doc.GetRecord(0)->length, doc.m_doc_text.GetLength());
  ExpectSameTree(doc, doc.GetRecord(0)->first_child, fresh, fresh.GetRecord(0)->first_child);
}

}  // namespace xmltest
