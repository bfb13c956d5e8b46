// What the harnesses share: the entry points of a harness, a check that ends the run when an
// invariant breaks, scratch files for readers that take a path, and input cut into calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Each harness defines LLVMFuzzerTestOneInput (one input, answers 0) and may define
// LLVMFuzzerInitialize (once, before the first input). Drivers: fuzz/replay.cpp, or a
// coverage-guided fuzzer's (see fuzz/README.md).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fuzz {

// A broken invariant: prints where and what, then aborts (the fuzzer keeps the input).
[[noreturn]] void Fail(const char* what, const char* file, int line);

#define FUZZ_CHECK(condition) ((condition) ? (void)0 : ::fuzz::Fail(#condition, __FILE__, __LINE__))

// A folder of this process for scratch files (UTF-8 Linux path), made on first use in TMPDIR, else
// in the RAM file system /dev/shm, else in /tmp, and removed when the process ends.
const std::string& ScratchDir();

// Writes the bytes to the scratch file of that name and answers its path in the Windows form the
// readers take (GBK).
std::string WriteScratch(const std::string& name, const std::uint8_t* data, std::size_t size);
std::string WriteScratch(const std::string& name, const std::string& bytes);

// Linux path of a scratch file.
std::string ScratchPath(const std::string& name);

// An input read as a stream of calls: bytes, and texts of one length byte and that many bytes
// (fewer where the input ends).
class Calls {
 public:
  Calls(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return pos_ >= size_; }
  // The next byte, 0 at the end.
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string Text();
  // The next text up to its first NUL, as a C string takes it.
  std::string CText();

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// An element as libxml2 reads it: its name and its attributes in document order, in GBK.
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
};

// The elements of a document in document order, as libxml2 reads the text as GBK whatever it
// declares. False when libxml2 finds it not well formed.
bool LibxmlRead(const std::string& gbk_text, std::vector<XmlElement>* elements);

// A file that settles: read_and_write reads the scratch file afresh, writes it back and answers the
// bytes written ("" when it did not read); the bytes written once must read and write again to the
// same bytes.
void CheckSettles(const std::function<std::string()>& read_and_write);

}  // namespace fuzz
