// The builder's life and target, the drawing of primitives, the definition, and the helpers that
// measure texts and size symbols. Placements and picks are in symdef_place.cpp.
#include "symbols/symdef_builder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "binding/orsel_binding.h"
#include "settings/global_configure.h"
#include "symbols/gbk_text.h"
#include "symbols/sym_draw.h"
#include "symbols/symdef_policy.h"
#include "symdef_kit.h"
#include "win/debug.h"

// The builder that text parts and GetSymbolScale consult; while it is null, texts measure as zero.
ug_symdef_builder* g_current_builder = nullptr;
symdef_policy g_symdef_policy;

namespace {

// The path given to every definition this builder creates.
constexpr const wchar_t* kSymdefName = L"my_symbol_draw";
constexpr int kNameChars = 31;  // the host's model names

// Returns the overlay or background view of the current sheet; the view stays null if the host
// calls fail.
ProView CurrentSheetView(ProDrawing drawing, bool overlay) {
  int sheet = 0;
  ProView view = nullptr;
  ProDrawingCurrentSheetGet(drawing, &sheet);
  if (overlay)
    ProDrawingOverlayviewGet(drawing, sheet, &view);
  else
    ProDrawingBackgroundViewGet(drawing, sheet, &view);
  return view;
}

// A note data of the drawing, free in the overlay view of the current sheet at (x, y).
ProDtlnotedata FreeNoteData(ProDrawing drawing, double x, double y) {
  // The note is attached freely in the overlay view at z = 0, and the attachment object is
  // released once it is set.
  ProView overlay = CurrentSheetView(drawing, true);
  ProDtlnotedata data = nullptr;
  ProDtlnotedataAlloc(drawing, &data);
  const KitPoint3d at = {x, y, 0.0};
  ProDtlattach attach = nullptr;
  ProDtlattachAlloc(KIT_ATTACH_FREE, overlay, at, nullptr, &attach);
  ProDtlnotedataAttachmentSet(data, attach);
  ProDtlattachFree(attach);
  return data;
}

void FreeNoteLines(ProDtlnoteline* lines) {
  int n = 0;
  // There is nothing to free for a null array or for one whose size cannot be read.
  if (!lines || ProArraySizeGet(lines, &n) != PRO_TK_NO_ERROR) return;
  for (int i = 0; i < n; ++i) KitDtlnotelineFree(lines[i]);
  ProArrayFree(reinterpret_cast<ProArray*>(&lines));
}

// The definition's copy of a drawn note or entity; a failed read skips the item. The status of
// the copy.
ProError CopyIntoDefinition(ProDrawing drawing, ProDtlsymdef* symdef, const ProModelitem& item) {
  ProError status = PRO_TK_NO_ERROR;
  if (item.type == KIT_TYPE_NOTE) {
    ProDtlnote note = item;
    ProDtlnotedata data = nullptr;
    if (ProDtlnoteDataGet(&note, nullptr, 1, &data) != PRO_TK_NO_ERROR) return status;
    KitColor colour{};
    ProDtlnotedataColorGet(data, &colour);
    // Items with the default colour get an explicit index before copying: 2 for notes, 0 for
    // entities.
    if (colour.method == KIT_COLOR_DEFAULT) colour.value = 2;
    ProDtlnotedataColorSet(data, &colour);
    ProDtlnote copy{};
    // Passing the definition as the target creates the copy inside it, not on the sheet.
    status = ProDtlnoteCreate(drawing, symdef, data, &copy);
    ProDtlnotedataFree(data);
  } else if (item.type == KIT_TYPE_DRAFT_ENTITY) {
    ProDtlentity entity = item;
    ProDtlentitydata data = nullptr;
    if (ProDtlentityDataGet(&entity, nullptr, &data) != PRO_TK_NO_ERROR) return status;
    KitColor colour{};
    ProDtlentitydataColorGet(data, &colour);
    if (colour.method == KIT_COLOR_DEFAULT) colour.value = 0;
    ProDtlentitydataColorSet(data, &colour);
    ProDtlentity copy{};
    status = ProDtlentityCreate(drawing, symdef, data, &copy);
    ProDtlentitydataFree(data);
  }
  return status;
}

// Adds one attachment option to the definition.
void AddAttachOption(ProDtlsymdef* symdef, int type, int entity_id, double x, double y) {
  ProDtlsymdefdata data = nullptr;
  // If the definition's data cannot be read, the option is skipped silently.
  if (ProDtlsymdefDataGet(symdef, &data) != PRO_TK_NO_ERROR) return;
  const KitPoint3d at = {x, y, 0.0};
  ProDtlsymdefattach option = nullptr;
  ProDtlsymdefattachAlloc(type, entity_id, 0.0, at, &option);
  ProDtlsymdefdataAttachAdd(data, option);
  // Each option is a read, modify and write of the whole definition data.
  ProDtlsymdefModify(symdef, data);
  ProDtlsymdefattachFree(option);
  ProDtlsymdefdataFree(data);
}

}  // namespace

// ---- life -------------------------------------------------------------------------------------

ug_symdef_builder::ug_symdef_builder(const CString& template_name) : m_template(template_name) {}

ug_symdef_builder::~ug_symdef_builder() {
  // A temporary drawing is deleted whole; on a target model, only the items this builder recorded
  // are deleted.
  if (m_own_drawing)
    DeleteTempDrawing();  // the items drawn on it go with it
  else
    DeleteDrawnItems();
}

void ug_symdef_builder::DeleteDrawnItems() {
  // Only successfully created items are in m_items, so only those are deleted.
  for (const ProModelitem& item : m_items) symkit::DeleteItem(item);
  m_items.clear();
}

void ug_symdef_builder::DeleteTempDrawing() {
  if (!m_own_drawing) return;
  // m_items is cleared because its items went with the model; deleting them again later would
  // refer to nothing.
  ProMdlDelete(m_drawing);
  m_own_drawing = false;
  m_drawing = nullptr;
  m_items.clear();
}

// ---- target -----------------------------------------------------------------------------------

bool ug_symdef_builder::SetTargetModel(ProMdl model) {
  // State is reset before any check, so a refused target leaves no model, and items drawn for the
  // previous target are already gone.
  m_model = nullptr;
  m_undrawable = false;
  DeleteDrawnItems();
  ProMdlType type = 0;
  // An unreadable model type refuses the target.
  if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) return false;
  if (type == KIT_MDL_ASSEMBLY || type == KIT_MDL_PART) {
    // Primitives drawn on a temporary drawing would make a definition there, never in the
    // model, so nothing could be placed: the target is refused.
    OutputDebugStringA("ug_symdef_builder::SetTargetModel: no symbols on a part or an assembly");
    return false;
  }
  // Once a drawing target is accepted, any temporary drawing is dropped and the model itself
  // becomes the drawing.
  DeleteTempDrawing();
  m_model = model;
  m_use_model = true;
  m_drawing = model;
  // Accepting a target also sets the shared drawing parameters.
  sym_def::SetDrawingParameters();
  return true;
}

bool ug_symdef_builder::CreateTempDrawing(ProMdl model) {
  DeleteTempDrawing();
  // Three random numbers reduced modulo 255 form the suffix, for example "_17_203_4".
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  const int r1 = std::rand();
  const int r2 = std::rand();
  const int r3 = std::rand();
  KitMdldata data{};
  KitName wname{};
  if (ProMdlDataGet(model, &data) != PRO_TK_NO_ERROR || ProMdlNameGet(model, wname) != PRO_TK_NO_ERROR) return false;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "_%d_%d_%d", r3 % 255, r2 % 255, r1 % 255);
  // A long model name gives way to the numbers: the whole name keeps within the host's limit.
  const CString name =
      sym_text::FirstCharacters(symkit::Narrow(wname), kNameChars - CString(suffix).GetLength()) + suffix;
  KitName wdrawing{};
  KitPath wtemplate{};
  // The drawing name is widened into 32 characters and the template path into 261.
  KitStringToWide(wdrawing, name, 32);
  KitStringToWide(wtemplate, m_template, 261);
  ProDrawing drawing = nullptr;
  // On failure the builder has no drawing, because DeleteTempDrawing has already cleared it.
  if (ProDrawingFromTmpltCreate(wdrawing, wtemplate, &data, 0, &drawing) != PRO_TK_NO_ERROR || !drawing) return false;
  m_drawing = drawing;
  m_own_drawing = true;
  m_use_model = false;
  return true;
}

// ---- primitives -------------------------------------------------------------------------------

int ug_symdef_builder::CreateLineEntity(const double p1[3], const double p2[3]) {
  // Always returns 0; CreateEntity records the outcome in m_items and m_undrawable.
  ProCurvedata curve = nullptr;
  ProCurvedataAlloc(&curve);
  KitCurveLineInit(curve, p1, p2);
  CreateEntity(curve);
  KitCurvedataFree(curve);
  return 0;
}

int ug_symdef_builder::CreateArcEntity(const double centre[3], double radius, double start, double end) {
  // The arc lies in the sheet plane spanned by these x and y axes.
  static const KitVector kX = {1.0, 0.0, 0.0};
  static const KitVector kY = {0.0, 1.0, 0.0};
  ProCurvedata curve = nullptr;
  ProCurvedataAlloc(&curve);
  KitCurveArcInit(curve, kX, kY, centre, start, end, radius);
  CreateEntity(curve);
  KitCurvedataFree(curve);
  return 0;
}

void ug_symdef_builder::CreateEntity(ProCurvedata curve) {
  ProDtlentitydata data = nullptr;
  ProDtlentitydataAlloc(m_drawing, &data);
  ProDtlentitydataCurveSet(data, curve);
  // -1 means no explicit width, which leaves the host default.
  if (m_line_width != -1.0) ProDtlentitydataWidthSet(data, m_line_width);
  // Entities go to the background view of the current sheet, while notes are attached in the
  // overlay view.
  ProDtlentitydataViewSet(data, CurrentSheetView(m_drawing, false));
  KitColor colour = {KIT_COLOR_INDEX, 0};
  ProDtlentitydataColorSet(data, &colour);
  ProDtlentity entity{};
  // A null owner creates the entity on the drawing itself; only created entities are recorded for
  // later copying and deletion.
  const ProError status = ProDtlentityCreate(m_drawing, nullptr, data, &entity);
  if (status == PRO_TK_NO_ERROR) m_items.push_back(entity);
  // The host's not-valid status marks the builder undrawable, which makes CreateSymdef refuse the
  // whole symbol.
  if (status == KIT_E_NOT_VALID) m_undrawable = true;
  ProWindowRepaint(-1);
  ProDtlentitydataFree(data);
}

// Uses the same bookkeeping as CreateEntity; it returns false whether or not the note was made.
bool ug_symdef_builder::CreateNote(double x, double y, const CStringArray& lines, double height, double angle,
                                   double width_factor) {
  ProDtlnotedata data = FreeNoteData(m_drawing, x, y);
  ProDtlnoteline* note_lines = nullptr;
  // The font is null here, so the note's font is left unset.
  MakeNoteLines(lines, &note_lines, height, width_factor, nullptr);
  ProDtlnoteldataLinesSet(data, note_lines);
  FreeNoteLines(note_lines);
  KitColor colour = {KIT_COLOR_INDEX, 0};
  ProDtlnotedataColorSet(data, &colour);
  ProDtlnotedataAngleSet(data, angle);
  ProDtlnote note{};
  const ProError status = ProDtlnoteCreate(m_drawing, nullptr, data, &note);
  if (status == PRO_TK_NO_ERROR) {
    m_items.push_back(note);
    ProDtlnoteShow(&note);
  }
  if (status == KIT_E_NOT_VALID) m_undrawable = true;
  ProDtlnotedataFree(data);
  return false;
}

// ---- definition -------------------------------------------------------------------------------

int ug_symdef_builder::CreateSymdef(int attach_entity_id) {
  // A symbol missing an item the host cannot draw is not made at all.
  if (m_undrawable) {
    // The items on the sheet are removed even though no definition is made.
    DeleteDrawnItems();
    return -1;
  }
  ProDtlsymdefdata data = nullptr;
  if (ProDtlsymdefdataAlloc(m_drawing, &data) != PRO_TK_NO_ERROR) return -1;
  ProDtlsymdefdataPathSet(data, kSymdefName);
  // On failure m_created_symdef keeps its old value and the drawn items stay on the sheet.
  if (ProDtlsymdefCreate(m_drawing, data, &m_symdef) != PRO_TK_NO_ERROR) {
    ProDtlsymdefdataFree(data);
    return -1;
  }
  ProDtlsymdefdataFree(data);
  m_created_symdef = true;

  // Every recorded item is copied in; any not-valid status drops both the items and the new
  // definition, so no partial symbol remains.
  for (const ProModelitem& item : m_items)
    if (CopyIntoDefinition(m_drawing, &m_symdef, item) == KIT_E_NOT_VALID) m_undrawable = true;
  if (m_undrawable) {
    DeleteDrawnItems();
    DropCreatedSymdef();
    return -1;
  }
  // Three attachment options share one entity id and the origin (m_attach_x, m_attach_y): left
  // leader, normal to item, and on item.
  for (int type : {KIT_SYMATTACH_LEFT_LEADER, KIT_SYMATTACH_NORMAL_TO_ITEM, KIT_SYMATTACH_ON_ITEM})
    AddAttachOption(&m_symdef, type, attach_entity_id, m_attach_x, m_attach_y);

  // The data is read again because adding the options changed the definition.
  ProDtlsymdefdata height = nullptr;
  ProDtlsymdefDataGet(&m_symdef, &height);
  ProDtlsymdefdataHeighttypeSet(height, KIT_SYMDEF_VARIABLE);  // each instance carries its height
  ProDtlsymdefModify(&m_symdef, height);
  ProDtlsymdefdataFree(height);

  // Once their copies are in the definition, the sheet items are deleted; 0 means success and -1
  // any refusal.
  DeleteDrawnItems();
  return 0;
}

// ---- helpers ----------------------------------------------------------------------------------

double ug_symdef_builder::GetSheetUnitScale(ProDrawing drawing) {
  // Returns the factor from the current sheet's units to millimetres, or 1.0 when either host call
  // fails, which treats the sheet as millimetres.
  int sheet = 0;
  KitUnititem units{};
  KitUnitconv conversion{};
  if (ProDrawingCurrentSheetGet(drawing, &sheet) != PRO_TK_NO_ERROR ||
      ProDrawingSheetUnitsGet(drawing, sheet, &units) != PRO_TK_NO_ERROR) {
    OutputDebugStringA("ug_symdef_builder::GetSheetUnitScale: the sheet's units cannot be read; 1.0");
    return 1.0;
  }
  KitUnititem mm{};
  mm.owner = units.owner;
  // The target unit is millimetres, with the same owner as the sheet units.
  KitStringToWide(mm.name, "mm", 32);
  if (ProUnitConversionCalculate(&units, &mm, &conversion) != PRO_TK_NO_ERROR) {
    OutputDebugStringA("ug_symdef_builder::GetSheetUnitScale: the sheet's units cannot be converted; 1.0");
    return 1.0;
  }
  return conversion.scale;
}

// The fixed constant is divided by the sheet-to-millimetre factor: on a millimetre sheet the
// result is the constant itself, and on a sheet whose unit is 25.4 mm it is about 0.0366.
double GetSymbolScale() {
  return 0.9305401766734974 /
         ug_symdef_builder::GetSheetUnitScale(g_current_builder ? g_current_builder->m_drawing : nullptr);
}

// Sets the scaled height of symbol instance id in the current model. Returns false if the model,
// the instance or its data cannot be obtained, and true once the data was read, without checking
// the modify.
bool BollenXYposSet(int id, double height) {
  OutputDebugStringA("BollenXYposSet");
  ProMdl model = nullptr;
  if (ProMdlCurrentGet(&model) != PRO_TK_NO_ERROR || !model) return false;
  ProDtlsyminst instance{};
  if (ProModelitemInit(model, id, KIT_TYPE_SYMBOL_INSTANCE, &instance) != PRO_TK_NO_ERROR) return false;
  ProDtlsyminstdata data = nullptr;
  if (ProDtlsyminstDataGet(&instance, 1, &data) != PRO_TK_NO_ERROR) return false;
  ProDtlsyminstdataScaledheightSet(data, height);
  ProDtlsyminstModify(&instance, data);
  ProDtlsyminstdataFree(data);
  return true;
}

void MeasureNoteText(ProDrawing drawing, const CString& text, double* out_width, double* out_height, double height,
                     double width_factor, const char* font) {
  // A text that cannot be measured has no extent.
  if (out_width) *out_width = 0.0;
  if (out_height) *out_height = 0.0;
  // A temporary note at the origin is created, shown, measured and then deleted.
  ProDtlnotedata data = FreeNoteData(drawing, 0.0, 0.0);
  // A non-positive height or width factor selects the defaults; this is how the -1.0 from text
  // parts picks string_size.
  if (width_factor <= 0) width_factor = sym_def::kTextWidthFactor;
  if (height <= 0) height = sym_def::g_draw_params.string_size;
  // Kept in a local so that the pointer taken from it stays valid through MakeNoteLines.
  const CString default_font = g_global_configure.m_sym_font;
  if (!font) font = default_font;

  CStringArray lines;
  lines.Add(text);
  ProDtlnoteline* note_lines = nullptr;
  MakeNoteLines(lines, &note_lines, height, width_factor, font);
  ProDtlnoteldataLinesSet(data, note_lines);
  FreeNoteLines(note_lines);
  ProDtlnote note{};
  const bool created = ProDtlnoteCreate(drawing, nullptr, data, &note) == PRO_TK_NO_ERROR;
  ProDtlnotedataFree(data);
  // If the note cannot be created, the zero extents set at the start stand.
  if (!created) return;
  ProDtlnoteShow(&note);

  KitPoint3d envelope[4] = {};
  if (ProDtlnoteLineEnvelopeGet(&note, 0, envelope) == PRO_TK_NO_ERROR) {
    // Width and height come from corners 0 and 3 of the first line's envelope; fabs makes them
    // independent of corner order.
    if (out_width) *out_width = std::fabs(envelope[3][0] - envelope[0][0]);
    if (out_height) *out_height = std::fabs(envelope[3][1] - envelope[0][1]);
  }
  symkit::DeleteItem(note);
}

int MakeNoteLines(const CStringArray& lines, ProDtlnoteline** out_note_lines, double height, double width_factor,
                  const char* font) {
  // The caller receives a freshly allocated array and must free it, as FreeNoteLines does.
  ProArrayAlloc(0, sizeof(ProDtlnoteline), 1, reinterpret_cast<ProArray*>(out_note_lines));
  KitName wfont{};
  if (font) KitStringToWide(wfont, font, 32);
  for (int i = 0; i < lines.GetSize(); ++i) {
    // The host holds 80 characters a line.
    KitLine wline{};
    // Each line passes through TranslateSymbolText before it is fitted into the host's line
    // buffer.
    symkit::ToLine(TranslateSymbolText(lines[i]), wline);
    ProDtlnoteline line = nullptr;
    ProDtlnotetext text = nullptr;
    ProDtlnotelineAlloc(&line);
    ProDtlnotetextAlloc(&text);
    ProDtlnotetextStringSet(text, wline);
    // A non-positive height or width factor leaves that property unset on the text.
    if (height > 0) ProDtlnotetextHeightSet(text, height);
    if (width_factor > 0) ProDtlnotetextWidthSet(text, width_factor);
    if (font) ProDtlnotetextFontSet(text, wfont);
    ProDtlnotetextThicknessSet(text, 0.0);
    // Each note line holds exactly one text.
    ProDtlnotelineTextAdd(line, text);
    KitDtlnotetextFree(text);
    // An index of -1 appends at the end of the array.
    ProArrayObjectAdd(reinterpret_cast<ProArray*>(out_note_lines), -1, 1, &line);
  }
  return 0;
}
