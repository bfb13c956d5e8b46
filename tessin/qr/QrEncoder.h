// QR Code model 2 encoder (ISO/IEC 18004), error-correction level L.
//
// One object per encoding. Every buffer is a fixed member: encoding allocates nothing.
// After a successful Encode, m_size holds the modules per side and m_modules[column][row]
// holds 1 (dark) or 0 (light) for the first m_size x m_size cells.
#pragma once

#include <cstdint>

class QrEncoder {
 public:
  // The longest text (7,089 digits) and so the most segments before any merge: one per byte.
  enum {
    kMaxDataCodewords = 2956,
    kMaxCodewords = 3706,
    kMaxTextLength = 7089,
    kMaxSegments = kMaxTextLength,
    kMaxDataBits = 23648,
    kMaxSize = 177,
    kMaxBlockCodewords = 153
  };
  enum SegmentMode { kNumeric = 0, kAlphanumeric = 1, kByte = 2, kKanji = 3 };
  enum Level { kLevelL = 0, kLevelM = 1, kLevelQ = 2, kLevelH = 3 };

  QrEncoder();

  // Encodes a NUL-terminated narrow text with level L, the smallest version that holds it and the
  // mask of lowest penalty. False, with no symbol (m_size 0, all modules light), for an empty text
  // or a text that does not fit version 40-L.
  bool Encode(const char* text);

  // Building blocks, exposed for checks against the standard's tables.
  // Error-correction codewords of one block: the remainder of data(x) * x^ecc_count divided by the
  // generator polynomial of degree ecc_count (7..30), left in m_work[0 .. ecc_count-1].
  void ComputeEcc(const uint8_t* data, int data_count, int ecc_count);
  // 15-bit format information (already XORed with 0x5412) for a level (kLevelL..kLevelH) and mask.
  static int FormatBits(int level, int mask);
  // 18-bit version information (version and BCH remainder) for versions 7..40.
  static int VersionBits(int version);
  // Data codewords for a version (1..40) and level.
  static int DataCodewords(int version, int level);

  int32_t m_level;
  int32_t m_version;
  int32_t m_mask;
  int32_t m_size;
  int32_t m_segment_count;
  uint8_t m_segment_modes[kMaxSegments];
  int32_t m_segment_lengths[kMaxSegments];
  int32_t m_bit_count;
  uint8_t m_data_codewords[kMaxDataCodewords];
  int32_t m_total_codewords;
  uint8_t m_all_codewords[kMaxCodewords];
  uint8_t m_work[kMaxBlockCodewords];
  uint8_t m_modules[kMaxSize][kMaxSize];

 private:
  // A row or a column of the symbol as bits: module k is bit k + kLinePad of three 64-bit words, and the
  // bits around the symbol are light, so that the mask penalty reads whole lines at a time.
  enum { kLinePad = 4, kLineWords = 3 };
  using LineBits = uint64_t[kLineWords];

  void Reset();
  void Clear();
  bool Segment(const uint8_t* text, int32_t length, int group);
  void MergeNumericAlphanumeric(int group);
  void MergeBytes(int group);
  void Unlink(int index);
  void Absorb(int into, int from);
  int32_t SegmentBits(int index, int group) const;
  int64_t StreamBits(int group) const;
  void WriteBitStream(const uint8_t* text, int group);
  void CompleteDataCodewords(int data_codewords);
  void BuildCodewords();
  void PlaceFunctionPatterns();
  void PlaceData();
  void BuildLines();
  void SetLineModule(int x, int y, bool dark);
  void WriteFormat(int mask);
  int Penalty(int mask) const;
  void Finish(int mask);

  // The symbol before masking, by rows [y] and columns [x]: the colour of every module (a data module by its
  // data bit), and the modules a mask changes (every module that is not a function module).
  LineBits m_row_modules[kMaxSize];
  LineBits m_row_maskable[kMaxSize];
  LineBits m_column_modules[kMaxSize];
  LineBits m_column_maskable[kMaxSize];
  // The segments as a linked list while they are merged.
  int16_t m_segment_next[kMaxSegments];
  int16_t m_segment_prev[kMaxSegments];
  int32_t m_segment_first;
};
