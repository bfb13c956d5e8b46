// Balloon alignment: the selected balloons (symbol instances with exactly one leader) are put on
// one horizontal or vertical line where the user clicks, or on the first balloon's line when the
// click is cancelled. A balloon's own position moves; its leader keeps its end.
#pragma once

#include "host/kit.h"

namespace sym_def {

class pro_untity_note_replace {
 public:
  static void SetInstHorAlgin();
  static void SetInstVerAlgin();
};

}  // namespace sym_def

// Moves the instance's location to x = value (set_x) or y = value; false when it is not an
// instance of the current model with exactly one leader.
bool SetBalloonPos(int id, double value, bool set_x);
// The instance's x (get_x) or y; false as above.
bool GetBalloonPos(int id, double* out, bool get_x, ProMdl model);
