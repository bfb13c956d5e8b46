// Datum symbols: the settings record kept in "datum.xml" of the add-in folder, set up in Orsel's
// datum dialog, and the symbol placed from one of the four files of the folder "sym" on a picked
// item of the current drawing (the command BASE).
#pragma once

#include <cstdint>

#include "afx/cstring.h"

struct pro_sym_datum {
  CString m_datum = "A";               // the datum letter
  double m_len_factor = 0.8;           // leader length factor (dialog and file only)
  double m_base_line_deta = 2.0;       // line gap (dialog and file only)
  std::int32_t m_type = 0;             // 1 box, anything else circle
  std::int32_t m_fill_base = 1;        // base triangle filled (non-zero) or empty
  std::int32_t m_style = 0;            // placement, 0 free, 1 normal (dialog and file only)
  std::int32_t m_b_string_mirror = 0;  // text mirrored (dialog and file only); 0 until the file says
};

// The add-in folder + "datum.xml".
CString DatumConfigurePath();
// Reads the file over the record; false when it does not exist. Attributes the file lacks read
// as 0 or the empty text, but a leader factor or line gap that is missing or not above 0 keeps
// the record's value, and the mirror flag is read only when present.
bool ReadDatumConfigure(pro_sym_datum* record);
// Writes the record; the save result.
bool WriteDatumConfigure(const pro_sym_datum& record);
// The symbol file: the add-in folder + "sym\dtm_box_" or "sym\dtm_circle_", then "fill.sym" or
// "empty.sym".
CString DatumSymbolPath(const pro_sym_datum& record);
// Asks for one item and places the record's symbol on it, normal to it, with the letter as its
// variable text "A", 12.89 mm high; the drawing is regenerated. False when nothing is picked or
// the placement fails.
bool InsertDatumSymbol(const pro_sym_datum& record);
// The body of BASE: the record from the file, the datum dialog, the file written, the symbol
// placed from the confirmed record. False when the dialog is cancelled or cannot be shown.
bool PlaceDatumSymbol();
