// The QR settings record of Tessin and its file global_configure_other.xml in the add-in folder.
#pragma once

#include <cstdint>

#include "afx/cstring.h"
#include "settings/settings_merge.h"
#include "settings/settings_numbers.h"

struct qr_settings {
  double m_qr_size = 10.0;                 // edge length of the QR symbol, millimetres
  std::int32_t m_qr_use_param = 0;         // 1: the content is a model parameter's text
  CString m_qr_caption = "Tessin 二维码";  // last content typed in the dialog
  CString m_qr_param_name;                 // the model parameter used as content
  double m_qr_dot_size = 0.5;              // one module, also the line width of the drawn symbol
};

// The record, with its defaults from library load to unload.
qr_settings& QrSettings();

// The edge lengths of a QR symbol taken, in millimetres (the dialog's size and m_qr_size): from 1
// (a smaller code cannot be read from paper) to 10,000 (none larger fits any sheet), as a bar
// code's height.
inline constexpr NumberRange kQrSizeRange{1.0, 10000.0};
// The module sizes taken (m_qr_dot_size, sheet units): from 0.01 to 100. The symbol is drawn at
// this size before it is scaled to its edge length, so any such size gives the same code.
inline constexpr NumberRange kQrDotSizeRange{0.01, 100.0};

// Whether a size can make a symbol (kQrSizeRange).
bool QrSizeServes(double value);

// Reads the file into the record. A missing, unreadable or differently built file leaves the
// values as they are; an empty attribute leaves its field. A size or module size outside its range
// (not a number, not finite, too small or too large) takes its default, and the file keeps it: the
// writer writes it back as the file held it while the field keeps that default. A file that is
// there but holds no settings of Tessin is told in the message area and set aside when the record
// is written.
void ReadQrSettings();
// Writes the record to the file (replacing it) when that changes the file: not when the file
// would get the bytes this session read or last wrote, nor when the record is as read and another
// session wrote the file since. A failed write is told in the message area.
void WriteQrSettings();
// The items of the file: each attribute of the element tessin.
inline constexpr SettingsItems kQrSettingsItems{"global_configure", "tessin"};
