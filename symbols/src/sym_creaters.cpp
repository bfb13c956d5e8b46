// The general creator, the symbol-file insertion and the weld-symbol creator.
#include "symbols/sym_creaters.h"

#include <cstring>
#include <memory>

#include "symbols/sym_def_manager.h"
#include "symbols/sym_def_text.h"
#include "symbols/symdef_builder.h"
#include "win/codepage.h"
#include "win/debug.h"
#include "win/msgbox.h"

namespace sym_creater {

// The name each CurrentBuilder passes to its ug_symdef_builder.
const char* const kTemplateName = "a0_drawing";

// Example: 90 degrees gives 90 / 180 * 3.14159 = 1.570795.
double DegreesToRadians(double degrees) { return degrees / 180.0 * 3.14159; }

// Returns the new line's index; line_colours stays parallel to lines, one colour per line.
int records::AddLine(double x1, double y1, double x2, double y2, std::int32_t colour) {
  line_record line;
  line.p1[0] = x1;
  line.p1[1] = y1;
  line.p2[0] = x2;
  line.p2[1] = y2;
  lines.push_back(line);
  line_colours.push_back(colour);
  return static_cast<int>(lines.size()) - 1;
}

// Start and end are kept in radians; arc_colours stays parallel to arcs.
void records::AddArc(double cx, double cy, double radius, double start_deg, double end_deg, std::int32_t colour) {
  arc_record arc;
  arc.centre[0] = cx;
  arc.centre[1] = cy;
  arc.radius = radius;
  arc.start = DegreesToRadians(start_deg);
  arc.end = DegreesToRadians(end_deg);
  arcs.push_back(arc);
  arc_colours.push_back(colour);
}

void records::Import(const sym_draw_data& data) {
  for (const sym_draw_line& l : data.lines) AddLine(l.x1, l.y1, l.x2, l.y2, l.colour);
  for (const sym_draw_arc& a : data.arcs) AddArc(a.cx, a.cy, a.radius, a.start, a.end, a.colour);
  for (const sym_draw_text& t : data.texts) {
    text_record r;
    r.x = t.x;
    // For align 3, 6 or 9 x is moved left by the text's width: x 10 with width 4 becomes 6.
    if (t.align == 3 || t.align == 6 || t.align == 9) r.x -= t.width;
    r.y = t.y;
    // strnlen bounds the length by the field, so a field with no NUL is taken whole.
    r.text.assign(t.text, ::strnlen(t.text, sizeof(t.text)));
    r.align = t.align;
    r.height = t.height;
    r.stacked = t.stacked != 0;
    r.angle = t.angle;
    texts.push_back(r);
    text_colours.push_back(t.colour);
  }
}

// Draws only lines and arcs, through g_current_builder, which a CurrentBuilder must have set;
// texts are drawn by the callers as notes.
void records::DrawEntities() const {
  for (const line_record& l : lines) g_current_builder->CreateLineEntity(l.p1, l.p2);
  for (const arc_record& a : arcs) g_current_builder->CreateArcEntity(a.centre, a.radius, a.start, a.end);
}

// Example: factor 2 on a sheet whose unit scale is 1 gives 1.8610803533469948; reads
// g_current_builder's drawing, so a builder must be current.
double CreaterScale(double factor) {
  return 0.9305401766734974 / ug_symdef_builder::GetSheetUnitScale(g_current_builder->m_drawing) * factor;
}

namespace {

int StackedCount(const std::vector<text_record>& texts) {
  int m = 0;
  for (const text_record& t : texts) m += t.stacked ? 1 : 0;
  return m;
}

void TellNotCreated() { MessageBoxA(nullptr, "创建符号失败", "", MB_OK); }

void Note(double x, double y, const std::string& text, double h, double angle) {
  CStringArray lines;
  lines.Add(CString(text.c_str()));
  g_current_builder->CreateNote(x, y, lines, h, angle);
}

}  // namespace

CurrentBuilder::CurrentBuilder() : builder_(kTemplateName) { g_current_builder = &builder_; }

// Clears the global only while it still points at this builder, so one made later that took the
// global over keeps it.
CurrentBuilder::~CurrentBuilder() {
  if (g_current_builder == &builder_) g_current_builder = nullptr;
}

// The target is the current model; when the builder refuses it the user is told and nothing is
// drawn.
bool SetUpTarget(ug_symdef_builder& builder) {
  ProMdl model = nullptr;
  ProMdlCurrentGet(&model);
  if (!builder.SetTargetModel(model)) {
    TellNotCreated();
    return false;
  }
  return true;
}

// Tells the user only when placing failed and the builder marked the symbol undrawable; the
// placing result passes through.
bool TellUndrawable(const ug_symdef_builder& builder, bool placed) {
  if (!placed && builder.m_undrawable) TellNotCreated();
  return placed;
}

}  // namespace sym_creater

using namespace sym_creater;

// ---- general creator ------------------------------------------------------------------------------

namespace ug_general_symbol {

ug_sym_creater::ug_sym_creater(sym_draw_data* draw_data) : m_draw_data(draw_data) {}
ug_sym_creater::~ug_sym_creater() = default;

int ug_sym_creater::AddLine(double x1, double y1, double x2, double y2, std::int32_t colour) {
  return m_records.AddLine(x1, y1, x2, y2, colour);
}

void ug_sym_creater::AddArc(double cx, double cy, double radius, double start_deg, double end_deg,
                            std::int32_t colour) {
  m_records.AddArc(cx, cy, radius, start_deg, end_deg, colour);
}

// The creator's settings go to the builder before the target is set; ImportDrawData never fails.
bool ug_sym_creater::SetUp(CurrentBuilder& builder) {
  OutputDebugStringA("ug_general_symbol::ug_sym_creater::CreateUserSymbol");
  builder->m_line_width = m_line_width;
  builder->m_kkz_texts = m_kkz_texts;
  builder->m_attach_x = m_attach_x;
  builder->m_attach_y = m_attach_y;
  if (!SetUpTarget(builder.get())) return false;
  return ImportDrawData();
}

bool ug_sym_creater::ImportDrawData() {
  // Without draw data only what AddLine and AddArc recorded is drawn.
  if (m_draw_data) m_records.Import(*m_draw_data);
  return true;
}

bool ug_sym_creater::DrawAndPlace(int* out_id, int attach_entity_id, double scale, double angle, bool with_leaders,
                                  bool multi, int snap) {
  ug_symdef_builder& b = *g_current_builder;
  b.m_attach_x = m_attach_x;
  b.m_attach_y = m_attach_y;
  b.m_kkz_texts = m_kkz_texts;
  m_records.DrawEntities();

  // Stacked texts get a shift only when their count is odd. Example with three stacked texts at y
  // 0 or above: the first and third move up by h, the middle one (g equal to 3 / 2 = 1) stays, and
  // all three then move down by stacked_offset.
  const int m = StackedCount(m_records.texts);
  const double offset = m % 2 == 1 ? -sym_def::g_draw_params.stacked_offset : 0.0;
  int g = 0;
  for (const text_record& t : m_records.texts) {
    // A negative height takes the shared default text size.
    const double h = t.height < 0 ? sym_def::sym_def_obj_text::g_string_size : t.height;
    double y = t.y;
    if (t.stacked && m % 2 == 1) {
      if (g == m / 2 || y < 0) y -= h;
      ++g;
      y += h;
    } else if (y < 0) {
      y -= h;
    }
    if (t.stacked) y += offset;
    Note(t.x, y, t.text, h, static_cast<double>(t.angle));
  }

  // The selection is handed over only when it is both wanted and set; otherwise the builder's is
  // cleared.
  const bool use = m_use_selection && m_selection;
  b.m_use_selection = use;
  b.m_selection = use ? m_selection : nullptr;
  b.m_place_view = m_place_view;
  // A nonzero result from CreateSymdef means no definition, so nothing is placed.
  if (b.CreateSymdef(attach_entity_id) != 0) return false;
  // With leaders the angle and place mode are not used.
  if (with_leaders) return b.PlaceWithPickedLeaders(m_place_point, out_id, scale, multi, snap);
  return b.PlaceAtPointOrOnItem(m_place_point, out_id, scale, angle, m_place_mode);
}

bool ug_sym_creater::CreateUserSymbol(double angle, int* out_id, int attach_entity_id, double factor, bool with_leaders,
                                      bool multi, int snap) {
  // The builder stays current for the whole draw and place and is released, clearing the global,
  // on return.
  CurrentBuilder builder;
  if (!SetUp(builder)) return false;
  const double scale = CreaterScale(factor);
  return TellUndrawable(builder.get(), DrawAndPlace(out_id, attach_entity_id, scale, angle, with_leaders, multi, snap));
}

// This form draws each text at its own position with the width factor, with no stacking shift, and
// builds the definition with attach entity 0.
bool ug_sym_creater::DrawAndPlace(int* out_id, double scale, double angle) {
  ug_symdef_builder& b = *g_current_builder;
  b.m_attach_x = m_attach_x;
  b.m_attach_y = m_attach_y;
  b.m_kkz_texts = m_kkz_texts;
  m_records.DrawEntities();
  for (const text_record& t : m_records.texts) {
    CStringArray lines;
    lines.Add(CString(t.text.c_str()));
    b.CreateNote(t.x, t.y, lines, t.height, static_cast<double>(t.angle), sym_def::kTextWidthFactor);
  }
  const bool use = m_use_selection && m_selection;
  b.m_use_selection = use;
  b.m_selection = use ? m_selection : nullptr;
  b.m_place_view = m_place_view;
  if (b.CreateSymdef(0) != 0) return false;
  return b.PlaceAtPointOrOnItem(m_place_point, out_id, scale, angle, m_place_mode);
}

bool ug_sym_creater::CreateUserSymbol(double angle, int* out_id, double factor) {
  CurrentBuilder builder;
  if (!SetUp(builder)) return false;
  return TellUndrawable(builder.get(), DrawAndPlace(out_id, CreaterScale(factor), angle));
}

}  // namespace ug_general_symbol

// ---- symbol-file insertion ------------------------------------------------------------------------

namespace ug_sym_insert {

bool ug_sym_creater::CreateUserSymbol(const CString& path, double angle, int* out_id, double factor) {
  OutputDebugStringA("ug_sym_insert::ug_sym_creater::CreateUserSymbol");
  CurrentBuilder builder;
  builder->m_attach_x = m_attach_x;
  builder->m_attach_y = m_attach_y;
  builder->m_var_texts = m_var_texts;
  if (!SetUpTarget(builder.get())) return false;
  return TellUndrawable(builder.get(), InsertSymbolFile(path, out_id, CreaterScale(factor), angle));
}

bool ug_sym_creater::InsertSymbolFile(const CString& path, int* out_id, double scale, double angle) {
  ug_symdef_builder& b = *g_current_builder;
  b.m_attach_x = m_attach_x;
  b.m_attach_y = m_attach_y;
  // The GBK path is turned to wide text and split; only the folder and the name are used to find
  // the definition.
  const std::wstring wide = win::GbkToWide(std::string(static_cast<LPCTSTR>(path)));
  KitPath dir = {};
  KitName name = {}, ext = {};
  int version = 0;
  if (ProFilenameParse(wide.c_str(), dir, name, ext, &version) != PRO_TK_NO_ERROR) return false;
  // The definition is retrieved into the builder's m_symdef; on failure nothing is placed.
  if (ProDrawingDtlsymdefRetrieve(b.m_drawing, dir, name, -1, 1, &b.m_symdef) != PRO_TK_NO_ERROR) return false;
  ProDtlsymdefdata data = nullptr;
  // When the definition's data cannot be had, its height type is left as it is and placing goes
  // on.
  if (ProDtlsymdefDataGet(&b.m_symdef, &data) == PRO_TK_NO_ERROR) {
    ProDtlsymdefdataHeighttypeSet(data, 1);
    ProDtlsymdefModify(&b.m_symdef, data);
    ProDtlsymdefdataFree(data);
  }
  // Always placed against the creator's own selection, with no check that it is set.
  b.m_use_selection = true;
  b.m_selection = &m_selection;
  b.m_place_view = m_place_view;
  return b.PlaceAtPointOrOnItem(m_place_point, out_id, scale, angle, m_place_mode);
}

}  // namespace ug_sym_insert

// ---- weld symbols ---------------------------------------------------------------------------------

namespace ug_sym {

ug_sym_creater::ug_sym_creater(hf_record* record) : m_record(record) {}
ug_sym_creater::~ug_sym_creater() = default;

// The manager fills from the record, lays out, mirrors and moves everything by (0, 5) before its
// collector is copied; it is freed on return, and text angles are forced to 0.
bool ug_sym_creater::BuildPrimitives() {
  auto manager = std::make_unique<sym_def::sym_def_manager>();
  manager->_fill(*m_record);
  manager->_layout();
  manager->_mirror();
  manager->_translate_all(0.0, 5.0);
  m_records.Import(manager->collector);
  for (text_record& t : m_records.texts) t.angle = 0;
  return true;
}

void ug_sym_creater::DrawRecords() {
  ug_symdef_builder& b = *g_current_builder;
  b.m_attach_x = m_attach_x;
  b.m_attach_y = m_attach_y;
  m_records.DrawEntities();
  const int m = StackedCount(m_records.texts);
  const double offset = m % 2 == 1 ? -sym_def::g_draw_params.stacked_offset : 0.0;
  for (const text_record& t : m_records.texts) {
    const double h = t.height < 0 ? sym_def::sym_def_obj_text::g_string_size : t.height;
    double y = t.y;
    // Unlike the general creator, every stacked text in an odd count moves up by h / 1.7 (h 3.5
    // gives about 2.0588) and negative y gets no shift.
    if (t.stacked && m % 2 == 1) y += h / 1.7;
    if (t.stacked) y += offset;
    Note(t.x, y, t.text, h, 0.0);
  }
}

bool ug_sym_creater::DrawAndPlaceNew(int* out_id, int attach_entity_id, double scale, bool multi) {
  DrawRecords();
  if (g_current_builder->CreateSymdef(attach_entity_id) != 0) return false;
  // A new symbol is placed with picked leaders and snap 0.
  return g_current_builder->PlaceWithPickedLeaders(m_place_point, out_id, scale, multi, 0);
}

bool ug_sym_creater::DrawAndReplace(int* in_out_id, double scale) {
  DrawRecords();
  if (g_current_builder->CreateSymdef(0) != 0) return false;
  // The symbol under *in_out_id is built again where it is attached; the id may come back changed.
  return g_current_builder->RecreateKeepingAttachment(in_out_id, m_place_point, scale);
}

// Shared road for creating and updating: target, build the primitives, scale, then place anew or
// replace, telling the user when the symbol could not be drawn.
bool ug_sym_creater::Road(const char* trace, double factor, bool replace, int* id, int attach_entity_id, bool multi) {
  OutputDebugStringA(trace);
  CurrentBuilder builder;
  builder->m_attach_x = m_attach_x;
  builder->m_attach_y = m_attach_y;
  if (!SetUpTarget(builder.get())) return false;
  BuildPrimitives();
  const double scale = CreaterScale(factor);
  return TellUndrawable(builder.get(),
                        replace ? DrawAndReplace(id, scale) : DrawAndPlaceNew(id, attach_entity_id, scale, multi));
}

bool ug_sym_creater::CreateUserSymbol(double factor, int* out_id, int attach_entity_id, bool multi) {
  return Road("ug_sym::ug_sym_creater::CreateUserSymbol", factor, false, out_id, attach_entity_id, multi);
}

bool ug_sym_creater::UpdateUserSymbol(int* in_out_id, double factor) {
  // Update keeps the attachment of the placed symbol, so no attach entity is given.
  return Road("ug_sym::ug_sym_creater::UpdateUserSymbol", factor, true, in_out_id, 0, false);
}

}  // namespace ug_sym
