// The drawing model: model files, the text metric, notes, entities, symbol definitions and
// instances, handles, templates and units.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <functional>

#include "drawing_helpers.h"
#include "helpers.h"
#include "host/tables_session.h"

using namespace drawing_test;

namespace {

// Root of the drawing fixtures; `OpenFixture` and the byte-identical save check both resolve file
// names against it.
const fs::path kFixtures = fs::path(TEST_FIXTURE_DIR) / "fixtures" / "drawing";

// Scans the whole warning log for a substring. Earlier warnings are never cleared, so a match may
// come from any earlier call in the same run, not only the call just made.
bool HasWarning(const std::string& part) {
  for (const auto& w : host::WarningLog())
    if (w.find(part) != std::string::npos) return true;
  return false;
}

// Uses EXPECT rather than ASSERT, so a failed open still returns (as null) with the host's error
// text logged. Callers that need the model ASSERT on the result themselves.
ProMdl OpenFixture(const char* file) {
  std::string error;
  ProMdl m = host::OpenModel((kFixtures / file).string(), &error);
  EXPECT_TRUE(m) << error;
  return m;
}

// Activates the new drawing so that calls taking no model argument act on it. Every test that
// builds items from scratch starts here.
ProMdl NewDrawing(const char* name = "DRW1") {
  ProMdl d = host::NewModel(name, KIT_MDL_DRAWING);
  EXPECT_TRUE(d);
  host::Activate(d);
  return d;
}

// Takes ownership of the array: it copies the ids in order and then frees the array, so the caller
// must not use `items` afterwards. A null array gives an empty vector.
std::vector<int> Ids(ProModelitem* items) {
  std::vector<int> out;
  int n = 0;
  if (items && ProArraySizeGet(items, &n) == PRO_TK_NO_ERROR)
    for (int i = 0; i < n; ++i) out.push_back(items[i].id);
  // `ProArrayFree` takes the address of a `ProArray`, so the typed pointer is copied into one
  // first.
  ProArray a = items;
  if (items) ProArrayFree(&a);
  return out;
}

// ---- model files ---------------------------------------------------------------------------------

TEST(DrawingFile, FixtureWithEveryKindSavesByteIdentical) {
  fs::path dir = ScratchDir();
  ProMdl d = OpenFixture("FRAME.drw");
  ASSERT_TRUE(d);
  std::string error;
  // Saves unchanged into a scratch folder so the written bytes can be compared with the fixture
  // itself.
  ASSERT_TRUE(host::SaveModel(d, (dir / "FRAME.drw").string(), &error)) << error;
  // Byte equality means every kind the fixture holds, including fields the model does not
  // interpret, is written back exactly as read.
  EXPECT_EQ(ReadFile(dir / "FRAME.drw"), ReadFile(kFixtures / "FRAME.drw"));
  // What was read is what the model holds.
  ASSERT_EQ(host::Sheets(d).size(), 2u);
  // Only sheet 2 is in inches; the Units test relies on the same fixture sheet.
  EXPECT_EQ(host::Sheets(d)[1].units, "inch");
  ASSERT_EQ(host::Views(d).size(), 1u);
  EXPECT_EQ(host::Views(d)[0].name, "FRONT");
  EXPECT_EQ(host::Notes(d, 1).size(), 2u);
  EXPECT_EQ(host::Notes(d, 2).size(), 1u);
  // `Notes(d)` with no sheet lists notes from all sheets; `Notes(d, n)` restricts them to sheet n.
  EXPECT_EQ(host::Notes(d)[0].lines[0][0].text, "焊缝");
  EXPECT_EQ(host::Notes(d)[1].leaders[0].end, "filled_dot");
  ASSERT_EQ(host::Instances(d).size(), 2u);
  // The second variable text of the first instance is a prompt foreign to any definition prompt;
  // it survives the load.
  EXPECT_EQ(host::Instances(d)[0].vartexts[1], (std::pair<std::string, std::string>{"KKZ", "A"}));
  EXPECT_DOUBLE_EQ(host::Instances(d)[1].scaled_height, 3.5);  // never set: the reference height
  ASSERT_EQ(host::Definitions(d).size(), 1u);
  EXPECT_EQ(host::Definitions(d)[0].prompts, std::vector<std::string>{"index"});
  EXPECT_EQ(host::Entities(d).size(), 3u);
  // The repeat region lists the first-level component; its balloon shows the row's index.
  ASSERT_EQ(host::Tables(d).size(), 1u);
  // The table cells include the index column filled from the repeat region, and the balloon
  // instance below shows the same "1".
  EXPECT_EQ(host::Tables(d)[0].cells,
            (std::vector<std::vector<std::string>>{{"序号", "名称", "数量"}, {"1", "SUB", "1"}}));
  EXPECT_EQ(host::Instances(d)[1].vartexts[0].second, "1");
  // The referenced models came into session first.
  EXPECT_TRUE(host::FindModel("TOP"));
  EXPECT_TRUE(host::FindModel("BOLT"));
}

// Edits a copy of the fixture folder, not the fixture itself, so the fixture stays byte-identical
// for the other tests.
TEST(DrawingFile, ChangesSurviveASaveAndALoad) {
  fs::path dir = ScratchDir();
  fs::copy(kFixtures, dir / "in");
  std::string error;
  ProMdl d = host::OpenModel((dir / "in" / "FRAME.drw").string(), &error);
  ASSERT_TRUE(d) << error;
  host::Activate(d);
  // The new note gets the next id from the counter stored in the file, checked below as 70.
  ProDtlnote note = MakeNote(d, nullptr, 50, 60, {{{L"新", 5, 0.7}}});
  // Instance 50 and note 42 are ids known to exist in the fixture. `Remove` only hides the
  // instance (it stays listed, with `shown` false), while `Delete` takes the note out.
  ProDtlsyminst old{KIT_TYPE_SYMBOL_INSTANCE, 50, d};
  ASSERT_EQ(ProDtlsyminstRemove(&old), PRO_TK_NO_ERROR);
  ProDtlnote gone{KIT_TYPE_NOTE, 42, d};
  ASSERT_EQ(ProDtlnoteDelete(&gone), PRO_TK_NO_ERROR);
  ASSERT_TRUE(host::SaveModel(d, (dir / "one.drw").string(), &error)) << error;
  // Clears every model from session, so the reopen below reads only what the file holds.
  host::ResetSession();
  ProMdl again = host::OpenModel((dir / "one.drw").string(), &error);
  ASSERT_TRUE(again) << error;
  // A second save of the reopened model must equal the first save; otherwise load or save would
  // still be changing the data.
  ASSERT_TRUE(host::SaveModel(again, (dir / "two.drw").string(), &error)) << error;
  EXPECT_EQ(ReadFile(dir / "one.drw"), ReadFile(dir / "two.drw"));
  auto notes = host::Notes(again);
  // The fixture's three notes (two on sheet 1, one on sheet 2), minus the deleted one, plus the
  // new one.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes.back().id, note.id);
  EXPECT_EQ(note.id, 70);  // new ids continue the file's counter
  EXPECT_EQ(notes.back().lines[0][0].text, "新");
  // The removed instance was saved and reloaded as hidden rather than dropped.
  EXPECT_FALSE(host::Instances(again)[0].shown);
  std::string text = ReadFile(dir / "two.drw");
  // Fragments of fields the model does not interpret, which must pass through save and load
  // untouched.
  for (const char* kept : {"\"layer\": \"keep-me\"", "\"custom\": {", "\"dimensions\": [", "\"kept\": [1, 2.5,"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept;
}

TEST(DrawingFile, MalformedDrawingsAreRefused) {
  fs::path dir = ScratchDir();
  // The shared header is left open; each case body supplies the remaining fields and the closing
  // brace.
  const std::string head = R"({"format":"host-model","version":1,"type":"drawing","name":"BAD",)";
  struct Case {
    const char* body;
    const char* why;
  };
  // Each body breaks one rule, and `why` is a fragment the error text must contain: no sheet, a
  // note on sheet 3 of a one-sheet drawing, an instance of an undefined definition, an attachment
  // to an unknown view, and an unknown unit name.
  const Case cases[] = {
      {R"("sheets":[]})", "needs a sheet"},
      {R"("sheets":[{"size":5}],"notes":[{"id":1,"sheet":3,"attach":{"type":1,"at":[0,0]},"lines":[]}]})",
       "missing sheet"},
      {R"("sheets":[{"size":5}],"symbols":[{"id":1,"def":9,"attach":{"type":1,"at":[0,0]}}]})", "missing definition"},
      {R"("sheets":[{"size":5}],"notes":[{"id":1,"attach":{"type":1,"view":"SIDE","at":[0,0]},"lines":[]}]})",
       "no view named"},
      {R"("sheets":[{"size":5,"units":"cubit"}]})", "units"},
  };
  for (const auto& c : cases) {
    // The same file name is overwritten for each case, so every open reads only that case's body.
    WriteFile(dir / "BAD.drw", head + c.body);
    std::string error;
    // A refused open returns null and reports why through `error`.
    EXPECT_EQ(host::OpenModel((dir / "BAD.drw").string(), &error), nullptr) << c.body;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  // No refused file leaves a partial model behind in session.
  EXPECT_TRUE(host::Models().empty());
}

// Size code 5 comes out as 297 × 210, a landscape A4 sheet.
TEST(DrawingFile, NewDrawingHasOneA4SheetWithItsViews) {
  ProMdl d = NewDrawing();
  auto sheets = host::Sheets(d);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].size, 5);
  EXPECT_DOUBLE_EQ(sheets[0].width, 297);
  EXPECT_DOUBLE_EQ(sheets[0].height, 210);
  ProView bg = nullptr, ov = nullptr;
  ASSERT_EQ(ProDrawingBackgroundViewGet(d, 1, &bg), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDrawingOverlayviewGet(d, 1, &ov), PRO_TK_NO_ERROR);
  EXPECT_NE(bg, ov);
  // The new drawing has one sheet only, so asking for sheet 2's overlay view is rejected.
  EXPECT_EQ(ProDrawingOverlayviewGet(d, 2, &ov), KIT_E_BAD_INPUTS);
  KitMatrix m;
  // The background view's transform is the identity, so its coordinates are sheet coordinates.
  ASSERT_EQ(ProDrawingViewTransformGet(d, bg, PRO_B_TRUE, m), PRO_TK_NO_ERROR);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m[r][c], r == c ? 1.0 : 0.0);
}

// ---- the text metric -------------------------------------------------------------------------------

struct EnvelopeCase {
  // Label printed with every failure.
  const char* name;
  // Lines of texts; each inner vector is one baseline of texts.
  std::vector<std::vector<NoteText>> lines;
  double angle;
  // Index of the line whose envelope is measured.
  int line;
  // `baseline` is the y offset of that line below the first line's baseline, before the note's
  // rotation is applied.
  double width, height, baseline;  // in the note frame
};

// The widths follow 0.9 × height × width factor for each single-byte character and twice that for
// each GBK or non-GBK wide character. For the "gbk" case: 2 × 1.8 × 3.5 × 0.7 = 8.82. A line's
// height is its tallest text.
TEST(Metric, EnvelopesOfAsciiGbkMixedMultiLineAndRotatedNotes) {
  ProMdl d = NewDrawing();
  // An arbitrary non-round height, so the check at the end can tell the metric from a simpler
  // estimate.
  const double h = 12.526843235504654;
  // The mixed case gives 12.6 + 9.45 = 22.05 at height 5. The second line's baseline drops 7.5 =
  // 1.5 × 5, and the third drops a further 6 = 1.5 × 4. Text without a height takes the drawing's
  // 3.5: 2 × 0.9 × 3.5 = 6.3.
  const EnvelopeCase cases[] = {
      {"ascii", {{{L"ABCD", h, 0.7}}}, 0, 0, 4 * 0.9 * h * 0.7, h, 0},
      {"gbk", {{{L"焊缝", 3.5, 0.7}}}, 0, 0, 8.82, 3.5, 0},
      {"mixed texts on one baseline",
       {{{L"焊缝", 5, 0.7}, {L" M8", 3.5, 1.0}}},
       0,
       0,
       2 * 1.8 * 5 * 0.7 + 3 * 0.9 * 3.5,
       5,
       0},
      {"not in GBK counts double", {{{L"\U0001F600a", 2, 1}}}, 0, 0, 1.8 * 2 + 0.9 * 2, 2, 0},
      {"no height: the drawing's", {{{L"ab"}}}, 0, 0, 2 * 0.9 * 3.5, 3.5, 0},
      {"second line", {{{L"A", 5, 1}}, {{L"BB", 2, 1}}}, 0, 1, 2 * 0.9 * 2, 2, -7.5},
      {"third line", {{{L"A", 5, 1}}, {{L"BB", 2, 1}}, {{L"C", 4, 1}}}, 0, 2, 0.9 * 4, 4, -7.5 - 6},
      {"rotated", {{{L"焊缝", 3.5, 0.7}}}, 90, 0, 8.82, 3.5, 0},
  };
  for (const auto& c : cases) {
    // Each case makes a new note at the same point; envelopes depend only on that note.
    const double x = 40, y = 70;
    ProDtlnote note = MakeNote(d, nullptr, x, y, c.lines, c.angle);
    KitPoint3d env[4];
    ASSERT_EQ(ProDtlnoteLineEnvelopeGet(&note, c.line, env), PRO_TK_NO_ERROR) << c.name;
    // Expected corners in the note frame, turned by the angle about the location.
    const double local[4][2] = {
        {0, c.baseline}, {c.width, c.baseline}, {0, c.baseline + c.height}, {c.width, c.baseline + c.height}};
    // Corners come back in the order bottom-left, bottom-right, top-left, top-right, each rotated
    // about the note's location by the note angle.
    double a = c.angle * M_PI / 180;
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(env[k][0], x + std::cos(a) * local[k][0] - std::sin(a) * local[k][1], 1e-9) << c.name << k;
      EXPECT_NEAR(env[k][1], y + std::sin(a) * local[k][0] + std::cos(a) * local[k][1], 1e-9) << c.name << k;
      EXPECT_EQ(env[k][2], 0.0);
    }
    // Unrotated, the diagonal corners span exactly the line's width and height.
    if (c.angle == 0) {
      EXPECT_NEAR(std::fabs(env[3][0] - env[0][0]), c.width, 1e-9) << c.name;
      EXPECT_NEAR(std::fabs(env[3][1] - env[0][1]), c.height, 1e-9) << c.name;
    }
    // Line indices run from 0 to the line count minus one; one past the last is rejected.
    EXPECT_EQ(ProDtlnoteLineEnvelopeGet(&note, static_cast<int>(c.lines.size()), env), KIT_E_BAD_INPUTS);
  }
  // The metric is not the estimate of the text part: "ABCD" measures 31.5676..., not 35.0752....
  ProDtlnote abcd = MakeNote(d, nullptr, 0, 0, {{{L"ABCD", h, 0.7}}});
  KitPoint3d env[4];
  ASSERT_EQ(ProDtlnoteLineEnvelopeGet(&abcd, 0, env), PRO_TK_NO_ERROR);
  // 4 × 0.9 × h × 0.7 = 2.52 h ≈ 31.5676.
  EXPECT_NEAR(env[3][0] - env[0][0], 31.567644953471728, 1e-9);
  // 35.0752 is 2.8 h, one full height per character; the measured width must be clearly away from
  // it.
  EXPECT_GT(std::fabs(env[3][0] - env[0][0] - 35.0752), 3.0);
}

TEST(Metric, HiddenNotesAreMeasuredToo) {
  ProMdl d = NewDrawing();
  // The trailing `false` creates the note without showing it.
  ProDtlnote note = MakeNote(d, nullptr, 0, 0, {{{L"ab", 2, 1}}}, 0, nullptr, false);
  KitPoint3d env[4];
  ASSERT_EQ(ProDtlnoteLineEnvelopeGet(&note, 0, env), PRO_TK_NO_ERROR);
  // "ab" at height 2 and factor 1: 2 × 0.9 × 2 = 3.6, so the right edge sits at x = 3.6 from a
  // note at the origin.
  EXPECT_DOUBLE_EQ(env[3][0], 3.6);
}

// ---- items, copies and handles ------------------------------------------------------------------------

TEST(Handles, FreedOrForeignHandlesGiveBadInputsAndAWarning) {
  ProMdl d = NewDrawing();
  ProDtlnotedata data = nullptr;
  ASSERT_EQ(ProDtlnotedataAlloc(d, &data), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlnotedataFree(data), PRO_TK_NO_ERROR);
  // Any value will do here; the call must fail on the handle before looking at the colour.
  KitColor c{1, 2};
  EXPECT_EQ(ProDtlnotedataColorSet(data, &c), KIT_E_BAD_INPUTS);
  EXPECT_TRUE(HasWarning("ProDtlnotedataColorSet: freed handle"));
  // Freeing an already freed handle is reported, not carried out again.
  EXPECT_EQ(ProDtlnotedataFree(data), KIT_E_BAD_INPUTS);  // second free
  EXPECT_TRUE(HasWarning("ProDtlnotedataFree: freed handle"));
  int local[16] = {};
  // A stack buffer the host never allocated is recognised as foreign instead of being dereferenced
  // as note data.
  EXPECT_EQ(ProDtlattachFree(reinterpret_cast<ProDtlattach>(local)), KIT_E_BAD_INPUTS);
  EXPECT_TRUE(HasWarning("ProDtlattachFree: foreign handle"));
  ProDtlnotetext text = nullptr;
  ASSERT_EQ(ProDtlnotetextAlloc(&text), PRO_TK_NO_ERROR);
  // A live note-text handle passed where an attachment is expected is rejected by kind.
  EXPECT_EQ(ProDtlattachFree(reinterpret_cast<ProDtlattach>(text)), KIT_E_BAD_INPUTS);
  EXPECT_TRUE(HasWarning("ProDtlattachFree: handle of another kind"));
  // A deleted item, and an item of a dead model.
  ProDtlnote note = MakeNote(d, nullptr, 1, 1, {{{L"x"}}});
  // After `Delete` the item's id no longer resolves, so any call on the stale handle fails with
  // "no note".
  ASSERT_EQ(ProDtlnoteDelete(&note), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDtlnoteShow(&note), KIT_E_BAD_INPUTS);
  EXPECT_TRUE(HasWarning("ProDtlnoteShow: no note"));
  // A second drawing whose note outlives its model, for the dead-model case.
  ProMdl other = host::NewModel("GONE", KIT_MDL_DRAWING);
  ProDtlnote elsewhere = MakeNote(other, nullptr, 1, 1, {{{L"y"}}});
  // Deleting the model leaves `elsewhere` pointing at a model that is gone.
  ASSERT_EQ(ProMdlDelete(other), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDtlnoteShow(&elsewhere), KIT_E_BAD_INPUTS);
  EXPECT_TRUE(HasWarning("ProDtlnoteShow: item of a dead or foreign model"));
  ProView view = nullptr;
  // Model-level calls on the deleted model are rejected as well.
  EXPECT_EQ(ProDrawingOverlayviewGet(other, 1, &view), KIT_E_BAD_INPUTS);
}

TEST(Handles, DeleteOfTheWrongKindChangesNothing) {
  ProMdl d = NewDrawing();
  ProDtlentity line = MakeLine(d, nullptr, 0, 0, 10, 0);
  ProDtlnote note = MakeNote(d, nullptr, 1, 1, {{{L"x"}}});
  // Wrong-kind deletes must fail quietly; the log size is compared after the loop.
  size_t warnings = host::WarningLog().size();
  // Every item gets all three calls; the one that fits succeeds.
  for (ProModelitem* item : {&line, &note}) {
    // The calls run in order: the note's `Remove` only hides it, so its `Delete` can still find
    // it. The line fails both note calls and is then deleted as an entity.
    ProError r1 = ProDtlnoteRemove(item), r2 = ProDtlnoteDelete(item), r3 = ProDtlentityDelete(item);
    EXPECT_EQ(r1 == PRO_TK_NO_ERROR, item->type == KIT_TYPE_NOTE);
    EXPECT_EQ(r2 == PRO_TK_NO_ERROR, item->type == KIT_TYPE_NOTE);
    EXPECT_EQ(r3 == PRO_TK_NO_ERROR, item->type == KIT_TYPE_DRAFT_ENTITY);
  }
  // No warnings were added, so a handle of the wrong kind is an ordinary error here, unlike freed
  // or foreign handles.
  EXPECT_EQ(host::WarningLog().size(), warnings);
  EXPECT_TRUE(host::Notes(d).empty());
  EXPECT_TRUE(host::Entities(d).empty());
  // A definition handle given to the instance delete is refused, and the definition stays.
  ProDtlsymdef def = MakeDefinition(d, L"s", 0, {});
  EXPECT_EQ(ProDtlsyminstDelete(&def), KIT_E_BAD_INPUTS);
  EXPECT_EQ(host::Definitions(d).size(), 1u);
}

TEST(Handles, CopiesAreTheCallersAndTheModelChangesOnlyThroughItsCalls) {
  ProMdl d = NewDrawing();
  ProDtlnote note = MakeNote(d, nullptr, 10, 20, {{{L"原文", 3.5, 0.7}}});
  ProDtlnotedata data = nullptr;
  // `DataGet` hands back a copy owned by the caller; editing it does not touch the stored note.
  ASSERT_EQ(ProDtlnoteDataGet(&note, nullptr, 1, &data), PRO_TK_NO_ERROR);
  ProDtlnoteline* lines = MakeLines({{{L"改", 2}}});
  // The lines are copied into the data, so they can be freed immediately afterwards.
  ASSERT_EQ(ProDtlnoteldataLinesSet(data, lines), PRO_TK_NO_ERROR);
  FreeLines(lines);
  // Without a `Modify` call, the model still holds the original text.
  EXPECT_EQ(host::Notes(d)[0].lines[0][0].text, "原文");
  // Modes 0 and 1 give the same stored text; a read attachment names the overlay.
  ProDtlnotedata again = nullptr;
  // Mode 0 here, mode 1 above; both read the same stored text.
  ASSERT_EQ(ProDtlnoteDataGet(&note, nullptr, 0, &again), PRO_TK_NO_ERROR);
  ProDtlnoteline* read = nullptr;
  ASSERT_EQ(ProDtlnotedataLinesCollect(again, &read), PRO_TK_NO_ERROR);
  ProDtlnotetext* texts = nullptr;
  ASSERT_EQ(ProDtlnotelineTextsCollect(read[0], &texts), PRO_TK_NO_ERROR);
  wchar_t* s = nullptr;
  ASSERT_EQ(ProDtlnotetextStringGet(texts[0], &s), PRO_TK_NO_ERROR);
  EXPECT_STREQ(s, L"原文");
  ProWstringFree(s);
  ProArrayFree(reinterpret_cast<ProArray*>(&texts));
  ProArrayFree(reinterpret_cast<ProArray*>(&read));
  ProDtlattach at = nullptr;
  ASSERT_EQ(ProDtlnotedataAttachmentGet(again, &at), PRO_TK_NO_ERROR);
  int type = 0;
  ProView view = nullptr, overlay = nullptr;
  KitPoint3d loc;
  // Starts non-null, so the check below shows the call writes null for a free attachment.
  ProSelection sel = reinterpret_cast<ProSelection>(1);
  ASSERT_EQ(ProDtlattachGet(at, &type, &view, loc, &sel), PRO_TK_NO_ERROR);
  // A free note read back reports its view as the sheet's overlay view, not null.
  ProDrawingOverlayviewGet(d, 1, &overlay);
  EXPECT_EQ(type, KIT_ATTACH_FREE);
  EXPECT_EQ(view, overlay);
  EXPECT_EQ(sel, nullptr);
  EXPECT_DOUBLE_EQ(loc[0], 10);
  EXPECT_DOUBLE_EQ(loc[1], 20);
  // Hidden notes are collected too, in ascending id.
  ProDtlnote hidden = MakeNote(d, nullptr, 0, 0, {{{L"h"}}}, 0, nullptr, false);
  ProDtlnote* all = nullptr;
  // Mode 1 includes hidden notes, and ids come back in ascending order.
  ASSERT_EQ(ProDrawingDtlnotesCollect(d, nullptr, 1, &all), PRO_TK_NO_ERROR);
  EXPECT_EQ(Ids(all), (std::vector<int>{note.id, hidden.id}));
  // Mode -1 also succeeds; its array is freed without being inspected.
  EXPECT_EQ(ProDrawingDtlnotesCollect(d, nullptr, -1, &all), PRO_TK_NO_ERROR);
  ProArray a = all;
  ProArrayFree(&a);
  ProMdl empty = host::NewModel("EMPTY", KIT_MDL_DRAWING);
  // A drawing with no notes gives NOT_FOUND and sets the output to null, not to an empty array.
  EXPECT_EQ(ProDrawingDtlnotesCollect(empty, nullptr, -1, &all), KIT_E_NOT_FOUND);
  EXPECT_EQ(all, nullptr);
}

TEST(Limits, TextsAndVariableTextsHoldAtMost80WideCharacters) {
  // The limit counts wide characters, not bytes: 80 GBK characters fit, 81 ASCII ones do not.
  std::wstring w80(80, L'焊'), w81(81, L'a');
  ProDtlnotetext t = nullptr, u = nullptr;
  ASSERT_EQ(ProDtlnotetextAlloc(&t), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDtlnotetextStringSet(t, w80.c_str()), PRO_TK_NO_ERROR);
  // A refused set leaves the 80-character string in place.
  EXPECT_EQ(ProDtlnotetextStringSet(t, w81.c_str()), KIT_E_BAD_INPUTS);
  // A line of texts is limited as a whole.
  ProDtlnoteline line = nullptr;
  ASSERT_EQ(ProDtlnotelineAlloc(&line), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlnotelineTextAdd(line, t), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlnotetextAlloc(&u), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlnotetextStringSet(u, L"a"), PRO_TK_NO_ERROR);
  // The line already holds 80 characters in `t`, so adding one more character in another text
  // pushes the line total to 81 and is refused.
  EXPECT_EQ(ProDtlnotelineTextAdd(line, u), KIT_E_BAD_INPUTS);
  ProDtlvartext vt = nullptr;
  // Variable texts apply the same limit to both prompt and value.
  EXPECT_EQ(ProDtlvartextAlloc(L"index", w80.c_str(), &vt), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDtlvartextAlloc(L"index", w81.c_str(), &vt), KIT_E_BAD_INPUTS);
  EXPECT_EQ(ProDtlvartextAlloc(w81.c_str(), L"1", &vt), KIT_E_BAD_INPUTS);
  // Text height must be positive, and the width factor cannot be negative.
  EXPECT_EQ(ProDtlnotetextHeightSet(t, 0), KIT_E_BAD_INPUTS);
  EXPECT_EQ(ProDtlnotetextWidthSet(t, -1), KIT_E_BAD_INPUTS);
}

// ---- definitions and instances ----------------------------------------------------------------------

TEST(Symbols, InstancesPlaceTheirDefinitionAndFillItsPrompts) {
  ProMdl d = NewDrawing();
  // The definition's name is the path with its folder and extension stripped. Height type is
  // variable.
  ProDtlsymdef def =
      MakeDefinition(d, L"c:\\x\\my_symbol_draw.sym", KIT_SYMDEF_VARIABLE, {{1, 0, 5}, {5, 2, 0}, {4, 0, 0}});
  // The first text sets the reference height of 2.5. A backslash-delimited text such as `\index\`
  // declares a prompt.
  MakeNote(d, &def, 1, 2, {{{L"\\index\\", 2.5, 0.7}}, {{L"plain"}}});
  MakeLine(d, &def, 0, 0, 0, 10);
  auto defs = host::Definitions(d);
  ASSERT_EQ(defs.size(), 1u);
  // Items made with a definition handle belong to the definition, not to the sheet.
  EXPECT_EQ(defs[0].name, "my_symbol_draw");
  EXPECT_DOUBLE_EQ(defs[0].reference_height, 2.5);  // the first note's first text
  EXPECT_EQ(defs[0].notes.size(), 1u);
  EXPECT_EQ(defs[0].entities.size(), 1u);
  EXPECT_TRUE(host::Notes(d).empty());  // inside the definition, not on the sheet

  // A foreign prompt is kept; the definition's own prompt gets its own text as value.
  ProDtlsyminstdata data = nullptr;
  ASSERT_EQ(ProDtlsyminstdataAlloc(d, &data), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsyminstdataDefSet(data, &def), PRO_TK_NO_ERROR);
  // 3 is not an accepted attach type for an instance.
  EXPECT_EQ(ProDtlsyminstdataAttachtypeSet(data, 3), KIT_E_BAD_INPUTS);
  ProDtlvartext kkz = nullptr;
  ASSERT_EQ(ProDtlvartextAlloc(L"KKZ", L"甲", &kkz), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsyminstdataVartextAdd(data, kkz), PRO_TK_NO_ERROR);
  ProDtlsyminst none{};
  // Create fails until the data holds an attachment.
  EXPECT_EQ(ProDtlsyminstCreate(d, data, &none), KIT_E_BAD_INPUTS);  // no attachment yet
  ProDtlattach at = nullptr;
  const double p[3] = {100, 50, 0};
  ASSERT_EQ(ProDtlattachAlloc(KIT_ATTACH_FREE, nullptr, p, nullptr, &at), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsyminstdataAttachmentSet(data, at), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsyminstdataScaledheightSet(data, 5), PRO_TK_NO_ERROR);
  // A zero scaled height is rejected; the earlier value of 5 stays.
  EXPECT_EQ(ProDtlsyminstdataScaledheightSet(data, 0), KIT_E_BAD_INPUTS);
  ASSERT_EQ(ProDtlsyminstdataAttachtypeSet(data, KIT_SYMATTACH_LEFT_LEADER), PRO_TK_NO_ERROR);
  ProDtlsyminst inst{};
  ASSERT_EQ(ProDtlsyminstCreate(d, data, &inst), PRO_TK_NO_ERROR);
  auto instances = host::Instances(d);
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_FALSE(instances[0].shown);  // hidden until shown
  // The foreign prompt KKZ keeps its given value. The definition's own prompt `index` was never
  // given a value, so it defaults to its prompt text.
  EXPECT_EQ(instances[0].vartexts,
            (std::vector<std::pair<std::string, std::string>>{{"KKZ", "甲"}, {"index", "index"}}));
  EXPECT_DOUBLE_EQ(instances[0].scaled_height, 5);
  ASSERT_EQ(ProDtlsyminstShow(&inst), PRO_TK_NO_ERROR);
  EXPECT_TRUE(host::Instances(d)[0].shown);
  // `Remove` only hides an instance; it is still listed and can be shown again.
  ASSERT_EQ(ProDtlsyminstRemove(&inst), PRO_TK_NO_ERROR);
  EXPECT_FALSE(host::Instances(d)[0].shown);
  ProDtlsyminst* all = nullptr;
  // Mode 1 collects hidden instances too.
  ASSERT_EQ(ProDrawingDtlsyminstsCollect(d, 1, &all), PRO_TK_NO_ERROR);  // hidden included
  EXPECT_EQ(Ids(all), std::vector<int>{inst.id});

  // Modify replaces what the data holds; the instance keeps its id.
  ProDtlsyminstdata read = nullptr;
  // Read back, the variable texts are in stored order, so `vts[1]` is the `index` prompt.
  ASSERT_EQ(ProDtlsyminstDataGet(&inst, 1, &read), PRO_TK_NO_ERROR);
  ProDtlvartext* vts = nullptr;
  ASSERT_EQ(ProDtlsyminstdataVartextsCollect(read, &vts), PRO_TK_NO_ERROR);
  KitLine prompt, value;
  ASSERT_EQ(ProDtlvartextDataGet(vts[1], prompt, value), PRO_TK_NO_ERROR);
  EXPECT_STREQ(prompt, L"index");
  ProDtlvartext three = nullptr;
  ASSERT_EQ(ProDtlvartextAlloc(L"index", L"3", &three), PRO_TK_NO_ERROR);
  ProDtlvartext* only = nullptr;
  ASSERT_EQ(ProArrayAlloc(0, sizeof(ProDtlvartext), 1, reinterpret_cast<ProArray*>(&only)), PRO_TK_NO_ERROR);
  ProArrayObjectAdd(reinterpret_cast<ProArray*>(&only), -1, 1, &three);
  // Setting variable texts replaces the whole list, so KKZ is dropped and not merged.
  ASSERT_EQ(ProDtlsyminstdataVartextsSet(read, only), PRO_TK_NO_ERROR);
  // `Modify` writes the edited data back under the same instance id.
  ASSERT_EQ(ProDtlsyminstModify(&inst, read), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::Instances(d)[0].vartexts, (std::vector<std::pair<std::string, std::string>>{{"index", "3"}}));
  ProArrayFree(reinterpret_cast<ProArray*>(&vts));
  ProArrayFree(reinterpret_cast<ProArray*>(&only));

  // A definition in use cannot go; once its instance is deleted it can.
  EXPECT_EQ(ProDtlsymdefDelete(&def), KIT_E_NO_PERMISSION);
  ASSERT_EQ(ProDtlsyminstDelete(&inst), PRO_TK_NO_ERROR);
  // With its only instance deleted, the drawing has none left to collect.
  EXPECT_EQ(ProDrawingDtlsyminstsCollect(d, 1, &all), KIT_E_NOT_FOUND);
  ASSERT_EQ(ProDtlsymdefDelete(&def), PRO_TK_NO_ERROR);
  EXPECT_TRUE(host::Definitions(d).empty());
  // After deletion the handle no longer resolves.
  EXPECT_EQ(ProDtlsymdefDelete(&def), KIT_E_BAD_INPUTS);
}

// Everything a drawing holds, counted, so that a refusal can be seen to make nothing.
std::string Contents(ProMdl d) {
  // Covers entity, note and definition counts, each definition's item counts and option x values,
  // and each instance's id, location, height and angle. Two drawings that differ in any of these
  // give different strings.
  std::string out = std::to_string(host::Entities(d).size()) + " entities, " + std::to_string(host::Notes(d).size()) +
                    " notes, " + std::to_string(host::Definitions(d).size()) + " definitions:";
  for (const auto& def : host::Definitions(d)) {
    out += " " + std::to_string(def.entities.size()) + "+" + std::to_string(def.notes.size()) + " options";
    // Only the x of each option is included; the NV cases for definitions vary only that
    // coordinate or the parameter.
    for (const auto& o : def.options) out += " " + std::to_string(o.at[0]);
  }
  for (const auto& in : host::Instances(d))
    out += ", instance " + std::to_string(in.id) + " at " + std::to_string(in.attach.at[0]) + " height " +
           std::to_string(in.scaled_height) + " angle " + std::to_string(in.angle);
  return out;
}

// A number that is not finite cannot be written to a model file, so no drawing may hold one: each
// item is refused where it is made or changed (NV), with nothing made or changed, whichever of its
// numbers it is; the same call with a finite number succeeds; and the drawing still saves and
// opens again.
TEST(Drawable, ItemsHoldingANumberThatIsNotFiniteAreRefusedWhereTheyAreMade) {
  // One definition with a variable height and one placed instance give the definition and instance
  // cases something to modify.
  ProMdl d = NewDrawing();
  ProDtlsymdef def = MakeDefinition(d, L"my_symbol_draw", KIT_SYMDEF_VARIABLE, {{1, 0, 5}});
  MakeLine(d, &def, 0, 0, 0, 10);
  // `placed` is the instance the "instance changed" cases modify.
  ProDtlsyminst placed = MakeInstance(d, &def, 50, 50, 5);

  // `set_curve` is one of the closures from `line` or `arc` below and fills the curve before it is
  // copied into the entity data.
  auto entity = [&](ProDtlsymdef* in, auto set_curve, double width) {
    ProDtlentitydata data = nullptr;
    EXPECT_EQ(ProDtlentitydataAlloc(d, &data), PRO_TK_NO_ERROR);
    ProCurvedata c = nullptr;
    EXPECT_EQ(ProCurvedataAlloc(&c), PRO_TK_NO_ERROR);
    set_curve(c);
    EXPECT_EQ(ProDtlentitydataCurveSet(data, c), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlentitydataWidthSet(data, width), PRO_TK_NO_ERROR);
    // The curve and the entity data are freed whatever the result, so repeated cases do not pile
    // up handles.
    KitCurvedataFree(c);
    ProDtlentity e{};
    const ProError status = ProDtlentityCreate(d, in, data, &e);
    ProDtlentitydataFree(data);
    return status;
  };
  // A segment from the origin to (x, y).
  auto line = [&](double x, double y) {
    return [x, y](ProCurvedata c) {
      const double a[3] = {0, 0, 0}, b[3] = {x, y, 0};
      EXPECT_EQ(KitCurveLineInit(c, a, b), PRO_TK_NO_ERROR);
    };
  };
  // An arc about (5, 5) whose start angle and radius come from the case.
  auto arc = [&](double start, double radius) {
    return [start, radius](ProCurvedata c) {
      const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, o[3] = {5, 5, 0};
      EXPECT_EQ(KitCurveArcInit(c, x, y, o, start, 1, radius), PRO_TK_NO_ERROR);
    };
  };
  // A note at (x, 10), its text height h and width factor w, at the angle.
  auto note = [&](ProDtlsymdef* in, double x, double h, double w, double angle) {
    ProDtlnotedata data = nullptr;
    EXPECT_EQ(ProDtlnotedataAlloc(d, &data), PRO_TK_NO_ERROR);
    ProDtlattach at = nullptr;
    const double p[3] = {x, 10, 0};
    EXPECT_EQ(ProDtlattachAlloc(KIT_ATTACH_FREE, nullptr, p, nullptr, &at), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlnotedataAttachmentSet(data, at), PRO_TK_NO_ERROR);
    ProDtlattachFree(at);
    ProDtlnoteline* lines = MakeLines({{}});
    ProDtlnotetext text = nullptr;
    EXPECT_EQ(ProDtlnotetextAlloc(&text), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlnotetextStringSet(text, L"A"), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlnotetextHeightSet(text, h), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlnotetextWidthSet(text, w), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlnotelineTextAdd(lines[0], text), PRO_TK_NO_ERROR);
    KitDtlnotetextFree(text);
    EXPECT_EQ(ProDtlnoteldataLinesSet(data, lines), PRO_TK_NO_ERROR);
    FreeLines(lines);
    EXPECT_EQ(ProDtlnotedataAngleSet(data, angle), PRO_TK_NO_ERROR);
    ProDtlnote n{};
    const ProError status = ProDtlnoteCreate(d, in, data, &n);
    ProDtlnotedataFree(data);
    return status;
  };
  // An instance of def at (x, 20) with a leader to (leader, 0), or the placed one changed so.
  auto instance = [&](bool modify, double x, double leader, double height, double angle, double elbow) {
    // Modify reads `placed`'s current data, so only the values set below differ from it.
    ProDtlsyminstdata data = nullptr;
    if (modify) {
      EXPECT_EQ(ProDtlsyminstDataGet(&placed, 1, &data), PRO_TK_NO_ERROR);
    } else {
      EXPECT_EQ(ProDtlsyminstdataAlloc(d, &data), PRO_TK_NO_ERROR);
      EXPECT_EQ(ProDtlsyminstdataDefSet(data, &def), PRO_TK_NO_ERROR);
    }
    ProDtlattach at = nullptr;
    // `p` is the instance location and `q` the end of its one leader.
    const double p[3] = {x, 20, 0}, q[3] = {leader, 0, 0};
    EXPECT_EQ(ProDtlattachAlloc(KIT_ATTACH_FREE, nullptr, p, nullptr, &at), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlsyminstdataAttachmentSet(data, at), PRO_TK_NO_ERROR);
    ProDtlattachFree(at);
    ProDtlattach* leaders = nullptr;
    // The leader array is built, set and freed locally; the data keeps its own copy.
    EXPECT_EQ(ProArrayAlloc(0, sizeof(ProDtlattach), 1, reinterpret_cast<ProArray*>(&leaders)), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlattachAlloc(KIT_ATTACH_FREE, nullptr, q, nullptr, &at), PRO_TK_NO_ERROR);
    ProArrayObjectAdd(reinterpret_cast<ProArray*>(&leaders), -1, 1, &at);
    EXPECT_EQ(ProDtlsyminstdataLeadersSet(data, leaders), PRO_TK_NO_ERROR);
    ProDtlattachFree(at);
    ProArrayFree(reinterpret_cast<ProArray*>(&leaders));
    EXPECT_EQ(ProDtlsyminstdataScaledheightSet(data, height), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlsyminstdataAngleSet(data, angle), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlsyminstdataElbowlengthSet(data, PRO_B_FALSE, elbow), PRO_TK_NO_ERROR);
    ProDtlsyminst made{};
    // Create works on a new instance; modify targets `placed`.
    const ProError status = modify ? ProDtlsyminstModify(&placed, data) : ProDtlsyminstCreate(d, data, &made);
    ProDtlsyminstdataFree(data);
    return status;
  };
  // A definition with an option at (x, 5) and the parameter, or def's options changed so.
  auto definition = [&](bool modify, double x, double param) {
    // Modify starts from def's current data, so each call adds one more option to it.
    ProDtlsymdefdata data = nullptr;
    if (modify) {
      EXPECT_EQ(ProDtlsymdefDataGet(&def, &data), PRO_TK_NO_ERROR);
    } else {
      EXPECT_EQ(ProDtlsymdefdataAlloc(d, &data), PRO_TK_NO_ERROR);
      EXPECT_EQ(ProDtlsymdefdataPathSet(data, L"other"), PRO_TK_NO_ERROR);
    }
    ProDtlsymdefattach option = nullptr;
    const double at[3] = {x, 5, 0};
    // The option's point is (x, 5), with the parameter taken from the case.
    EXPECT_EQ(ProDtlsymdefattachAlloc(KIT_SYMATTACH_FREE, 0, param, at, &option), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlsymdefdataAttachAdd(data, option), PRO_TK_NO_ERROR);
    ProDtlsymdefattachFree(option);
    ProDtlsymdef made{};
    // A new definition is created under the name "other" each time a finite case succeeds.
    const ProError status = modify ? ProDtlsymdefModify(&def, data) : ProDtlsymdefCreate(d, data, &made);
    ProDtlsymdefdataFree(data);
    return status;
  };

  // One place where a non-finite number can enter a drawing.
  struct Case {
    const char* label;
    bool signed_number;                    // -inf is a number of its kind (not refused as below 0)
    // Every other slot of the call gets a finite 7, so only `v` can cause a refusal.
    std::function<ProError(double)> make;  // with the number v in one place, 7 in every other
  };
  // Locations, angles, arc starts and leaders can be negative, so -inf is tried for them as well.
  // Radii, heights, widths, factors and elbows are tried only with +inf and NaN.
  const Case cases[] = {
      {"line end on the sheet", true, [&](double v) { return entity(nullptr, line(v, 7), -1); }},
      {"line end in a definition", true, [&](double v) { return entity(&def, line(7, v), -1); }},
      {"arc radius", false, [&](double v) { return entity(nullptr, arc(0, v), -1); }},
      {"arc start", true, [&](double v) { return entity(&def, arc(v, 7), -1); }},
      {"entity width", false, [&](double v) { return entity(nullptr, line(7, 7), v); }},
      {"note location", true, [&](double v) { return note(nullptr, v, 7, 0.7, 0); }},
      {"note text height", false, [&](double v) { return note(&def, 7, v, 0.7, 0); }},
      {"note width factor", false, [&](double v) { return note(nullptr, 7, 7, v, 0); }},
      {"note angle", true, [&](double v) { return note(nullptr, 7, 7, 0.7, v); }},
      {"instance location", true, [&](double v) { return instance(false, v, 7, 7, 0, 1); }},
      {"instance leader", true, [&](double v) { return instance(false, 7, v, 7, 0, 1); }},
      {"instance height", false, [&](double v) { return instance(false, 7, 7, v, 0, 1); }},
      {"instance angle", true, [&](double v) { return instance(false, 7, 7, 7, v, 1); }},
      {"instance elbow", false, [&](double v) { return instance(false, 7, 7, 7, 0, v); }},
      {"instance changed: location", true, [&](double v) { return instance(true, v, 7, 7, 0, 1); }},
      {"instance changed: height", false, [&](double v) { return instance(true, 7, 7, v, 0, 1); }},
      {"definition option", true, [&](double v) { return definition(false, v, 0); }},
      {"definition option parameter", true, [&](double v) { return definition(false, 7, v); }},
      {"definition changed: option", true, [&](double v) { return definition(true, v, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // HUGE_VAL is +infinity.
    std::vector<double> not_finite = {HUGE_VAL, std::nan("")};
    // Unsigned quantities skip -inf, since it could be refused as a negative value and not as a
    // non-finite one.
    if (c.signed_number) not_finite.push_back(-HUGE_VAL);
    for (double v : not_finite) {
      // Taken fresh for each value, because each successful finite call below changes the drawing.
      const std::string before = Contents(d);
      EXPECT_EQ(c.make(v), KIT_E_NOT_VALID) << v;
      EXPECT_EQ(Contents(d), before) << v;
    }
    // The same call with 7 succeeds, so the refusal above came from the non-finite number alone.
    EXPECT_EQ(c.make(7), PRO_TK_NO_ERROR);
  }

  const fs::path dir = ScratchDir();
  std::string error;
  // Everything made by the finite calls must still save, and the reopened drawing must show the
  // same contents.
  ASSERT_TRUE(host::SaveModel(d, (dir / "DRW1.drw").string(), &error)) << error;
  const std::string saved = Contents(d);
  host::ResetSession();
  // Opened after a session reset, so only the file can supply what is compared.
  ProMdl again = host::OpenModel((dir / "DRW1.drw").string(), &error);
  ASSERT_TRUE(again) << error;
  // Option x values and instance numbers appear in `Contents` through `std::to_string`, so a
  // difference in any of them would show here.
  EXPECT_EQ(Contents(again), saved);
}

TEST(Symbols, ModifyOfADefinitionReplacesNameOptionsAndHeightType) {
  ProMdl d = NewDrawing();
  // The tuple `{1, 0, 5}` gives `a` one option to start with; `b` has none.
  ProDtlsymdef a = MakeDefinition(d, L"my_symbol_draw", 0, {{1, 0, 5}});
  ProDtlsymdef b = MakeDefinition(d, L"my_symbol_draw", 0, {});
  // A second definition with the same name gets its own id.
  EXPECT_NE(a.id, b.id);  // duplicate names are accepted
  ProDtlsymdefdata data = nullptr;
  ASSERT_EQ(ProDtlsymdefDataGet(&a, &data), PRO_TK_NO_ERROR);
  KitName name;
  ASSERT_EQ(ProDtlsymdefdataNameGet(data, name), PRO_TK_NO_ERROR);
  EXPECT_STREQ(name, L"my_symbol_draw");
  ProDtlsymdefattach opt = nullptr;
  const double at[3] = {3, 4, 0};
  // The option is normal to item 7, with parameter 0.5 at (3, 4).
  ASSERT_EQ(ProDtlsymdefattachAlloc(KIT_SYMATTACH_NORMAL_TO_ITEM, 7, 0.5, at, &opt), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsymdefdataAttachAdd(data, opt), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsymdefdataHeighttypeSet(data, KIT_SYMDEF_VARIABLE), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsymdefdataPathSet(data, L"renamed"), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDtlsymdefModify(&a, data), PRO_TK_NO_ERROR);
  auto defs = host::Definitions(d);
  EXPECT_EQ(defs[0].name, "renamed");
  // `KIT_SYMDEF_VARIABLE` is stored as height type 1.
  EXPECT_EQ(defs[0].height_type, 1);
  // The added option follows the existing one rather than replacing it.
  ASSERT_EQ(defs[0].options.size(), 2u);
  // `KIT_SYMATTACH_NORMAL_TO_ITEM` is stored as type 5.
  EXPECT_EQ(defs[0].options[1].type, 5);
  EXPECT_EQ(defs[0].options[1].entity, 7);
  EXPECT_DOUBLE_EQ(defs[0].options[1].at[1], 4);
  // A 32-character path is refused.
  EXPECT_EQ(ProDtlsymdefdataPathSet(data, std::wstring(32, L'n').c_str()), KIT_E_BAD_INPUTS);
}

TEST(Symbols, RetrievedFromSymFilesOncePerFile) {
  fs::path dir = ScratchDir();
  // The file's own `"name"` is not used; the definition takes its name from the file name. The
  // note text `\A\` declares prompt A. The note's id in the file is 2.
  WriteFile(dir / "sym" / "datum.sym",
            R"({"name":"ignored","height_type":0,"options":[{"type":1,"at":[0,0]}],)"
            R"("entities":[{"id":1,"curve":{"type":2,"end1":[0,0],"end2":[5,0]}}],)"
            R"("notes":[{"id":2,"attach":{"type":1,"at":[1,1]},"lines":[[{"text":"\\A\\","height":3.5}]]}]})");
  // A file that is not valid JSON, for the GENERAL error below.
  WriteFile(dir / "sym" / "broken.sym", "{ nope");
  ProMdl d = NewDrawing();
  // Taking an id first forces the file's items to be given new ids in this drawing.
  MakeNote(d, nullptr, 0, 0, {{{L"taken"}}});  // takes an id the file's items must not reuse
  std::wstring folder;
  // The folder is passed with backslashes and a trailing separator, as the retrieve call expects.
  for (char c : (dir / "sym").string() + "/") folder += c == '/' ? L'\\' : wchar_t(c);
  ProDtlsymdef def{}, again{};
  // -1 as the version and no update: the definition is read from `datum.sym` in that folder.
  ASSERT_EQ(ProDrawingDtlsymdefRetrieve(d, folder.c_str(), L"datum", -1, PRO_B_FALSE, &def), PRO_TK_NO_ERROR);
  auto defs = host::Definitions(d);
  ASSERT_EQ(defs.size(), 1u);
  EXPECT_EQ(defs[0].name, "datum");
  EXPECT_EQ(defs[0].prompts, std::vector<std::string>{"A"});
  EXPECT_NE(defs[0].file.find("datum.sym"), std::string::npos);
  int first_note = defs[0].notes[0];
  // The file's note id 2 was renumbered on retrieve.
  EXPECT_NE(first_note, 2);
  // A second retrieve of the same file without update returns the definition already loaded,
  // rather than reading the file again.
  ASSERT_EQ(ProDrawingDtlsymdefRetrieve(d, folder.c_str(), L"datum", -1, PRO_B_FALSE, &again), PRO_TK_NO_ERROR);
  EXPECT_EQ(again.id, def.id);
  // With update the file is read again into the same definition.
  WriteFile(dir / "sym" / "datum.sym", R"({"height_type":1,"notes":[]})");
  // With update, the rewritten file is read into the same definition id. Its items are replaced by
  // the file's: the height type becomes 1 and the notes are now empty.
  ASSERT_EQ(ProDrawingDtlsymdefRetrieve(d, folder.c_str(), L"datum", -1, PRO_B_TRUE, &again), PRO_TK_NO_ERROR);
  EXPECT_EQ(again.id, def.id);
  defs = host::Definitions(d);
  ASSERT_EQ(defs.size(), 1u);
  EXPECT_EQ(defs[0].height_type, 1);
  EXPECT_TRUE(defs[0].notes.empty());
  ProDtlnote old_note{KIT_TYPE_NOTE, first_note, d};
  ProModelitem item;
  // The note from the first read no longer exists in the drawing.
  EXPECT_EQ(ProModelitemInit(d, old_note.id, KIT_TYPE_NOTE, &item), KIT_E_NOT_FOUND);
  // A name with no file gives NOT_FOUND; a file that cannot be parsed gives GENERAL.
  EXPECT_EQ(ProDrawingDtlsymdefRetrieve(d, folder.c_str(), L"missing", -1, PRO_B_FALSE, &def), KIT_E_NOT_FOUND);
  EXPECT_EQ(ProDrawingDtlsymdefRetrieve(d, folder.c_str(), L"broken", -1, PRO_B_FALSE, &def), KIT_E_GENERAL);
}

TEST(Symbols, PlacementMapsDefinitionPointsWithAnchorAngleAndMagnification) {
  fs::path dir = ScratchDir();
  ProMdl d = NewDrawing();
  // Geometry 0..10 high: the reference height is 10 without notes.
  ProDtlsymdef def = MakeDefinition(d, L"tri", KIT_SYMDEF_VARIABLE, {{1, 0, 5}, {4, 10, 0}});
  // The line spans 0 to 10 in y; with no notes in the definition, that span sets the reference
  // height checked next.
  MakeLine(d, &def, 0, 0, 0, 10);
  EXPECT_DOUBLE_EQ(host::Definitions(d)[0].reference_height, 10);
  // Magnification is the scaled height over the reference height, 20 / 10 = 2, rotated 90 degrees.
  // A free placement with no type-0 option falls back to the type-1 anchor (0, 5).
  MakeInstance(d, &def, 100, 100, 20, 90, KIT_SYMATTACH_FREE);   // no type-0 option: the type-1 anchor
  // Height 5 gives 0.5, with an on-item placement about the type-4 anchor (10, 0).
  MakeInstance(d, &def, 200, 100, 5, 0, KIT_SYMATTACH_ON_ITEM);  // the type-4 anchor
  std::string error;
  // Renders sheet 1 to SVG so placed geometry can be checked as path text.
  ASSERT_TRUE(host::RenderSheet(d, 1, (dir / "s.svg").string(), &error)) << error;
  std::string svg = ReadFile(dir / "s.svg");
  // (0,0)-(0,10) with anchor (0,5), m = 2, 90 degrees: from (110,100) to (90,100).
  // (0,0)-(0,10) with anchor (10,0), m = 0.5: from (195,100) to (195,105).
  // The SVG is in sheet units with y down: y_svg = 210 - y.
  EXPECT_NE(svg.find("M 110 110 L 90 110"), std::string::npos) << svg;
  // Point (0, 0) is (-10, 0) from the anchor; times 0.5 that is (-5, 0), giving (195, 100). Point
  // (0, 10) gives (-5, 5), so (195, 105); the SVG y values are 110 and 105.
  EXPECT_NE(svg.find("M 195 110 L 195 105"), std::string::npos) << svg;
}

// ---- templates, files, units ----------------------------------------------------------------------------

TEST(Templates, DrawingFromATemplateShowsTheModel) {
  fs::path dir = ScratchDir();
  // The template sets its own text height and a size-7 sheet in millimetres.
  WriteFile(dir / "tmpl" / "sym_a4.drw", R"({"format":"host-model","version":1,"type":"drawing","name":"SYM_A4",)"
                                         R"("setup":{"text_height":2.5},"sheets":[{"size":7,"units":"mm"}]})");
  // The model's data supplies both the solid the drawing shows and the type and name checked next.
  ProMdl part = OpenFixture("BOLT.prt");
  KitMdldata data;
  ASSERT_EQ(ProMdlDataGet(part, &data), PRO_TK_NO_ERROR);
  EXPECT_STREQ(data.type, L"PRT");
  EXPECT_STREQ(data.name, L"BOLT");
  std::wstring path;
  // The template path is given with backslashes and without its `.drw` extension.
  for (char c : (dir / "tmpl" / "sym_a4").string()) path += c == '/' ? L'\\' : wchar_t(c);
  ProDrawing d = nullptr;
  // Creates a new drawing named BOLT_1_2_3 from the template for the part described by `data`.
  ASSERT_EQ(ProDrawingFromTmpltCreate(L"BOLT_1_2_3", path.c_str(), &data, 0, &d), PRO_TK_NO_ERROR);
  auto sheets = host::Sheets(d);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_DOUBLE_EQ(sheets[0].width, 594);  // A2 landscape from the size code
  ProDrawing refused = nullptr;
  // A second drawing with a name already in session is refused with FOUND.
  EXPECT_EQ(ProDrawingFromTmpltCreate(L"BOLT_1_2_3", path.c_str(), &data, 0, &refused), KIT_E_FOUND);
  // A path that names no template file gives NOT_FOUND.
  EXPECT_EQ(ProDrawingFromTmpltCreate(L"OTHER", (path + L"x").c_str(), &data, 0, &refused), KIT_E_NOT_FOUND);
  // A name without a folder is looked up in the search folders.
  host::AddSearchFolder((dir / "tmpl").string());
  ProDrawing e = nullptr;
  // After the folder is added, the bare name `sym_a4` resolves to the same template.
  ASSERT_EQ(ProDrawingFromTmpltCreate(L"OTHER", L"sym_a4", &data, 0, &e), PRO_TK_NO_ERROR);
  fs::path saved = dir / "OTHER.drw";
  std::string error;
  ASSERT_TRUE(host::SaveModel(e, saved.string(), &error)) << error;
  // The saved drawing records the part file it shows.
  EXPECT_NE(ReadFile(saved).find("\"solids\": [\"BOLT.prt\"]"), std::string::npos);
  // Deleting the drawing takes it out of session; deleting it again is rejected.
  ASSERT_EQ(ProMdlDelete(d), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::FindModel("BOLT_1_2_3"), nullptr);
  EXPECT_EQ(ProMdlDelete(d), KIT_E_BAD_INPUTS);
}

TEST(Files, FilenameParseSplitsDirectoryNameExtensionAndVersion) {
  struct Case {
    const wchar_t* path;
    const wchar_t *dir, *name, *ext;
    int version;
  };
  // The four paths cover a Windows path with an extension; a trailing numeric version, where only
  // the last dot before the version separates the extension; a bare name with no folder; and a
  // folder with no name.
  const Case cases[] = {{L"c:\\add-in\\sym\\datum.sym", L"c:\\add-in\\sym\\", L"datum", L"sym", 0},
                        {L"/a/b/ball.note.sym.3", L"/a/b/", L"ball.note", L"sym", 3},
                        {L"基准", L"", L"基准", L"", 0},
                        {L"c:\\x\\", L"c:\\x\\", L"", L"", 0}};
  for (const auto& c : cases) {
    KitPath dir;
    KitName name, ext;
    // Starts at -1, so a path without a version visibly sets 0.
    int version = -1;
    ASSERT_EQ(ProFilenameParse(c.path, dir, name, ext, &version), PRO_TK_NO_ERROR);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(ext, c.ext);
    EXPECT_EQ(version, c.version);
  }
}

TEST(Units, SheetUnitsConvertToMillimetres) {
  ProMdl d = OpenFixture("FRAME.drw");
  // `bad` uses a unit name the conversion does not know.
  KitUnititem sheet2, mm{d, L"mm"}, bad{d, L"cubit"};
  ASSERT_EQ(ProDrawingSheetUnitsGet(d, 2, &sheet2), PRO_TK_NO_ERROR);
  EXPECT_STREQ(sheet2.name, L"inch");
  KitUnitconv conv;
  ASSERT_EQ(ProUnitConversionCalculate(&sheet2, &mm, &conv), PRO_TK_NO_ERROR);
  // An inch converts to millimetres with scale 25.4 and no offset.
  EXPECT_DOUBLE_EQ(conv.scale, 25.4);
  EXPECT_DOUBLE_EQ(conv.offset, 0);
  ASSERT_EQ(ProUnitConversionCalculate(&mm, &sheet2, &conv), PRO_TK_NO_ERROR);
  EXPECT_DOUBLE_EQ(conv.scale, 1 / 25.4);
  // An unknown unit name gives NOT_FOUND rather than a conversion.
  EXPECT_EQ(ProUnitConversionCalculate(&bad, &mm, &conv), KIT_E_NOT_FOUND);
}

}  // namespace
