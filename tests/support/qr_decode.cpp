/*
 * Runs both QR decoders as shell commands and keeps their exit codes and outputs side by side.
 * ReportField pulls the Bytes field out of ZXingReader's report, so a test can compare it with Hex
 * of the expected bytes.
 */
#include "test_support/qr_decode.h"

#include <cstdio>
#include <sstream>

#include "test_support/command.h"

namespace test_support {

std::string Hex(const std::string& bytes) {
  std::string s;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    s += buf;
  }
  // Drops the trailing blank, so the bytes 0x30 0x31 become "30 31"; empty input stays empty.
  if (!s.empty()) s.pop_back();
  return s;
}

std::string ReportField(const std::string& report, const std::string& key) {
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    // The key must start the line and be followed directly by a colon, so a line starting
    // "BytesECI:" does not match the key "Bytes".
    if (line.compare(0, key.size() + 1, key + ":") == 0) {
      std::string v = line.substr(key.size() + 1);
      const size_t b = v.find_first_not_of(' ');
      // A carriage return is trimmed only at the end, and a value made only of blanks gives an
      // empty text.
      const size_t e = v.find_last_not_of(" \r");
      return b == std::string::npos ? std::string() : v.substr(b, e - b + 1);
    }
  }
  return std::string();
}

QrReadings ReadQr(const std::string& image) {
  QrReadings r;
  const CommandResult zbar =
      RunCommand("zbarimg --nodbus -q -Sdisable -Sqrcode.enable -Sbinary " + ShellQuote(image) + " 2>/dev/null");
  r.zbar_exit = zbar.exit_code;
  r.zbar_bytes = zbar.output;
  const CommandResult zx = RunCommand("ZXingReader -format QRCode " + ShellQuote(image), Streams::kStdoutAndStderr);
  r.zxing_exit = zx.exit_code;
  r.zxing_report = zx.output;
  r.zxing_bytes = ReportField(zx.output, "Bytes");
  return r;
}

}  // namespace test_support
