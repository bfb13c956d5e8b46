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

// Numbers the add-in's own balloons of a view from first on; the next free number. A balloon
// without a model in models, or whose component an earlier balloon of the run already numbered,
// gets no number; the numbers given stay consecutive. saved[view] receives the names replaced
// (a model saved for any view keeps the name it had before its first key).
int UserBalloenSort(int first, int start_id, bool clockwise, saved_names_by_view& saved, ProView view,
                    const std::vector<std::shared_ptr<sym_def::pro_untity_syminst>>& balloons,
                    const std::map<int, ProMdl>& models);
// Numbers Creo's balloon notes (or balloon symbols) of a view: every balloon whose first leader
// names a component keys that component.
int NoteBalloonSort(int first, int start_id, bool clockwise,
                    const std::vector<std::shared_ptr<sym_def::pro_untity_note>>& balloons,
                    saved_names_by_view& saved, ProView view);
int SymbolBalloonSort(int first, int start_id, bool clockwise,
                      const std::vector<std::shared_ptr<sym_def::pro_untity_syminst>>& balloons,
                      saved_names_by_view& saved, ProView view);
// Gives every saved model its saved name back and empties saved; false when nothing was saved.
bool RestoreCommonNames(saved_names_by_view& saved);

// The model of a balloon's first leader: the user's choice, else the first-level component of
// the attached item's path (or the part or assembly the path starts at when it is empty); null
// for none.
ProMdl FirstLeaderModel(const sym_def::pro_untity_item& balloon);
