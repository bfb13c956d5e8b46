// The DXF import: the input is one DXF file, imported as a user symbol through Curvon_64.dll as
// Orsel does it. A symbol imported lies in the unit square: every line, arc and text point is a
// finite number from 0 to 1.
#include <cmath>

#include "fuzz_support.h"
#include "usersym/dxf_binding.h"
#include "usersym/user_symbol.h"

namespace {

bool InUnitSquare(double x, double y) {
  const double e = 1e-9;
  return std::isfinite(x) && std::isfinite(y) && x >= -e && x <= 1 + e && y >= -e && y <= 1 + e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The library stays loaded between inputs, as it does while the symbol dialog is open. The
  // binding is never destroyed: at exit the library's own objects may already be gone.
  static DrawingLibBinding& binding = *new DrawingLibBinding;
  FUZZ_CHECK(binding.IsUsable());
  const std::string path = fuzz::WriteScratch("in.dxf", data, size);
  UserSymbol symbol;
  if (!symbol.ImportDxf(path.c_str(), binding)) return 0;
  for (const UserSymbolLine& l : symbol.m_lines) FUZZ_CHECK(InUnitSquare(l.x1, l.y1) && InUnitSquare(l.x2, l.y2));
  for (const UserSymbolArc& a : symbol.m_arcs) {
    FUZZ_CHECK(std::isfinite(a.start_angle) && std::isfinite(a.end_angle) && a.radius >= 0);
    FUZZ_CHECK(InUnitSquare(a.cx - a.radius, a.cy - a.radius) && InUnitSquare(a.cx + a.radius, a.cy + a.radius));
  }
  for (const UserSymbolText& t : symbol.m_texts) FUZZ_CHECK(InUnitSquare(t.x, t.y) && std::isfinite(t.height));
  UserSymbolResult result;
  symbol.CopyOut(result);
  return 0;
}
