// The QR symbol of a text as module columns, its preview bitmap file and its line runs.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/cstring.h"
#include "win/timer.h"

// One entry per module column, each with one value per row: 1 dark, 0 light.
using qr_columns = std::vector<std::vector<std::int32_t>>;

// One entry per run of dark modules in a column, all counted from 1.
struct qr_runs {
  std::vector<double> columns;
  std::vector<double> first_rows;
  std::vector<double> last_rows;
};

// Encodes the text (level L, smallest version, best mask) and refills the columns; false for a
// text that cannot be encoded (empty, or beyond version 40-L), the columns left as they were.
bool EncodeQrColumns(const char* text, qr_columns* columns);

// Writes the columns as a 1-bit Windows bitmap (created or replaced): a quiet zone of four
// modules, each module 2 x 2 pixels, black on white; rows bottom-up, 62 header bytes. False
// when the file cannot be created.
bool WriteQrBitmapFile(const qr_columns& columns, const char* path);

// The runs of dark modules of every column of at least two values, column by column, top down.
void MakeQrRuns(const qr_columns& columns, qr_runs* runs);

// "%d%02d%02d%02d%02d%02d%02d.bmp" of year, month, day, hour, minute, second, milliseconds.
CString QrBitmapName(const SYSTEMTIME& time);
