// Helpers of the QR encoder tests: texts, images of a symbol, file names.
#pragma once

#include <string>
#include <vector>

#include "QrEncoder.h"

namespace qrtest {

// Module matrix as rows of 0/1, [row][column].
using Matrix = std::vector<std::vector<int>>;

Matrix MatrixOf(const QrEncoder& enc);

// count bytes cycling through pattern.
std::string Repeat(const std::string& pattern, size_t count);

// Writes the symbol as a binary PBM, scale pixels per module and a quiet zone of four modules.
void WritePbm(const Matrix& m, const std::string& path, int scale);

// A file name unique to the running test case.
std::string TempPath(const std::string& suffix);

}  // namespace qrtest
