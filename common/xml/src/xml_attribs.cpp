/*
 * Reads every attribute of one element's start tag straight from the document's whole text, using
 * the record's start and start-tag length. It skips the tag name, then repeatedly reads a name
 * (bare or quoted), an "=" and a value (quoted or bare), unescaping each value.
 */
#include "xml/xml_attribs.h"

#include "win/codepage.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

std::vector<XmlAttrib> GetElementAttribs(const CXmlDoc& doc, int position) {
  std::vector<XmlAttrib> attribs;
  // Position 0 is turned away here, and GetRecord answers null past the table, so both give an
  // empty list.
  const CXmlDoc::ElemRecord* r = position > 0 ? doc.GetRecord(position) : nullptr;
  if (!r) return attribs;
  const CString& text = doc.m_doc_text;
  const char* t = text;
  const int len = text.GetLength();
  const int end = r->start + r->StartTagLength();

  // The tag name: whole GBK characters up to a blank or one of < > = \ / ? !
  int i = r->start + 1;
  while (i < end && IsBlank(t[i])) ++i;
  while (i < len) {
    char c = t[i];
    if (IsBlank(c) || c == '<' || c == '>' || c == '=' || c == '\\' || c == '/' || c == '?' || c == '!')
      break;
    i += (win::IsGbkLeadByte(static_cast<unsigned char>(c)) && i + 1 < len) ? 2 : 1;
  }
  auto skip_blanks = [&] {
    while (i < end && IsBlank(t[i])) ++i;
  };
  // For a quote at i, [from, to) is the text inside the quotes; i ends past the closing quote when
  // one lies before end.
  auto quoted_run = [&](int& from, int& to) {
    char q = t[i];
    from = ++i;
    while (i < end && t[i] != q) ++i;
    to = i;
    if (i < end) ++i;
  };
  for (;;) {
    skip_blanks();
    if (i >= end || t[i] == '/' || t[i] == '>' || t[i] == '?') break;
    int ns, ne;
    if (IsQuote(t[i])) {
      quoted_run(ns, ne);
    } else {
      ns = i;
      while (i < end && !IsBlank(t[i]) && t[i] != '=' && t[i] != '>' && t[i] != '/' && t[i] != '?')
        ++i;
      ne = i;
      // Stepping past the "=" keeps the loop from stopping on it forever.
      if (ns == ne) {  // a stray "="
        ++i;
        continue;
      }
    }
    skip_blanks();
    if (i >= end || t[i] != '=') continue;  // a name without a value is no attribute
    ++i;
    skip_blanks();
    int vs, ve;
    if (i < end && IsQuote(t[i])) {
      quoted_run(vs, ve);
    } else {
      vs = i;
      while (i < end && !IsBlank(t[i]) && t[i] != '>') ++i;
      ve = i;
    }
    attribs.push_back({CString(t + ns, ne - ns), CXmlDoc::UnescapeXmlText(t + vs, ve - vs)});
  }
  return attribs;
}
