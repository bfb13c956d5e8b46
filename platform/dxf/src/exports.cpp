// The exported C functions of Curvon_64.dll: a table of drawings behind handles.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "drawing.h"
#include "paint.h"
#include "win/path.h"

// Gives each exported function C linkage and default visibility, so it can be found by its plain
// name from outside the shared object.
#define CURVON_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The handle table: the key is the number handed out as DRW_HANDLE, and the value owns the
// drawing, so erasing an entry destroys its drawing. The function-local static is built on first
// use.
std::map<std::uintptr_t, std::unique_ptr<curvon::Drawing>>& Drawings() {
  static std::map<std::uintptr_t, std::unique_ptr<curvon::Drawing>> drawings;
  return drawings;
}

// Starts at 1, so no drawing ever gets handle 0. Numbers only count up, so a number is not handed
// out again after drwDestroy.
std::uintptr_t g_next_drawing = 1;

// An unknown or destroyed handle gives null, and every export below turns that into 0 or FALSE.
curvon::Drawing* Find(DRW_HANDLE h) {
  auto& all = Drawings();
  auto it = all.find(reinterpret_cast<std::uintptr_t>(h));
  return it == all.end() ? nullptr : it->second.get();
}

// Copies each item into its own heap object and answers a new array of pointers to them, with
// count set to the item count. For no items the count is 0 and the array is null. FreeList undoes
// it.
template <typename T>
T** CopyList(const std::vector<T>& items, int& count) {
  count = static_cast<int>(items.size());
  if (items.empty()) return nullptr;
  T** list = new T*[items.size()];
  for (size_t i = 0; i < items.size(); ++i) list[i] = new T(items[i]);
  return list;
}

// Deletes each element and then the array, and resets the pointer and count so a second call does
// nothing.
template <typename T>
void FreeList(T**& list, int& count) {
  if (list)
    for (int i = 0; i < count; ++i) delete list[i];
  delete[] list;
  list = nullptr;
  count = 0;
}

}  // namespace

// Handles are counters cast to pointers, not addresses: the first three calls give 1, 2 and 3.
CURVON_EXPORT DRW_HANDLE drwCreate() {
  std::uintptr_t id = g_next_drawing++;
  Drawings()[id] = std::make_unique<curvon::Drawing>();
  return reinterpret_cast<DRW_HANDLE>(id);
}

CURVON_EXPORT BOOL drwDestroy(DRW_HANDLE h) {
  return Drawings().erase(reinterpret_cast<std::uintptr_t>(h)) ? TRUE : FALSE;
}

// The record is reinterpreted according to table_type, as a line type or a layer record. Other
// table types and a null record answer 0.
CURVON_EXPORT DRW_OBJHANDLE drwAddTableType(DRW_HANDLE h, DWORD table_type, LPVOID record) {
  curvon::Drawing* d = Find(h);
  if (!d || !record) return 0;
  if (table_type == DRW_TAB_LTYPE) return d->AddLineType(*static_cast<DrwLineTypeRecord*>(record));
  if (table_type == DRW_TAB_LAYER) return d->AddLayer(*static_cast<DrwLayerRecord*>(record));
  return 0;
}

CURVON_EXPORT DRW_OBJHANDLE drwFindTableType(DRW_HANDLE h, DWORD table_type, DWORD mode, LPVOID record) {
  curvon::Drawing* d = Find(h);
  // Only lookup by name is answered; any other mode gives 0.
  if (!d || !record || mode != DRW_FIND_BY_NAME) return 0;
  if (table_type == DRW_TAB_LTYPE) return d->FindLineType(*static_cast<DrwLineTypeRecord*>(record));
  if (table_type == DRW_TAB_LAYER) return d->FindLayer(*static_cast<DrwLayerRecord*>(record));
  return 0;
}

CURVON_EXPORT DRW_OBJHANDLE drwAddEntity(DRW_HANDLE h, DRW_OBJHANDLE, DrwEntityHeader* header, LPVOID data) {
  curvon::Drawing* d = Find(h);
  if (!d || !header) return 0;
  return d->AddEntity(*header, data);
}

CURVON_EXPORT BOOL drwLoadDataFromFile(DRW_HANDLE h, DRW_OBJHANDLE, DWORD, LPCSTR path, HWND) {
  curvon::Drawing* d = Find(h);
  if (!d || !path) return FALSE;
  return d->LoadDxf(win::ToLinuxPath(path)) ? TRUE : FALSE;
}

// Sorts the drawing's entities by type into plain records, keeping file order within each type,
// and skips other types. Texts are collected as pointers first so that their strings can be copied
// afterwards.
CURVON_EXPORT BOOL drwExportEntities(DRW_HANDLE h, DrwEntityList* list) {
  curvon::Drawing* d = Find(h);
  if (!d || !list) return FALSE;
  std::vector<DrwArcData> arcs;
  std::vector<DrwCircleData> circles;
  std::vector<DrwLineData> lines;
  std::vector<const curvon::Entity*> texts;
  for (const auto& e : d->entities()) {
    switch (e.type) {
      case DRW_ENT_ARC: arcs.push_back({e.p0, e.radius, e.start_angle, e.end_angle}); break;
      case DRW_ENT_CIRCLE: circles.push_back({e.p0, e.radius}); break;
      case DRW_ENT_LINE: lines.push_back({e.p0, e.p1}); break;
      case DRW_ENT_TEXT: texts.push_back(&e); break;
    }
  }
  // Zeroing first leaves the count 0 and the list null for every type that has no entities, so
  // drwExportEntitiesFree can take any result.
  std::memset(list, 0, sizeof *list);
  list->Arcs = CopyList(arcs, list->ArcCount);
  list->Circles = CopyList(circles, list->CircleCount);
  list->Lines = CopyList(lines, list->LineCount);
  list->TextCount = static_cast<int>(texts.size());
  if (!texts.empty()) {
    list->Texts = new DrwTextData*[texts.size()];
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string& s = texts[i]->text;
      char* copy = new char[s.size() + 1];
      std::memcpy(copy, s.c_str(), s.size() + 1);
      // Each text record owns its own NUL-terminated copy of the string. The entity's radius fills
      // the record's second field; the painter uses that same field as the text height.
      list->Texts[i] = new DrwTextData{texts[i]->p0, texts[i]->radius, copy};
    }
  }
  return TRUE;
}

// The handle is not looked at. Each text's string is freed with delete[] before its record,
// matching how both were made.
CURVON_EXPORT BOOL drwExportEntitiesFree(DRW_HANDLE, DrwEntityList* list) {
  if (!list) return FALSE;
  FreeList(list->Arcs, list->ArcCount);
  FreeList(list->Circles, list->CircleCount);
  FreeList(list->Lines, list->LineCount);
  if (list->Texts)
    for (int i = 0; i < list->TextCount; ++i) {
      delete[] list->Texts[i]->Text;
      delete list->Texts[i];
    }
  delete[] list->Texts;
  list->Texts = nullptr;
  list->TextCount = 0;
  return TRUE;
}

CURVON_EXPORT BOOL drwInitView(DRW_HANDLE h, int x, int y, int width, int height) {
  curvon::Drawing* d = Find(h);
  if (!d) return FALSE;
  d->InitView(x, y, width, height);
  return TRUE;
}

// The view record is kept; nothing is drawn until a device context can be drawn into.
CURVON_EXPORT BOOL drwPaint(DRW_HANDLE h, HANDLE device_context) {
  curvon::Drawing* d = Find(h);
  if (!d || !device_context) return FALSE;
  curvon::Paint(*d, static_cast<HDC>(device_context));
  return TRUE;
}

CURVON_EXPORT BOOL drwGetViewProperties(DRW_HANDLE h, DrwViewRecord* view) {
  curvon::Drawing* d = Find(h);
  if (!d || !view) return FALSE;
  *view = d->view();
  return TRUE;
}

CURVON_EXPORT BOOL drwSetViewProperties(DRW_HANDLE h, const DrwViewRecord* view) {
  curvon::Drawing* d = Find(h);
  // Rejects a view whose scale or zoom is not positive; the !(x > 0) form also rejects NaN.
  if (!d || !view || !(view->PixelsPerUnit > 0) || !(view->ZoomLevel > 0)) return FALSE;
  d->view() = *view;
  return TRUE;
}

CURVON_EXPORT BOOL drwZoomExtents(DRW_HANDLE h) {
  curvon::Drawing* d = Find(h);
  if (!d) return FALSE;
  d->ZoomExtents();
  return TRUE;
}

// Bound by the callers but never called: each answers failure.
CURVON_EXPORT BOOL drwDeleteTableType(DRW_HANDLE, DWORD, DRW_OBJHANDLE) { return FALSE; }
CURVON_EXPORT DRW_OBJHANDLE drwAddBlock(DRW_HANDLE, LPVOID) { return 0; }
CURVON_EXPORT BOOL drwDeleteBlock(DRW_HANDLE, DRW_OBJHANDLE) { return FALSE; }
CURVON_EXPORT DRW_OBJHANDLE drwFindBlock(DRW_HANDLE, DWORD, LPVOID) { return 0; }
CURVON_EXPORT BOOL drwDeleteEntity(DRW_HANDLE, DRW_OBJHANDLE, DRW_OBJHANDLE) { return FALSE; }
CURVON_EXPORT BOOL drwChangeEntity(DRW_HANDLE, DRW_OBJHANDLE, DrwEntityHeader*, LPVOID) { return FALSE; }
CURVON_EXPORT DRW_OBJHANDLE drwFindEntity(DRW_HANDLE, DRW_OBJHANDLE, DrwEntityHeader*, LPVOID, DWORD) { return 0; }
CURVON_EXPORT BOOL drwSaveDataToFile(DRW_HANDLE, DWORD, LPCSTR, HWND) { return FALSE; }
CURVON_EXPORT BOOL drwGetDrawingBorder(DRW_HANDLE, double*, double*, double*, double*) { return FALSE; }

// Each name in CURVON_DXF_WRITER_NAMES becomes an exported variadic function that takes a handle
// and answers FALSE.
#define CURVON_WRITER(name) \
  CURVON_EXPORT BOOL name(HANDLE, ...) { return FALSE; }
CURVON_DXF_WRITER_NAMES(CURVON_WRITER)
#undef CURVON_WRITER
