// The QR preview bitmap is drawn with GDI: a monochrome picture of one pixel per module with
// its quiet zone, stretched twice, and its device-independent rows written behind the header.
#include "qr_bitmap.h"

#include <cstdio>
#include <memory>

#include "QrEncoder.h"
#include "win/file.h"
#include "win/gdi.h"

namespace {

// Light modules added on each side of the symbol, counted before scaling.
constexpr int kQuietZone = 4;
// Side of the pixel square that each module becomes in the stretched picture.
constexpr int kPixelsPerModule = 2;
constexpr std::uint32_t kHeaderBytes = 62;  // file header 14, info header 40, two colours

// Least significant byte first, as the bitmap file header stores its fields.
void Put16(std::vector<unsigned char>* out, std::uint32_t v) {
  out->push_back(static_cast<unsigned char>(v));
  out->push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>* out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The info header with room for the two palette entries GetDIBits fills.
struct MonoInfo {
  BITMAPINFOHEADER header;
  // GetDIBits fills these with the two colours of the monochrome bitmap, and they are then copied
  // into the file.
  RGBQUAD colours[2];
};

}  // namespace

// The encoder lives on the heap for this call only and is freed on every return.
bool EncodeQrColumns(const char* text, qr_columns* columns) {
  auto encoder = std::make_unique<QrEncoder>();
  if (!encoder->Encode(text)) return false;
  const int n = encoder->m_size;
  // Refilled only after a successful Encode; indexed [column][row], the same order as the
  // encoder's modules.
  columns->assign(n, std::vector<std::int32_t>(n, 0));
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < n; ++r) (*columns)[c][r] = encoder->m_modules[c][r] ? 1 : 0;
  return true;
}

// For version 1 (n = 21): small = 29, w = 58, stride = ((58 + 31) / 32) * 4 = 8 bytes, image = 8 *
// 58 = 464, and the file is 62 + 464 = 526 bytes.
bool WriteQrBitmapFile(const qr_columns& columns, const char* path) {
  const int n = static_cast<int>(columns.size());
  const int small = n + 2 * kQuietZone;
  const int w = kPixelsPerModule * small;
  // Each row of 1-bit pixels is padded to a multiple of four bytes.
  const std::uint32_t stride = ((w + 31) / 32) * 4;
  const std::uint32_t image = stride * static_cast<std::uint32_t>(w);

  FILE* file = win::OpenFile(path, "wb");
  // The file is opened before any GDI object exists, so this early return has nothing to free.
  if (!file) return false;

  HDC small_dc = CreateCompatibleDC(nullptr);
  HBITMAP small_bitmap = CreateBitmap(small, small, 1, 1, nullptr);
  HGDIOBJ small_old = SelectObject(small_dc, small_bitmap);
  // The whole picture is made white first, so only dark modules are drawn and the quiet zone stays
  // white.
  PatBlt(small_dc, 0, 0, small, small, WHITENESS);
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < n; ++r)
      if (columns[c][r]) SetPixel(small_dc, c + kQuietZone, r + kQuietZone, RGB(0, 0, 0));

  HDC big_dc = CreateCompatibleDC(nullptr);
  HBITMAP big_bitmap = CreateBitmap(w, w, 1, 1, nullptr);
  HGDIOBJ big_old = SelectObject(big_dc, big_bitmap);
  // w is exactly kPixelsPerModule times small, so each small pixel maps to a whole square of
  // pixels.
  StretchBlt(big_dc, 0, 0, w, w, small_dc, 0, 0, small, small, SRCCOPY);
  // Both bitmaps are deselected before GetDIBits reads big_bitmap, which must not be selected into
  // a device context at that point, and before they are deleted.
  SelectObject(big_dc, big_old);
  SelectObject(small_dc, small_old);

  MonoInfo info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = w;
  // A positive height asks GetDIBits for the rows bottom-up.
  info.header.biHeight = w;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  std::vector<unsigned char> rows(image, 0);
  // rows starts zeroed, so any row that GetDIBits does not fill is written as zero bits.
  GetDIBits(big_dc, big_bitmap, 0, static_cast<UINT>(w), rows.data(), reinterpret_cast<LPBITMAPINFO>(&info),
            DIB_RGB_COLORS);
  DeleteDC(big_dc);
  DeleteDC(small_dc);
  DeleteObject(big_bitmap);
  DeleteObject(small_bitmap);

  std::vector<unsigned char> bytes;
  bytes.reserve(kHeaderBytes + image);
  bytes.push_back('B');
  bytes.push_back('M');
  // File size, a reserved zero, then the offset of the pixel rows, which is the 62 header bytes.
  Put32(&bytes, kHeaderBytes + image);
  Put32(&bytes, 0);
  Put32(&bytes, kHeaderBytes);
  // Info header: its size, width, height, one plane, one bit per pixel, no compression, image
  // size, horizontal and vertical resolution in pixels per metre, then zero colours used and zero
  // important.
  Put32(&bytes, 40);
  Put32(&bytes, static_cast<std::uint32_t>(w));
  Put32(&bytes, static_cast<std::uint32_t>(w));
  Put16(&bytes, 1);
  Put16(&bytes, 1);
  Put32(&bytes, 0);
  Put32(&bytes, image);
  Put32(&bytes, 3780);
  Put32(&bytes, 3780);
  Put32(&bytes, 0);
  Put32(&bytes, 0);
  // Palette entries are written in blue, green, red, reserved order.
  for (const RGBQUAD& q : info.colours) {
    bytes.push_back(q.rgbBlue);
    bytes.push_back(q.rgbGreen);
    bytes.push_back(q.rgbRed);
    bytes.push_back(0);
  }
  bytes.insert(bytes.end(), rows.begin(), rows.end());
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose runs even after a short write, and a failed close also gives false.
  return std::fclose(file) == 0 && written;
}

// Example column {1,1,0,1}: first = 1; at r = 3 a run 1..2 ends; at r = 4 a run starts at 4 and,
// as the last row, adds 4..4.
void MakeQrRuns(const qr_columns& columns, qr_runs* runs) {
  runs->columns.clear();
  runs->first_rows.clear();
  runs->last_rows.clear();
  const auto add = [runs](int c, int first, int last) {
    runs->columns.push_back(c);
    runs->first_rows.push_back(first);
    runs->last_rows.push_back(last);
  };
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::vector<std::int32_t>& col = columns[i];
    const int n = static_cast<int>(col.size());
    // The scan starts at r = 2, so a shorter column gives no runs.
    if (n < 2) continue;
    // Column and row numbers are counted from 1.
    const int c = static_cast<int>(i) + 1;
    int first = col[0] ? 1 : 0;
    for (int r = 2; r <= n; ++r) {
      const bool dark = col[r - 1] != 0, above = col[r - 2] != 0;
      if (above && !dark) add(c, first, r - 1);
      if (!above && dark) first = r;
      if (dark && r == n) add(c, first, n);
    }
  }
}

// Even with every field at its 16-bit maximum the name is 39 characters, within the 64-byte
// buffer.
CString QrBitmapName(const SYSTEMTIME& t) {
  char name[64];
  std::snprintf(name, sizeof name, "%d%02d%02d%02d%02d%02d%02d.bmp", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond, t.wMilliseconds);
  return CString(name);
}
