// Dimensions: visits in ascending id with the feature-visit rules, values and overrides, text
// lines and their limits, counted display updates, the file key, and notification 22 after a
// regeneration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "helpers.h"
#include "host/dimension_session.h"
#include "host/kit.h"
#include "host/relation_eval.h"
#include "host/session.h"

namespace {

// Part SHAFT has three dimensions: id 7 with type 8 and two text lines, id 3 with type 28, and id
// 5 with no type but override 41 and display 1. The J delimiter is needed because the first text
// contains `)"`, which would end a plain R"( string.
constexpr const char* kPart = R"J({"format":"host-model","version":1,"type":"part","name":"SHAFT",
  "dimensions":[{"id":7,"type":8,"value":25,"text":["@D H7(@++0.021@#@-+0.000@#)","second"]},
                {"id":3,"type":28,"value":12.5},
                {"id":5,"value":40,"override":41,"display":1}]})J";
// The drawing's dimensions are listed as 30, 10, 20, out of id order, so the visit test can show
// they come back sorted.
constexpr const char* kDrawing = R"({"format":"host-model","version":1,"type":"drawing","name":"SHAFT_DRW",
  "solids":["SHAFT.prt"],"sheets":[{"number":1,"size":5}],
  "dimensions":[{"id":30,"type":8,"value":10},{"id":10,"type":8,"value":20},{"id":20,"type":28,"value":30}]})";

struct Fixture {
  ProMdl part = nullptr;
  ProMdl drawing = nullptr;
};

// Open writes both files into a fresh scratch folder and opens only the drawing. The part is
// expected to be loaded with it and is then found by its name, SHAFT.
Fixture Open() {
  fs::path dir = ScratchDir();
  WriteFile(dir / "SHAFT.prt", kPart);
  WriteFile(dir / "SHAFT_DRW.drw", kDrawing);
  std::string error;
  Fixture f;
  f.drawing = host::OpenModel((dir / "SHAFT_DRW.drw").string(), &error);
  EXPECT_NE(f.drawing, nullptr) << error;
  f.part = host::FindModel("SHAFT");
  EXPECT_NE(f.part, nullptr);
  return f;
}

// What a visit saw: ids in order; the filter skips `skip` and stops at `stop`; the action stops
// (answering 99) at `last`.
struct Seen {
  std::vector<int> ids;
  // -1 matches no id, because every id in the files is positive. owner holds the owner of the last
  // dimension that was visited.
  int skip = -1, stop = -1, last = -1;
  ProMdl owner = nullptr;
};

ProError Filter(ProDimension* d, ProAppData data) {
  auto* s = static_cast<Seen*>(data);
  // Skipping returns KIT_CONTINUE, so the visit moves on without calling Action.
  if (d->id == s->skip) return KIT_CONTINUE;
  if (d->id == s->stop) return KIT_E_NOT_FOUND;
  return PRO_TK_NO_ERROR;
}

ProError Action(ProDimension* d, ProError, ProAppData data) {
  auto* s = static_cast<Seen*>(data);
  s->ids.push_back(d->id);
  s->owner = d->owner;
  // 99 is a status the visit hands straight back, which shows that the action's own value ends the
  // walk.
  return d->id == s->last ? 99 : PRO_TK_NO_ERROR;
}

// The strings are copied into std::wstring before the kit array is freed, so the result outlives
// that array.
std::vector<std::wstring> Texts(ProDimension* d) {
  wchar_t** lines = nullptr;
  EXPECT_EQ(ProDimensionTextWstringsGet(d, &lines), PRO_TK_NO_ERROR);
  std::vector<std::wstring> out;
  int n = 0;
  ProArraySizeGet(lines, &n);
  for (int i = 0; i < n; ++i) out.push_back(lines[i]);
  EXPECT_EQ(ProWstringproarrayFree(lines), PRO_TK_NO_ERROR);
  return out;
}

// Each text is copied into a zeroed KitLine, up to 80 characters, and then into an element of
// elem_size bytes. When elem_size is smaller than a KitLine, only its leading bytes are kept,
// which builds a wrongly sized array for the refusal test.
KitLine* Lines(const std::vector<std::wstring>& texts, int elem_size = sizeof(KitLine)) {
  ProArray a = nullptr;
  EXPECT_EQ(ProArrayAlloc(0, elem_size, 1, &a), PRO_TK_NO_ERROR);
  for (const auto& t : texts) {
    std::vector<char> element(static_cast<size_t>(elem_size), 0);
    KitLine line = {};
    std::wcsncpy(line, t.c_str(), 80);
    std::memcpy(element.data(), line, std::min<size_t>(sizeof line, element.size()));
    EXPECT_EQ(ProArrayObjectAdd(&a, -1, 1, element.data()), PRO_TK_NO_ERROR);
  }
  return static_cast<KitLine*>(a);
}

// Only the array is freed, because its elements are plain text with no handles.
void FreeLines(KitLine* lines) {
  ProArray a = lines;
  ProArrayFree(&a);
}

TEST(Dimensions, VisitsRunInAscendingIdWithTheFeatureVisitRules) {
  Fixture f = Open();
  Seen drawn;
  EXPECT_EQ(ProDrawingDimensionVisit(f.drawing, 8, Action, nullptr, &drawn), PRO_TK_NO_ERROR);
  // Type 8 on the drawing gives 10 and then 30: the ids are sorted, and 20 is left out because it
  // has type 28.
  EXPECT_EQ(drawn.ids, (std::vector<int>{10, 30}));
  EXPECT_EQ(drawn.owner, f.drawing);
  Seen refs;
  EXPECT_EQ(ProDrawingDimensionVisit(f.drawing, 28, Action, Filter, &refs), PRO_TK_NO_ERROR);
  EXPECT_EQ(refs.ids, (std::vector<int>{20}));

  ProSolid solid = nullptr;
  ASSERT_EQ(ProDrawingCurrentsolidGet(f.drawing, &solid), PRO_TK_NO_ERROR);
  EXPECT_EQ(solid, f.part);
  Seen own;
  EXPECT_EQ(ProSolidDimensionVisit(solid, PRO_B_FALSE, Action, Filter, &own), PRO_TK_NO_ERROR);
  // With PRO_B_FALSE the part gives 5 and 7: id 5 has no type yet counts with the type 8
  // dimensions, while 3 appears only with PRO_B_TRUE.
  EXPECT_EQ(own.ids, (std::vector<int>{5, 7}));
  Seen own_refs;
  EXPECT_EQ(ProSolidDimensionVisit(solid, PRO_B_TRUE, Action, Filter, &own_refs), PRO_TK_NO_ERROR);
  EXPECT_EQ(own_refs.ids, (std::vector<int>{3}));

  // Filter: -7 skips, any other non-zero stops with its status; the action's non-zero stops too.
  Seen skipped{{}, 5};
  // Aggregate order is ids, skip, stop, last, so this sets skip to 5 and leaves only 7.
  EXPECT_EQ(ProSolidDimensionVisit(solid, PRO_B_FALSE, Action, Filter, &skipped), PRO_TK_NO_ERROR);
  EXPECT_EQ(skipped.ids, (std::vector<int>{7}));
  // stop = 5: the filter stops on the first id, so the visit returns KIT_E_NOT_FOUND before Action
  // ever runs.
  Seen stopped{{}, -1, 5};
  EXPECT_EQ(ProSolidDimensionVisit(solid, PRO_B_FALSE, Action, Filter, &stopped), KIT_E_NOT_FOUND);
  EXPECT_TRUE(stopped.ids.empty());
  // last = 10: Action answers 99 on the first id in ascending order, so 30 is never reached.
  Seen ended{{}, -1, -1, 10};
  EXPECT_EQ(ProDrawingDimensionVisit(f.drawing, 8, Action, Filter, &ended), 99);
  EXPECT_EQ(ended.ids, (std::vector<int>{10}));

  Seen none;
  // Type 5, a drawing visit on a part, and a solid visit on a drawing are each refused before any
  // action is called.
  EXPECT_EQ(ProDrawingDimensionVisit(f.drawing, 5, Action, nullptr, &none), KIT_E_BAD_INPUTS);
  EXPECT_EQ(ProDrawingDimensionVisit(f.part, 8, Action, nullptr, &none), KIT_E_BAD_INPUTS);
  EXPECT_EQ(ProSolidDimensionVisit(f.drawing, PRO_B_FALSE, Action, nullptr, &none), KIT_E_BAD_INPUTS);
  EXPECT_TRUE(none.ids.empty());

  ProMdl bare = host::NewModel("BARE", KIT_MDL_DRAWING);
  EXPECT_EQ(ProDrawingCurrentsolidGet(bare, &solid), KIT_E_NOT_FOUND);
  // The output is reset to nullptr rather than left holding f.part from the earlier call.
  EXPECT_EQ(solid, nullptr);
}

TEST(Dimensions, ValuesOverridesAndTheItemsThatReachThem) {
  Fixture f = Open();
  ProDimension plain{}, ref{}, over{};
  ASSERT_EQ(ProModelitemInit(f.part, 7, KIT_TYPE_DIMENSION, &plain), PRO_TK_NO_ERROR);
  // Type 8 also finds a reference dimension; 28 finds only those.
  ASSERT_EQ(ProModelitemInit(f.part, 3, KIT_TYPE_DIMENSION, &ref), PRO_TK_NO_ERROR);
  // Id 7 has type 8, so asking for it as a reference dimension fails.
  EXPECT_EQ(ProModelitemInit(f.part, 7, KIT_TYPE_REF_DIMENSION, &over), KIT_E_NOT_FOUND);
  ASSERT_EQ(ProModelitemInit(f.part, 5, KIT_TYPE_DIMENSION, &over), PRO_TK_NO_ERROR);

  double value = 0, nominal = 0, shown = 0;
  // display starts at -1 so the test can see that the call wrote it.
  int display = -1;
  EXPECT_EQ(ProDimensionValueGet(&ref, &value), PRO_TK_NO_ERROR);
  EXPECT_EQ(value, 12.5);
  EXPECT_EQ(ProDimensionNomvalueGet(&over, &nominal), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDimensionOverridevalueGet(&over, &shown), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDimensionValuedisplayGet(&over, &display), PRO_TK_NO_ERROR);
  EXPECT_EQ(nominal, 40);
  EXPECT_EQ(shown, 41);
  EXPECT_EQ(display, 1);
  EXPECT_EQ(ProDimensionValuedisplayGet(&plain, &display), PRO_TK_NO_ERROR);
  EXPECT_EQ(display, 0);

  // A change of the model reaches the value; the override stays.
  ASSERT_TRUE(host::SetDimensionValue(f.part, 5, 63));
  EXPECT_EQ(ProDimensionValueGet(&over, &value), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDimensionOverridevalueGet(&over, &shown), PRO_TK_NO_ERROR);
  // 63 reaches the value while the override stays at 41.
  EXPECT_EQ(value, 63);
  EXPECT_EQ(shown, 41);

  // Braced order is type, id, owner: `gone` names an id the part lacks, and `note` has an existing
  // id under a type that is not a dimension.
  ProDimension gone{KIT_TYPE_DIMENSION, 99, f.part}, note{KIT_TYPE_NOTE, 7, f.part};
  EXPECT_EQ(ProDimensionValueGet(&gone, &value), KIT_E_BAD_INPUTS);
  EXPECT_EQ(ProDimensionValueGet(&note, &value), KIT_E_BAD_INPUTS);
  EXPECT_EQ(ProDimensionValueGet(&plain, nullptr), KIT_E_BAD_INPUTS);
}

TEST(Dimensions, TextLinesAreCopiesLimitedTo80CharactersAndUpdatesAreCounted) {
  Fixture f = Open();
  ProDimension d{KIT_TYPE_DIMENSION, 7, f.part}, fresh{KIT_TYPE_DIMENSION, 5, f.part};
  EXPECT_EQ(Texts(&d), (std::vector<std::wstring>{L"@D H7(@++0.021@#@-+0.000@#)", L"second"}));
  EXPECT_EQ(Texts(&fresh), (std::vector<std::wstring>{L"@D"}));  // the default text

  KitLine* two = Lines({L"@D 公差", L"line 2"});
  EXPECT_EQ(ProDimensionTextSet(&d, two), PRO_TK_NO_ERROR);
  FreeLines(two);
  // Non-ASCII text comes back unchanged and, as the end of this test shows, is stored as UTF-8
  // std::string lines.
  EXPECT_EQ(Texts(&d), (std::vector<std::wstring>{L"@D 公差", L"line 2"}));

  // 80 characters fit; 81 (no terminator within the line) refuse and change nothing.
  KitLine* full = Lines({std::wstring(80, L'汉')});
  // Exactly 80 wide characters fill a line and are accepted.
  EXPECT_EQ(ProDimensionTextSet(&fresh, full), PRO_TK_NO_ERROR);
  FreeLines(full);
  KitLine* over = Lines({L"x"});
  std::wmemset(over[0], L'y', 81);
  EXPECT_EQ(ProDimensionTextSet(&d, over), KIT_E_BAD_INPUTS);
  FreeLines(over);
  KitLine* narrow = Lines({L"x"}, 162);  // the other platform's element size
  EXPECT_EQ(ProDimensionTextSet(&d, narrow), KIT_E_BAD_INPUTS);
  FreeLines(narrow);
  // The element-size refusal leaves a warning in the log that names the size.
  bool warned = false;
  for (const auto& w : host::WarningLog()) warned = warned || w.find("element size 162") != std::string::npos;
  EXPECT_TRUE(warned);
  // Both refused sets leave d's text as it was.
  EXPECT_EQ(Texts(&d), (std::vector<std::wstring>{L"@D 公差", L"line 2"}));
  KitLine* empty = Lines({});
  // An empty array is accepted and clears every line.
  EXPECT_EQ(ProDimensionTextSet(&fresh, empty), PRO_TK_NO_ERROR);
  FreeLines(empty);
  EXPECT_TRUE(Texts(&fresh).empty());

  EXPECT_EQ(ProDimensionDisplayUpdate(&d), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDimensionDisplayUpdate(&d), PRO_TK_NO_ERROR);
  host::DimensionInfo info;
  ASSERT_TRUE(host::FindDimension(f.part, 7, &info));
  // Each call to ProDimensionDisplayUpdate is counted, so two calls give 2.
  EXPECT_EQ(info.display_updates, 2);
  EXPECT_EQ(info.text, (std::vector<std::string>{"@D 公差", "line 2"}));
}

TEST(Dimensions, TextsSurviveASaveAndUntouchedFilesSaveByteIdentical) {
  Fixture f = Open();
  // ScratchDir wipes the folder that Open wrote, but the models are already loaded, so the saves
  // go into the new, empty folder.
  fs::path dir = ScratchDir();
  std::string error;
  // SAME.prt is saved before the text changes, so it holds the untouched part.
  ASSERT_TRUE(host::SaveModel(f.part, (dir / "SAME.prt").string(), &error)) << error;
  ProDimension d{KIT_TYPE_DIMENSION, 3, f.part};
  KitLine* one = Lines({L"@D js6(@++0.006@#@--0.006@#)"});
  ASSERT_EQ(ProDimensionTextSet(&d, one), PRO_TK_NO_ERROR);
  FreeLines(one);
  ASSERT_TRUE(host::SaveModel(f.part, (dir / "SHAFT.prt").string(), &error)) << error;

  // Dropping every model makes the next open read the file from disk.
  host::ResetSession();
  ProMdl same = host::OpenModel((dir / "SAME.prt").string(), &error);
  ASSERT_NE(same, nullptr) << error;
  ASSERT_TRUE(host::SaveModel(same, (dir / "AGAIN.prt").string(), &error)) << error;
  // Saving a reopened, untouched model gives the same bytes again.
  EXPECT_EQ(ReadFile(dir / "AGAIN.prt"), ReadFile(dir / "SAME.prt"));
  host::ResetSession();
  ProMdl part = host::OpenModel((dir / "SHAFT.prt").string(), &error);
  ASSERT_NE(part, nullptr) << error;
  host::DimensionInfo info;
  ASSERT_TRUE(host::FindDimension(part, 3, &info));
  EXPECT_EQ(info.type, 28);
  EXPECT_EQ(info.text, (std::vector<std::string>{"@D js6(@++0.006@#@--0.006@#)"}));
}

TEST(Dimensions, MalformedDimensionsRefuseTheModel) {
  fs::path dir = ScratchDir();
  // Each case pairs a dimensions fragment with a piece of text the load error must contain.
  const std::pair<const char*, const char*> kCases[] = {
      {R"("dimensions":{})", "not an array"},
      {R"("dimensions":[{"type":8}])", "positive \"id\""},
      {R"("dimensions":[{"id":1,"type":5}])", "8 or 28"},
      {R"("dimensions":[{"id":1},{"id":1}])", "twice"},
      {R"("dimensions":[{"id":1,"text":"@D"}])", "array of lines"},
      {R"("dimensions":[{"id":1,"display":2}])", "0 or 1"},
  };
  for (const auto& [key, why] : kCases) {
    // The fragment is spliced in after the name and closed with "}", which makes a complete part
    // file.
    WriteFile(dir / "BAD.prt",
              std::string(R"({"format":"host-model","version":1,"type":"part","name":"BAD",)") + key + "}");
    std::string error;
    EXPECT_EQ(host::OpenModel((dir / "BAD.prt").string(), &error), nullptr) << key;
    EXPECT_NE(error.find(why), std::string::npos) << key << ": " << error;
  }
}

// A global counter, because the callback takes no context argument.
int g_regenerations = 0;
int CountRegeneration() { return ++g_regenerations; }

TEST(Dimensions, RegenerationFiresNotification22) {
  Fixture f = Open();
  host::RegisterAddin("dims", ScratchDir().string());
  ASSERT_EQ(ProNotificationSet(22, reinterpret_cast<ProFunction>(CountRegeneration)), PRO_TK_NO_ERROR);
  // The count is reset after registering; a final 1 means the value change and the regeneration
  // together fire notification 22 once.
  g_regenerations = 0;
  host::SetDimensionValue(f.part, 7, 40);
  host::Regenerate(f.part);
  EXPECT_EQ(g_regenerations, 1);
}

}  // namespace
