#include "usersym/symbol_folder.h"

#include <algorithm>
#include <set>
#include <string>

#include "usf_io.h"
#include "win/file.h"
#include "xml/xml_doc.h"

CString CutVersionSuffix(const CString& text) {
  int dot = text.ReverseFind('.');
  if (dot < 0) return text;
  if (dot == text.GetLength() - 1) return text.Left(dot);
  for (int i = dot + 1; i < text.GetLength(); ++i)
    if (text[i] < '0' || text[i] > '9') return text;
  return text.Left(dot);
}

namespace {

// Folders below the scanned one that are entered; a folder deeper down is listed without its
// contents.
constexpr int kMaxFolderDepth = 64;

// The folders entered so far in one scan, by identity.
using EnteredFolders = std::set<win::FileIdentity>;

std::vector<SymbolFolderEntry> ListFolder(const CString& folder, int depth, EnteredFolders& entered) {
  CString base = folder;
  if (base.IsEmpty() || base[base.GetLength() - 1] != '\\') base += '\\';

  // The file finder's entries, put in byte order so that the index is the same everywhere.
  struct Found {
    std::string name;
    bool is_folder;
    bool is_link;
  };
  std::vector<Found> found;
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA(base + "*.*", &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      found.push_back({name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });

  std::vector<SymbolFolderEntry> entries;
  std::set<std::string> written;  // cut names of files listed in this folder
  for (const auto& f : found) {
    CString name(f.name.c_str());
    CString full = base + name;
    SymbolFolderEntry e;
    if (f.is_folder) {
      // A linked folder is listed but not entered: a link to the folder itself or to one above it
      // would nest without end.
      if (!f.is_link) {
        // A name holding a backslash ("\\", "x\\..") makes a path that names another folder: one
        // entered already (this one, one above it) is left out, else the scan would enter it
        // again without end. A path that names nothing has no contents to list.
        win::FileIdentity id;
        if (win::GetFileIdentity(full, &id)) {
          if (!entered.insert(id).second) {
            usf::Trace("symbol folder left out, its path names a folder already listed: %s\n",
                       static_cast<LPCTSTR>(full));
            continue;
          }
          if (depth < kMaxFolderDepth)
            e.children = ListFolder(full, depth + 1, entered);
          else
            usf::Trace("symbol folder not entered, deeper than %d folders: %s\n", kMaxFolderDepth,
                       static_cast<LPCTSTR>(full));
        }
      }
      e.is_folder = true;
      e.file_name = CutVersionSuffix(name);
      e.full_dir = CutVersionSuffix(full);
    } else {
      if (name.Find('.') < 0) continue;
      CString cut = CutVersionSuffix(name);
      if (!written.insert(std::string(cut)).second) continue;
      e.file_name = cut;
      e.full_dir = CutVersionSuffix(full);
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace

std::vector<SymbolFolderEntry> ListSymbolFolder(const CString& folder) {
  EnteredFolders entered;
  win::FileIdentity id;
  if (win::GetFileIdentity(folder, &id)) entered.insert(id);
  return ListFolder(folder, 0, entered);
}

namespace {

void AddEntries(CXmlDoc& doc, const std::vector<SymbolFolderEntry>& entries) {
  for (const auto& e : entries) {
    doc.AddElement("file", CXmlDoc::XML_CHILD);
    const int added = doc.GetChildElement();
    if (e.is_folder) {
      doc.SetElementAttrib(added, "file_name", e.file_name);
      doc.SetElementAttrib(added, "full_dir", e.full_dir);
      doc.EnterElement();
      AddEntries(doc, e.children);
      doc.LeaveElement();
    } else {
      doc.SetElementAttrib(added, "full_dir", e.full_dir);
      doc.SetElementAttrib(added, "file_name", e.file_name);
    }
  }
}

}  // namespace

void ScanSymbolFolder(CXmlDoc& doc, const CString& folder) { AddEntries(doc, ListSymbolFolder(folder)); }

bool WriteFolderXml(const CString& folder, const CString& index) {
  CXmlDoc doc;
  return WriteFolderXml(folder, index, doc);
}

bool WriteFolderXml(const CString& folder, const CString& index, CXmlDoc& doc) {
  doc.m_doc_text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";
  doc.ParseDocument();
  doc.AddElement("dir");
  doc.SetElementAttrib(doc.GetCurrentElement(), "dir", folder);
  ScanSymbolFolder(doc, folder);
  return CXmlDoc::SaveStringToFile(index, doc.m_doc_text, doc.m_result, doc.m_doc_flags);
}
