// The host's own side of drawings: what the host program and the tests use to queue item
// selections, read what an add-in placed, find templates and render sheets.
// Texts here are GBK (item texts, prompts, names), as the add-ins write them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/kit.h"

namespace host {

// ---- scripted item selections ------------------------------------------------------------------
// One pick of an item selection answer (ProSelect).
struct Pick {
  // "edge", "surface", "draft_ent", "dtl_symbol", "any_note", "dwg_table", "table_cell",
  // "dwg_view". Model geometry names its model file; a view pick names the view by its id.
  std::string kind;
  int id = 0;
  std::string model;      // the file of the model that owns an edge ("BOLT.prt"); "" for drawing items
  std::vector<int> path;  // component ids from the top assembly down
  std::string view;       // "" : the item's own view
  bool has_at = false;    // a drawing point given; else the item's reference point
  double at[2] = {0, 0};
  int row = 0, column = 0;  // "table_cell": the cell, counted from 1 over the whole table
};
// Queues one selection answer; an empty list answers as a person who cancels. where: the script
// line that queued it ("script.lua:12:"), named by its mismatches.
void QueueSelect(const std::vector<Pick>& picks, std::string where = {});
// "" when a selection can answer with a pick of this kind; else what is wrong, naming the kinds.
std::string PickKindProblem(const std::string& kind);
int PendingSelectAnswers();

// ---- folders -----------------------------------------------------------------------------------
// Folders (UTF-8 Linux paths) searched for referenced models and for templates named without a
// folder, after the folder of the model that refers to them.
void AddSearchFolder(const std::string& folder_utf8);

// ---- reading a drawing ---------------------------------------------------------------------------
struct SheetInfo {
  int number = 0;
  std::string name;
  int size = 0;  // 0-4 ANSI A-E, 5 A4 ... 9 A0, 10 custom
  double width = 0, height = 0;
  std::string units;  // "mm" or "inch"
};

struct ViewInfo {
  int id = 0;
  std::string name;
  int sheet = 0;
  std::string model;  // file name of the model shown
  double scale = 1;
  KitMatrix transform = {};  // view to drawing
  double outline[4] = {0, 0, 0, 0};
};

struct AttachInfo {
  int type = 0;           // 1 free, 2 parametric, 3 on item, 4 parametric with offset
  std::string view;       // view name, "" for none (the overlay)
  double at[2] = {0, 0};  // drawing point
  int item_type = 0;      // the item of types 2-4
  int item_id = 0;
  std::string end;  // leaders: "arrow" or "filled_dot"
};

struct TextInfo {
  std::string text;
  double height = 0;  // 0: not set (the drawing's text height)
  double width = 0;   // 0: not set (1.0)
  std::string font;
  double thickness = 0;
};

struct NoteInfo {
  int id = 0;
  int sheet = 0;       // 0 inside a definition
  int definition = 0;  // the definition holding it, 0 on a sheet
  bool shown = false;
  std::vector<std::vector<TextInfo>> lines;
  AttachInfo attach;
  std::vector<AttachInfo> leaders;
  double angle = 0;
  KitColor color = {0, 0};
};

struct EntityInfo {
  int id = 0;
  int sheet = 0;
  int definition = 0;
  bool shown = false;
  KitCurvedata curve = {};
  double width = -1;
  KitColor color = {0, 0};
  std::string view;
};

struct DefinitionOption {
  int type = 0;
  int entity = 0;
  double param = 0;
  double at[2] = {0, 0};
};

struct DefinitionInfo {
  int id = 0;
  std::string name;
  std::string file;  // the .sym it was read from (Windows form), "" for none
  int height_type = 0;
  double reference_height = 1;  // as used for magnification
  std::vector<DefinitionOption> options;
  std::vector<int> entities, notes;  // item ids, ascending
  std::vector<std::string> prompts;  // the "\prompt\" texts of its notes, without backslashes
};

struct InstanceInfo {
  int id = 0;
  int sheet = 0;
  int definition = 0;
  std::string definition_name;
  int attach_type = 0;
  AttachInfo attach;
  std::vector<AttachInfo> leaders;
  double angle = 0;
  bool height_set = false;
  double scaled_height = 0;  // the reference height when never set
  bool elbow_default = true;
  double elbow_length = 0;
  std::vector<std::pair<std::string, std::string>> vartexts;  // (prompt, value)
  bool shown = false;
};

// Empty for a model that is not a drawing. sheet -1: every sheet.
std::vector<SheetInfo> Sheets(ProMdl drawing);
int CurrentSheet(ProMdl drawing);  // 0 for a model that is not a drawing
std::vector<ViewInfo> Views(ProMdl drawing);
std::vector<NoteInfo> Notes(ProMdl drawing, int sheet = -1);  // sheet notes, ascending id
std::vector<EntityInfo> Entities(ProMdl drawing, int sheet = -1);
std::vector<DefinitionInfo> Definitions(ProMdl drawing);
std::vector<NoteInfo> DefinitionNotes(ProMdl drawing, int definition);
std::vector<EntityInfo> DefinitionEntities(ProMdl drawing, int definition);
std::vector<InstanceInfo> Instances(ProMdl drawing, int sheet = -1);
// Temporary circles drawn since the session began (centre x, y and radius).
std::vector<std::vector<double>> TemporaryCircles();

// ---- rendering ---------------------------------------------------------------------------------
// Draws one sheet to SVG, PNG or PDF, chosen by the file's extension; a PNG at dpi dots per inch
// (above 0, at most 2,400). False with *error set.
bool RenderSheet(ProMdl drawing, int sheet, const std::string& path_utf8, std::string* error, double dpi = 150);

}  // namespace host
