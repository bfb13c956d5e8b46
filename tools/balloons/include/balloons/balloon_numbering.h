// Balloon numbering: the balloons of one view are numbered around the view from a start balloon,
// clockwise or not, and each balloon's component gets a sort key in front of its common name,
// so that a repeat region sorted by common name lists the components in balloon order. The old
// names are saved and restored.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "balloons/balloon_records.h"

// The sort key of a number: (i div 26) letters "z", then the letter i mod 26 of "a" to "z".
// Keys ascend with their index in byte order, and a key and a blank sort before every longer
// key that begins with it. The first 156 come from the key table built at load.
CString BalloonKey(int index);
extern const std::vector<CString> g_balloon_keys;

// What one sorting run keeps over all its views: the number each component got first, and the
// number of every balloon that stands for a numbered component.
struct balloon_numbering_run {
  std::map<ProMdl, int> m_numbered;      // component -> its number
  std::map<int, int> m_balloon_numbers;  // balloon id -> the number of its component
};

// Numbers the add-in's own balloons of a view from first on; the next free number. A balloon
// without a model in models, or whose component an earlier balloon of the run (in this view or
// an earlier one) already numbered, gets no number of its own; the numbers given stay
// consecutive. saved[view] receives the names replaced (a model saved for any view keeps the name
// it had before its first key).
int UserBalloenSort(int first, int start_id, bool clockwise, saved_names_by_view& saved, ProView view,
                    const std::vector<std::shared_ptr<sym_def::pro_untity_syminst>>& balloons,
                    const std::map<int, ProMdl>& models, balloon_numbering_run& run);
// Numbers Creo's balloon notes (or balloon symbols) of a view: every balloon of the ordering takes
// a number; one whose first leader names a component keys that component, the others rename
// nothing. The next free number: first plus the size of the ordering.
int NoteBalloonSort(int first, int start_id, bool clockwise,
                    const std::vector<std::shared_ptr<sym_def::pro_untity_note>>& balloons, saved_names_by_view& saved,
                    ProView view);
int SymbolBalloonSort(int first, int start_id, bool clockwise,
                      const std::vector<std::shared_ptr<sym_def::pro_untity_syminst>>& balloons,
                      saved_names_by_view& saved, ProView view);
// Gives every saved model its saved name back and empties saved; false when nothing was saved.
bool RestoreCommonNames(saved_names_by_view& saved);

// The model of a balloon's first leader (LeaderModel of the first leader); null without a leader.
ProMdl FirstLeaderModel(const sym_def::pro_untity_item& balloon);
