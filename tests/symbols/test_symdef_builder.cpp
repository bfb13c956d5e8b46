// The symbol-definition builder in a host session: its target, the primitives drawn as
// entities and notes, the definition made of them, and the measuring and sizing helpers.
#include <regex>
#include <string>

#include "builder_fixture.h"
#include "settings/global_configure.h"
#include "symbols/sym_draw.h"
#include "win/debug.h"

namespace symtest {
namespace {

using Builder = BuilderSession;

bool Traced(const std::string& part) {
  for (const std::string& t : win::DebugTraces())
    if (t.find(part) != std::string::npos) return true;
  return false;
}

// SetTargetModel on a drawing uses it directly and writes the drawing's sizes into the shared
// sym_def::g_draw_params. The expected values keep fixed ratios: unit_scale equals string_size,
// margin and gap are one seventh of it, and stacked_offset is five sevenths (12.526843235504654 /
// 7 = 1.789549033643522).
TEST_F(Builder, DrawingTargetSetsTheDrawingValuesOfTheSymbolParameters) {
  ug_symdef_builder builder("template");
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  EXPECT_TRUE(builder.m_use_model);
  EXPECT_EQ(builder.m_drawing, drawing_);
  EXPECT_EQ(sym_def::g_draw_params.string_size, 12.526843235504654);
  EXPECT_EQ(sym_def::g_draw_params.unit_scale, 12.526843235504654);
  EXPECT_EQ(sym_def::g_draw_params.stacked_offset, 8.94774516821761);
  EXPECT_EQ(sym_def::g_draw_params.margin, 1.789549033643522);
  EXPECT_EQ(sym_def::g_draw_params.gap, 1.789549033643522);
}

// Both solid types go through the same check, each with a fresh builder, and each must come back
// false with m_drawing still null.
TEST_F(Builder, PartOrAssemblyTargetIsRefusedAndMakesNoDrawing) {
  const size_t models = host::Models().size();
  for (ProMdlType type : {KIT_MDL_PART, KIT_MDL_ASSEMBLY}) {
    ProMdl solid = host::NewModel(type == KIT_MDL_PART ? "BOLT" : "PUMP", type);
    ug_symdef_builder builder("template");
    EXPECT_FALSE(builder.SetTargetModel(solid)) << type;
    EXPECT_EQ(builder.m_drawing, nullptr);
  }
  // Only the two solids were added, so the refusal opened no temporary drawing.
  EXPECT_EQ(host::Models().size(), models + 2);  // only the two solids
  // The shared parameters keep 3.5 and not the drawing's 12.52…, so a refused target leaves
  // g_draw_params untouched.
  EXPECT_EQ(sym_def::g_draw_params.string_size, 3.5);
}

// One line, one arc and one two-line note are drawn on the target, then read back through the host
// to check each value the builder passes on.
TEST_F(Builder, PrimitivesAreDrawnAsEntitiesAndNotesOfTheDrawing) {
  ug_symdef_builder builder("template");
  // The width has to be set before the entities are drawn, because the line entity is checked for
  // 0.5.
  builder.m_line_width = 0.5;
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  const double a[3] = {1, 2, 0}, b[3] = {30, 2, 0}, c[3] = {15, 10, 0};
  builder.CreateLineEntity(a, b);
  // The arguments are centre, radius, then start and end angles, and they come back unchanged as
  // origin, radius, start_angle and end_angle.
  builder.CreateArcEntity(c, 4.0, 0.5, 2.0);
  CStringArray lines;
  lines.Add("焊缝");
  lines.Add("B");
  // Here 5, 6 is the free attach point, 7.0 the text height and 30.0 the note angle.
  builder.CreateNote(5, 6, lines, 7.0, 30.0);
  // Each successful create appends one record, so m_items holds the line, the arc and the note.
  ASSERT_EQ(builder.m_items.size(), 3u);

  const auto entities = host::Entities(drawing_);
  ASSERT_EQ(entities.size(), 4u);  // the fixture's two and the two drawn
  const host::EntityInfo& line = entities[2];
  EXPECT_EQ(line.curve.type, KIT_CURVE_LINE);
  EXPECT_EQ(line.curve.d.line.end1[0], 1.0);
  EXPECT_EQ(line.curve.d.line.end2[0], 30.0);
  EXPECT_EQ(line.width, 0.5);
  EXPECT_EQ(line.view, "background");
  EXPECT_EQ(line.color.method, KIT_COLOR_INDEX);
  EXPECT_EQ(line.color.value, 0);
  const KitArcdata& arc = entities[3].curve.d.arc;
  EXPECT_EQ(entities[3].curve.type, KIT_CURVE_ARC);
  EXPECT_EQ(arc.origin[0], 15.0);
  EXPECT_EQ(arc.radius, 4.0);
  EXPECT_EQ(arc.start_angle, 0.5);
  EXPECT_EQ(arc.end_angle, 2.0);
  // The arc's frame is the sheet's x and y axes: vector1 points along x and vector2 along y.
  EXPECT_EQ(arc.vector1[0], 1.0);
  EXPECT_EQ(arc.vector2[1], 1.0);

  const auto notes = host::Notes(drawing_);
  ASSERT_EQ(notes.size(), 1u);
  const host::NoteInfo& note = notes[0];
  EXPECT_TRUE(note.shown);
  EXPECT_EQ(note.attach.type, KIT_ATTACH_FREE);
  EXPECT_EQ(note.attach.at[0], 5.0);
  EXPECT_EQ(note.attach.at[1], 6.0);
  EXPECT_EQ(note.angle, 30.0);
  ASSERT_EQ(note.lines.size(), 2u);  // one note line of one text per text line
  ASSERT_EQ(note.lines[0].size(), 1u);
  EXPECT_EQ(note.lines[0][0].text, "焊缝");
  EXPECT_EQ(note.lines[0][0].height, 7.0);
  // Every text gets the width factor 0.7, whatever its height.
  EXPECT_EQ(note.lines[0][0].width, 0.7);
  EXPECT_EQ(note.lines[1][0].text, "B");
}

// DrawTestSymbol draws a line to x = 20, an arc of radius 5 and the note "A1", then makes the
// definition from them.
TEST_F(Builder, DefinitionHoldsCopiesOfTheDrawnItemsWhichLeaveTheSheet) {
  ug_symdef_builder builder("template");
  builder.m_attach_x = 0.0;
  builder.m_attach_y = 5.0;
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  DrawTestSymbol(builder);
  // Once the definition exists the builder no longer tracks the drawn items.
  EXPECT_TRUE(builder.m_items.empty());

  // The sheet keeps only the fixture's entities: the drawn ones were deleted, not hidden.
  EXPECT_EQ(host::Entities(drawing_).size(), 2u);
  EXPECT_TRUE(host::Notes(drawing_).empty());

  const auto defs = Definitions();
  ASSERT_EQ(defs.size(), 1u);
  const host::DefinitionInfo& def = defs[0];
  EXPECT_EQ(def.id, builder.m_symdef.id);
  EXPECT_EQ(def.name, "my_symbol_draw");
  EXPECT_EQ(def.height_type, KIT_SYMDEF_VARIABLE);
  EXPECT_EQ(def.entities.size(), 2u);
  EXPECT_EQ(def.notes.size(), 1u);
  // A definition always carries three attach options, in this order, each at the builder's attach
  // point (m_attach_x, m_attach_y) = (0, 5).
  ASSERT_EQ(def.options.size(), 3u);
  const int types[] = {KIT_SYMATTACH_LEFT_LEADER, KIT_SYMATTACH_NORMAL_TO_ITEM, KIT_SYMATTACH_ON_ITEM};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(def.options[i].type, types[i]);
    EXPECT_EQ(def.options[i].at[0], 0.0);
    EXPECT_EQ(def.options[i].at[1], 5.0);
  }
  const auto copied = host::DefinitionEntities(drawing_, def.id);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[0].curve.d.line.end2[0], 20.0);
  EXPECT_EQ(copied[1].curve.d.arc.radius, 5.0);
  const auto copied_notes = host::DefinitionNotes(drawing_, def.id);
  ASSERT_EQ(copied_notes.size(), 1u);
  EXPECT_EQ(copied_notes[0].lines[0][0].text, "A1");
  EXPECT_TRUE(host::WarningLog().empty()) << host::WarningLog().front();
}

// CreateSymdef with no drawn items still succeeds (returns 0).
TEST_F(Builder, EmptyDefinitionStillCarriesItsOptionsAndVariableHeight) {
  ug_symdef_builder builder("template");
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  ASSERT_EQ(builder.CreateSymdef(7), 0);
  const auto defs = Definitions();
  ASSERT_EQ(defs.size(), 1u);
  EXPECT_TRUE(defs[0].entities.empty());
  EXPECT_EQ(defs[0].options.size(), 3u);
  // The argument 7 ends up as the entity of the first option.
  EXPECT_EQ(defs[0].options[0].entity, 7);
  EXPECT_EQ(defs[0].height_type, KIT_SYMDEF_VARIABLE);
}

// Two routes remove items the builder drew: a second SetTargetModel removes them, and so does the
// builder's end.
TEST_F(Builder, ItemsLeftDrawnAreDeletedByTheBuilderAndAtRetarget) {
  {
    ug_symdef_builder builder("template");
    ASSERT_TRUE(builder.SetTargetModel(drawing_));
    const double a[3] = {0, 0, 0}, b[3] = {5, 5, 0};
    builder.CreateLineEntity(a, b);
    CStringArray lines;
    lines.Add("x");
    builder.CreateNote(0, 0, lines, 3.5, 0);
    // A second set-up deletes what the first one drew.
    ASSERT_TRUE(builder.SetTargetModel(drawing_));
    EXPECT_TRUE(host::Notes(drawing_).empty());
    EXPECT_EQ(host::Entities(drawing_).size(), 2u);
    // This note is drawn after the retarget, so only the builder's destructor can remove it.
    builder.CreateNote(0, 0, lines, 3.5, 0);
    EXPECT_EQ(host::Notes(drawing_).size(), 1u);
  }
  // The creator stopped before the definition: the builder's end deletes its note.
  EXPECT_TRUE(host::Notes(drawing_).empty());
  EXPECT_TRUE(Definitions().empty());
  EXPECT_TRUE(host::WarningLog().empty()) << host::WarningLog().front();
}

// With m_drawing null the host refuses each create, and m_items must stay empty.
TEST_F(Builder, ItemTheHostRefusesIsNotRecorded) {
  ug_symdef_builder builder("template");
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  builder.m_drawing = nullptr;  // every create fails
  const double a[3] = {0, 0, 0}, b[3] = {5, 5, 0};
  builder.CreateLineEntity(a, b);
  EXPECT_TRUE(builder.m_items.empty());
  // The real drawing is put back before the builder ends.
  builder.m_drawing = drawing_;
}

// The temporary drawing is made from the EMPTY.drw template for a part whose 31-character name
// leaves no room for a suffix.
TEST_F(Builder, TemporaryDrawingIsNamedAfterTheModelAndGoesWithItsBuilder) {
  ProMdl part = host::NewModel("A_PART_WITH_A_VERY_LONG_NAME_XY", KIT_MDL_PART);
  const std::string tmpl = (fs::path(TEST_FIXTURE_DIR) / "fixtures" / "EMPTY.drw").string();
  std::string temp_name;
  {
    ug_symdef_builder builder(tmpl.c_str());
    ASSERT_TRUE(builder.CreateTempDrawing(part));
    ASSERT_NE(builder.m_drawing, nullptr);
    temp_name = host::ModelName(builder.m_drawing);
    // The name fits in 31 characters, so the model name is shortened to make room for the suffix.
    EXPECT_LE(temp_name.size(), 31u);
    // The model name, cut to make room, then three numbers 0..254 after underscores.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(temp_name, m, std::regex("(A_PART_WITH_[A-Z_]*)_(\\d+)_(\\d+)_(\\d+)"))) << temp_name;
    for (int i = 2; i <= 4; ++i) EXPECT_LE(std::stoi(m[i]), 254) << temp_name;
    // Re-targeting to the current drawing drops the temporary drawing, nothing else.
    ASSERT_TRUE(builder.SetTargetModel(drawing_));
    EXPECT_EQ(host::FindModel(temp_name), nullptr);
    // Re-targeting to a part is refused and deletes no drawing.
    EXPECT_FALSE(builder.SetTargetModel(part));
  }
  // The fixture's own drawing outlives both the retargets and the builder's end.
  EXPECT_NE(host::FindModel("SYMBOLS"), nullptr);
  {
    ug_symdef_builder builder(tmpl.c_str());
    ASSERT_TRUE(builder.CreateTempDrawing(part));
    temp_name = host::ModelName(builder.m_drawing);
  }
  // The second builder is destroyed without retargeting, and its destruction removes its temporary
  // drawing.
  EXPECT_EQ(host::FindModel(temp_name), nullptr);
}

TEST_F(Builder, MeasuredTextIsTheHostEnvelopeAndTheNoteIsGone) {
  ug_symdef_builder builder("template");
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  double width = 0, height = 0;
  // A height of 0 and a null font measure at the drawing's string size h. The width is then 4
  // characters × 0.9 × h × 0.7.
  MeasureNoteText(drawing_, "ABCD", &width, &height, 0, 0, nullptr);
  const double h = 12.526843235504654;
  EXPECT_NEAR(width, 4 * 0.9 * h * 0.7, 1e-9);  // not the estimate 4 x h x 0.7
  EXPECT_NEAR(height, h, 1e-9);
  MeasureNoteText(drawing_, "焊缝", &width, &height, 3.5, 0.7, "font");
  // 8.82 = 4 × 0.9 × 3.5 × 0.7, so the two wide characters take the room of four narrow ones.
  EXPECT_NEAR(width, 8.82, 1e-9);
  // Measuring draws a note and then deletes it.
  EXPECT_TRUE(host::Notes(drawing_).empty());
  // A drawing that cannot take the note measures nothing.
  MeasureNoteText(nullptr, "ABCD", &width, &height, 0, 0, nullptr);
  EXPECT_EQ(width, 0.0);
  EXPECT_EQ(height, 0.0);
}

TEST_F(Builder, LongNoteLinesAreCutToTheHostLineOnACharacterBoundary) {
  ug_symdef_builder builder("template");
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  // A joined weld text can reach 597 bytes: here 79 letters and two-byte characters after them.
  std::string text(79, 'x');
  for (int i = 0; i < 40; ++i) text += "焊";
  CStringArray lines;
  lines.Add(text.c_str());
  builder.CreateNote(0, 0, lines, 3.5, 0);
  const auto notes = host::Notes(drawing_);
  ASSERT_EQ(notes.size(), 1u);
  // Only one wide character is kept after the 79 letters, so the cut lands between whole
  // characters.
  EXPECT_EQ(notes[0].lines[0][0].text, std::string(79, 'x') + "焊");
}

// Sets g_current_builder before calling GetSymbolScale, which is expected to change when the
// builder is retargeted.
TEST_F(Builder, SheetUnitScaleAndSymbolScale) {
  ug_symdef_builder builder("template");
  g_current_builder = &builder;
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  EXPECT_EQ(ug_symdef_builder::GetSheetUnitScale(drawing_), 1.0);
  EXPECT_EQ(GetSymbolScale(), 0.9305401766734974);
  ProMdl inches = OpenCurrent("INCHES.drw");
  ASSERT_TRUE(builder.SetTargetModel(inches));
  // Inch sheets scale by 25.4, and the symbol scale is divided by that same factor.
  EXPECT_DOUBLE_EQ(ug_symdef_builder::GetSheetUnitScale(inches), 25.4);
  EXPECT_DOUBLE_EQ(GetSymbolScale(), 0.9305401766734974 / 25.4);
  // Units that cannot be read: one millimetre, and a trace.
  EXPECT_EQ(ug_symdef_builder::GetSheetUnitScale(nullptr), 1.0);
  // Traced scans the debug traces for a substring, to show that unreadable units took the fallback
  // of 1.
  EXPECT_TRUE(Traced("GetSheetUnitScale"));
}

}  // namespace
}  // namespace symtest
