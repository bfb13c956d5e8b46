// Stacked balloons: several item numbers in one balloon, an instance of a symbol file
// "sym\ball_note_h_<n>.sym" or "sym\ball_note_v_<n>_<down|up>_<right|left>.sym" whose variable
// texts "index", "index1" ... carry the numbers. The single balloons a stacked balloon stands for
// are hidden, not deleted, so that a split shows them again. Every tool picks in the drawing.
// The made-instance list, what each stacked balloon stands for and the stacked balloons kept as
// they are (`m_made_instances`, `m_stack_singles`, `m_kept_stacks`) are the current drawing's: each
// operation below reads them from the drawing (its external data, saved with it) and writes them
// back when it changed them, so that they outlast the session.
#pragma once

#include <map>

#include "balloons/balloon_numbering.h"
#include "balloons/balloon_records.h"

// One stacked balloon to place: with the attachment and leaders of the source balloon.
struct balloon_symbol_request {
  int m_id = 0;  // out: the instance made
  sym_def::pro_untity_syminst* m_source = nullptr;
  std::map<CString, CString> m_texts;  // prompt -> value
  CString m_file;                      // symbol file name in "sym\"
};

// Merges two picked balloons into one stacked balloon (their numbers, A's first); the single
// balloons are hidden once the stacked balloon is placed. False, with nothing hidden or deleted,
// when a pick is cancelled, fewer than two single balloons are found, or the placement fails.
bool MergeBalloons(balloon_tool_state& tool);
// Shows the single balloons of a picked stacked balloon again and deletes it.
bool DivideBalloon(balloon_tool_state& tool);
// Redraws a picked stacked balloon in the current style; the old one goes once the new one is
// placed.
bool ConvertBalloonStyle(balloon_tool_state& tool);
// Switches the numbers of a picked stacked balloon between ascending and descending order; the
// record of the balloons it stands for follows the new order. A balloon showing a text that is no
// number is refused ("无效符号") and keeps its texts.
bool ToggleIndexOrder(balloon_tool_state& tool);

// The symbol file for n items in the record's style; empty for 11 items or more.
CString BalloonSymbolFileName(const balloon_tool_state& tool, int n);
// Places the request's symbol with the request's texts; false (after its message) when the
// drawing cannot take it or the file is missing.
bool PlaceBalloonSymbol(balloon_symbol_request& request);

// Reads the current drawing's record, checks it against the drawing (a damaged one is rebuilt
// from the stacked balloons' texts, and told) and writes it back when that changed it. Run before
// the balloons' numbers can change (an unfix of the BOM table), while the texts still show them.
void CheckStackRecord(balloon_tool_state& tool);
// The list of stacked balloons the tools made.
void AddMadeInstance(balloon_tool_state& tool, int id);
// Deletes the instance when the list holds it, and drops its entry. A stacked balloon that goes
// (here, by the split or by the style conversion) shows the single balloons it stood for again,
// unless another stacked balloon stands for them.
void DeleteMadeInstance(balloon_tool_state& tool, int id);
// Deletes every instance of the list, their single balloons shown again, and empties it.
void DeleteMadeInstances(balloon_tool_state& tool);
// Writes into every recorded stacked balloon the numbers its single balloons took in the run
// (in the stack's order, brackets kept); a stack with a single the run did not number keeps its
// texts. The number of stacks rewritten.
int RewriteStackNumbers(balloon_tool_state& tool, const balloon_numbering_run& run);
// Toggles the brackets of every instance of the list; the number of ids.
int ToggleMadeInstanceBrackets(balloon_tool_state& tool, ProDrawing drawing);
