// Inputs cut into values, each a 32-bit little-endian length and that many bytes (fewer where the
// input ends): the form of the stored-value corpora (fuzz/corpus/pmi).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace test_support {

inline std::vector<std::vector<unsigned char>> LengthPrefixedValues(const void* input, std::size_t size) {
  const auto* data = static_cast<const unsigned char*>(input);
  std::vector<std::vector<unsigned char>> out;
  std::size_t at = 0;
  while (at + 4 <= size) {
    std::uint32_t n = 0;
    std::memcpy(&n, data + at, 4);
    at += 4;
    const std::size_t take = std::min<std::size_t>(n, size - at);
    out.emplace_back(data + at, data + at + take);
    at += take;
  }
  return out;
}

}  // namespace test_support
