// The QR settings record of Tessin and its file global_configure_other.xml in the add-in folder.
#pragma once

#include <cstdint>

#include "afx/cstring.h"
#include "settings/settings_merge.h"

struct qr_settings {
  double m_qr_size = 10.0;                 // edge length of the QR symbol, millimetres
  std::int32_t m_qr_use_param = 0;         // 1: the content is a model parameter's text
  CString m_qr_caption = "Tessin 二维码";  // last content typed in the dialog
  CString m_qr_param_name;                 // the model parameter used as content
  double m_qr_dot_size = 0.5;              // one module, also the line width of the drawn symbol
};

// The record, with its defaults from library load to unload.
qr_settings& QrSettings();

// Whether a size or module size can make a symbol: above zero and finite.
bool QrSizeServes(double value);

// Reads the file into the record. A missing, unreadable or differently built file leaves the
// values as they are; an empty attribute leaves its field; a size or module size that cannot
// serve (QrSizeServes) leaves its field too. A file that is there but holds
// no settings of Tessin is told in the message area and set aside when the record is written.
void ReadQrSettings();
// Writes the record to the file (replacing it) when that changes the file: not when the file
// would get the bytes this session read or last wrote, nor when the record is as read and another
// session wrote the file since. A failed write is told in the message area.
void WriteQrSettings();
// The items of the file: each attribute of the element tessin.
inline constexpr SettingsItems kQrSettingsItems{"global_configure", "tessin"};
