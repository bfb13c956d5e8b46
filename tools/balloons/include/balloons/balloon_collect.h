// Balloon collection and model lookup: the balloons of the current sheet by drawing view, each
// tied to the model (assembly component) it stands for, through the BOM table for the add-in's
// own balloons and through the leader for Creo's balloons. Failures are told in message boxes.
#pragma once

#include <map>

#include "balloons/balloon_records.h"

// The model's name (narrow); empty when it cannot be read.
CString ModelName(ProMdl mdl);
// The item of a single pick of the given filter, with no prompt; false when nothing was picked.
bool PickOne(const char* filter, ProSelection* selection, ProModelitem* item);

// The model an attachment names: the user's choice when assigned; else, when the attachment was
// read and attaches to a model item, the first-level component of the item's path (the part or
// assembly the path starts at when the path is empty); null for none: an item of the drawing
// itself, or a path whose component no longer exists.
ProMdl LeaderModel(const sym_def::pro_untity_attach& attach);
// True when the attachment ends on a model item through a component that no longer exists (the
// path cannot be followed).
bool LeaderComponentLost(const sym_def::pro_untity_attach& attach);

// The add-in's own balloons of the current sheet (instances with a variable text "index" and
// none "index1") into tool.m_view_balloons; the models of an earlier collection are forgotten.
// False, with the records as they were, when the drawing's balloon type is "simple_circle" or
// the sheet has no instances. When wrapped is given it receives the collected balloons as read
// (by view, in collection order), for a lookup and a numbering that follow at once.
bool CollectUserBalloons(balloon_tool_state& tool, balloon_views* wrapped = nullptr);
// The user picks a BOM table; rows[r] is the model of the r-th row that refers to one. False
// when nothing was picked.
bool ReadBomTableModels(std::map<int, ProMdl>* rows);
// The collected balloons of tool.m_view_balloons, each wrapped once (an id the drawing no longer
// holds is left out).
balloon_views WrapBalloons(const balloon_tool_state& tool, ProDrawing drawing);
// tool.m_balloon_models[id] := the row model of each balloon's "index"; false when some
// balloon's number has no row, or its first leader ends on a component that no longer exists
// (such a balloon's entry is dropped: its number is stale).
bool FindRefMdl(balloon_tool_state& tool, const std::map<int, ProMdl>& rows, const balloon_views& balloons);
// The user picks a table cell; its row's model goes into *model. False when nothing was
// picked.
bool PickTableCellModel(ProMdl* model);
// Asks the user for the model of every instance with one leader that names none. False when
// the user gave up or no model could be found.
bool AskMissingBalloonModels(pro_untity_sym_collect& collection);
// Creo's balloon notes of the current sheet; false (records emptied) when there are none.
bool CollectNoteBalloons(native_balloon_maps& records);
// User-defined balloon symbols of the current sheet, their missing models asked for; false
// (records emptied) when there are none or the user gave up.
bool CollectSymbolBalloons(symbol_balloon_maps& records);
