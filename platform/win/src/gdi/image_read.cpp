// Reading picture files: PNG through cairo, TIFF through libtiff's RGBA reader, BMP of 1, 24 or 32
// bits, told by content. The readers see the file only through a Source, which answers nothing
// outside the file's bytes; the header of each format is checked against the limits, and against
// the file (where its pixels lie), before a pixel buffer is made.
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "win/codepage.h"
#include "win/debug.h"
#include "win/gdi.h"

namespace win {
namespace {

// The bytes of a picture file. Read copies n bytes at offset when all of them lie within the file,
// else it answers false.
class Source {
 public:
  explicit Source(std::uint64_t size) : size_(size) {}
  virtual ~Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  std::uint64_t size() const { return size_; }
  bool Holds(std::uint64_t offset, std::uint64_t n) const { return offset <= size_ && n <= size_ - offset; }
  bool Read(std::uint64_t offset, void* out, std::size_t n) const { return Holds(offset, n) && Copy(offset, out, n); }

 private:
  virtual bool Copy(std::uint64_t offset, void* out, std::size_t n) const = 0;
  std::uint64_t size_;
};

class MemorySource final : public Source {
 public:
  MemorySource(const void* data, std::size_t size) : Source(size), data_(static_cast<const unsigned char*>(data)) {}

 private:
  bool Copy(std::uint64_t offset, void* out, std::size_t n) const override {
    if (n > 0) std::memcpy(out, data_ + offset, n);
    return true;
  }
  const unsigned char* data_;
};

// An open file of the size it had when opened: where another writer cut it short since, the read
// fails.
class FileSource final : public Source {
 public:
  FileSource(int fd, std::uint64_t size) : Source(size), fd_(fd) {}

 private:
  bool Copy(std::uint64_t offset, void* out, std::size_t n) const override {
    auto* p = static_cast<char*>(out);
    while (n > 0) {
      const ssize_t got = pread(fd_, p, n, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      p += got, offset += static_cast<std::uint64_t>(got), n -= static_cast<std::size_t>(got);
    }
    return true;
  }
  int fd_;
};

cairo_surface_t* Refuse(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return nullptr;
}

// Why a picture of w x h pixels is not read under the limits; "" when it is.
std::string BeyondTheLimits(std::uint64_t w, std::uint64_t h, const ImageLimits& limits) {
  const std::string size = std::to_string(w) + " x " + std::to_string(h);
  if (w == 0 || h == 0) return "a picture of " + size + " pixels has none";
  // The sides first: within them the product cannot overflow.
  if (w > static_cast<std::uint64_t>(limits.side) || h > static_cast<std::uint64_t>(limits.side) ||
      w * h > static_cast<std::uint64_t>(limits.pixels))
    return "a picture of " + size + " pixels is larger than the limit (" + std::to_string(limits.pixels) + " pixels, " +
           std::to_string(limits.side) + " a side)";
  return "";
}

// A new picture of w x h (opaque ARGB32, rows of 4 w bytes); null when cairo cannot make it.
cairo_surface_t* NewPicture(std::uint64_t w, std::uint64_t h, std::string* why) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
      static_cast<std::uint64_t>(cairo_image_surface_get_stride(s)) == w * 4)
    return s;
  if (why) *why = std::string("no surface for the picture: ") + cairo_status_to_string(cairo_surface_status(s));
  cairo_surface_destroy(s);
  return nullptr;
}

std::uint32_t* PictureRow(cairo_surface_t* s, std::uint64_t y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
}

std::uint32_t Opaque(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

unsigned Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t Le32(const unsigned char* p) { return Le16(p) | (static_cast<std::uint32_t>(Le16(p + 2)) << 16); }
std::uint32_t Be32(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// ---- BMP: a BITMAPINFOHEADER (or a later, longer one), rows padded to 4 bytes, bottom-up unless
// the height is negative; 1 bit (two palette colours), 24 or 32 bits (blue, green, red).

cairo_surface_t* ReadBmp(const Source& src, const ImageLimits& limits, std::string* why) {
  unsigned char head[54];
  if (!src.Read(0, head, sizeof head)) return Refuse(why, "the BMP header is cut short");
  const std::uint32_t offset = Le32(head + 10), header = Le32(head + 14);
  const auto width = static_cast<std::int32_t>(Le32(head + 18)), height = static_cast<std::int32_t>(Le32(head + 22));
  const unsigned bpp = Le16(head + 28);
  if (header < 40) return Refuse(why, "a BMP header of " + std::to_string(header) + " bytes");
  if (bpp != 1 && bpp != 24 && bpp != 32) return Refuse(why, "a BMP of " + std::to_string(bpp) + " bits a pixel");
  if (width < 0) return Refuse(why, "a BMP of negative width");
  const bool bottom_up = height > 0;
  const std::uint64_t w = static_cast<std::uint64_t>(width);
  const std::uint64_t h = height < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(height))
                                     : static_cast<std::uint64_t>(height);
  std::string reason = BeyondTheLimits(w, h, limits);
  if (!reason.empty()) return Refuse(why, reason);
  const std::uint64_t stride = (w * bpp + 31) / 32 * 4;
  if (!src.Holds(offset, stride * h)) return Refuse(why, "the BMP's pixels lie past the end of the file");
  std::uint32_t palette[2] = {};
  if (bpp == 1) {
    unsigned char p[8];
    if (!src.Read(14 + static_cast<std::uint64_t>(header), p, sizeof p))
      return Refuse(why, "the BMP's palette lies past the end of the file");
    palette[0] = Opaque(p[2], p[1], p[0]);
    palette[1] = Opaque(p[6], p[5], p[4]);
  }
  cairo_surface_t* s = NewPicture(w, h, why);
  if (!s) return nullptr;
  std::vector<unsigned char> row(stride);
  for (std::uint64_t r = 0; r < h; ++r) {
    if (!src.Read(offset + stride * r, row.data(), row.size())) {
      cairo_surface_destroy(s);
      return Refuse(why, "the BMP was cut short while it was read");
    }
    std::uint32_t* out = PictureRow(s, bottom_up ? h - 1 - r : r);
    if (bpp == 1) {
      for (std::uint64_t x = 0; x < w; ++x) out[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1];
    } else {
      const unsigned char* p = row.data();
      for (std::uint64_t x = 0; x < w; ++x, p += bpp / 8) out[x] = Opaque(p[2], p[1], p[0]);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// ---- TIFF through libtiff, which reads the file through the source.

struct TiffFile {
  const Source* src;
  std::uint64_t at = 0;
  std::string error;  // libtiff's first
};

tmsize_t TiffRead(thandle_t handle, void* out, tmsize_t n) {
  auto* f = static_cast<TiffFile*>(handle);
  if (n < 0) return -1;
  const std::uint64_t left = f->at < f->src->size() ? f->src->size() - f->at : 0;
  const auto k = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(n), left));
  if (k > 0 && !f->src->Read(f->at, out, k)) return -1;
  f->at += k;
  return static_cast<tmsize_t>(k);
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
  auto* f = static_cast<TiffFile*>(handle);
  switch (whence) {
    case SEEK_SET: f->at = offset; break;
    case SEEK_CUR: f->at += offset; break;
    case SEEK_END: f->at = f->src->size() + offset; break;
    default: return static_cast<toff_t>(-1);
  }
  return f->at;
}

int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t handle) { return static_cast<TiffFile*>(handle)->src->size(); }
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

int TiffError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* f = static_cast<TiffFile*>(user);
  if (f->error.empty()) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    f->error = std::string(module ? module : "libtiff") + ": " + text;
  }
  return 1;
}

int TiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Why the strips (or tiles) of the open TIFF of height h cannot hold its pixels: one lies past the
// end of the file or has no byte, or, uncompressed, holds fewer bytes than its pixels take; or
// why they cannot be read: one takes more than libtiff's block decoded. "" when each may.
std::string StripsBeyondTheFile(TIFF* t, std::uint64_t file_size, std::uint32_t h, std::uint64_t block) {
  const bool tiled = TIFFIsTiled(t) != 0;
  const std::uint32_t count = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
  if (count == 0) return "a TIFF without strips";
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
  std::uint32_t rows = h;
  if (!tiled) TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rows);
  rows = std::max<std::uint32_t>(1, std::min(rows, h));
  const std::uint32_t strips_a_plane = (h - 1) / rows + 1;
  const char* kind = tiled ? "tile" : "strip";
  const std::uint64_t largest = tiled ? TIFFTileSize64(t) : TIFFVStripSize64(t, rows);
  if (largest == 0 || largest > block)
    return "a TIFF " + std::string(kind) + " of " + std::to_string(largest) + " bytes decoded, more than " +
           std::to_string(block);
  for (std::uint32_t i = 0; i < count; ++i) {
    int error = 0;
    const std::uint64_t offset = TIFFGetStrileOffsetWithErr(t, i, &error);
    const std::uint64_t bytes = TIFFGetStrileByteCountWithErr(t, i, &error);
    const std::string which = std::string(kind) + " " + std::to_string(i);
    if (error) return "the TIFF's " + which + " cannot be found";
    if (bytes == 0 || offset > file_size || bytes > file_size - offset)
      return "the TIFF's " + which + " lies past the end of the file";
    if (compression == COMPRESSION_NONE) {
      const std::uint32_t first = i % strips_a_plane * rows;
      const std::uint64_t need = tiled ? TIFFTileSize64(t) : TIFFVStripSize64(t, std::min(rows, h - first));
      if (bytes < need) return "the TIFF's " + which + " holds fewer bytes than its pixels";
    }
  }
  return "";
}

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

cairo_surface_t* ReadTiff(const Source& src, const ImageLimits& limits, std::string* why) {
  TiffFile file{&src, 0, {}};
  std::vector<unsigned char> tile;  // outlives the TIFF, which may read into it
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(limits.library_block));
  TIFFOpenOptionsSetErrorHandlerExtR(options, TiffError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options, TiffWarning, &file);
  // "m": no mapping, every byte comes through TiffRead.
  std::unique_ptr<TIFF, TiffCloser> t(TIFFClientOpenExt("picture", "rm", &file, TiffRead, TiffWrite, TiffSeek,
                                                        TiffClose, TiffSize, TiffMap, TiffUnmap, options));
  TIFFOpenOptionsFree(options);
  if (!t) return Refuse(why, "a TIFF libtiff does not read: " + file.error);
  std::uint32_t w = 0, h = 0;
  TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &h);
  std::string reason = BeyondTheLimits(w, h, limits);
  if (!reason.empty()) return Refuse(why, reason);
  char message[1024] = "";
  if (!TIFFRGBAImageOK(t.get(), message)) return Refuse(why, std::string("a TIFF of a kind not read: ") + message);
  reason = StripsBeyondTheFile(t.get(), src.size(), h, static_cast<std::uint64_t>(limits.library_block));
  if (!reason.empty()) return Refuse(why, reason);
  // The RGBA reader takes an uncompressed tile read through these procedures only into a raw
  // buffer of the tile's size (libtiff's own, of at least 1 KiB, fails smaller tiles).
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(t.get(), TIFFTAG_COMPRESSION, &compression);
  if (TIFFIsTiled(t.get()) && compression == COMPRESSION_NONE) {
    tile.resize(TIFFTileSize64(t.get()));  // within the block, as checked
    TIFFReadBufferSetup(t.get(), tile.data(), static_cast<tmsize_t>(tile.size()));
  }
  cairo_surface_t* s = NewPicture(w, h, why);
  if (!s) return nullptr;
  // libtiff's pixels are A B G R from the high byte down; cairo's A R G B.
  auto* px = PictureRow(s, 0);
  if (!TIFFReadRGBAImageOriented(t.get(), w, h, px, ORIENTATION_TOPLEFT, 1)) {
    cairo_surface_destroy(s);
    return Refuse(why, "the TIFF's pixels do not read: " + file.error);
  }
  for (std::uint64_t i = 0, n = static_cast<std::uint64_t>(w) * h; i < n; ++i)
    px[i] = Opaque(TIFFGetR(px[i]), TIFFGetG(px[i]), TIFFGetB(px[i]));
  cairo_surface_mark_dirty(s);
  return s;
}

// ---- PNG through cairo, which reads the file through the source.

struct PngStream {
  const Source* src;
  std::uint64_t at = 0;
};

cairo_status_t PngRead(void* closure, unsigned char* out, unsigned int n) {
  auto* s = static_cast<PngStream*>(closure);
  if (!s->src->Read(s->at, out, n)) return CAIRO_STATUS_READ_ERROR;
  s->at += n;
  return CAIRO_STATUS_SUCCESS;
}

// Whether the chunks after the signature lie within the file and one of them holds pixel data.
bool PngChunksHoldData(const Source& src) {
  for (std::uint64_t at = 8;;) {
    unsigned char chunk[8];
    if (!src.Read(at, chunk, sizeof chunk)) return false;
    const std::uint32_t length = Be32(chunk);
    if (!src.Holds(at, 12 + static_cast<std::uint64_t>(length))) return false;
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0 && length > 0) return true;
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) return false;
    at += 12 + static_cast<std::uint64_t>(length);
  }
}

cairo_surface_t* ReadPng(const Source& src, const ImageLimits& limits, std::string* why) {
  unsigned char head[24];
  if (!src.Read(0, head, sizeof head) || std::memcmp(head + 12, "IHDR", 4) != 0)
    return Refuse(why, "a PNG without its header");
  const std::string reason = BeyondTheLimits(Be32(head + 16), Be32(head + 20), limits);
  if (!reason.empty()) return Refuse(why, reason);
  if (!PngChunksHoldData(src)) return Refuse(why, "the PNG's pixels lie past the end of the file");
  PngStream stream{&src, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(PngRead, &stream);
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
  const std::string status = cairo_status_to_string(cairo_surface_status(s));
  cairo_surface_destroy(s);
  return Refuse(why, "the PNG's pixels do not read: " + status);
}

cairo_surface_t* ReadFrom(const Source& src, const ImageLimits& limits, std::string* why) {
  unsigned char magic[8] = {};
  src.Read(0, magic, static_cast<std::size_t>(std::min<std::uint64_t>(src.size(), sizeof magic)));
  if (src.size() >= 8 && std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8) == 0) return ReadPng(src, limits, why);
  if (src.size() >= 4 && (std::memcmp(magic, "II*\0", 4) == 0 || std::memcmp(magic, "MM\0*", 4) == 0))
    return ReadTiff(src, limits, why);
  if (src.size() >= 2 && magic[0] == 'B' && magic[1] == 'M') return ReadBmp(src, limits, why);
  return Refuse(why, "not a PNG, TIFF or BMP");
}

}  // namespace

cairo_surface_t* ReadImageBytes(const void* data, std::size_t size, const ImageLimits& limits, std::string* why) {
  return ReadFrom(MemorySource(data, size), limits, why);
}

cairo_surface_t* ReadImage(const std::string& path_utf8, const ImageLimits& limits, std::string* why) {
  std::string reason;
  cairo_surface_t* s = nullptr;
  // Not blocking: a FIFO left under the name does not hold the open; it is no file, and refused.
  const int fd = open(path_utf8.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0)
    reason = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    reason = "not a file";
  else
    s = ReadFrom(FileSource(fd, static_cast<std::uint64_t>(st.st_size)), limits, &reason);
  if (fd >= 0) close(fd);
  if (!s) OutputDebugStringA(Utf8ToGbk("ReadImage: " + path_utf8 + ": " + reason).c_str());
  if (why) *why = reason;
  return s;
}

}  // namespace win
