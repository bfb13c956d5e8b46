// A drawing's stacked balloons through a user's edits and two later sessions, for the fuzz harness
// balloon_stacks and the seeded test that share it. The drawing: eight single balloons of five
// components in two views (tests/tools_balloons/fixtures/stack_singles.drw).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "host/kit.h"

namespace scene {

// The drawing's stored record of its stacked balloons ("" when it holds none), and its replacement.
std::string StoredStackRecord(ProMdl drawing);
bool StoreStackRecord(ProMdl drawing, const std::string& text);

// pick(n) chooses one of n (0 when n is 0). The choices, in order:
// - the stacked balloons the merge makes (up to three, of two or three balloons, one maybe redrawn
//   upright) and the damage done to the record they leave (DamageStackRecord);
// - the tool (clean-up, collection and clean-up, split, sort, merge, style), then its picks, each
//   one of 256 (taken modulo their count where the tool runs);
// - the user's edits of the stacked balloons' texts (up to three, each one text of one stacked
//   balloon: a number a balloon shows, hidden or shown, or none; "", a number with a letter, with
//   a blank after it, or a full-width digit), and maybe the order switch on one stacked balloon;
// - the picks of the tool when it runs again in the second session.
// A first session (a state that has not seen the drawing) runs the order switch (when chosen), the
// tool and a clean-up, and saves the drawing; a second opens it again, checks the record and
// runs the tool and a clean-up again. After every step: no symbol but a stacked balloon deleted,
// every number shown exactly once (but those the edits touched), every balloon the record named
// still named or shown, no texts that are no numbers rewritten; the first session tells a damage
// at most once; the second finds the record as the first wrote it (nothing written, shown or
// told). folder holds stack_singles.drw and the example models; the run saves drawings there.
// "" when all held, else what broke and where. A record naming for a stacked balloon the other
// balloon of one of its numbers is left out (NamesTheOtherOfOneNumber): "".
std::string StackSessionsBroken(const std::string& folder, const std::function<size_t(size_t n)>& pick);

}  // namespace scene
