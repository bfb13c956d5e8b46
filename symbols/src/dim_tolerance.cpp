#include "symbols/dim_tolerance.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "binding/orsel_binding.h"
#include "binding/text_prompt.h"
#include "win/codepage.h"
#include "win/debug.h"

namespace {

constexpr std::size_t kHostLineChars = sizeof(KitLine) / sizeof(wchar_t) - 1;  // 80

// One run over the dimensions of a drawing.
struct UpdateRun {
  CString folder;      // the tables: the add-in folder + "iso"
  bool bound = false;  // GC_UPDATE is there to call
};

// The first line goes through GC_UPDATE; the other lines stay exactly as the host holds them.
// The visited item is used as visited, so a reference dimension keeps its own type.
ProError UpdateDimensionTolerance(ProDimension* dimension, ProError, ProAppData data) {
  const auto* run = static_cast<const UpdateRun*>(data);
  std::vector<std::wstring> lines;
  std::string first;
  double value = 0;
  CString rewritten;
  // A first line outside GBK holds no zone GC_UPDATE could read.
  if (run->bound && GetDimensionTextLines(dimension, &lines) && !lines.empty() && win::TryWideToGbk(lines[0], first) &&
      ProDimensionValueGet(dimension, &value) == PRO_TK_NO_ERROR &&
      CallGcUpdate(run->folder, value, CString(first.c_str(), static_cast<int>(first.size())), &rewritten)) {
    std::wstring line;
    if (win::TryGbkToWide(std::string(rewritten, rewritten.GetLength()), line) && line.size() <= kHostLineChars) {
      lines[0] = line;
      SetDimensionTextLines(dimension, lines);
    } else {
      // Cut, the line would end inside its deviations: the old text stays.
      const std::string trace =
          "UpdateDimensionTolerance: the rewritten line does not fit one host line, kept: " + first;
      OutputDebugStringA(trace.c_str());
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

bool GetDimensionTextLines(ProDimension* dimension, std::vector<std::wstring>* lines) {
  wchar_t** wide = nullptr;
  if (ProDimensionTextWstringsGet(dimension, &wide) != PRO_TK_NO_ERROR) return false;
  int count = 0;
  ProArraySizeGet(wide, &count);
  lines->assign(wide, wide + count);
  ProWstringproarrayFree(wide);
  return true;
}

bool SetDimensionTextLines(ProDimension* dimension, const std::vector<std::wstring>& lines) {
  if (std::any_of(lines.begin(), lines.end(), [](const std::wstring& l) { return l.size() > kHostLineChars; }))
    return false;
  ProArray array = nullptr;
  if (ProArrayAlloc(0, sizeof(KitLine), 1, &array) != PRO_TK_NO_ERROR) return false;
  for (const std::wstring& line : lines) {
    KitLine element = {};
    std::wmemcpy(element, line.c_str(), line.size());
    ProArrayObjectAdd(&array, -1, 1, element);
  }
  const bool ok = ProDimensionTextSet(dimension, static_cast<KitLine*>(array)) == PRO_TK_NO_ERROR;
  ProArrayFree(&array);
  return ok;
}
