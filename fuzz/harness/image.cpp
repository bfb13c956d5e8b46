// The picture reader (win::ReadImage), as the merge dialog's preview reads pdf\tmp.tiff: the input
// is a picture file (BMP, TIFF or PNG, told by content). It is read from a copy of exactly its
// bytes, so that the sanitizers see any read outside them, and from a file. Under limits small
// enough for a fuzzer to pass (the reader takes them as a parameter): no block the read takes is
// larger than the largest picture or libtiff's block, and all it holds at once stays within a
// bound of the limits; a picture that reads has the size its header gives, within the limits,
// and reads from the file to the same pixels; one that does not read from the bytes does not
// read from the file.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "test_support/heap_peak.h"
#include "win/debug.h"
#include "win/gdi.h"

namespace {

// 65,536 pixels: a picture past them takes a few kilobytes of BMP or TIFF.
constexpr win::ImageLimits kLimits{1 << 16, 32767, 256 << 10};
// No block is larger than the largest picture (4 bytes a pixel) or libtiff's block, but for 64 KiB
// (a row of libpng's, a header).
constexpr std::size_t kLargestBlock = std::max<std::size_t>(4 * kLimits.pixels, kLimits.library_block) + (64 << 10);
// The most a read holds at once: the picture, libtiff's blocks (raw and decoded strips or tiles,
// their offsets and byte counts, a tile buffer; eight at most), the directory's values (within
// the file, at most twice its size once read) and 1 MiB for the rest (libtiff's, libpng's or
// zlib's state).
std::size_t MostHeld(std::size_t input) {
  return 4 * kLimits.pixels + 8 * kLimits.library_block + 2 * input + (1 << 20);
}

struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Picture = std::unique_ptr<cairo_surface_t, SurfaceCloser>;

unsigned Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | (static_cast<std::uint32_t>(Le16(p + 2)) << 16); }
unsigned Be16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }
std::uint32_t Be32(const std::uint8_t* p) { return (static_cast<std::uint32_t>(Be16(p)) << 16) | Be16(p + 2); }

// The first directory's width and length of a classic TIFF, each given once as one SHORT or LONG;
// false otherwise.
bool TiffHeaderSize(const std::uint8_t* d, std::size_t n, std::uint64_t* w, std::uint64_t* h) {
  const bool le = d[0] == 'I';
  auto u16 = [&](std::size_t at) { return le ? Le16(d + at) : Be16(d + at); };
  auto u32 = [&](std::size_t at) { return le ? Le32(d + at) : Be32(d + at); };
  if (n < 8) return false;
  const std::uint64_t ifd = u32(4);
  if (ifd + 2 > n) return false;
  const unsigned count = u16(ifd);
  int widths = 0, lengths = 0;
  for (unsigned i = 0; i < count; ++i) {
    const std::uint64_t e = ifd + 2 + 12ULL * i;
    if (e + 12 > n) return false;
    const unsigned tag = u16(e), type = u16(e + 2);
    if (tag != 256 && tag != 257) continue;
    if (u32(e + 4) != 1 || (type != 3 && type != 4)) return false;
    const std::uint64_t value = type == 3 ? u16(e + 8) : u32(e + 8);
    if (tag == 256) *w = value, ++widths;
    if (tag == 257) *h = value, ++lengths;
  }
  return widths == 1 && lengths == 1;
}

// The size a picture's header gives, read apart from the reader; false where it gives none so.
bool HeaderSize(const std::uint8_t* d, std::size_t n, std::uint64_t* w, std::uint64_t* h) {
  if (n >= 24 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) {
    *w = Be32(d + 16), *h = Be32(d + 20);
    return true;
  }
  if (n >= 4 && (std::memcmp(d, "II*\0", 4) == 0 || std::memcmp(d, "MM\0*", 4) == 0)) return TiffHeaderSize(d, n, w, h);
  if (n >= 26 && d[0] == 'B' && d[1] == 'M') {
    const auto height = static_cast<std::int32_t>(Le32(d + 22));
    *w = Le32(d + 18);
    *h = height < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(height))
                    : static_cast<std::uint64_t>(height);
    return true;
  }
  return false;
}

bool SamePixels(cairo_surface_t* a, cairo_surface_t* b) {
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b) ||
      cairo_image_surface_get_format(a) != cairo_image_surface_get_format(b))
    return false;
  cairo_surface_flush(a), cairo_surface_flush(b);
  const int bytes = cairo_format_stride_for_width(cairo_image_surface_get_format(a), w);
  for (int y = 0; y < h; ++y)
    if (std::memcmp(
            cairo_image_surface_get_data(a) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(a),
            cairo_image_surface_get_data(b) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(b),
            static_cast<std::size_t>(bytes)) != 0)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Each refusal is traced; the log would only fill.
  win::SetTraceLog(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size: a read past its end is outside a heap block.
  const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size > 0 ? size : 1]);
  if (size > 0) std::memcpy(bytes.get(), data, size);
  std::string why;
  test_support::HeapPeak peak;
  const Picture from_bytes(win::ReadImageBytes(bytes.get(), size, kLimits, &why));
  FUZZ_CHECK(peak.LargestBlock() <= kLargestBlock);
  FUZZ_CHECK(peak.Bytes() <= MostHeld(size));
  FUZZ_CHECK(from_bytes != nullptr || !why.empty());

  fuzz::WriteScratch("picture", bytes.get(), size);
  test_support::HeapPeak file_peak;
  const Picture from_file(win::ReadImage(fuzz::ScratchPath("picture"), kLimits));
  FUZZ_CHECK(file_peak.LargestBlock() <= kLargestBlock);
  FUZZ_CHECK(file_peak.Bytes() <= MostHeld(size));
  FUZZ_CHECK((from_file != nullptr) == (from_bytes != nullptr));
  if (!from_bytes) return 0;

  const std::uint64_t w = static_cast<std::uint64_t>(cairo_image_surface_get_width(from_bytes.get()));
  const std::uint64_t h = static_cast<std::uint64_t>(cairo_image_surface_get_height(from_bytes.get()));
  FUZZ_CHECK(w >= 1 && h >= 1 && w <= static_cast<std::uint64_t>(kLimits.side) &&
             h <= static_cast<std::uint64_t>(kLimits.side) && w * h <= static_cast<std::uint64_t>(kLimits.pixels));
  std::uint64_t header_w = 0, header_h = 0;
  if (HeaderSize(bytes.get(), size, &header_w, &header_h)) FUZZ_CHECK(w == header_w && h == header_h);
  FUZZ_CHECK(SamePixels(from_bytes.get(), from_file.get()));
  return 0;
}
