// Run-time bindings of the outside DXF library Curvon_64.dll, loaded from the library folder.
#pragma once

#include "dxf/curvon.h"
#include "win/types.h"

// Looks the writer functions up once and frees the library again; none is called (the pointers
// are not usable afterwards). A missing function shows "fail".
class DxfWriterBinding {
 public:
  DxfWriterBinding();
  DxfWriterBinding(const DxfWriterBinding&) = delete;
  DxfWriterBinding& operator=(const DxfWriterBinding&) = delete;

  bool AllFound() const { return m_all_found; }

#define CURVON_WRITER_MEMBER(name) PFN_dxfWriter name = nullptr;
  CURVON_DXF_WRITER_NAMES(CURVON_WRITER_MEMBER)
#undef CURVON_WRITER_MEMBER

 private:
  bool m_all_found = false;
};

// The drawing functions of one symbol manager dialog; usable only when all were found.
class DrawingLibBinding {
 public:
  DrawingLibBinding();
  ~DrawingLibBinding();
  DrawingLibBinding(const DrawingLibBinding&) = delete;
  DrawingLibBinding& operator=(const DrawingLibBinding&) = delete;

  bool IsUsable() const { return m_usable; }
  // A new drawing when usable and none exists; false when there is none afterwards.
  bool CreateDrawing();
  // Destroys the drawing and frees the library (the end of the dialog).
  void DestroyDrawing();

  DRW_HANDLE m_drawing = nullptr;
  int m_color = 0;               // entity colour of new entities
  double m_line_type_scale = 0;  // line-type scale of new entities

#define CURVON_DRAWING_MEMBER(name) PFN_##name name = nullptr;
  CURVON_DRAWING_NAMES(CURVON_DRAWING_MEMBER)
#undef CURVON_DRAWING_MEMBER

 private:
  HMODULE m_library = nullptr;
  bool m_usable = false;
};
