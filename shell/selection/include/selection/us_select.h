// The selection collector: shows a prompt, runs the host's selection with a filter and an
// expected count, and turns each pick into a pick record in drawing coordinates. The record's
// kind depends on what was picked: edges and draft entities give their line, arc or circle,
// surfaces a short line across the pick point, everything else the pick point alone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/kit.h"

namespace sym_def {

enum { kPickPointOnly = -1, kPickLine = 0, kPickArc = 1, kPickCircle = 2 };

// A pick record: the common part; the kind tells which of the records below it is.
struct us_pick_record {
  virtual ~us_pick_record() = default;
  ProSelection m_selection = nullptr;  // the pick, as the host returned it
  int m_kind = kPickPointOnly;
  int m_id = 0;  // of the picked item
  ProView m_view = nullptr;
  int m_type = 0;                 // item type
  double m_point[3] = {0, 0, 0};  // the pick point, drawing coordinates, z 0
};

struct us_pick_point : us_pick_record {
  ProMdl m_model = nullptr;  // the model that owns the picked item
};

struct us_pick_line : us_pick_record {
  double m_end1[3] = {0, 0, 0}, m_end2[3] = {0, 0, 0};
  bool m_surface = false;          // the line across a picked surface
  double m_second[3] = {0, 0, 0};  // surfaces: the surface point moved along the normal
};

struct us_pick_arc : us_pick_record {
  double m_centre[3] = {0, 0, 0};
  double m_radius = 0, m_start = 0, m_end = 0;  // angles as the host gives them
};

struct us_pick_circle : us_pick_record {
  double m_centre[3] = {0, 0, 0};
  double m_radius = 0;
};

// What a pick gives, by the type of the picked item. The one virtual operation makes the
// record; the objects live only while a record is made.
class us_extract_info {
 public:
  us_extract_info(ProSelection selection, int transform) : m_transform(transform), m_selection(selection) {}
  virtual std::unique_ptr<us_pick_record> MakeRecord() = 0;

 protected:
  ~us_extract_info() = default;
  // The general record: the pick point and the item's owner.
  std::unique_ptr<us_pick_record> MakePointRecord();
  // Fills id, type and the pick point (in the item's model coordinates, untransformed); false
  // when the selection has no point.
  bool ReadPick(us_pick_record* r, ProModelitem* item);
  // To drawing coordinates when the transform flag is set.
  void ToDrawing(double xyz[3], bool is_point = true);
  // The record of a line (its ends), an arc (centre, radius, angles) or a circle (centre,
  // radius) with the pick's common part, points turned to drawing coordinates; null for any other
  // curve.
  std::unique_ptr<us_pick_record> MakeCurveRecord(const KitCurvedata& curve, const us_pick_record& pick);

  int m_transform = 0;  // non-zero: convert to drawing coordinates
  ProSelection m_selection = nullptr;
};

class us_extract_info_usdata : public us_extract_info {
 public:
  using us_extract_info::us_extract_info;
  std::unique_ptr<us_pick_record> MakeRecord() override { return MakePointRecord(); }
};

// Item type 6.
class us_extract_info_prodege : public us_extract_info {
 public:
  using us_extract_info::us_extract_info;
  std::unique_ptr<us_pick_record> MakeRecord() override;
};

// Item type 77.
class us_extract_info_ent : public us_extract_info {
 public:
  using us_extract_info::us_extract_info;
  std::unique_ptr<us_pick_record> MakeRecord() override;
};

// Item type 5.
class us_extract_info_surface : public us_extract_info {
 public:
  using us_extract_info::us_extract_info;
  std::unique_ptr<us_pick_record> MakeRecord() override;
};

// The record of a pick, made by the class for the picked item's type.
std::unique_ptr<us_pick_record> MakePickRecord(ProSelection selection, int transform);

// The default filter: every kind of item (28 names, "dimension" and "ref_dim" twice).
extern const char kDefaultSelectFilter[];

class us_select_collect {
 public:
  us_select_collect() = default;
  ~us_select_collect() { clear(); }
  us_select_collect(const us_select_collect&) = delete;
  us_select_collect& operator=(const us_select_collect&) = delete;

  // Shows the message (when given) and lets the user pick; the number of records collected, 0
  // when the user cancelled or picked another number than required.
  int SelectAndCollect(const char* message, int transform);
  void clear() { m_records.clear(); }

  std::vector<std::unique_ptr<us_pick_record>> m_records;  // in pick order
  std::string m_filter;  // selection kinds separated by commas; empty: the default filter
  int m_count = -1;      // picks required (also the most accepted), -1: any number from one
};

}  // namespace sym_def
