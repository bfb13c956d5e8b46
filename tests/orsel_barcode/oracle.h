// Helpers that turn runs into modules and images, and ask the outside tools about them.
#pragma once

#include <string>

#include "barcode/barcode.h"

// '1' for a dark module, '0' for a light one, wide runs as wide_width modules.
std::string ModuleString(const BarRunBuffer& buffer);

// Writes the runs as a PBM image: drawn by the preview drawing at one column per module,
// with white quiet zones of quiet modules on every side, then every pixel magnified to a square
// of scale pixels (zbar misses some symbols at one pixel per module, zint's own images as well).
void WritePbm(const BarRunBuffer& buffer, const std::string& path, int quiet, int scale);

// The text with bytes outside printable ASCII written as \xNN.
std::string Printable(const std::string& text);

// A file name in the working directory unique to this test process.
std::string TempPath(const std::string& stem, const std::string& extension);
