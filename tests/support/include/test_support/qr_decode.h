// QR Codes in image files read back by the real decoders.
#pragma once

#include <string>

namespace test_support {

// The bytes as upper-case hexadecimal pairs separated by blanks ("30 31").
std::string Hex(const std::string& bytes);
// The value after "<key>:" on a line of ZXingReader's report, trimmed; empty when absent.
std::string ReportField(const std::string& report, const std::string& key);

struct QrReadings {
  int zbar_exit = -1;
  std::string zbar_bytes;  // zbarimg -Sbinary: the symbol's bytes as they are
  int zxing_exit = -1;
  std::string zxing_report;  // ZXingReader's whole report
  std::string zxing_bytes;   // its "Bytes" field (hexadecimal pairs)
};
// Reads the QR Code of the image (PNG, BMP, PBM) with zbarimg and ZXingReader; other symbologies
// on the same picture are not read.
QrReadings ReadQr(const std::string& image);

}  // namespace test_support
