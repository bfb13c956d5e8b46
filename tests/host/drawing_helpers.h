// Small builders for the drawing tests: notes, entities, definitions and instances made through
// the kit calls, as an add-in makes them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/drawing_session.h"
#include "host/kit.h"
#include "host/session.h"

namespace drawing_test {

struct NoteText {
  std::wstring text;
  double height = 0;  // 0: not set
  double width = 0;   // 0: not set
};

// A kit array of note lines, one text a line unless lines holds several.
inline ProDtlnoteline* MakeLines(const std::vector<std::vector<NoteText>>& lines) {
  // The array starts empty and grows by one slot at a time; each line is appended at the end
  // (index -1), so line order follows `lines`. An empty `lines` gives an empty array, which the
  // caller still releases with FreeLines.
  ProDtlnoteline* array = nullptr;
  EXPECT_EQ(ProArrayAlloc(0, sizeof(ProDtlnoteline), 1, reinterpret_cast<ProArray*>(&array)), PRO_TK_NO_ERROR);
  for (const auto& texts : lines) {
    ProDtlnoteline line = nullptr;
    EXPECT_EQ(ProDtlnotelineAlloc(&line), PRO_TK_NO_ERROR);
    for (const auto& piece : texts) {
      ProDtlnotetext t = nullptr;
      EXPECT_EQ(ProDtlnotetextAlloc(&t), PRO_TK_NO_ERROR);
      EXPECT_EQ(ProDtlnotetextStringSet(t, piece.text.c_str()), PRO_TK_NO_ERROR);
      // Height and width are set only when above zero, so a negative value is also left unset.
      if (piece.height > 0) {
        EXPECT_EQ(ProDtlnotetextHeightSet(t, piece.height), PRO_TK_NO_ERROR);
      }
      if (piece.width > 0) {
        EXPECT_EQ(ProDtlnotetextWidthSet(t, piece.width), PRO_TK_NO_ERROR);
      }
      EXPECT_EQ(ProDtlnotelineTextAdd(line, t), PRO_TK_NO_ERROR);
      KitDtlnotetextFree(t);
    }
    // The array stores the line handle; it is released later by FreeLines, not here.
    EXPECT_EQ(ProArrayObjectAdd(reinterpret_cast<ProArray*>(&array), -1, 1, &line), PRO_TK_NO_ERROR);
  }
  return array;
}

// Releases each line handle and then the array, so it fits arrays built by MakeLines. The size
// call's status is not checked; if it fails, n stays 0 and only the array is freed.
inline void FreeLines(ProDtlnoteline* lines) {
  int n = 0;
  ProArraySizeGet(lines, &n);
  for (int i = 0; i < n; ++i) KitDtlnotelineFree(lines[i]);
  // ProArrayFree takes the address of a ProArray, hence the local copy.
  ProArray a = lines;
  ProArrayFree(&a);
}

// A free note at (x, y) in the view (null: the overlay), shown unless told otherwise.
inline ProDtlnote MakeNote(ProMdl drawing, ProDtlsymdef* def, double x, double y,
                           const std::vector<std::vector<NoteText>>& lines, double angle = 0, ProView view = nullptr,
                           bool show = true) {
  // The steps run in this order: allocate the data, set a free attachment at (x, y, 0), set the
  // lines, set the angle, create, free the data, and optionally show. Each temporary handle is
  // freed as soon as it has been set.
  ProDtlnotedata data = nullptr;
  EXPECT_EQ(ProDtlnotedataAlloc(drawing, &data), PRO_TK_NO_ERROR);
  ProDtlattach at = nullptr;
  const double p[3] = {x, y, 0};
  EXPECT_EQ(ProDtlattachAlloc(KIT_ATTACH_FREE, view, p, nullptr, &at), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDtlnotedataAttachmentSet(data, at), PRO_TK_NO_ERROR);
  ProDtlattachFree(at);
  ProDtlnoteline* l = MakeLines(lines);
  EXPECT_EQ(ProDtlnoteldataLinesSet(data, l), PRO_TK_NO_ERROR);
  FreeLines(l);
  EXPECT_EQ(ProDtlnotedataAngleSet(data, angle), PRO_TK_NO_ERROR);
  ProDtlnote note{};
  EXPECT_EQ(ProDtlnoteCreate(drawing, def, data, &note), PRO_TK_NO_ERROR);
  ProDtlnotedataFree(data);
  // With a definition, the note belongs to that symbol and is never shown, whatever `show` says;
  // only drawing notes are shown.
  if (show && !def) {
    EXPECT_EQ(ProDtlnoteShow(&note), PRO_TK_NO_ERROR);
  }
  return note;
}

// Builds a straight draft entity from (x1, y1) to (x2, y2) at z = 0, in the drawing or, when def
// is given, inside that definition. A failed create is recorded by EXPECT_EQ and returns the
// zero-initialised e.
inline ProDtlentity MakeLine(ProMdl drawing, ProDtlsymdef* def, double x1, double y1, double x2, double y2) {
  ProDtlentitydata data = nullptr;
  EXPECT_EQ(ProDtlentitydataAlloc(drawing, &data), PRO_TK_NO_ERROR);
  ProCurvedata c = nullptr;
  EXPECT_EQ(ProCurvedataAlloc(&c), PRO_TK_NO_ERROR);
  const double a[3] = {x1, y1, 0}, b[3] = {x2, y2, 0};
  EXPECT_EQ(KitCurveLineInit(c, a, b), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDtlentitydataCurveSet(data, c), PRO_TK_NO_ERROR);
  KitCurvedataFree(c);
  ProDtlentity e{};
  EXPECT_EQ(ProDtlentityCreate(drawing, def, data, &e), PRO_TK_NO_ERROR);
  ProDtlentitydataFree(data);
  return e;
}

// An empty definition with one option per (type, x, y) and the height type.
inline ProDtlsymdef MakeDefinition(ProMdl drawing, const wchar_t* path, int height_type,
                                   const std::vector<std::vector<double>>& options) {
  // Each option must hold at least three numbers: o[0] is the attachment type and o[1], o[2] are
  // its x and y. For example, {1, 2.5, -1} gives type 1 at (2.5, -1, 0).
  ProDtlsymdefdata data = nullptr;
  EXPECT_EQ(ProDtlsymdefdataAlloc(drawing, &data), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDtlsymdefdataPathSet(data, path), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDtlsymdefdataHeighttypeSet(data, height_type), PRO_TK_NO_ERROR);
  for (const auto& o : options) {
    ProDtlsymdefattach a = nullptr;
    const double at[3] = {o[1], o[2], 0};
    // The type is kept as a double and truncated by the cast, so 3.9 would become 3; the second
    // and third arguments are fixed at 0.
    EXPECT_EQ(ProDtlsymdefattachAlloc(static_cast<int>(o[0]), 0, 0.0, at, &a), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProDtlsymdefdataAttachAdd(data, a), PRO_TK_NO_ERROR);
    ProDtlsymdefattachFree(a);
  }
  ProDtlsymdef def{};
  EXPECT_EQ(ProDtlsymdefCreate(drawing, data, &def), PRO_TK_NO_ERROR);
  ProDtlsymdefdataFree(data);
  return def;
}

// A shown instance free at (x, y), with a scaled height when height > 0.
inline ProDtlsyminst MakeInstance(ProMdl drawing, ProDtlsymdef* def, double x, double y, double height = 0,
                                  double angle = 0, int attach_type = KIT_SYMATTACH_FREE) {
  // The attachment is always a free point at (x, y, 0) in no view, even when attach_type says
  // otherwise. The angle is always set, the scaled height only above zero, and the instance is
  // shown after it is created.
  ProDtlsyminstdata data = nullptr;
  EXPECT_EQ(ProDtlsyminstdataAlloc(drawing, &data), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDtlsyminstdataDefSet(data, def), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDtlsyminstdataAttachtypeSet(data, attach_type), PRO_TK_NO_ERROR);
  ProDtlattach at = nullptr;
  const double p[3] = {x, y, 0};
  EXPECT_EQ(ProDtlattachAlloc(KIT_ATTACH_FREE, nullptr, p, nullptr, &at), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDtlsyminstdataAttachmentSet(data, at), PRO_TK_NO_ERROR);
  ProDtlattachFree(at);
  if (height > 0) {
    EXPECT_EQ(ProDtlsyminstdataScaledheightSet(data, height), PRO_TK_NO_ERROR);
  }
  EXPECT_EQ(ProDtlsyminstdataAngleSet(data, angle), PRO_TK_NO_ERROR);
  ProDtlsyminst inst{};
  EXPECT_EQ(ProDtlsyminstCreate(drawing, data, &inst), PRO_TK_NO_ERROR);
  ProDtlsyminstdataFree(data);
  EXPECT_EQ(ProDtlsyminstShow(&inst), PRO_TK_NO_ERROR);
  return inst;
}

}  // namespace drawing_test
