// The exact run bytes of every symbology, pinned as digests of a reference encoding, and a buffer
// reused from a longer symbol to a shorter one.
#include <gtest/gtest.h>

#include <cstdint>

#include "oracle.h"

namespace {

// FNV-1a over the length and the runs written.
uint64_t Digest(const BarRunBuffer& buffer) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&h](unsigned char byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  for (int shift = 0; shift < 32; shift += 8) add(static_cast<unsigned char>(buffer.length >> shift));
  for (int32_t i = 0; i < buffer.length; ++i) add(buffer.runs[i]);
  return h;
}

struct PinnedCase {
  const char* symbology;
  const char* content;
  uint64_t digest;
};

const PinnedCase kPinned[] = {
    {"Code39", "A", 0xf55452800fd76276ull},
    {"Code39", "hello world", 0x397627cd42e9db4eull},
    {"Code39", "PART-2024/07 +5%", 0xd165d9e6491c086full},
    {"Code39", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-. $/+%", 0x0d4c5fef35904435ull},
    {"Code93", "A", 0x583594a042ce1165ull},
    {"Code93", "Hello World", 0x22bbc74c19041f18ull},
    {"Code93", "part-2024/07 +5%", 0x2870e1e448db916cull},
    {"Code93", "\x01\x1A\x1B\x1F !\"#&'()*,:;<=>?@[\\]^_`{|}~\x7F", 0x26a06bc54dba75f0ull},
    {"Code128A", "HELLO WORLD", 0xba259103a5f48cf5ull},
    {"Code128A",
     "\x01\x1F"
     "AB\xC6"
     "aZ",
     0xd7723c4940a521bfull},  // control characters, a shift to set B
    {"Code128A",
     "AB\xC7"
     "1234\xC9"
     "C\xC8"
     "b",
     0x57e792650e99579bull},  // to set C, back to A, then to B
    {"Code128B", "Hello World", 0xf04d30fe4d3be139ull},
    {"Code128B",
     "ab\xC6\x01"
     "c\xC9"
     "D\xC3\xC4\xC5\xCA",
     0x4b8c878e7a49b44full},  // shift to set A, to set A, special values
    {"Code128C", "12345678901234567890123456789012", 0x9fbeecf71223b62eull},
    {"Code128C",
     "12\xCA"
     "34\xC8"
     "Ab",
     0x8c4b5f99e75457a8ull},  // FNC1, then to set B
    {"CodeI2of5", "12", 0x0f226ed8a6a8f057ull},
    {"CodeI2of5", "0123456789", 0xfa2c68a8ce01f913ull},
    {"CodeEan13", "690123456789", 0x36be912deb7046fbull},
    {"CodeEan13", "4006381", 0xd8f51981df979d09ull},
    {"CodeEan13", "9780201379624X", 0xd45faed2be1a56afull},
};

TEST(BarcodePinned, RunBytesOfEverySymbology) {
  for (const PinnedCase& c : kPinned) {
    BarRunBuffer buffer;
    ResetBarRunBuffer(&buffer);
    ASSERT_EQ(EncodeBySymbology(&buffer, c.symbology, c.content), 1) << c.symbology << " " << Printable(c.content);
    EXPECT_EQ(Digest(buffer), c.digest) << c.symbology << " " << Printable(c.content);
  }
}

// A shorter symbol after a longer one in the same buffer leaves no run of the longer one behind.
TEST(BarcodePinned, ReusedBufferKeepsNoOldRuns) {
  BarRunBuffer buffer;
  ResetBarRunBuffer(&buffer);
  const char* sequence[][2] = {{"Code128C", "12345678901234567890123456789012"},
                               {"CodeEan13", "690123456789"},
                               {"Code39", "A"},
                               {"Code93", "Hello World"},
                               {"CodeI2of5", "12"}};
  for (const auto& step : sequence) {
    ASSERT_EQ(EncodeBySymbology(&buffer, step[0], step[1]), 1) << step[0];
    for (int i = buffer.length; i < BAR_RUN_CAPACITY; ++i)
      if (buffer.runs[i] != 0) {
        ADD_FAILURE() << step[0] << ": run " << i << " left from an earlier symbol";
        break;
      }
  }
}

}  // namespace
