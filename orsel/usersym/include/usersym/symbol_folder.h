// The user-symbol library folder and its index Folder.xml.
#pragma once

#include <vector>

#include "afx/cstring.h"

// a.usf.3 -> a.usf, a. -> a; a text whose last dot is followed by anything but digits is kept.
CString CutVersionSuffix(const CString& text);

// One entry of the index: a subfolder with its contents, or a file. Names and paths are cut.
struct SymbolFolderEntry {
  bool is_folder = false;
  CString file_name;
  CString full_dir;
  std::vector<SymbolFolderEntry> children;
};

// The contents of a folder as the index lists them: entries in byte order of their names,
// subfolders with their contents (a linked folder, or one 64 folders down, without), files whose
// name holds a dot, each cut name once per folder. A subfolder whose path names a folder listed
// already (a name "\" names the folder it is in) is left out, with a trace.
std::vector<SymbolFolderEntry> ListSymbolFolder(const CString& folder);

class CXmlDoc;

// Appends the folder's contents under the current element of the document being built: one
// element "file" per entry, a subfolder holding the elements of its own contents.
void ScanSymbolFolder(CXmlDoc& doc, const CString& folder);

// Writes the index of the folder (library folder + "\user_symbol\") to the index file; false
// when the file could not be written.
bool WriteFolderXml(const CString& folder, const CString& index);
// The same, building the index in doc (a new document), which holds it also when the file could
// not be written.
bool WriteFolderXml(const CString& folder, const CString& index, CXmlDoc& doc);
