// Checks of the XML document class shared by the XML harnesses.
#pragma once

#include <string>

#include "fuzz_support.h"
#include "xml/xml_doc.h"

namespace fuzz {

inline std::string Bytes(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

// Every record runs from a "<" to a ">" inside the text, and record 0 is as long as the text.
inline void CheckRecordsInsideTheText(const CXmlDoc& doc) {
  const std::string text = Bytes(doc.m_doc_text);
  const int len = static_cast<int>(text.size());
  FUZZ_CHECK(doc.GetRecord(0)->length == len);
  for (int n = 1; n < doc.GetRecordCount(); ++n) {
    const CXmlDoc::ElemRecord* r = doc.GetRecord(n);
    FUZZ_CHECK(r->start >= 0 && r->StartTagLength() <= r->length && r->start + r->length <= len);
    FUZZ_CHECK(text[static_cast<size_t>(r->start)] == '<');
    FUZZ_CHECK(text[static_cast<size_t>(r->start + r->StartTagLength() - 1)] == '>');
  }
}

// The records kept in step by splices equal those of a fresh parse of the same text.
inline void CheckSameTree(const CXmlDoc& edited, int e, const CXmlDoc& fresh, int f) {
  FUZZ_CHECK(!e == !f);
  for (; e && f; e = edited.GetRecord(e)->next_sibling, f = fresh.GetRecord(f)->next_sibling) {
    const CXmlDoc::ElemRecord* a = edited.GetRecord(e);
    const CXmlDoc::ElemRecord* b = fresh.GetRecord(f);
    FUZZ_CHECK(a->start == b->start && a->length == b->length);
    FUZZ_CHECK(a->tag_lengths == b->tag_lengths && a->level_flags == b->level_flags);
    CheckSameTree(edited, a->first_child, fresh, b->first_child);
    FUZZ_CHECK(!a->next_sibling == !b->next_sibling);
  }
}

// A document written through the class parses back, element by element well formed, to the
// records the class holds.
inline void CheckRecordsOfAReparse(const CXmlDoc& doc) {
  CXmlDoc fresh;
  fresh.m_result.Empty();
  fresh.m_doc_text = doc.m_doc_text;
  fresh.ParseDocument();
  FUZZ_CHECK(!(fresh.GetRecord(0)->level_flags & CXmlDoc::kDocIllFormed));
  FUZZ_CHECK(fresh.GetRecordCount() == doc.GetRecordCount());
  FUZZ_CHECK(doc.GetRecord(0)->length == doc.m_doc_text.GetLength());
  CheckSameTree(doc, doc.GetRecord(0)->first_child, fresh, fresh.GetRecord(0)->first_child);
}

}  // namespace fuzz
