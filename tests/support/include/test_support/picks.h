// Scripted picks of drawing items, for tests that act as an add-in in a host session (they link
// host_api).
#pragma once

#include <string>

#include "host/drawing_session.h"

namespace test_support {

// An item of the drawing of that kind ("draft_ent", "dtl_symbol" ...) picked at a drawing point.
inline host::Pick PickAt(const std::string& kind, int id, double x, double y) {
  host::Pick pick;
  pick.kind = kind;
  pick.id = id;
  pick.has_at = true;
  pick.at[0] = x;
  pick.at[1] = y;
  return pick;
}

// An entity of the drawing picked at a drawing point.
inline host::Pick Entity(int id, double x, double y) { return PickAt("draft_ent", id, x, y); }

}  // namespace test_support
