// The creators that put a symbol on the current drawing through the symbol-definition builder:
// the general creator (primitives of a caller's collector), the symbol-file insertion and the
// weld-symbol creator (a weld record laid out by the weld manager).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "host/kit.h"
#include "symbols/sym_draw.h"
#include "symbols/symdef_builder.h"
#include "symbols/weld_record.h"

namespace sym_creater {

struct line_record {
  double p1[3] = {0, 0, 0};
  double p2[3] = {0, 0, 0};
};

struct arc_record {
  double centre[3] = {0, 0, 0};
  double start = 0.0;  // radians
  double end = 0.0;
  double radius = 0.0;
};

// One single-line text; it holds the whole text of its primitive.
struct text_record {
  double x = 0.0, y = 0.0, z = 0.0;
  std::string text;
  std::int32_t align = 7;
  double height = -1.0;  // negative: g_string_size
  bool stacked = false;
  std::int32_t angle = 0;
};

// Degrees into the radians the creators draw with (the constant 3.14159).
double DegreesToRadians(double degrees);

// The records of a collector, in collector order; a text anchored in the right column (3, 6, 9)
// is moved left by its measured width so that the note, placed by its left end, ends there.
struct records {
  std::vector<line_record> lines;
  std::vector<std::int32_t> line_colours;
  std::vector<arc_record> arcs;
  std::vector<std::int32_t> arc_colours;
  std::vector<text_record> texts;
  std::vector<std::int32_t> text_colours;

  int AddLine(double x1, double y1, double x2, double y2, std::int32_t colour);
  void AddArc(double cx, double cy, double radius, double start_deg, double end_deg, std::int32_t colour);
  void Import(const sym_draw_data& data);
  // Lines and arcs through g_current_builder.
  void DrawEntities() const;
};

// The creators' builder, current while it lives (sym_creaters.cpp).
class CurrentBuilder;

// The template of the creators' builders (a temporary drawing is never needed: the target is
// always a drawing).
extern const char* const kTemplateName;
// 0.9305401766734974 / the sheet unit of the builder's drawing x factor.
double CreaterScale(double factor);

// A builder with the creators' template, g_current_builder while it lives and not after.
class CurrentBuilder {
 public:
  CurrentBuilder();
  ~CurrentBuilder();
  CurrentBuilder(const CurrentBuilder&) = delete;
  CurrentBuilder& operator=(const CurrentBuilder&) = delete;
  ug_symdef_builder* operator->() { return &builder_; }
  ug_symdef_builder& get() { return builder_; }

 private:
  ug_symdef_builder builder_;
};

// The current model set up as the builder's target; the box "创建符号失败" when it cannot be.
bool SetUpTarget(ug_symdef_builder& builder);
// A placement that failed because the host could not draw the symbol (the builder's
// m_undrawable) is told as "创建符号失败", as a target that cannot be used is. Answers placed.
bool TellUndrawable(const ug_symdef_builder& builder, bool placed);

}  // namespace sym_creater

namespace ug_general_symbol {

class ug_sym_creater {
 public:
  explicit ug_sym_creater(sym_draw_data* draw_data);
  virtual ~ug_sym_creater();

  int AddLine(double x1, double y1, double x2, double y2, std::int32_t colour);
  void AddArc(double cx, double cy, double radius, double start_deg, double end_deg, std::int32_t colour);
  bool ImportDrawData();
  bool DrawAndPlace(int* out_id, int attach_entity_id, double scale, double angle, bool with_leaders, bool multi,
                    int snap);
  bool CreateUserSymbol(double angle, int* out_id, int attach_entity_id, double factor, bool with_leaders, bool multi,
                        int snap);
  // The road without leaders (Tessin's): the definition's options carry entity id 0, each text
  // is one plain note at its own place, height (0 or less: the host's) and angle, width factor
  // 0.7; the instance is placed at a point or on an item by m_place_mode.
  bool CreateUserSymbol(double angle, int* out_id, double factor);
  bool DrawAndPlace(int* out_id, double scale, double angle);

  sym_creater::records m_records;
  double m_line_width = -1.0;
  std::map<CString, CString> m_kkz_texts;
  ProView m_place_view = nullptr;
  bool m_use_selection = false;
  ProSelection* m_selection = nullptr;
  double m_attach_x = 0.0;
  double m_attach_y = 0.0;
  sym_draw_data* m_draw_data = nullptr;
  double m_place_point[3] = {0, 0, 0};
  int m_place_mode = 0;

 private:
  // The builder made current and set up on the current model; the records imported.
  bool SetUp(sym_creater::CurrentBuilder& builder);
};

}  // namespace ug_general_symbol

namespace ug_sym_insert {

class ug_sym_creater {
 public:
  ug_sym_creater() = default;
  virtual ~ug_sym_creater() = default;

  // path: the narrow full path of a ".sym" file.
  bool CreateUserSymbol(const CString& path, double angle, int* out_id, double factor);
  bool InsertSymbolFile(const CString& path, int* out_id, double scale, double angle);

  ProSelection m_selection = nullptr;
  ProView m_place_view = nullptr;
  double m_attach_x = 0.0;
  double m_attach_y = 0.0;
  double m_place_point[3] = {0, 0, 0};
  std::map<CString, CString> m_var_texts;
  int m_place_mode = 0;
};

}  // namespace ug_sym_insert

namespace ug_sym {

// A weld record into a weld symbol: a new instance with picked leaders, or the replacement of an
// instance that keeps its leaders and attachment.
class ug_sym_creater {
 public:
  explicit ug_sym_creater(hf_record* record);
  virtual ~ug_sym_creater();

  bool CreateUserSymbol(double factor, int* out_id, int attach_entity_id, bool multi);
  bool UpdateUserSymbol(int* in_out_id, double factor);
  bool BuildPrimitives();
  bool DrawAndPlaceNew(int* out_id, int attach_entity_id, double scale, bool multi);
  bool DrawAndReplace(int* in_out_id, double scale);

  sym_creater::records m_records;
  double m_attach_x = 0.0;
  double m_attach_y = 0.0;
  hf_record* m_record = nullptr;
  double m_place_point[3] = {0, 0, 0};

 private:
  bool Road(const char* trace, double factor, bool replace, int* id, int attach_entity_id, bool multi);
  void DrawRecords();
};

}  // namespace ug_sym
