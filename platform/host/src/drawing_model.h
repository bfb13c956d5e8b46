// The drawing model: sheets and views, draft entities, notes, symbol definitions and instances,
// as parsed from a model file and kept in session. Each object keeps the JSON it was read from
// (`raw`), so keys the host does not model, and the exact form of unchanged numbers, survive a
// save.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/kit.h"
#include "json_fields.h"
#include "tables_model.h"

// A drawing view: a sheet's background or overlay view, or a model view. ProView points at one.
struct KitViewObj {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  enum Kind { kBackground, kOverlay, kModel };
  bool alive = false;
  ProMdl drawing = nullptr;
  int sheet = 0;
  Kind kind = kModel;
  int id = 0;              // model views only
  std::string name;        // UTF-8; "background" / "overlay" for the sheet views
  std::string model_file;  // model views: the file of the model shown ("PUMP.asm")
  double scale = 1;
  KitMatrix transform = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};  // view to drawing
  double outline[4] = {0, 0, 0, 0};
  nlohmann::ordered_json raw;
};

namespace host::detail {

using json = nlohmann::ordered_json;

// A reference to a model item, as an attachment or a selection names it.
struct ItemRef {
  int type = 0;
  int id = 0;
  ProMdl owner = nullptr;  // the model that owns the item (null: not in session)
  std::string owner_file;  // its file name ("BOLT.prt"), "" for items of the drawing itself
  std::vector<int> path;   // component ids from the top of the view's model down
};

// <attach>: a note's or an instance's attachment, or a leader.
struct Attach {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  int type = KIT_ATTACH_FREE;
  ProView view = nullptr;  // null: the overlay of the item's sheet
  double at[2] = {0, 0};   // always a drawing point
  ItemRef item;            // types 2-4
  bool has_loc = false;    // type 4
  double loc[2] = {0, 0};
  std::string end;  // leaders: "arrow" or "filled_dot"; "" when not a leader
  json raw;
};

struct Text {
  std::wstring text;
  double height = 0;  // 0: not set
  double width = 0;   // 0: not set
  std::wstring font = L"font";
  double thickness = 0;
  json raw;
};
using TextLine = std::vector<Text>;

struct Entity {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  int id = 0;
  int sheet = 0;  // 0 inside a definition
  ProView view = nullptr;
  KitCurvedata curve = {};
  double width = -1;
  KitColor color = {0, 0};
  bool shown = true;
  json raw;
};

struct Note {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  int id = 0;
  int sheet = 0;
  Attach attach;
  bool has_attach = false;
  std::vector<Attach> leaders;
  double angle = 0;
  KitColor color = {0, 0};
  bool shown = false;
  std::vector<TextLine> lines;
  json bom;  // null, or {"table", "path"} (kept as read)
  json raw;
};

struct SymdefOption {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  int type = 0;
  int entity = 0;
  double param = 0;
  double at[2] = {0, 0};
  json raw;
};

struct Definition {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  int id = 0;
  std::wstring name;
  std::string file;    // UTF-8 Windows form of the .sym it came from, "" for none
  std::string source;  // UTF-8 Linux path of that file, for the retrieval identity
  int height_type = 0;
  std::optional<double> ref_height;
  std::vector<SymdefOption> options;
  std::map<int, Entity> entities;
  std::map<int, Note> notes;
  json raw;
};

struct Instance {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  int id = 0;
  int sheet = 0;
  int def = 0;
  int attach_type = 0;
  Attach attach;
  bool has_attach = false;
  std::vector<Attach> leaders;
  double angle = 0;
  std::optional<double> scaled_height;
  bool elbow_default = true;
  double elbow_length = 0;
  std::vector<std::pair<std::wstring, std::wstring>> vartexts;
  bool shown = false;
  json bom;
  json raw;
};

struct Sheet {
  int number = 0;
  std::string name;
  int size = 5;
  double width = 297, height = 210;
  std::string units = "mm";
  ProView background = nullptr, overlay = nullptr;
  std::vector<ProView> views;
  json raw;
};

struct Drawing {
  std::vector<std::string> solids;  // file names, the first is the current solid
  json setup = json::object();
  int current_sheet = 1;
  int next_id = 1;
  std::vector<Sheet> sheets;
  std::map<int, Definition> definitions;
  std::map<int, Entity> entities;
  std::map<int, Note> notes;
  std::map<int, Instance> instances;
  std::map<int, Table> tables;
  // Items inside definitions: item id -> definition id.
  std::unordered_map<int, int> in_definition;

  Sheet* FindSheet(int number);
  int NewId() { return next_id++; }
  // Sets next_id beyond every id in use.
  void NoteId(int id) {
    if (id >= next_id) next_id = id + 1;
  }
  double TextHeight() const;  // setup "text_height", default 3.5
};

// ---- model files -------------------------------------------------------------------------------
// Parses the drawing keys of a model file into d (views come from the session's view arena).
// False with *error set when the file is malformed.
bool ParseDrawing(KitMdlObj* mdl, const json& doc, Drawing* d, std::string* error);
// The document to save: doc with the drawing keys written from d.
json DrawingDocument(KitMdlObj* mdl, const json& doc, const Drawing& d);
// A definition read from or written to a .sym file (items take ids of the drawing).
// Items read from a .sym file take fresh ids (fresh_ids); those of a model file keep theirs.
bool ParseDefinition(KitMdlObj* mdl, Drawing* d, const json& j, bool fresh_ids, Definition* def, std::string* error);
json DefinitionJson(KitMdlObj* mdl, const Drawing& d, const Definition& def);
// The drawing's first sheet and its views, for new drawings.
void AddDefaultSheet(KitMdlObj* mdl, Drawing* d);
// The JSON writer of model files: two-space indents, arrays of scalars on one line.
std::string WriteModelText(const json& doc);
// Merges a freshly built value over the value that was read: unknown keys and the form of
// equal numbers stay as read.
json MergeRaw(const json& raw, json fresh);

// ---- views -------------------------------------------------------------------------------------
KitViewObj* NewView(ProMdl drawing, int sheet, KitViewObj::Kind kind);
KitViewObj* LiveView(ProView v);
// The view's sheet's overlay for null.
void DropViewsOf(ProMdl drawing);

// ---- drawings of models --------------------------------------------------------------------------
Drawing* DrawingOf(ProMdl mdl);
// The file name a model is referred to by ("BOLT.prt").
std::string ModelFileName(ProMdl mdl);
// A model of the session by its file name, loading it from the folders searched when needed.
ProMdl ResolveModelFile(const std::string& file, ProMdl referrer);

// ---- text ----------------------------------------------------------------------------------------
std::wstring Utf8ToWide(const std::string& s);
std::string WideToUtf8(const std::wstring& s);

// ---- geometry --------------------------------------------------------------------------------------
void Identity(KitMatrix m);
// A 4x4 matrix of numbers from a model file; false (out partly written) otherwise.
bool ReadMatrix(const json& j, KitMatrix out);
// A curve of a model file ({"type": 2, 3 or 10, ...}); throws FieldError when it is malformed.
KitCurvedata ParseCurve(const json& j);
void Multiply(const KitMatrix a, const KitMatrix b, KitMatrix out);  // a then b (row vectors)
bool Invert(const KitMatrix m, KitMatrix out);
void ApplyPoint(const KitMatrix m, const double p[3], double out[3]);
void ApplyVector(const KitMatrix m, const double v[3], double out[3]);
// The placement of a component path, component to top (bottom_up) or its inverse.
bool PathTransform(ProMdl top, const std::vector<int>& path, bool bottom_up, KitMatrix out);
// A view's transform, view to drawing (or its inverse).
void ViewTransform(const KitViewObj* v, bool to_drawing, KitMatrix out);
// The curve of a part edge (part coordinates); false when the part has no such edge.
bool EdgeCurve(ProMdl part, int id, KitCurvedata* curve);
// The point at t (0..1) along a curve.
void CurvePoint(const KitCurvedata& c, double t, double out[3]);

// ---- the text metric ---------------------------------------------------------------------------
struct LineBox {
  double baseline = 0;  // below the note's location, in the note frame (0 for line 0)
  double width = 0;
  double height = 0;
};
double CharAdvance(wchar_t c, double height, double width_factor);
// Line boxes of a note's lines in the note frame (y up from the location).
std::vector<LineBox> LineBoxes(const std::vector<TextLine>& lines, double default_height);
// The same into boxes (its storage reused).
void LineBoxes(const std::vector<TextLine>& lines, double default_height, std::vector<LineBox>* boxes);
// The note's location: the drawing point of its attachment.
void NoteLocation(const Note& n, double out[2]);
// The four corners of a line box turned by angle (degrees) about the note's location.
void LineEnvelope(const LineBox& box, double angle, const double origin[2], KitPoint3d env[4]);

// ---- instance placement ----------------------------------------------------------------------------
double ReferenceHeight(const Drawing& d, const Definition& def);
double Magnification(const Drawing& d, const Definition& def, const Instance& in);
double ScaledHeightOf(const Drawing& d, const Definition& def, const Instance& in);
// Maps definition points of an instance to drawing points: L + R(theta) m (p - a).
struct Placement {
  double origin[2] = {0, 0};
  double anchor[2] = {0, 0};
  double angle_deg = 0;
  double magnification = 1;
  void Map(const double p[2], double out[2]) const;
};
Placement PlacementOf(ProMdl mdl, const Drawing& d, const Definition& def, const Instance& in);
// The drawing point of an attachment.
void AttachPoint(const Attach& a, double out[2]);

}  // namespace host::detail
