// Reading picture files: pictures read with their size and pixels whoever wrote them (libtiff,
// tiffcp, cairo, the BMP writer, a TIFF with its directory first); damaged ones (a palette, pixels
// or strips past the end, sizes that overflow, depths not read, files cut short) are refused before
// a pixel buffer is made, as are pictures past the limit, whose edge still reads. The heap each read
// holds is measured (test_support::HeapPeak).
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "test_support/command.h"
#include "test_support/files.h"
#include "test_support/heap_peak.h"
#include "win/debug.h"
#include "win/gdi.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = fs::path(SUITE_SOURCE_DIR) / "fuzz" / "corpus" / "image";
// The most a read may hold when it makes no pixel buffer.
constexpr std::size_t kWithoutPixels = 1 << 20;
const win::ImageLimits kLimits;

class ImageRead : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "image_read.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    win::ClearDebugTraces();
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// ---- pictures

// The test pattern's colour at (x, y) as 0xRRGGBB, and its grey.
std::uint32_t Colour(int x, int y) { return (((x * 7) & 255) << 16) | (((y * 11) & 255) << 8) | (((x + y) * 5) & 255); }
unsigned Grey(int x, int y) { return (x * 7 + y * 11) & 255; }
bool Lit(int x, int y) { return (x + y) % 3 == 0; }  // the 1-bit pattern: white where lit

void Put16(std::string& b, unsigned v) { b += static_cast<char>(v & 255), b += static_cast<char>((v >> 8) & 255); }
void Put32(std::string& b, std::uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }
void Set32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 255);
}
void Set16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 255), b[at + 1] = static_cast<char>((v >> 8) & 255);
}
std::uint32_t Get32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
unsigned Get16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

// A BMP of the pattern: BITMAPINFOHEADER, 1 bit (palette black, white), 24 or 32 bits; top-down
// when top_down. Rows of a 1-bit BMP beyond lit_rows are left dark (large pictures).
std::string Bmp(int w, int h, unsigned bpp, bool top_down = false, int lit_rows = 1 << 30) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) * bpp + 31) / 32 * 4;
  const std::uint32_t palette = bpp == 1 ? 8 : 0, offset = 54 + palette;
  std::string b = "BM";
  Put32(b, offset + stride * h), Put32(b, 0), Put32(b, offset);
  Put32(b, 40), Put32(b, static_cast<std::uint32_t>(w)), Put32(b, static_cast<std::uint32_t>(top_down ? -h : h));
  Put16(b, 1), Put16(b, bpp), Put32(b, 0), Put32(b, stride * h), Put32(b, 2835), Put32(b, 2835);
  Put32(b, bpp == 1 ? 2 : 0), Put32(b, 0);
  if (bpp == 1) Put32(b, 0), Put32(b, 0x00FFFFFF);
  b.resize(offset + static_cast<std::size_t>(stride) * h, '\0');
  for (int r = 0; r < h; ++r) {
    const int y = top_down ? r : h - 1 - r;
    char* row = &b[offset + static_cast<std::size_t>(stride) * r];
    for (int x = 0; x < w && (bpp != 1 || y < lit_rows); ++x) {
      if (bpp == 1) {
        if (Lit(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      } else {
        const std::uint32_t c = Colour(x, y);
        char* p = row + static_cast<std::ptrdiff_t>(x) * (bpp / 8);
        p[0] = static_cast<char>(c & 255), p[1] = static_cast<char>((c >> 8) & 255),
        p[2] = static_cast<char>((c >> 16) & 255);
      }
    }
  }
  return b;
}

// A TIFF of the pattern written by libtiff: 8-bit grey, min-is-black, as the host writes its
// sheet pictures (LZW, the default strips), or RGB; rows_per_strip 0 takes libtiff's default.
std::string LibtiffFile(const fs::path& path, int w, int h, int samples, int compression, int rows_per_strip = 0) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return "";
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows_per_strip ? rows_per_strip : TIFFDefaultStripSize(t, 0));
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * samples);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (samples == 1) {
        row[x] = static_cast<unsigned char>(Grey(x, y));
      } else {
        const std::uint32_t c = Colour(x, y);
        row[x * 3] = static_cast<unsigned char>(c >> 16), row[x * 3 + 1] = static_cast<unsigned char>(c >> 8),
                row[x * 3 + 2] = static_cast<unsigned char>(c);
      }
    }
    TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0);
  }
  TIFFClose(t);
  return test_support::ReadFile(path);
}

// A grey uncompressed TIFF with its directory first and its strips after it, as some writers lay
// it out: a cut anywhere in the strips leaves a directory that reads.
std::string TiffDirectoryFirst(int w, int h, int rows_per_strip) {
  const int strips = (h + rows_per_strip - 1) / rows_per_strip;
  struct Entry {
    unsigned tag, type;
    std::uint32_t count, value;
  };
  const std::uint32_t entries = 9, arrays = 8 + 2 + entries * 12 + 4;
  const std::uint32_t data = arrays + 8 * static_cast<std::uint32_t>(strips);
  std::vector<std::uint32_t> offsets, counts;
  for (int s = 0; s < strips; ++s) {
    const int rows = std::min(rows_per_strip, h - s * rows_per_strip);
    offsets.push_back(data + static_cast<std::uint32_t>(s * rows_per_strip * w));
    counts.push_back(static_cast<std::uint32_t>(rows * w));
  }
  const bool one = strips == 1;
  const std::vector<Entry> dir = {
      {256, 4, 1, static_cast<std::uint32_t>(w)},
      {257, 4, 1, static_cast<std::uint32_t>(h)},
      {258, 3, 1, 8},
      {259, 3, 1, COMPRESSION_NONE},
      {262, 3, 1, PHOTOMETRIC_MINISBLACK},
      {273, 4, static_cast<std::uint32_t>(strips), one ? offsets[0] : arrays},
      {277, 3, 1, 1},
      {278, 4, 1, static_cast<std::uint32_t>(rows_per_strip)},
      {279, 4, static_cast<std::uint32_t>(strips), one ? counts[0] : arrays + 4 * static_cast<std::uint32_t>(strips)},
  };
  std::string b = "II*";
  b += '\0';
  Put32(b, 8), Put16(b, entries);
  for (const Entry& e : dir) Put16(b, e.tag), Put16(b, e.type), Put32(b, e.count), Put32(b, e.value);
  Put32(b, 0);
  for (std::uint32_t o : offsets) Put32(b, o);
  for (std::uint32_t c : counts) Put32(b, c);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b += static_cast<char>(Grey(x, y));
  return b;
}

// Where value number index of the TIFF tag (SHORT or LONG, *size bytes) lies in the first
// directory of a little-endian TIFF; npos when the tag is not there.
std::size_t TiffValueAt(const std::string& b, unsigned tag, std::uint32_t index, unsigned* size) {
  const std::uint32_t ifd = Get32(b, 4);
  for (unsigned i = 0, n = Get16(b, ifd); i < n; ++i) {
    const std::size_t e = ifd + 2 + 12 * i;
    if (Get16(b, e) != tag) continue;
    *size = Get16(b, e + 2) == 3 ? 2 : 4;
    const std::uint32_t count = Get32(b, e + 4);
    return (count * *size <= 4 ? e + 8 : Get32(b, e + 8)) + index * *size;
  }
  return std::string::npos;
}

// Sets value number index of the tag; false when the tag is not there.
bool SetTiffTag(std::string& b, unsigned tag, std::uint32_t value, std::uint32_t index = 0) {
  unsigned size = 0;
  const std::size_t at = TiffValueAt(b, tag, index, &size);
  if (at == std::string::npos) return false;
  if (size == 2)
    Set16(b, at, value);
  else
    Set32(b, at, value);
  return true;
}

std::uint32_t TiffTag(const std::string& b, unsigned tag, std::uint32_t index = 0) {
  unsigned size = 0;
  const std::size_t at = TiffValueAt(b, tag, index, &size);
  if (at == std::string::npos) return 0;
  return size == 2 ? Get16(b, at) : Get32(b, at);
}

cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int n) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
  return CAIRO_STATUS_SUCCESS;
}

// A PNG of the pattern written by cairo.
std::string Png(int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] =
          0xFF000000u | Colour(x, y);
  cairo_surface_mark_dirty(s);
  std::string b;
  cairo_surface_write_to_png_stream(s, AppendTo, &b);
  cairo_surface_destroy(s);
  return b;
}

// The offset of a PNG chunk's length field; npos when it is not there.
std::size_t PngChunk(const std::string& b, const char* type) {
  const std::size_t at = b.find(type);
  return at == std::string::npos ? at : at - 4;
}

std::uint32_t PixelOf(cairo_surface_t* s, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                y * cairo_image_surface_get_stride(s))[x];
}

enum class Kind { kColour, kGrey, kLit };

// The pixels that differ from the pattern (at most the first few named).
std::string PatternMismatch(cairo_surface_t* s, Kind kind) {
  cairo_surface_flush(s);
  std::string out;
  int bad = 0;
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x) {
      const std::uint32_t want = kind == Kind::kColour ? Colour(x, y)
                                 : kind == Kind::kGrey ? Grey(x, y) * 0x010101u
                                 : Lit(x, y)           ? 0xFFFFFFu
                                                       : 0u;
      const std::uint32_t got = PixelOf(s, x, y);
      if (got != (0xFF000000u | want) && bad++ < 3) {
        char text[80];
        std::snprintf(text, sizeof text, "(%d,%d) %08x not %08x; ", x, y, got, 0xFF000000u | want);
        out += text;
      }
    }
  return bad ? out + std::to_string(bad) + " pixels differ" : "";
}

// ---- refused

struct Damaged {
  const char* name;
  std::function<std::string(const fs::path& dir)> bytes;
};

std::string Corpus(const char* name) { return test_support::ReadFile(kCorpus / name); }

std::string Cut(std::string b, std::size_t drop) {
  b.resize(b.size() - drop);
  return b;
}

std::string BmpWith(std::string b, std::size_t at, std::uint32_t v) {
  Set32(b, at, v);
  return b;
}

std::string TiffWith(std::string b, std::initializer_list<std::pair<unsigned, std::uint32_t>> tags) {
  for (auto [tag, value] : tags) EXPECT_TRUE(SetTiffTag(b, tag, value)) << tag;
  return b;
}

// The host's kind of sheet picture, small: grey LZW in strips of 8 rows.
std::string HostTiff(const fs::path& dir) { return LibtiffFile(dir / "host.tif", 64, 40, 1, COMPRESSION_LZW, 8); }
std::string PlainTiff(const fs::path& dir) { return LibtiffFile(dir / "plain.tif", 64, 40, 1, COMPRESSION_NONE, 8); }

const Damaged kDamaged[] = {
    // BMP: the header at 14, the size at 18 and 22, the bits at 28, the pixels' offset at 10.
    {"bmp_palette_far_reproducer", [](const fs::path&) { return Corpus("bmp1_palette_far.bmp"); }},
    {"bmp_palette_one_byte_past_the_end",
     // 70 bytes: the palette's 8 bytes from 63 end one past the file.
     [](const fs::path&) { return BmpWith(Bmp(8, 2, 1), 14, 49); }},
    {"bmp_palette_header_size_wraps", [](const fs::path&) { return BmpWith(Bmp(8, 2, 1), 14, 0xFFFFFFFF); }},
    {"bmp_pixels_offset_past_the_end", [](const fs::path&) { return BmpWith(Bmp(16, 4, 24), 10, 0xFFFFFFF0); }},
    {"bmp_rows_one_byte_short", [](const fs::path&) { return Cut(Bmp(16, 4, 24), 1); }},
    {"bmp_1bit_rows_cut_in_half", [](const fs::path&) { return Cut(Bmp(64, 8, 1), 16); }},
    {"bmp_header_cut_short", [](const fs::path&) { return Bmp(16, 4, 24).substr(0, 53); }},
    {"bmp_sizes_whose_bytes_overflow",
     [](const fs::path&) { return BmpWith(BmpWith(Bmp(16, 4, 32), 18, 0x7FFFFFFF), 22, 0x7FFFFFFF); }},
    {"bmp_height_of_the_least_int", [](const fs::path&) { return BmpWith(Bmp(16, 4, 24), 22, 0x80000000); }},
    {"bmp_negative_width", [](const fs::path&) { return BmpWith(Bmp(16, 4, 24), 18, 0xFFFFFFF0); }},
    {"bmp_no_width", [](const fs::path&) { return BmpWith(Bmp(16, 4, 24), 18, 0); }},
    {"bmp_30000_square_in_little",
     [](const fs::path&) { return BmpWith(BmpWith(Bmp(16, 4, 24), 18, 30000), 22, 30000); }},
    {"bmp_5000_square_in_little", [](const fs::path&) { return BmpWith(BmpWith(Bmp(16, 4, 24), 18, 5000), 22, 5000); }},
    {"bmp_0_bits", [](const fs::path&) { return BmpWith(Bmp(16, 4, 24), 28, 0); }},
    {"bmp_8_bits", [](const fs::path&) { return BmpWith(Bmp(16, 4, 24), 28, 8); }},
    {"bmp_16_bits", [](const fs::path&) { return BmpWith(Bmp(16, 4, 24), 28, 16); }},
    {"bmp_64_bits", [](const fs::path&) { return BmpWith(Bmp(16, 4, 24), 28, 64); }},
    {"bmp_core_header_of_12", [](const fs::path&) { return BmpWith(Bmp(16, 4, 24), 14, 12); }},
    // TIFF
    {"tiff_16000_square_without_pixels_reproducer", [](const fs::path&) { return Corpus("tiff_16000.tif"); }},
    {"tiff_30000_square_with_its_strips",
     [](const fs::path& d) {
       return TiffWith(HostTiff(d), {{256, 30000}, {257, 30000}});
     }},
    {"tiff_a_side_past_cairo",
     [](const fs::path& d) {
       return TiffWith(HostTiff(d), {{256, 32768}});
     }},
    {"tiff_strip_offset_past_the_end",
     [](const fs::path& d) {
       std::string b = HostTiff(d);
       EXPECT_TRUE(SetTiffTag(b, 273, static_cast<std::uint32_t>(b.size()), 2));
       return b;
     }},
    {"tiff_strip_one_byte_past_the_end",
     [](const fs::path& d) {
       std::string b = HostTiff(d);
       EXPECT_TRUE(SetTiffTag(b, 279, static_cast<std::uint32_t>(b.size()) - TiffTag(b, 273, 4) + 1, 4));
       return b;
     }},
    {"tiff_strip_count_wraps",
     [](const fs::path& d) {
       std::string b = HostTiff(d);
       EXPECT_TRUE(SetTiffTag(b, 279, 0xFFFFFFFF, 1));
       return b;
     }},
    {"tiff_strip_of_no_byte",
     [](const fs::path& d) {
       std::string b = HostTiff(d);
       EXPECT_TRUE(SetTiffTag(b, 279, 0, 3));
       return b;
     }},
    {"tiff_uncompressed_strip_one_byte_short",
     [](const fs::path& d) {
       std::string b = PlainTiff(d);
       EXPECT_TRUE(SetTiffTag(b, 279, TiffTag(b, 279, 2) - 1, 2));
       return b;
     }},
    {"tiff_directory_first_cut_in_the_last_strip",
     [](const fs::path&) { return Cut(TiffDirectoryFirst(64, 40, 8), 1); }},
    {"tiff_directory_first_cut_in_the_first_strip",
     [](const fs::path&) { return TiffDirectoryFirst(64, 40, 8).substr(0, 8 + 2 + 9 * 12 + 4 + 40 + 100); }},
    {"tiff_directory_cut_short", [](const fs::path& d) { return Cut(HostTiff(d), 20); }},
    {"tiff_uncompressed_9000_square_in_one_small_strip",
     [](const fs::path&) {
       return TiffWith(TiffDirectoryFirst(64, 40, 40), {{256, 9000}, {257, 9000}, {278, 9000}});
     }},
    {"tiff_lzw_9000_square_in_one_strip_past_libtiffs_block",
     [](const fs::path& d) {
       return TiffWith(HostTiff(d), {{256, 9000}, {257, 9000}, {278, 9000}});
     }},
    {"tiff_no_width",
     [](const fs::path& d) {
       return TiffWith(HostTiff(d), {{256, 0}});
     }},
    {"tiff_3_bits",
     [](const fs::path& d) {
       return TiffWith(PlainTiff(d), {{258, 3}});
     }},
    {"tiff_64_bits",
     [](const fs::path& d) {
       return TiffWith(PlainTiff(d), {{258, 64}});
     }},
    {"tiff_65535_samples",
     [](const fs::path& d) {
       return TiffWith(PlainTiff(d), {{277, 65535}});
     }},
    // PNG: the header's size at 16 and 20.
    {"png_30000_square_in_little",
     [](const fs::path&) {
       std::string b = Png(16, 4);
       b[16] = b[20] = 0, b[17] = b[21] = 0, b[18] = b[22] = 0x75, b[19] = b[23] = 0x30;
       return b;
     }},
    {"png_cut_in_its_pixels",
     [](const fs::path&) {
       std::string b = Png(64, 40);
       return b.substr(0, PngChunk(b, "IDAT") + 20);
     }},
    {"png_without_pixels",
     [](const fs::path&) {
       std::string b = Png(16, 4);
       const std::size_t idat = PngChunk(b, "IDAT"), end = PngChunk(b, "IEND");
       return b.substr(0, idat) + b.substr(end);
     }},
    // none of them
    {"empty", [](const fs::path&) { return std::string(); }},
    {"bm_alone", [](const fs::path&) { return std::string("BM"); }},
    {"tiff_magic_alone", [](const fs::path&) { return std::string("II*\0", 4); }},
};

// Each damaged picture is refused, from memory and from its file, and the read makes no pixel
// buffer; the file's read is traced with its path.
TEST_F(ImageRead, DamagedPicturesAreRefusedWithoutAPixelBuffer) {
  for (const Damaged& c : kDamaged) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.bytes(dir_);
    std::string why;
    test_support::HeapPeak peak;
    cairo_surface_t* s = win::ReadImageBytes(bytes.data(), bytes.size(), kLimits, &why);
    const std::size_t held = peak.Bytes();
    EXPECT_EQ(s, nullptr);
    if (s) cairo_surface_destroy(s);
    EXPECT_FALSE(why.empty());
    EXPECT_LT(held, kWithoutPixels) << why;

    const fs::path file = dir_ / (std::string(c.name) + ".picture");
    test_support::WriteFile(file, bytes);
    win::ClearDebugTraces();
    s = win::ReadImage(file.string());
    EXPECT_EQ(s, nullptr);
    if (s) cairo_surface_destroy(s);
    const std::vector<std::string> traces = win::DebugTraces();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0], "ReadImage: " + file.string() + ": " + why);
  }
}

// What is no picture file is refused at once: a name where nothing is, a folder, and a FIFO,
// whose open would wait for a writer.
TEST_F(ImageRead, WhatIsNoFileIsRefusedAtOnce) {
  const fs::path fifo = dir_ / "tmp.tiff";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& path : {dir_ / "missing.tiff", dir_, fifo}) {
    std::string why;
    EXPECT_EQ(win::ReadImage(path.string(), kLimits, &why), nullptr) << path;
    EXPECT_FALSE(why.empty()) << path;
  }
}

// ---- read

struct Good {
  const char* name;
  int w, h;
  Kind kind;
  std::function<std::string(const fs::path& dir)> bytes;
};

// The uncompressed RGB picture of 37 x 23 that tiffcp rewrites in each of its layouts.
std::string Tiffcp(const fs::path& dir, const std::string& options) {
  const fs::path from = dir / "from.tif", to = dir / "to.tif";
  LibtiffFile(from, 37, 23, 3, COMPRESSION_NONE, 5);
  const auto r = test_support::RunCommand("tiffcp " + options + " " + from.string() + " " + to.string(),
                                          test_support::Streams::kStdoutAndStderr);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  return test_support::ReadFile(to);
}

std::string Written(const fs::path& dir, const char* name, bool mono) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 37, 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x)
      reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] =
          0xFF000000u | (mono ? (Lit(x, y) ? 0xFFFFFFu : 0u) : Colour(x, y));
  cairo_surface_mark_dirty(s);
  const fs::path path = dir / name;
  EXPECT_TRUE(win::WriteImage(s, path.string(), mono));
  cairo_surface_destroy(s);
  return test_support::ReadFile(path);
}

const Good kGood[] = {
    {"bmp_1_bit", 37, 23, Kind::kLit, [](const fs::path&) { return Bmp(37, 23, 1); }},
    {"bmp_1_bit_top_down", 37, 23, Kind::kLit, [](const fs::path&) { return Bmp(37, 23, 1, true); }},
    {"bmp_24_bits", 37, 23, Kind::kColour, [](const fs::path&) { return Bmp(37, 23, 24); }},
    {"bmp_24_bits_top_down", 37, 23, Kind::kColour, [](const fs::path&) { return Bmp(37, 23, 24, true); }},
    {"bmp_32_bits", 37, 23, Kind::kColour, [](const fs::path&) { return Bmp(37, 23, 32); }},
    {"bmp_1_pixel", 1, 1, Kind::kColour, [](const fs::path&) { return Bmp(1, 1, 24); }},
    {"bmp_written_here", 37, 23, Kind::kColour, [](const fs::path& d) { return Written(d, "w.bmp", false); }},
    {"bmp_1_bit_written_here", 37, 23, Kind::kLit, [](const fs::path& d) { return Written(d, "m.bmp", true); }},
    {"tiff_written_here", 37, 23, Kind::kColour, [](const fs::path& d) { return Written(d, "w.tif", false); }},
    {"png_written_here", 37, 23, Kind::kColour, [](const fs::path& d) { return Written(d, "w.png", false); }},
    {"png_from_cairo", 64, 40, Kind::kColour, [](const fs::path&) { return Png(64, 40); }},
    {"tiff_grey_lzw_as_the_host_writes", 64, 40, Kind::kGrey, HostTiff},
    {"tiff_grey_uncompressed", 64, 40, Kind::kGrey, PlainTiff},
    {"tiff_grey_one_strip", 64, 40, Kind::kGrey,
     [](const fs::path& d) { return LibtiffFile(d / "one.tif", 64, 40, 1, COMPRESSION_NONE, 40); }},
    {"tiff_directory_first", 64, 40, Kind::kGrey, [](const fs::path&) { return TiffDirectoryFirst(64, 40, 8); }},
    {"tiff_directory_first_one_strip", 64, 40, Kind::kGrey,
     [](const fs::path&) { return TiffDirectoryFirst(64, 40, 40); }},
    {"tiffcp_uncompressed", 37, 23, Kind::kColour, [](const fs::path& d) { return Tiffcp(d, "-c none"); }},
    {"tiffcp_lzw", 37, 23, Kind::kColour, [](const fs::path& d) { return Tiffcp(d, "-c lzw"); }},
    {"tiffcp_deflate", 37, 23, Kind::kColour, [](const fs::path& d) { return Tiffcp(d, "-c zip"); }},
    {"tiffcp_packbits", 37, 23, Kind::kColour, [](const fs::path& d) { return Tiffcp(d, "-c packbits"); }},
    {"tiffcp_a_row_a_strip", 37, 23, Kind::kColour, [](const fs::path& d) { return Tiffcp(d, "-c none -r 1"); }},
    {"tiffcp_planes_apart", 37, 23, Kind::kColour, [](const fs::path& d) { return Tiffcp(d, "-c none -p separate"); }},
    {"tiffcp_planes_apart_lzw", 37, 23, Kind::kColour,
     [](const fs::path& d) { return Tiffcp(d, "-c lzw -p separate"); }},
    {"tiffcp_tiles", 37, 23, Kind::kColour, [](const fs::path& d) { return Tiffcp(d, "-c none -t -w 16 -l 16"); }},
    {"tiffcp_tiles_planes_apart", 37, 23, Kind::kColour,
     [](const fs::path& d) { return Tiffcp(d, "-c none -t -w 16 -l 16 -p separate"); }},
    {"tiffcp_tiles_deflate", 37, 23, Kind::kColour,
     [](const fs::path& d) { return Tiffcp(d, "-c zip -t -w 16 -l 16"); }},
    {"tiffcp_big_endian", 37, 23, Kind::kColour, [](const fs::path& d) { return Tiffcp(d, "-c none -B"); }},
};

// Every picture reads, from memory and from its file, with its size and every pixel of its
// pattern.
TEST_F(ImageRead, PicturesReadWithTheirSizeAndPixels) {
  for (const Good& c : kGood) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.bytes(dir_);
    std::string why;
    cairo_surface_t* s = win::ReadImageBytes(bytes.data(), bytes.size(), kLimits, &why);
    ASSERT_NE(s, nullptr) << why;
    EXPECT_EQ(cairo_image_surface_get_width(s), c.w);
    EXPECT_EQ(cairo_image_surface_get_height(s), c.h);
    EXPECT_EQ(PatternMismatch(s, c.kind), "");
    cairo_surface_destroy(s);

    const fs::path file = dir_ / (std::string(c.name) + ".picture");
    test_support::WriteFile(file, bytes);
    s = win::ReadImage(file.string(), kLimits, &why);
    ASSERT_NE(s, nullptr) << why;
    EXPECT_EQ(PatternMismatch(s, c.kind), "");
    cairo_surface_destroy(s);
  }
  EXPECT_TRUE(win::DebugTraces().empty());
}

// ---- the limit

// The limits are the host's bound for its sheet pictures, 100 million pixels, and cairo's side of
// 32767: a picture at them passes (its file of a header alone is then refused for its pixels), one
// a pixel past is refused for its size; neither makes a pixel buffer. BMP and the host's kind of
// TIFF.
TEST_F(ImageRead, PicturesPastTheLimitsAreRefusedAndThoseAtThemAreNot) {
  ASSERT_EQ(kLimits.pixels, 100'000'000);
  ASSERT_EQ(kLimits.side, 32767);
  const std::string host = HostTiff(dir_);
  auto bmp = [](std::uint32_t w, std::uint32_t h) { return BmpWith(BmpWith(Bmp(16, 4, 1), 18, w), 22, h); };
  auto tiff = [&](std::uint32_t w, std::uint32_t h) { return TiffWith(host, {{256, w}, {257, h}}); };
  struct Case {
    const char* name;
    std::string bytes;
    bool past;
  };
  const Case cases[] = {
      {"bmp_10000_square", bmp(10000, 10000), false},   {"bmp_10001_by_10000", bmp(10001, 10000), true},
      {"bmp_10000_by_10001", bmp(10000, 10001), true},  {"bmp_32767_by_1", bmp(32767, 1), false},
      {"bmp_32768_by_1", bmp(32768, 1), true},          {"bmp_1_by_32768", bmp(1, 32768), true},
      {"tiff_10000_square", tiff(10000, 10000), false}, {"tiff_10001_by_10000", tiff(10001, 10000), true},
      {"tiff_32767_by_1", tiff(32767, 1), false},       {"tiff_1_by_32768", tiff(1, 32768), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    test_support::HeapPeak peak;
    EXPECT_EQ(win::ReadImageBytes(c.bytes.data(), c.bytes.size(), kLimits, &why), nullptr);
    EXPECT_EQ(why.find("larger than the limit") != std::string::npos, c.past) << why;
    EXPECT_LT(peak.Bytes(), kWithoutPixels) << why;
  }
}

// A picture that reads holds its surface alone, 4 bytes a pixel, not a second copy: a BMP and the
// host's kind of TIFF of 10 million pixels, and the longest side cairo takes.
TEST_F(ImageRead, APictureReadHoldsItsSurfaceAlone) {
  struct Case {
    const char* name;
    int w, h;
    Kind kind;
    std::function<std::string()> bytes;
  };
  const Case cases[] = {
      {"bmp_1_bit_4000_by_2500", 4000, 2500, Kind::kLit, [] { return Bmp(4000, 2500, 1); }},
      {"tiff_grey_lzw_4000_by_2500", 4000, 2500, Kind::kGrey,
       [&] { return LibtiffFile(dir_ / "large.tif", 4000, 2500, 1, COMPRESSION_LZW); }},
      {"bmp_32767_by_1", 32767, 1, Kind::kLit, [] { return Bmp(32767, 1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / "large.picture";
    test_support::WriteFile(file, c.bytes());
    std::string why;
    test_support::HeapPeak peak;
    cairo_surface_t* s = win::ReadImage(file.string(), kLimits, &why);
    const std::size_t held = peak.Bytes();
    ASSERT_NE(s, nullptr) << why;
    EXPECT_LE(held, 4 * static_cast<std::size_t>(c.w) * c.h + kWithoutPixels);
    EXPECT_EQ(PatternMismatch(s, c.kind), "");
    cairo_surface_destroy(s);
  }
}

}  // namespace
