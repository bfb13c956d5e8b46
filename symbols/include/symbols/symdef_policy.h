// What an add-in's build of the symbol-definition builder and the creators does its own way.
// Each add-in links its own copy of this library, so each has its own policy; Dravik keeps the
// defaults, Tessin sets its own at load.
#pragma once

struct symdef_policy {
  // Instance heights are factor x 3.5 x the settings' scale factor; off: factor x 3.5.
  bool settings_scale = true;
  // The window is refreshed after the prompt "选取符号放置对象：".
  bool refresh_item_prompt = true;
};

extern symdef_policy g_symdef_policy;
