// Linear bar-code encoders: a text becomes a left-to-right list of bar and space runs.
#pragma once

#include <cstdint>
#include <vector>

// Bits of one run byte.
enum : unsigned char {
  BAR_RUN_DARK = 1,  // a bar; clear for a space
  BAR_RUN_WIDE = 2,  // the run is wide_width modules, else one module
  BAR_RUN_LONG = 4,  // guard bar reaching below the others (EAN-13)
};

constexpr int BAR_RUN_CAPACITY = 4096;

// One encoding's result, filled in place.
struct BarRunBuffer {
  unsigned char runs[BAR_RUN_CAPACITY];
  int32_t length;      // runs written; 0 unless the last encoding succeeded
  int32_t wide_width;  // modules of a wide run
};

// A fresh buffer: every run 0, length 0, the given wide width.
void ResetBarRunBuffer(BarRunBuffer* buffer, int32_t wide_width = 3);

// Symbology names in list order (index 0 to 6).
constexpr int BAR_SYMBOLOGY_COUNT = 7;
extern const char* const g_barcode_symbologies[BAR_SYMBOLOGY_COUNT];

enum { CODE128_SET_A = 0, CODE128_SET_B = 1, CODE128_SET_C = 2 };

// Each encoder clears the buffer, then writes the runs of the whole text and returns 1; a text it
// cannot encode (or whose runs would not fit the buffer) returns 0 and leaves the buffer cleared.
int EncodeCode39(BarRunBuffer* buffer, const char* text);
int EncodeI2of5(BarRunBuffer* buffer, const char* text);
int EncodeCode93(BarRunBuffer* buffer, const char* text);
int EncodeCode128(BarRunBuffer* buffer, const char* text, int start_set);
int EncodeEan13(BarRunBuffer* buffer, const char* text);

// Runs the encoder of a symbology name (compared without regard to case); 0 for an unknown name.
int EncodeBySymbology(BarRunBuffer* buffer, const char* name, const char* text);

// Receives the one-pixel vertical lines of a preview.
class BarRunCanvas {
 public:
  virtual void VerticalLine(int x, int top, int bottom, bool dark) = 0;

 protected:
  ~BarRunCanvas() = default;
};

// Draws every module as a vertical line from top to bottom (long_bottom for a guard bar), one
// pixel per module from x on. Returns the x after the last module.
int DrawBarRuns(const BarRunBuffer& buffer, BarRunCanvas& canvas, int x, int top, int bottom, int long_bottom);

// Appends each run's colour (1 bar, 0 space) and width in modules (1 or the wide width).
void ExportBarRuns(const BarRunBuffer& buffer, std::vector<int>* colours, std::vector<int>* widths);
