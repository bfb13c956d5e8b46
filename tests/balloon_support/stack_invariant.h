// What a drawing's stacked balloons must keep whatever their stored record holds, and the damage
// done to a record, for the randomized test and the fuzz harness of the balloon tools.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/drawing_session.h"
#include "host/kit.h"

namespace scene {

// Every single balloon's number is shown exactly once (on itself or on a stacked balloon), and no
// symbol of before that is not a stacked balloon is deleted. "" when that holds, else what broke.
// Numbers a user's edit of a stacked balloon's texts put on the sheet or took off it (edited) are
// not counted: no tool can tell what they stand for.
std::string StackInvariantBroken(ProMdl drawing, const std::vector<host::InstanceInfo>& before,
                                 const std::set<std::string>& edited = {});

// A single balloon the record before named (in any "stack" or "kept" line) that is hidden now and
// named by no line of the record after whose stacked balloon exists, nor by its line "kept 0":
// hidden for good. "" when there is none, else which.
std::string NamedBalloonLeftHidden(ProMdl drawing, const std::string& before, const std::string& after);

// A stacked balloon of before showing a text that is no number (brackets aside) whose texts are
// not as they were, or that is gone: a tool acted by numbers it could not read. "" when there is
// none, else which.
std::string UnreadableStackRewritten(ProMdl drawing, const std::vector<host::InstanceInfo>& before);

// Whether a damaged record names for a stacked balloon a single balloon it does not stand for (by
// the record before the damage) that shows the same number as one it does: two balloons of one
// component, which no check of the stack's texts can tell apart (the tools cannot see which of them
// is hidden), so the record is taken as it stands and the invariant is not asked of it.
bool NamesTheOtherOfOneNumber(ProMdl drawing, const std::string& record, const std::string& damaged);

// A record damaged as a disk, an editor or another version might: cut at a byte, a line dropped,
// an id changed, ids swapped between lines, a letter in a number. pick(n) chooses one of n (0
// when n is 0); the first choice is how many of these (one to three).
std::string DamageStackRecord(std::string text, const std::function<size_t(size_t n)>& pick);

}  // namespace scene
