/*
 * Binds the drawing library's exported functions by name. DxfWriterBinding only checks that every
 * writer function is exported, then unloads the library. DrawingLibBinding keeps the library
 * loaded, and it counts as usable only when all of its functions were found. DestroyDrawing
 * releases the drawing and the library together, so the binding cannot be used again after it.
 */
#include "usersym/dxf_binding.h"

#include <string>

#include "usersym/library_folder.h"
#include "usf_io.h"
#include "win/library.h"

namespace {

HMODULE LoadCurvon() {
  // The folder is set first so that LibraryFolder names the folder of the module holding this
  // code, where the DLL is looked for.
  ComputeLibraryFolder();
  return LoadLibraryA(LibraryFolder() + "\\Curvon_64.dll");
}

}  // namespace

DxfWriterBinding::DxfWriterBinding() {
  HMODULE library = LoadCurvon();
  if (!library) return;
  m_all_found = true;
#define CURVON_WRITER_BIND(name)                                          \
  name = reinterpret_cast<PFN_dxfWriter>(GetProcAddress(library, #name)); \
  if (!(name)) m_all_found = false;
  CURVON_DXF_WRITER_NAMES(CURVON_WRITER_BIND)
#undef CURVON_WRITER_BIND
  if (!m_all_found) usf::ShowMessage("fail");
  // Nothing is called: the library is not kept, found or not.
  FreeLibrary(library);
}

DrawingLibBinding::DrawingLibBinding() {
  m_library = LoadCurvon();
  if (!m_library) return;
  bool all = true;
#define CURVON_DRAWING_BIND(name)                                        \
  name = reinterpret_cast<PFN_##name>(GetProcAddress(m_library, #name)); \
  if (!(name)) all = false;
  CURVON_DRAWING_NAMES(CURVON_DRAWING_BIND)
#undef CURVON_DRAWING_BIND
  m_usable = all;
}

DrawingLibBinding::~DrawingLibBinding() { DestroyDrawing(); }

bool DrawingLibBinding::CreateDrawing() {
  if (m_usable && !m_drawing) {
    m_drawing = drwCreate();
    m_color = DRW_COLOR_BYLAYER;
    m_line_type_scale = 1.0;
  }
  return m_drawing != nullptr;
}

void DrawingLibBinding::DestroyDrawing() {
  // drwDestroy is checked because a library that was only partly bound may lack it, and the
  // destructor calls this method even then.
  if (m_drawing && drwDestroy) drwDestroy(m_drawing);
  m_drawing = nullptr;
  // Once this runs, CreateDrawing returns false for good: the library is freed and m_usable is
  // cleared, so a new binding object is needed.
  m_usable = false;
  if (m_library) FreeLibrary(m_library);
  m_library = nullptr;
}
