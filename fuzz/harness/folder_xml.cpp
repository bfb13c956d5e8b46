// The symbol folder index Folder.xml: the input builds a folder tree (encoding below), whose
// index is written. The index parses whole with CXmlDoc and is well formed for libxml2, and both
// read back the entries of the folder listing, names and paths as listed.
//
// Input: calls of one byte b and texts (fuzz::Calls). b % 5: 0 a file named by the text, 1 a
// folder named by the text, made current, 2 back to the folder above, 3 a link named by the
// text to the current folder or one above it (the next byte picks which), 4 a link named by the
// text to the name in the text after it. Names lose "/" and NUL bytes; at most 64 entries, 12
// levels.
#include <filesystem>
#include <vector>

#include "fuzz_support.h"
#include "usersym/symbol_folder.h"
#include "xml/xml_doc.h"
#include "win/path.h"

namespace {

namespace fs = std::filesystem;

std::string Name(std::string text) {
  std::string name;
  for (char c : text)
    if (c != '/' && c != '\0') name += c;
  if (name.size() > 200) name.resize(200);
  return name == "." || name == ".." ? std::string() : name;
}

void BuildTree(fuzz::Calls& in, const fs::path& root) {
  std::vector<fs::path> stack = {root};
  std::error_code ignored;
  for (int entries = 0; !in.AtEnd() && entries < 64; ++entries) {
    const int call = in.Byte() % 5;
    if (call == 2) {
      if (stack.size() > 1) stack.pop_back();
      continue;
    }
    const std::string name = Name(in.Text());
    if (name.empty()) continue;
    const fs::path at = stack.back() / name;
    switch (call) {
      case 0: {
        std::FILE* f = std::fopen(at.c_str(), "wb");
        if (f) std::fclose(f);
        break;
      }
      case 1:
        if (stack.size() < 12 && fs::create_directory(at, ignored)) stack.push_back(at);
        break;
      case 3: fs::create_directory_symlink(stack[in.Byte() % stack.size()], at, ignored); break;
      default: fs::create_symlink(Name(in.Text()), at, ignored);
    }
  }
}

struct Expected {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
};

std::string Bytes(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

// The index's elements in document order as the writer lays them out.
void Flatten(const std::vector<SymbolFolderEntry>& entries, std::vector<Expected>* out) {
  for (const SymbolFolderEntry& e : entries) {
    if (e.is_folder) {
      out->push_back({"file", {{"file_name", Bytes(e.file_name)}, {"full_dir", Bytes(e.full_dir)}}});
      Flatten(e.children, out);
    } else {
      out->push_back({"file", {{"full_dir", Bytes(e.full_dir)}, {"file_name", Bytes(e.file_name)}}});
    }
  }
}

// The elements under parent as CXmlDoc reads them, in document order.
void ReadBack(CXmlDoc& doc, int parent, const std::vector<Expected>& expected, std::size_t* next) {
  for (int n = doc.GetRecord(parent)->first_child; n; n = doc.GetRecord(n)->next_sibling) {
    FUZZ_CHECK(*next < expected.size());
    const Expected& e = expected[(*next)++];
    FUZZ_CHECK(Bytes(doc.GetTagName(n)) == e.name);
    FUZZ_CHECK(doc.SetCurrentElement(n));
    for (const auto& [name, value] : e.attributes) FUZZ_CHECK(Bytes(doc.GetAttrib(name.c_str())) == value);
    ReadBack(doc, n, expected, next);
  }
}

bool HasControlBytes(const std::vector<Expected>& elements) {
  for (const Expected& e : elements)
    for (const auto& a : e.attributes)
      for (char c : a.second)
        if (static_cast<unsigned char>(c) < 0x20) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path root = fs::path(fuzz::ScratchDir()) / "user_symbol";
  fs::remove_all(root);
  fs::create_directory(root);
  fuzz::Calls in(data, size);
  BuildTree(in, root);

  const std::string folder = win::ToWindowsPath(root.string());
  const std::string index = win::ToWindowsPath(fuzz::ScratchPath("Folder.xml"));
  FUZZ_CHECK(WriteFolderXml(folder.c_str(), index.c_str()));

  std::vector<Expected> expected = {{"dir", {{"dir", folder}}}};
  Flatten(ListSymbolFolder(folder.c_str()), &expected);

  CXmlDoc doc;
  CString result;
  int flags = 0;
  FUZZ_CHECK(CXmlDoc::LoadFileToString(index.c_str(), doc.m_doc_text, result, flags));
  FUZZ_CHECK(doc.ParseDocument());
  std::size_t next = 0;
  ReadBack(doc, 0, expected, &next);
  FUZZ_CHECK(next == expected.size());

  // XML 1.0 has no form for control characters, and reads tabs and line ends in values as blanks.
  if (HasControlBytes(expected)) return 0;
  std::vector<fuzz::XmlElement> read;
  FUZZ_CHECK(fuzz::LibxmlRead(Bytes(doc.m_doc_text), &read));
  FUZZ_CHECK(read.size() == expected.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    FUZZ_CHECK(read[i].name == expected[i].name);
    FUZZ_CHECK(read[i].attributes == expected[i].attributes);
  }
  return 0;
}
