// The balloon records shared by the balloon dialogs and the balloon algorithms, and the
// process-wide objects of the balloon tools.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "afx/cstring.h"
#include "host/kit.h"
#include "wrappers/pro_untity.h"

// The common names a numbering replaced: model -> name before its first key, per view.
using saved_names = std::map<ProMdl, CString>;
using saved_names_by_view = std::map<ProView, saved_names>;

// Wrapped balloons by view, each read once for the work at hand.
using balloon_views = std::map<ProView, std::vector<std::shared_ptr<sym_def::pro_untity_syminst>>>;

// The state of the balloon sorting dialog (the add-in's own balloons).
struct balloon_tool_state {
  std::map<ProView, std::vector<int>> m_view_balloons;  // balloon ids by view, in collection order
  std::map<ProView, int> m_view_start;                  // start balloon by view
  saved_names_by_view m_saved_common_names;
  std::map<int, ProMdl> m_balloon_models;  // balloon id -> model of its BOM row
  int m_style_horizontal = 1;
  int m_style_right = 0;
  int m_style_down = 1;
  // The two records of the current drawing's stacked balloons, read from and kept with the drawing
  // by the tools of balloon_stack.h.
  std::vector<int> m_made_instances;  // stacked balloons made by the merge and style tools
  // A stacked balloon made by the tools -> the single balloons it stands for, in its texts' order.
  std::map<int, std::vector<int>> m_stack_singles;
  // A stacked balloon the record could not give, kept as it is (no tool deletes it, acts by its
  // numbers or gives it balloons) -> the hidden single balloons the record named for it. It stays
  // so until it is deleted; its balloons are then shown again.
  std::map<int, std::vector<int>> m_kept_stacks;
  // Drawing -> its record as the tools last wrote or checked it in this session: taken as
  // written while it stands (the numbers of its balloons may change before a sort rewrites them).
  std::map<ProMdl, std::string> m_checked_records;
};

// The records of the PTC BOM dialog: Creo's balloon notes, or user-defined balloon symbols.
template <typename Wrapper>
struct ptc_balloon_maps {
  std::map<ProView, std::vector<std::shared_ptr<Wrapper>>> m_view_balloons;
  std::map<ProView, int> m_view_start;
  std::map<ProView, int> m_view_clockwise;  // a view without an entry counts as clockwise
  saved_names_by_view m_saved_common_names;
  // Saved names are dropped without being written back.
  void clear() {
    m_view_balloons.clear();
    m_view_start.clear();
    m_view_clockwise.clear();
    m_saved_common_names.clear();
  }
};
using native_balloon_maps = ptc_balloon_maps<sym_def::pro_untity_note>;
using symbol_balloon_maps = ptc_balloon_maps<sym_def::pro_untity_syminst>;

// The add-in's records, built when the library is loaded (in this order) and destroyed in
// reverse when it is unloaded.
extern balloon_tool_state g_balloon_tool;
extern native_balloon_maps g_native_balloons;
extern symbol_balloon_maps g_symbol_balloons;
