// The symbol-definition builder: draws primitives as draft entities and notes on the target
// drawing, copies them into a new symbol definition "my_symbol_draw", removes the drawn items and
// places an instance of the definition (free at a point, on a picked item, with picked leaders,
// in place of an existing instance, or with given leaders). Plus the helpers the symbol parts
// and creators measure and size with.
#pragma once

#include <map>
#include <vector>

#include "afx/afx.h"
#include "host/kit.h"

class ug_symdef_builder {
 public:
  // template_name: the drawing template of a temporary drawing (see CreateTempDrawing).
  explicit ug_symdef_builder(const CString& template_name);
  // Deletes what is left of the drawing work: the items still drawn, or the temporary drawing
  // this builder made.
  ~ug_symdef_builder();
  ug_symdef_builder(const ug_symdef_builder&) = delete;
  ug_symdef_builder& operator=(const ug_symdef_builder&) = delete;

  // ---- target and drawing ----------------------------------------------------------------------
  // Prepares the drawing to draw on: the model itself, which must be a drawing. A part or an
  // assembly is refused (no definition could be placed for it). Sets the drawing values of the
  // symbol drawing parameters. False when the model's type cannot be read or it is refused.
  bool SetTargetModel(ProMdl model);
  // A temporary drawing "<model name>_<n>_<n>_<n>" made from the template for the model; an
  // earlier temporary drawing of this builder is deleted first.
  bool CreateTempDrawing(ProMdl model);
  // Points and centre in drawing coordinates (the symbol's own); angles in radians,
  // counter-clockwise. Return 0; an item the host refuses is missing from the symbol, and one it
  // refuses for a number it cannot draw makes the symbol undrawable (m_undrawable).
  int CreateLineEntity(const double p1[3], const double p2[3]);
  int CreateArcEntity(const double centre[3], double radius, double start, double end);
  // A free note at (x, y), one note line per text line; a height of 0 or less keeps the host's.
  // Returns false (callers ignore it).
  bool CreateNote(double x, double y, const CStringArray& lines, double height, double angle,
                  double width_factor = 0.7);
  // The definition "my_symbol_draw" made of every item drawn since the last set-up, with the
  // attachment options 1, 5, 4 at (m_attach_x, m_attach_y) and variable height; the drawn items
  // are deleted. 0, or -1 when no definition was created (none is for an undrawable symbol).
  int CreateSymdef(int attach_entity_id);

  // ---- placement: true, with the new instance's id in *out_id, when it was created and shown --
  // A definition this builder created and could not place is deleted again.
  // mode 0 free at the point in m_place_view, 1 on a picked item, 2 normal to a picked item.
  bool PlaceAtPointOrOnItem(const double point[3], int* out_id, double factor, double angle, int mode);
  // Leaders to the items the user picks, the symbol where the user clicks with the middle
  // button. snap 1 takes the leader pick's x, 2 its y (a single leader).
  bool PlaceWithPickedLeaders(const double point[3], int* out_id, double factor, bool multi, int snap);
  // A new instance with the leaders and attachment of the instance *in_out_id of the current
  // model, whose id replaces it there. The old instance stays (the caller deletes it).
  bool RecreateKeepingAttachment(int* in_out_id, const double point[3], double factor);
  // With the caller's attachment and array of leader attachments (both still the caller's).
  bool PlaceWithLeaders(int* out_id, ProDtlattach attachment, ProDtlattach* leaders);
  // Variable texts of the instance being built: every m_kkz_texts value with the prompt "KKZ"
  // (returns 0); the definition notes "\key\" whose key m_var_texts holds (0, or -12 when
  // none; another failure's status).
  int AddVarTextKKZ(ProDtlsyminstdata data);
  int SetNotesAsVarTexts(ProDtlsyminstdata data);

  // Millimetres per unit of the drawing's current sheet; 1.0 (traced) when they cannot be read.
  static double GetSheetUnitScale(ProDrawing drawing);

  ProDtlsymdef m_target_def{};             // the definition of a temporary drawing; nothing fills it
  std::map<CString, CString> m_var_texts;  // variable-text prompt -> value
  std::map<CString, CString> m_kkz_texts;  // values placed with the prompt "KKZ", in key order
  double m_line_width = -1.0;              // -1.0 keeps the host's width
  ProView m_place_view = nullptr;          // view of a free placement at a point
  bool m_use_selection = false;            // attach an on-item placement to *m_selection
  ProSelection* m_selection = nullptr;
  double m_attach_x = 0.0;  // location of the definition's attachment options
  double m_attach_y = 0.0;
  ProMdl m_model = nullptr;           // the target; instances are created in it
  ProDtlsymdef m_symdef{};            // the definition created or retrieved
  std::vector<ProModelitem> m_items;  // drawn since the last set-up or definition
  CString m_template;
  ProDrawing m_drawing = nullptr;  // where primitives are drawn
  bool m_use_model = false;        // the target serves as the drawing
  // The host refused an item or the instance of this symbol for a number it cannot draw (NV: not
  // finite): nothing of the symbol is placed. Cleared by SetTargetModel.
  bool m_undrawable = false;

 private:
  struct InstanceData;
  void CreateEntity(ProCurvedata curve);
  void DeleteDrawnItems();
  void DeleteTempDrawing();
  // The common frame of the placements: the instance data of the definition, attach type 0;
  // then the variable texts, the instance created and shown.
  bool BeginInstance(InstanceData& data);
  bool FinishInstance(InstanceData& data, int* out_id);
  ProError SetHeightAndElbow(ProDtlsyminstdata data, double factor);
  // Ends a placement: a failed one deletes the definition that CreateSymdef made for it.
  class PlacementGuard;
  void DropCreatedSymdef();

  bool m_own_drawing = false;     // m_drawing is a temporary drawing this builder made
  bool m_created_symdef = false;  // m_symdef was made by CreateSymdef and is not placed yet
};

// The builder in use: set by each creator before it draws; read while the creator runs.
extern ug_symdef_builder* g_current_builder;
// The drawing view of the last item picked for a leader.
extern ProView g_pick_view;

// Appends one parametric attachment per picked item to the kit array *leaders; with one item,
// *out_point (may be null) gets the pick's drawing point. 0, or -1 when the pick failed.
int PickLeaderAttachments(ProDtlattach** leaders, bool multi, double* out_point);
// The attachment of an instance: modes 4 and 5 on a picked (or the given) item; modes 0 to 3
// free where the user clicks with the middle button, snapped to the reference point. A kit
// status, or -1.
int PickPlacementAttachment(ProDrawing drawing, int mode, ProDtlattach* out_attachment, int snap,
                            const double* reference_point, ProSelection* given_selection);

// 0.9305401766734974 / the sheet unit of g_current_builder's drawing.
double GetSymbolScale();
// Sets the scaled height of the symbol instance id of the current model.
bool BollenXYposSet(int id, double height);
// Width and height of a one-line text as the host draws it, measured on a temporary note.
// height and width_factor <= 0 choose the global text height and 0.7, a null font m_sym_font.
void MeasureNoteText(ProDrawing drawing, const CString& text, double* out_width, double* out_height, double height,
                     double width_factor, const char* font);
// One note line of one text per text line (symbol codes translated, cut to the host's 80
// characters), in a new kit array *out_note_lines. Returns 0.
int MakeNoteLines(const CStringArray& lines, ProDtlnoteline** out_note_lines, double height, double width_factor,
                  const char* font);
