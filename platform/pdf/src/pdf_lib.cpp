// The PDF library layer over qpdf. An imported page becomes a form XObject of the output that
// draws the page's visible box (CropBox within MediaBox); /Rotate and /UserUnit of the input are
// applied so that the page is placed as a viewer shows it.
#include "pdf/pdf_lib.h"

#include "win/file.h"
#include "win/path.h"

#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/InputSource.hh>
#include <qpdf/PDFVersion.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <zlib.h>

namespace {

// u' = a u + c v + e, v' = b u + d v + f
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The transformation "first m1, then m2".
Affine Then(const Affine& m1, const Affine& m2) {
  Affine r;
  r.a = m2.a * m1.a + m2.c * m1.b;
  r.b = m2.b * m1.a + m2.d * m1.b;
  r.c = m2.a * m1.c + m2.c * m1.d;
  r.d = m2.b * m1.c + m2.d * m1.d;
  r.e = m2.a * m1.e + m2.c * m1.f + m2.e;
  r.f = m2.b * m1.e + m2.d * m1.f + m2.f;
  return r;
}

// Counter-clockwise turn by a multiple of 90 degrees (quarter turns 0..3).
Affine QuarterTurn(int quarters) {
  static const int kCos[4] = {1, 0, -1, 0};
  static const int kSin[4] = {0, 1, 0, -1};
  Affine m;
  m.a = kCos[quarters];
  m.b = kSin[quarters];
  m.c = -kSin[quarters];
  m.d = kCos[quarters];
  return m;
}

std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10f", v);
  std::string s = buf;
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

struct PdiDoc {
  std::string name;
  // The input's file: held open from the document's open until its QPDF is released, or, past
  // the budget of open files, a source that opens the file for each read (reopen is set then).
  std::shared_ptr<InputSource> source;
  ClosedFileInputSource* reopen = nullptr;
  std::shared_ptr<QPDF> qpdf;  // kept after closing: the output reads its streams when written
  PDFVersion version;
  std::size_t page_count = 0;         // the pages are the QPDF's own list (getAllPages)
  std::set<QPDFObjGen> lent_streams;  // content streams turned into form XObjects
  bool open = false;
};

struct PdiPage {
  int doc = -1;
  bool open = false;
  QPDFObjectHandle page;
  double llx = 0, lly = 0, urx = 0, ury = 0;  // visible box in the page's own space
  int rotate_quarters = 0;                    // /Rotate, clockwise, in quarter turns
  double unit = 1.0;                          // /UserUnit
  double shown_width = 0, shown_height = 0;
  Affine to_shown;           // page space -> shown page, origin at its lower left
  QPDFObjectHandle xobject;  // the form XObject in the current output, once placed
};

// An input file held open and read with pread through a block of its own. The position is kept
// here: qpdf's FileInputSource asks the C library for it and seeks to it for nearly every token,
// a system call each time.
class HeldFileSource : public InputSource {
 public:
  HeldFileSource(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}
  ~HeldFileSource() override { ::close(fd_); }
  HeldFileSource(const HeldFileSource&) = delete;
  HeldFileSource& operator=(const HeldFileSource&) = delete;

  std::string const& getName() const override { return name_; }
  qpdf_offset_t tell() override { return offset_; }
  void rewind() override { offset_ = 0; }
  // Only the character just read is unread.
  void unreadCh(char) override {
    if (offset_ > 0) --offset_;
  }

  void seek(qpdf_offset_t offset, int whence) override {
    qpdf_offset_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? offset_ : Size();
    if (base + offset < 0)
      throw std::runtime_error(name_ + ": seek to offset " + std::to_string(offset) + " (" + std::to_string(whence) +
                               ") before the start of the file");
    offset_ = base + offset;
  }

  size_t read(char* buffer, size_t length) override {
    last_offset = offset_;
    size_t done = 0;
    while (done < length) {
      if (InBlock()) {
        size_t n = std::min(length - done, static_cast<size_t>(block_start_ + block_len_ - offset_));
        std::memcpy(buffer + done, block_.get() + (offset_ - block_start_), n);
        done += n;
        offset_ += static_cast<qpdf_offset_t>(n);
      } else if (length - done >= kBlock) {
        size_t n = Pread(buffer + done, length - done, offset_);
        if (n == 0) break;
        done += n;
        offset_ += static_cast<qpdf_offset_t>(n);
      } else if (!Load()) {
        break;
      }
    }
    if (done == 0 && length > 0) {
      // At the end: positioned there, as the file source leaves it.
      offset_ = Size();
      last_offset = offset_;
    }
    return done;
  }

  qpdf_offset_t findAndSkipNextEOL() override {
    qpdf_offset_t result = -1;
    while (result < 0) {
      if (!InBlock() && !Load()) {
        offset_ = Size();
        last_offset = offset_;
        return offset_;
      }
      const char* from = block_.get() + (offset_ - block_start_);
      const char* end = block_.get() + block_len_;
      const char* eol = std::find_if(from, end, [](char c) { return c == '\r' || c == '\n'; });
      offset_ += eol - from;
      if (eol != end) result = offset_++;
    }
    while (InBlock() || Load()) {
      char c = block_[offset_ - block_start_];
      if (c != '\r' && c != '\n') break;
      ++offset_;
    }
    return result;
  }

 private:
  static constexpr size_t kBlock = 4096;

  bool InBlock() const { return offset_ >= block_start_ && offset_ < block_start_ + block_len_; }

  // Reads the block at the position; false at the end of the file.
  bool Load() {
    if (!block_) block_.reset(new char[kBlock]);
    block_start_ = offset_;
    block_len_ = static_cast<qpdf_offset_t>(Pread(block_.get(), kBlock, offset_));
    return block_len_ > 0;
  }

  size_t Pread(char* to, size_t length, qpdf_offset_t at) {
    for (;;) {
      ssize_t n = ::pread(fd_, to, length, static_cast<off_t>(at));
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR)
        throw QPDFExc(qpdf_e_system, name_, "", at,
                      "read " + std::to_string(length) + " bytes: " + std::strerror(errno));
    }
  }

  qpdf_offset_t Size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw QPDFExc(qpdf_e_system, name_, "", offset_, std::strerror(errno));
    return static_cast<qpdf_offset_t>(st.st_size);
  }

  std::string name_;
  int fd_;
  qpdf_offset_t offset_ = 0;
  std::unique_ptr<char[]> block_;
  qpdf_offset_t block_start_ = 0;
  qpdf_offset_t block_len_ = 0;
};

// The number of input files held open at once: what the process may open, less a reserve for
// the output, the standard streams and the rest of the program.
std::size_t OpenFileBudget() {
  struct rlimit lim {};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return 0;
  if (lim.rlim_cur == RLIM_INFINITY) return 4096;
  return lim.rlim_cur > 64 ? static_cast<std::size_t>(lim.rlim_cur - 64) : 0;
}

// Compresses the content streams of the output pages with one deflate state for the life of
// the library object: left to the writer, each stream would allocate and free a state of its
// own, and the heap would shrink and grow again for every output page.
class PageCompressor {
 public:
  PageCompressor() = default;
  ~PageCompressor() {
    if (ready_) deflateEnd(&z_);
  }
  PageCompressor(const PageCompressor&) = delete;
  PageCompressor& operator=(const PageCompressor&) = delete;

  // The data in the zlib format of /FlateDecode; false when zlib fails.
  bool Compress(const std::string& in, std::string& out) {
    if (!ready_) {
      z_ = z_stream{};
      // Page contents are a few lines per tile: a window of 4 KiB serves them, in a state of
      // some 32 KiB rather than 256.
      if (deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 12, 5, Z_DEFAULT_STRATEGY) != Z_OK) return false;
      ready_ = true;
    } else if (deflateReset(&z_) != Z_OK) {
      return false;
    }
    out.resize(deflateBound(&z_, static_cast<uLong>(in.size())));
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z_.avail_in = static_cast<uInt>(in.size());
    z_.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z_.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z_, Z_FINISH) != Z_STREAM_END) return false;
    out.resize(out.size() - z_.avail_out);
    return true;
  }

 private:
  z_stream z_{};
  bool ready_ = false;
};

// Keeps the file of a reopened input open for the duration of one call.
class StayOpen {
 public:
  explicit StayOpen(ClosedFileInputSource* s) : s_(s) {
    if (s_) s_->stayOpen(true);
  }
  ~StayOpen() {
    if (s_) s_->stayOpen(false);
  }
  StayOpen(const StayOpen&) = delete;
  StayOpen& operator=(const StayOpen&) = delete;

 private:
  ClosedFileInputSource* s_;
};

}  // namespace

struct PDF {
  std::string errmsg;

  // output document
  bool in_document = false;
  std::string out_os_path;
  FILE* out_file = nullptr;  // writes out_replacement, put in place at the end of the document
  std::unique_ptr<win::FileReplacement> out_replacement;
  std::unique_ptr<QPDF> out;
  PDFVersion out_version{1, 3};
  int out_pages = 0;

  // current output page
  bool in_page = false;
  double page_width = 0, page_height = 0;
  std::string page_content;
  std::string page_compressed;
  PageCompressor compressor;
  QPDFObjectHandle page_xobjects;
  int page_xobject_count = 0;

  std::vector<PdiDoc> docs;
  std::vector<PdiPage> pages;
  // Direct objects that the form XObjects of the output share: their names, and one /BBox
  // array per page box.
  QPDFObjectHandle name_xobject = QPDFObjectHandle::newName("/XObject");
  QPDFObjectHandle name_form = QPDFObjectHandle::newName("/Form");
  std::map<std::array<double, 4>, QPDFObjectHandle> bboxes;
  std::size_t files_held = 0;  // inputs whose file is held open
  std::size_t file_budget = OpenFileBudget();

  // Releases an input's QPDF and its file.
  void ReleaseInput(PdiDoc& d) {
    if (d.source && !d.reopen) --files_held;
    d.qpdf.reset();
    d.source.reset();
    d.reopen = nullptr;
  }

  void Fail(const std::string& text) { errmsg = text; }

  void AbandonOutput() {
    if (out_file) {
      std::fclose(out_file);
      out_file = nullptr;
    }
    out_replacement.reset();
    in_document = false;
    in_page = false;
    out.reset();
    out_pages = 0;
    for (PdiPage& pg : pages) pg.xobject = QPDFObjectHandle();
  }
};

namespace {

std::string PathArg(const char* filename, int len) {
  if (!filename) return std::string();
  if (len > 0) return std::string(filename, static_cast<size_t>(len));
  return std::string(filename);
}

// Parses "key=value" tokens separated by blanks into a map; false with an error text when a
// key is not in allowed or a token has no value.
bool ParseOptions(PDF* p, const char* optlist, const std::vector<std::string>& allowed,
                  std::map<std::string, std::string>& out) {
  out.clear();
  if (!optlist) return true;
  std::string text = optlist;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    size_t j = i;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    std::string token = text.substr(i, j - i);
    i = j;
    size_t eq = token.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == token.size()) {
      p->Fail("Option list: no value for option '" + token.substr(0, eq) + "'");
      return false;
    }
    std::string key = token.substr(0, eq);
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      p->Fail("Unknown option '" + key + "'");
      return false;
    }
    out[key] = token.substr(eq + 1);
  }
  return true;
}

bool ParseNumber(const std::string& s, double& v) {
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && end != s.c_str() && errno == 0 && std::isfinite(v);
}

bool GoodDoc(PDF* p, int doc) {
  if (doc < 0 || static_cast<size_t>(doc) >= p->docs.size() || !p->docs[doc].open) {
    p->Fail("Invalid PDI document handle " + std::to_string(doc));
    return false;
  }
  return true;
}

bool GoodPage(PDF* p, int page) {
  if (page < 0 || static_cast<size_t>(page) >= p->pages.size() || !p->pages[page].open) {
    p->Fail("Invalid PDI page handle " + std::to_string(page));
    return false;
  }
  return true;
}

// Reads a rectangle array as (llx, lly, urx, ury), normalised; false when it is not one.
bool ReadBox(QPDFObjectHandle box, double r[4]) {
  if (!box.isArray() || box.getArrayNItems() != 4) return false;
  for (int i = 0; i < 4; ++i) {
    QPDFObjectHandle n = box.getArrayItem(i);
    if (!n.isNumber()) return false;
    r[i] = n.getNumericValue();
    if (!std::isfinite(r[i])) return false;
  }
  if (r[0] > r[2]) std::swap(r[0], r[2]);
  if (r[1] > r[3]) std::swap(r[1], r[3]);
  return true;
}

// The version of an input, from its header "major.minor" and its extension level. (qpdf's own
// getVersionAsPDFVersion compiles a regular expression on every call, which cost more than
// reading the input.)
PDFVersion InputVersion(QPDF& q) {
  std::string text = q.getPDFVersion();
  const char* s = text.c_str();
  char* end = nullptr;
  long major = std::strtol(s, &end, 10);
  if (end == s || *end != '.' || major < 0 || major > 99) return q.getVersionAsPDFVersion();
  s = end + 1;
  long minor = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || minor < 0 || minor > 99) return q.getVersionAsPDFVersion();
  return PDFVersion(static_cast<int>(major), static_cast<int>(minor), q.getExtensionLevel());
}

// Copies an object of an input into the output: an indirect one with qpdf, which copies what
// it refers to once per input; a direct one item by item.
QPDFObjectHandle CopyToOutput(QPDF& out, QPDFObjectHandle obj) {
  if (obj.isIndirect()) return out.copyForeignObject(obj);
  if (obj.isArray()) {
    QPDFObjectHandle copy = QPDFObjectHandle::newArray();
    for (int i = 0; i < obj.getArrayNItems(); ++i) copy.appendItem(CopyToOutput(out, obj.getArrayItem(i)));
    return copy;
  }
  if (obj.isDictionary()) {
    QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
    for (const std::string& key : obj.getKeys()) copy.replaceKey(key, CopyToOutput(out, obj.getKey(key)));
    return copy;
  }
  return obj.shallowCopy();
}

// The form XObject of the output that draws a page, its box set to the page's visible box. A
// page with one content stream of its own lends that stream: it is copied as it is (its data
// not decoded and compressed again), and what makes it a form goes on the copy only, so that
// the input's objects are not changed. Otherwise qpdf joins the page's streams into a new one.
QPDFObjectHandle OutputFormXObject(PDF* p, PdiDoc& d, PdiPage& pg) {
  QPDF& out = *p->out;
  QPDFObjectHandle contents = pg.page.getKey("/Contents");
  QPDFObjectHandle form;
  if (contents.isStream() && d.lent_streams.insert(contents.getObjGen()).second) {
    form = out.copyForeignObject(contents);
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", p->name_xobject);
    dict.replaceKey("/Subtype", p->name_form);
    QPDFObjectHandle resources = QPDFPageObjectHelper(pg.page).getAttribute("/Resources", false);
    dict.replaceKey("/Resources",
                    resources.isDictionary() ? CopyToOutput(out, resources) : QPDFObjectHandle::newDictionary());
    QPDFObjectHandle group = pg.page.getKey("/Group");
    if (group.isDictionary()) dict.replaceKey("/Group", CopyToOutput(out, group));
  } else {
    form = out.copyForeignObject(QPDFPageObjectHelper(pg.page).getFormXObjectForPage(false));
  }
  QPDFObjectHandle& bbox = p->bboxes[{pg.llx, pg.lly, pg.urx, pg.ury}];
  if (!bbox.isInitialized())
    bbox = QPDFObjectHandle::newArray(
        std::vector<QPDFObjectHandle>{QPDFObjectHandle::newReal(pg.llx, 6), QPDFObjectHandle::newReal(pg.lly, 6),
                                      QPDFObjectHandle::newReal(pg.urx, 6), QPDFObjectHandle::newReal(pg.ury, 6)});
  QPDFObjectHandle dict = form.getDict();
  dict.replaceKey("/BBox", bbox);
  dict.removeKey("/Matrix");
  return form;
}

template <typename F>
auto Guard(PDF* p, const char* what, F&& body, decltype(body()) failure) -> decltype(body()) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    p->Fail(std::string(what) + ": out of memory");
  } catch (const std::exception& e) {
    p->Fail(std::string(what) + ": " + e.what());
  } catch (...) {
    p->Fail(std::string(what) + ": unknown error");
  }
  return failure;
}

}  // namespace

PDF* PDF_new() {
  try {
    return new PDF();
  } catch (...) {
    return nullptr;
  }
}

void PDF_delete(PDF* p) {
  if (!p) return;
  try {
    p->AbandonOutput();
  } catch (...) {}
  delete p;
}

const char* PDF_get_errmsg(PDF* p) { return p ? p->errmsg.c_str() : ""; }

int PDF_begin_document(PDF* p, const char* filename, int len, const char* optlist) {
  if (!p) return -1;
  return Guard(
      p, "PDF_begin_document",
      [&]() -> int {
        std::map<std::string, std::string> opts;
        if (!ParseOptions(p, optlist, {}, opts)) return -1;
        if (p->in_document) {
          p->Fail("A document is already open");
          return -1;
        }
        std::string name = PathArg(filename, len);
        if (name.empty()) {
          p->Fail("Empty output file name");
          return -1;
        }
        std::string os_path = win::ToLinuxPath(name);
        auto replacement = std::make_unique<win::FileReplacement>(os_path);
        FILE* f = replacement->ok() ? fdopen(replacement->ReleaseDescriptor(), "wb") : nullptr;
        if (!f) {
          p->Fail("Couldn't open PDF file '" + name + "' for writing (" + win::FileErrorText(os_path, errno) + ")");
          return -1;
        }
        p->out = std::make_unique<QPDF>();
        p->out->emptyPDF();
        p->out_file = f;
        p->out_replacement = std::move(replacement);
        p->out_os_path = os_path;
        // At least the version of every input open now or opened later.
        p->out_version = PDFVersion(1, 3);
        for (const PdiDoc& d : p->docs)
          if (d.open) p->out_version.updateIfGreater(d.version);
        p->out_pages = 0;
        p->in_document = true;
        for (PdiPage& pg : p->pages) pg.xobject = QPDFObjectHandle();
        return 1;
      },
      -1);
}

int PDF_end_document(PDF* p, const char* optlist) {
  if (!p) return -1;
  int result = Guard(
      p, "PDF_end_document",
      [&]() -> int {
        std::map<std::string, std::string> opts;
        if (!ParseOptions(p, optlist, {}, opts)) return -1;
        if (!p->in_document) {
          p->Fail("No document is open");
          return -1;
        }
        if (p->in_page) {
          p->Fail("A page is still open");
          return -1;
        }
        if (p->out_pages == 0) {
          p->Fail("The document has no pages");
          return -1;
        }
        QPDFWriter w(*p->out);
        w.setOutputFile(p->out_os_path.c_str(), p->out_file, false);
        w.setMinimumPDFVersion(p->out_version);
        w.write();
        if (std::fflush(p->out_file) != 0 || std::ferror(p->out_file)) {
          p->Fail(std::string("Error writing the output file (") + std::strerror(errno) + ")");
          return -1;
        }
        FILE* f = p->out_file;
        p->out_file = nullptr;
        if (std::fclose(f) != 0 || !p->out_replacement->Commit()) {
          p->Fail(std::string("Error closing the output file (") + std::strerror(errno) + ")");
          return -1;
        }
        p->out_replacement.reset();
        p->in_document = false;
        p->out.reset();
        for (PdiPage& pg : p->pages) pg.xobject = QPDFObjectHandle();
        // Inputs already closed are no longer needed.
        for (PdiDoc& d : p->docs)
          if (!d.open) p->ReleaseInput(d);
        return 1;
      },
      -1);
  if (result != 1 && p->in_document) {
    std::string keep = p->errmsg;
    p->AbandonOutput();
    p->errmsg = keep;
  }
  return result;
}

void PDF_begin_page_ext(PDF* p, double width, double height, const char* optlist) {
  if (!p) return;
  Guard(
      p, "PDF_begin_page_ext",
      [&]() -> int {
        std::map<std::string, std::string> opts;
        if (!ParseOptions(p, optlist, {}, opts)) return -1;
        if (!p->in_document) {
          p->Fail("No document is open");
          return -1;
        }
        if (p->in_page) {
          p->Fail("A page is already open");
          return -1;
        }
        if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
          p->Fail("Page size " + Num(width) + " x " + Num(height) + " is not positive");
          return -1;
        }
        p->in_page = true;
        p->page_width = width;
        p->page_height = height;
        p->page_content.clear();
        p->page_xobjects = QPDFObjectHandle::newDictionary();
        p->page_xobject_count = 0;
        return 1;
      },
      -1);
}

void PDF_end_page_ext(PDF* p, const char* optlist) {
  if (!p) return;
  Guard(
      p, "PDF_end_page_ext",
      [&]() -> int {
        std::map<std::string, std::string> opts;
        if (!ParseOptions(p, optlist, {}, opts)) return -1;
        if (!p->in_page) {
          p->Fail("No page is open");
          return -1;
        }
        p->in_page = false;
        QPDF& out = *p->out;
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", p->page_xobjects);
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                         QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0),
                                         QPDFObjectHandle::newReal(p->page_width, 4),
                                         QPDFObjectHandle::newReal(p->page_height, 4)}));
        page.replaceKey("/Resources", resources);
        QPDFObjectHandle contents = QPDFObjectHandle::newStream(&out);
        if (p->compressor.Compress(p->page_content, p->page_compressed))
          contents.replaceStreamData(p->page_compressed, QPDFObjectHandle::newName("/FlateDecode"),
                                     QPDFObjectHandle::newNull());
        else
          contents.replaceStreamData(p->page_content, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        page.replaceKey("/Contents", contents);
        QPDFPageDocumentHelper(out).addPage(QPDFPageObjectHelper(out.makeIndirectObject(page)), false);
        ++p->out_pages;
        p->page_xobjects = QPDFObjectHandle();
        p->page_content.clear();
        return 1;
      },
      -1);
}

int PDF_open_pdi_document(PDF* p, const char* filename, int len, const char* optlist) {
  if (!p) return -1;
  return Guard(
      p, "PDF_open_pdi_document",
      [&]() -> int {
        std::map<std::string, std::string> opts;
        if (!ParseOptions(p, optlist, {}, opts)) return -1;
        std::string name = PathArg(filename, len);
        std::string os_path = win::ToLinuxPath(name);
        int fd = ::open(os_path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
          int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
          ::close(fd);
          fd = -1;
          errno = err;
        }
        if (fd < 0) {
          p->Fail("Couldn't open PDF file '" + name + "' for reading (" + std::strerror(errno) + ")");
          return -1;
        }
        PdiDoc d;
        d.name = name;
        bool hold_file = p->files_held < p->file_budget;
        if (hold_file) {
          d.source = std::make_shared<HeldFileSource>(os_path, fd);
        } else {
          ::close(fd);
          auto reopened = std::make_shared<ClosedFileInputSource>(os_path.c_str());
          d.reopen = reopened.get();
          d.source = reopened;
        }
        d.qpdf = std::make_shared<QPDF>();
        d.qpdf->setSuppressWarnings(true);
        {
          StayOpen hold(d.reopen);
          try {
            d.qpdf->processInputSource(d.source);
            d.page_count = d.qpdf->getAllPages().size();
          } catch (const std::exception& e) {
            p->Fail("Couldn't open PDF file '" + name + "': " + e.what());
            return -1;
          }
        }
        d.version = InputVersion(*d.qpdf);
        p->out_version.updateIfGreater(d.version);
        d.open = true;
        if (hold_file) ++p->files_held;
        p->docs.push_back(std::move(d));
        return static_cast<int>(p->docs.size() - 1);
      },
      -1);
}

void PDF_close_pdi_document(PDF* p, int doc) {
  if (!p) return;
  Guard(
      p, "PDF_close_pdi_document",
      [&]() -> int {
        if (!GoodDoc(p, doc)) return -1;
        PdiDoc& d = p->docs[doc];
        for (PdiPage& pg : p->pages)
          if (pg.doc == doc) pg.open = false;
        d.open = false;
        d.page_count = 0;
        if (!p->in_document) p->ReleaseInput(d);
        return 1;
      },
      -1);
}

double PDF_pcos_get_number(PDF* p, int doc, const char* path) {
  if (!p) return -1;
  return Guard(
      p, "PDF_pcos_get_number",
      [&]() -> double {
        if (!GoodDoc(p, doc)) return -1;
        if (!path || std::strcmp(path, "length:pages") != 0) {
          p->Fail(std::string("Unsupported pCOS path '") + (path ? path : "") + "'");
          return -1;
        }
        return static_cast<double>(p->docs[doc].page_count);
      },
      -1.0);
}

int PDF_open_pdi_page(PDF* p, int doc, int pagenumber, const char* optlist) {
  if (!p) return -1;
  return Guard(
      p, "PDF_open_pdi_page",
      [&]() -> int {
        std::map<std::string, std::string> opts;
        if (!ParseOptions(p, optlist, {}, opts)) return -1;
        if (!GoodDoc(p, doc)) return -1;
        PdiDoc& d = p->docs[doc];
        if (pagenumber < 1 || static_cast<size_t>(pagenumber) > d.page_count) {
          p->Fail("Page " + std::to_string(pagenumber) + " does not exist in '" + d.name + "'");
          return -1;
        }
        StayOpen hold(d.reopen);
        QPDFPageObjectHelper ph(d.qpdf->getAllPages()[static_cast<size_t>(pagenumber) - 1]);
        double media[4], crop[4];
        if (!ReadBox(ph.getMediaBox(), media)) {
          p->Fail("Page " + std::to_string(pagenumber) + " of '" + d.name + "' has no valid MediaBox");
          return -1;
        }
        if (!ReadBox(ph.getCropBox(), crop)) std::copy(media, media + 4, crop);
        PdiPage pg;
        pg.doc = doc;
        pg.page = ph.getObjectHandle();
        pg.llx = std::max(crop[0], media[0]);
        pg.lly = std::max(crop[1], media[1]);
        pg.urx = std::min(crop[2], media[2]);
        pg.ury = std::min(crop[3], media[3]);
        if (!(pg.urx > pg.llx) || !(pg.ury > pg.lly)) {
          p->Fail("Page " + std::to_string(pagenumber) + " of '" + d.name + "' has an empty page box");
          return -1;
        }
        QPDFObjectHandle rot = ph.getAttribute("/Rotate", false);
        long long r = rot.isInteger() ? rot.getIntValue() : 0;
        r %= 360;
        if (r < 0) r += 360;
        pg.rotate_quarters = (r % 90 == 0) ? static_cast<int>(r / 90) : 0;
        QPDFObjectHandle uu = ph.getObjectHandle().getKey("/UserUnit");
        if (uu.isNumber() && uu.getNumericValue() > 0 && std::isfinite(uu.getNumericValue()))
          pg.unit = uu.getNumericValue();
        double w0 = (pg.urx - pg.llx) * pg.unit, h0 = (pg.ury - pg.lly) * pg.unit;
        Affine to_origin;
        to_origin.a = to_origin.d = pg.unit;
        to_origin.e = -pg.llx * pg.unit;
        to_origin.f = -pg.lly * pg.unit;
        // /Rotate turns the shown page clockwise: a counter-clockwise turn by the rest of the
        // circle, moved back to the first quadrant.
        Affine turn = QuarterTurn((4 - pg.rotate_quarters) % 4);
        switch (pg.rotate_quarters) {
          case 1: turn.f = w0; break;
          case 2:
            turn.e = w0;
            turn.f = h0;
            break;
          case 3: turn.e = h0; break;
          default: break;
        }
        pg.to_shown = Then(to_origin, turn);
        pg.shown_width = (pg.rotate_quarters % 2) ? h0 : w0;
        pg.shown_height = (pg.rotate_quarters % 2) ? w0 : h0;
        pg.open = true;
        p->pages.push_back(pg);
        return static_cast<int>(p->pages.size() - 1);
      },
      -1);
}

void PDF_close_pdi_page(PDF* p, int page) {
  if (!p) return;
  Guard(
      p, "PDF_close_pdi_page",
      [&]() -> int {
        if (!GoodPage(p, page)) return -1;
        p->pages[page].open = false;
        return 1;
      },
      -1);
}

double PDF_info_pdi_page(PDF* p, int page, const char* keyword, const char* optlist) {
  if (!p) return -1;
  return Guard(
      p, "PDF_info_pdi_page",
      [&]() -> double {
        std::map<std::string, std::string> opts;
        if (!ParseOptions(p, optlist, {}, opts)) return -1;
        if (!GoodPage(p, page)) return -1;
        const PdiPage& pg = p->pages[page];
        std::string key = keyword ? keyword : "";
        if (key == "pagewidth") return pg.shown_width;
        if (key == "pageheight") return pg.shown_height;
        p->Fail("Unknown keyword '" + key + "'");
        return -1;
      },
      -1.0);
}

void PDF_fit_pdi_page(PDF* p, int page, double x, double y, const char* optlist) {
  if (!p) return;
  Guard(
      p, "PDF_fit_pdi_page",
      [&]() -> int {
        std::map<std::string, std::string> opts;
        if (!ParseOptions(p, optlist, {"rotate", "scale"}, opts)) return -1;
        if (!p->in_page) {
          p->Fail("No page is open");
          return -1;
        }
        if (!GoodPage(p, page)) return -1;
        int quarters = 0;
        double scale = 1.0;
        if (opts.count("rotate")) {
          double r;
          if (!ParseNumber(opts["rotate"], r) || std::fmod(r, 90.0) != 0) {
            p->Fail("Option 'rotate' must be a multiple of 90");
            return -1;
          }
          // fmod is exact, so any finite multiple of 90 (1e300 included) gives its quarter turn.
          const int q = static_cast<int>(std::fmod(r, 360.0) / 90);
          quarters = q < 0 ? q + 4 : q;
        }
        if (opts.count("scale")) {
          if (!ParseNumber(opts["scale"], scale) || !(scale > 0)) {
            p->Fail("Option 'scale' must be a number greater than 0");
            return -1;
          }
        }
        if (!std::isfinite(x) || !std::isfinite(y)) {
          p->Fail("Position is not a finite number");
          return -1;
        }
        PdiPage& pg = p->pages[page];
        PdiDoc& d = p->docs[pg.doc];
        if (!pg.xobject.isInitialized()) {
          StayOpen hold(d.reopen);
          pg.xobject = OutputFormXObject(p, d, pg);
        }
        Affine place = QuarterTurn(quarters);
        place.a *= scale;
        place.b *= scale;
        place.c *= scale;
        place.d *= scale;
        place.e = x;
        place.f = y;
        Affine m = Then(pg.to_shown, place);
        std::string name = "/Fx" + std::to_string(p->page_xobject_count++);
        p->page_xobjects.replaceKey(name, pg.xobject);
        p->page_content += "q " + Num(m.a) + " " + Num(m.b) + " " + Num(m.c) + " " + Num(m.d) + " " + Num(m.e) + " " +
                           Num(m.f) + " cm " + name + " Do Q\n";
        return 1;
      },
      -1);
}
