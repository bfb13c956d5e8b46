#include "symbols/dim_tolerance.h"

#include <cwchar>
#include <string>

#include "binding/orsel_binding.h"
#include "binding/text_prompt.h"
#include "win/codepage.h"

namespace {

// One run over the dimensions of a drawing.
struct UpdateRun {
  CString folder;  // the tables: the add-in folder + "iso"
  bool bound = false;  // GC_UPDATE is there to call
};

// The first line goes through GC_UPDATE; the other lines stay as they are. The visited item is
// used as visited, so a reference dimension keeps its own type.
ProError UpdateDimensionTolerance(ProDimension* dimension, ProError, ProAppData data) {
  const auto* run = static_cast<const UpdateRun*>(data);
  std::vector<CString> lines;
  if (run->bound && GetDimensionTextLines(dimension, &lines) && !lines.empty()) {
    double value = 0;
    CString rewritten;
    if (ProDimensionValueGet(dimension, &value) == PRO_TK_NO_ERROR &&
        CallGcUpdate(run->folder, value, lines[0], &rewritten)) {
      lines[0] = rewritten;
      SetDimensionTextLines(dimension, lines);
    }
  }
  UpdateDimensionDisplay(dimension);
  return PRO_TK_NO_ERROR;
}

}  // namespace

int NotifyUpdateDimTolerances() {
  ProMdl current = nullptr;
  ProMdlType type = 0;
  if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR) return 0;
  if (ProMdlTypeGet(current, &type) == PRO_TK_NO_ERROR && type == KIT_MDL_DRAWING) UpdateDimensionTolerances(current);
  return 0;
}

bool UpdateDimensionTolerances(ProDrawing drawing) {
  UpdateRun run;
  run.folder = GetTextFolder() + "iso";
  run.bound = BindGcUpdate();
  ProDrawingDimensionVisit(drawing, KIT_TYPE_DIMENSION, UpdateDimensionTolerance, nullptr, &run);
  ProDrawingDimensionVisit(drawing, KIT_TYPE_REF_DIMENSION, UpdateDimensionTolerance, nullptr, &run);
  ProSolid solid = nullptr;
  if (ProDrawingCurrentsolidGet(drawing, &solid) == PRO_TK_NO_ERROR)
    ProSolidDimensionVisit(solid, PRO_B_FALSE, UpdateDimensionTolerance, nullptr, &run);
  return true;
}

bool GetDimensionTextLines(ProDimension* dimension, std::vector<CString>* lines) {
  wchar_t** wide = nullptr;
  if (ProDimensionTextWstringsGet(dimension, &wide) != PRO_TK_NO_ERROR) return false;
  int count = 0;
  ProArraySizeGet(wide, &count);
  lines->clear();
  for (int i = 0; i < count; ++i) {
    std::string gbk;
    win::TryWideToGbk(wide[i], gbk);  // a character outside GBK leaves the line empty
    lines->emplace_back(gbk.c_str(), static_cast<int>(gbk.size()));
  }
  ProWstringproarrayFree(wide);
  return true;
}

bool SetDimensionTextLines(ProDimension* dimension, const std::vector<CString>& lines) {
  constexpr size_t kLineChars = sizeof(KitLine) / sizeof(wchar_t) - 1;  // 80
  ProArray array = nullptr;
  if (ProArrayAlloc(0, sizeof(KitLine), 1, &array) != PRO_TK_NO_ERROR) return false;
  bool ok = true;
  for (const CString& line : lines) {
    std::wstring wide;
    if (!win::TryGbkToWide(std::string(line, line.GetLength()), wide)) {
      ok = false;
      break;
    }
    KitLine element = {};
    // Wide characters are whole characters here: the cut never splits one.
    std::wmemcpy(element, wide.c_str(), std::min(wide.size(), kLineChars));
    ProArrayObjectAdd(&array, -1, 1, element);
  }
  if (ok) ok = ProDimensionTextSet(dimension, static_cast<KitLine*>(array)) == PRO_TK_NO_ERROR;
  ProArrayFree(&array);
  return ok;
}
