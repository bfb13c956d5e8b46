// Technical-requirement note presets: read from 技术条件.xml in the add-in folder at start-up
// (after global_configure.xml was read) and kept until unload. Nothing in the add-in writes the
// file; it is prepared by hand or by another tool.
#pragma once

#include <memory>
#include <vector>

#include "afx/cstring.h"

// One line of a note: at most 499 bytes of GBK text and its terminating zero.
struct sym_note_line {
  char text[500];
};

struct sym_note_style {
  char font_name[56];
  double textHeight;
  double textWidth_factor;
  double angle;
  int bblade;      // bold 0/1
  int bunderline;  // underlined 0/1
};

struct sym_note {
  char description[200];
  sym_note_line title;
  sym_note_style first_style;
  sym_note_style second_style;
  std::vector<sym_note_line> lines;
};

// Sizes read from the file are bounded: a hostile count cannot make the reader allocate
// without end. Counts beyond a bound read as the bound; negative counts as 0.
constexpr int kMaxTechReqPresets = 1024;
constexpr int kMaxTechReqStyles = 1024;
constexpr int kMaxTechReqLinesPerNote = 1024;
constexpr int kMaxTechReqLinesInFile = 16384;  // all notes together, the current one included

struct tech_req_presets {
  std::vector<std::unique_ptr<sym_note>> notes;  // in file order
  std::vector<sym_note_style> styles;            // in file order
  sym_note current;
};

// The defaults: empty description, title "技术要求", styles "font" 7.0 and 10.0, width factor
// 0.8, angle 0, not bold, not underlined, no lines.
void InitSymNote(sym_note& note);

// The global presets (Dravik's holder owns them through TechReqPresetsLifetime).
tech_req_presets& TechReqPresets();
void ClearTechReqPresets();
// Reads the add-in folder's 技术条件.xml into the globals, clearing them first. A missing file
// or root element leaves the lists empty and the current note as it was.
void ReadTechReqPresets();

// The add-in folder + "技术条件.xml".
CString TechReqPresetsPath();

// Global #16 of Dravik: the current note at its defaults at load; lists released at unload.
struct TechReqPresetsLifetime {
  TechReqPresetsLifetime();
  ~TechReqPresetsLifetime();
  TechReqPresetsLifetime(const TechReqPresetsLifetime&) = delete;
  TechReqPresetsLifetime& operator=(const TechReqPresetsLifetime&) = delete;
};
