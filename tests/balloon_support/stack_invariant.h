// What a drawing's stacked balloons must keep whatever their stored record holds, and the damage
// done to a record, for the randomized test and the fuzz harness of the balloon tools.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/drawing_session.h"
#include "host/kit.h"

namespace scene {

// Every single balloon's number is shown exactly once (on itself or on a stacked balloon), and no
// symbol of before that is not a stacked balloon is deleted. "" when that holds, else what broke.
std::string StackInvariantBroken(ProMdl drawing, const std::vector<host::InstanceInfo>& before);

// A record damaged as a disk, an editor or another version might: cut at a byte, a line dropped,
// an id changed, ids swapped between lines, a letter in a number. pick(n) chooses one of n (0
// when n is 0); the first choice is how many of these (one to three).
std::string DamageStackRecord(std::string text, const std::function<size_t(size_t n)>& pick);

}  // namespace scene
