// Tessin's settings, global_configure_other.xml: the input is one file in the add-in folder, read
// as at start-up (ReadQrSettings). Every size read lies in its range; a session that changes
// nothing leaves the file as it is (or, when it held no settings of Tessin, sets it aside whole
// and writes the defaults); one that changes the caption writes a file that reads back to what was
// read, each size the file held outside its range kept as the text it was, that libxml2 reads
// alike, no longer than the input allows, and that the next read and idle write leave alone.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qr_settings.h"
#include "test_support/files.h"
#include "win/codepage.h"
#include "xml/xml_doc.h"
#include "xml/xml_values.h"

CString GetTextFolder() { return CString((fuzz::ScratchDir() + "/").c_str()); }

namespace {

const char* const kFile = "global_configure_other.xml";

// The ranges as documented (tessin/README.md), not as the code holds them.
bool Within(double v, double min, double max) { return v >= min && v <= max; }  // false for NaN
bool SizeServes(double v) { return Within(v, 1.0, 10000.0); }
bool DotServes(double v) { return Within(v, 0.01, 100.0); }

// What the writer writes for a size whose attribute read text (empty: missing) and whose field
// holds value: a text the size range does not take as it was, else the value in the writer's form.
CString WrittenSize(const CString& text, double value, bool (*serves)(double)) {
  return !text.IsEmpty() && !serves(XmlToReal(text)) ? text : XmlRealText(value);
}

std::string Read(const std::string& name) {
  std::string bytes;
  std::FILE* f = std::fopen(fuzz::ScratchPath(name).c_str(), "rb");
  if (!f) return "(none)";
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

bool Same(const qr_settings& a, const qr_settings& b) {
  return a.m_qr_size == b.m_qr_size && a.m_qr_dot_size == b.m_qr_dot_size && a.m_qr_use_param == b.m_qr_use_param &&
         a.m_qr_caption == b.m_qr_caption && a.m_qr_param_name == b.m_qr_param_name;
}

// The attributes of the element tessin as the document class reads them ("" for a missing one);
// false when the text is no document with the root global_configure and that child.
bool Attributes(const std::string& text, CString* dot, CString* size) {
  CXmlDoc doc;
  doc.m_doc_text = CString(text.data(), static_cast<int>(text.size()));
  if (!doc.ParseDocument()) return false;
  const int root = doc.FindNamedElement(0, 0, "global_configure");
  if (root == 0) return false;
  doc.SetCurrentElement(root);
  if (!doc.FindChildElement("tessin")) return false;
  doc.EnterElement();
  *dot = doc.GetAttrib("m_qr_dot_size");
  *size = doc.GetAttrib("m_qr_size");
  return true;
}

// A session's values as the record holds them after a read of the file as it is now.
qr_settings ReadAgain() {
  QrSettings() = qr_settings();
  ReadQrSettings();
  return QrSettings();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (const char* left : {"global_configure_other.xml.bak", "global_configure_other.xml.bak2"})
    std::remove(fuzz::ScratchPath(left).c_str());
  fuzz::WriteScratch(kFile, input);

  // The sizes in force lie in their ranges; the texts are no longer than the file.
  const qr_settings read = ReadAgain();
  FUZZ_CHECK(SizeServes(read.m_qr_size));
  FUZZ_CHECK(DotServes(read.m_qr_dot_size));
  FUZZ_CHECK(static_cast<std::size_t>(read.m_qr_caption.GetLength()) <= size ||
             read.m_qr_caption == qr_settings().m_qr_caption);
  FUZZ_CHECK(static_cast<std::size_t>(read.m_qr_param_name.GetLength()) <= size);

  // Nothing changed: a file that reads is left as it is; one that holds no settings of Tessin is
  // kept aside whole and the defaults are written.
  CString dot_in, size_in;
  const bool readable = Attributes(input, &dot_in, &size_in);
  WriteQrSettings();
  if (readable) {
    FUZZ_CHECK(Read(kFile) == input);
    FUZZ_CHECK(Read("global_configure_other.xml.bak") == "(none)");
  } else {
    FUZZ_CHECK(Same(read, qr_settings()));
    FUZZ_CHECK(Read("global_configure_other.xml.bak") == input);
    // The written defaults read back as such (the file was set aside once: the next read keeps it).
    FUZZ_CHECK(Same(ReadAgain(), qr_settings()));
    return 0;
  }

  // The caption changed: the file written reads back to what was read, with that caption.
  QrSettings().m_qr_caption = read.m_qr_caption + "Q";
  WriteQrSettings();
  const std::string written = Read(kFile);
  FUZZ_CHECK(written.size() <= 6 * size + 256);  // every byte of the input escaped at most
  qr_settings expected = read;
  expected.m_qr_caption += "Q";
  FUZZ_CHECK(Same(ReadAgain(), expected));
  // Each size the file held outside its range is written back as the file held it, every other
  // in the writer's form of the value read; one outside its range was read as its default.
  CString dot_out, size_out;
  FUZZ_CHECK(Attributes(written, &dot_out, &size_out));
  FUZZ_CHECK(dot_out == WrittenSize(dot_in, read.m_qr_dot_size, DotServes));
  FUZZ_CHECK(size_out == WrittenSize(size_in, read.m_qr_size, SizeServes));
  if (!dot_in.IsEmpty() && !DotServes(XmlToReal(dot_in))) FUZZ_CHECK(read.m_qr_dot_size == qr_settings().m_qr_dot_size);
  if (!size_in.IsEmpty() && !SizeServes(XmlToReal(size_in))) FUZZ_CHECK(read.m_qr_size == qr_settings().m_qr_size);
  // libxml2 reads the same sizes where XML holds them: a value with a line break or another
  // control character (which XML reads as a blank, or not at all) is left to the class.
  auto xml_holds = [](const CString& v) {
    std::string utf8;
    if (!win::TryGbkToUtf8(static_cast<const char*>(v), utf8)) return false;
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
  };
  std::vector<fuzz::XmlElement> elements;
  if (xml_holds(dot_out) && xml_holds(size_out) && fuzz::LibxmlRead(written, &elements)) {
    FUZZ_CHECK(elements.size() == 2 && elements[0].name == "global_configure" && elements[1].name == "tessin");
    const auto& a = elements[1].attributes;
    FUZZ_CHECK(a.size() == 5 && a[0].first == "m_qr_dot_size" && a[1].first == "m_qr_size");
    FUZZ_CHECK(a[0].second == static_cast<const char*>(dot_out));
    FUZZ_CHECK(a[1].second == static_cast<const char*>(size_out));
  }
  // Read again and left: the session changed nothing since.
  WriteQrSettings();
  FUZZ_CHECK(Read(kFile) == written);
  return 0;
}
