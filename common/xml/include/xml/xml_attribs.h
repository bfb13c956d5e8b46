// All the attributes of an element's start tag in one pass, for elements with many of them:
// looking each up by name with CXmlDoc::GetElementAttrib scans the tag from its start every
// time.
#pragma once

#include <vector>

#include "afx/cstring.h"
#include "xml/xml_doc.h"

struct XmlAttrib {
  CString name;
  CString value;  // unescaped
};

// The attributes of the element at position, in the order of the tag, read by the rules of
// CXmlDoc::GetElementAttrib: for a name that stands more than once, GetElementAttrib answers the
// first one. Empty for position 0 or a position out of range.
std::vector<XmlAttrib> GetElementAttribs(const CXmlDoc& doc, int position);
