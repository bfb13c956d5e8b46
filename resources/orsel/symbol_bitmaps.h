// The pictures of the text editor's 35 symbol buttons, generated from the symbol-code table by
// scripts/orsel_symbols/gen_symbol_bitmaps.py into symbol_bitmaps.cpp.
#pragma once

namespace orsel_res {

// 20 x 17 dialog units of the editor's font "宋体" 9 (base units 6 x 12).
constexpr int kSymbolPictureWidth = 30;
constexpr int kSymbolPictureHeight = 26;
constexpr int kSymbolButtons = 35;

// One row a string of kSymbolPictureWidth characters: '#' ink, '.' the button face.
struct SymbolPicture {
  const char* rows[kSymbolPictureHeight];
};

// Button k's picture is kSymbolPictures[k - 1].
extern const SymbolPicture kSymbolPictures[kSymbolButtons];

}  // namespace orsel_res
