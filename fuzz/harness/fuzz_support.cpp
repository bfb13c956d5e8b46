/*
 * Shared harness support: a failed check prints its place and aborts, one scratch folder per
 * process holds files for readers that take a path, input bytes are cut into length-prefixed
 * texts, and libxml2 reads GBK text back into elements. The scratch folder is made on the first
 * call to ScratchDir. WriteScratch answers the Windows form of a path, while ScratchPath answers
 * the Linux form.
 */
#include "fuzz_support.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "test_support/files.h"
#include "win/codepage.h"
#include "win/path.h"

namespace fuzz {

void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  // abort flushes no streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

namespace {

// The folder scratch folders are made in: TMPDIR when set, else the RAM file system /dev/shm
// (the files of every input are written and read there), else /tmp.
std::string ScratchBase() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && *tmp) return tmp;
  return access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
}

struct Scratch {
  std::string dir;
  Scratch() {
    std::string pattern = ScratchBase() + "/fuzz.XXXXXX";
    // mkdtemp fills in the six X in place, so the pattern must be a writable buffer.
    if (!mkdtemp(pattern.data())) Fail("mkdtemp", __FILE__, __LINE__);
    dir = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

}  // namespace

const std::string& ScratchDir() {
  // The folder is made on the first call and removed by the destructor at normal exit. An abort
  // leaves it behind.
  static Scratch scratch;
  return scratch.dir;
}

std::string ScratchPath(const std::string& name) { return ScratchDir() + "/" + name; }

std::string WriteScratch(const std::string& name, const std::string& bytes) {
  const std::string path = ScratchPath(name);
  test_support::WriteFile(path, bytes);
  return win::ToWindowsPath(path);
}

std::string WriteScratch(const std::string& name, const std::uint8_t* data, std::size_t size) {
  return WriteScratch(name, std::string(reinterpret_cast<const char*>(data), size));
}

std::string Calls::Text() {
  std::size_t n = Byte();
  // The length is clamped to what is left: a length byte of 10 with 3 bytes remaining gives those
  // 3. At the end, Byte() gives 0 and the text is empty.
  if (n > size_ - pos_) n = size_ - pos_;
  std::string text(reinterpret_cast<const char*>(data_) + pos_, n);
  pos_ += n;
  return text;
}

// Building from c_str() stops at the first NUL: the bytes "ab\0c" give "ab".
std::string Calls::CText() { return Text().c_str(); }

namespace {

std::string Gbk(const xmlChar* utf8) {
  std::string gbk;
  if (!win::TryUtf8ToGbk(reinterpret_cast<const char*>(utf8), gbk))
    Fail("libxml2 text without a GBK form", __FILE__, __LINE__);
  return gbk;
}

void Collect(xmlNode* node, std::vector<XmlElement>* elements) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    XmlElement e;
    e.name = Gbk(node->name);
    for (xmlAttr* a = node->properties; a; a = a->next) {
      xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
      // A null value counts as empty. Gbk turns libxml2's UTF-8 back into GBK so it compares with
      // the harnesses' strings.
      e.attributes.emplace_back(Gbk(a->name), Gbk(value ? value : reinterpret_cast<const xmlChar*>("")));
      xmlFree(value);
    }
    elements->push_back(std::move(e));
    // Children follow their parent, which keeps document order.
    Collect(node->children, elements);
  }
}

}  // namespace

bool LibxmlRead(const std::string& gbk_text, std::vector<XmlElement>* elements) {
  elements->clear();
  // The encoding argument makes libxml2 read the text as GBK whatever the document declares.
  xmlDoc* doc = xmlReadMemory(gbk_text.data(), static_cast<int>(gbk_text.size()), nullptr, "GBK",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  if (!doc) return false;
  Collect(xmlDocGetRootElement(doc), elements);
  xmlFreeDoc(doc);
  return true;
}

void CheckSettles(const std::function<std::string()>& read_and_write) {
  const std::string once = read_and_write();
  // An empty result means the file did not read, so there is nothing to settle.
  if (once.empty()) return;
  FUZZ_CHECK(read_and_write() == once);
}

}  // namespace fuzz
