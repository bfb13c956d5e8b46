#include "balloons/balloon_numbering.h"

#include <algorithm>
#include <cmath>

#include "balloons/balloon_collect.h"
#include "geometry/draw_geometry.h"
#include "balloon_trace.h"
#include "win/debug.h"

namespace {

using sym_def::pro_untity_item;

using balloon_trace::Trace;
using balloon_trace::TraceMade;

// The balloons of a view in numbering order: the start balloon first, then the others in
// descending angle about the centroid of the leader points, wrapping around. Only balloons
// with a leader take part; balloons at one angle are all kept, the nearer one first in
// ascending order.
template <typename W>
std::vector<W*> NumberingOrder(int start_id, const std::vector<std::shared_ptr<W>>& balloons) {
  CString trace;
  trace.Format("start_id=%d", start_id);
  Trace(trace);
  double cx = 0, cy = 0;
  int with_leader = 0;
  for (const auto& b : balloons)
    if (!b->m_leader_wrappers.empty()) {
      cx += b->m_leader_wrappers.front()->m_location[0];
      cy += b->m_leader_wrappers.front()->m_location[1];
      ++with_leader;
    }
  if (with_leader > 0) {
    cx /= with_leader;
    cy /= with_leader;
  }
  trace.Format("cx = %f, cy = %f", cx, cy);
  Trace(trace);
  struct Placed {
    W* balloon;
    double angle, distance;
  };
  std::vector<Placed> placed;
  for (const auto& b : balloons) {
    if (b->m_leader_wrappers.empty() || !b->m_attach_wrapper) continue;
    const double* p = b->m_attach_wrapper->m_location;
    placed.push_back(Placed{b.get(), PolarAngleDeg(cx, cy, p[0], p[1]), std::hypot(p[0] - cx, p[1] - cy)});
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.angle != b.angle ? a.angle < b.angle : a.distance < b.distance;
  });
  // Up to and including the start balloon: the head; the rest: the tail.
  size_t split = placed.size();
  for (size_t i = 0; i < placed.size(); ++i)
    if (placed[i].balloon->m_id == start_id) {
      split = i + 1;
      break;
    }
  std::vector<W*> ordering;
  for (size_t i = split; i < placed.size(); ++i) ordering.push_back(placed[i].balloon);
  for (size_t i = 0; i < split; ++i) ordering.push_back(placed[i].balloon);
  for (W* b : ordering)
    TraceMade([&] {
      CString text;
      text.Format("order:%d", b->m_id);
      return text;
    });
  // Numbered from the end: the start balloon first.
  std::reverse(ordering.begin(), ordering.end());
  return ordering;
}

// The number of the j-th of count numbered balloons: clockwise they follow the numbering order;
// otherwise the start balloon keeps first and the others are numbered the other way round.
int NumberOf(int j, int count, int first, bool clockwise) {
  return clockwise || j == 0 ? first + j : first + count - j;
}

bool SavedAnywhere(const saved_names_by_view& saved, ProMdl model) {
  for (const auto& [view, names] : saved)
    if (names.count(model)) return true;
  return false;
}

// The trace of a model keyed with number u.
void TraceKey(ProMdl model, int u) {
  TraceMade([&] {
    ProModelitem item{};
    ProMdlToModelitem(model, &item);
    CString trace;
    trace.Format("pro_untity_note_replace:user_index=%d   id=%d,tp=%d,%s", u, item.id, item.type,
                 static_cast<const char*>(ModelName(model)));
    return trace;
  });
}

// Puts the key of number u and a blank in front of the model's common name.
void Rename(ProMdl model, int u, saved_names_by_view& saved, ProView view) {
  KitLine wide;
  if (ProMdlCommonnameGet(model, wide, nullptr) != PRO_TK_NO_ERROR) return;
  CString old = sym_def::NarrowText(wide);
  // A model keyed in an earlier view of the run keeps the name it had before its first key.
  if (!SavedAnywhere(saved, model)) saved[view][model] = old;
  CString name = BalloonKey(u) + " " + old;
  KitLine line;
  if (KitStringToWide(line, name, 81) == PRO_TK_NO_ERROR) ProMdlCommonnameSet(model, line);
  TraceKey(model, u);
}

// The PTC BOM variants: every balloon of the ordering takes its number; one whose first leader
// names a component keys it.
template <typename W>
int LeaderBalloonSort(int first, int start_id, bool clockwise, const std::vector<std::shared_ptr<W>>& balloons,
                      saved_names_by_view& saved, ProView view) {
  std::vector<W*> ordering = NumberingOrder(start_id, balloons);
  Trace("start");
  const int count = static_cast<int>(ordering.size());
  for (int j = 0; j < count; ++j)
    if (ProMdl m = FirstLeaderModel(*ordering[j])) Rename(m, NumberOf(j, count, first, clockwise), saved, view);
  return first + count;
}

}  // namespace

CString BalloonKey(int index) {
  if (index < 0) return CString();
  if (index < static_cast<int>(g_balloon_keys.size())) return g_balloon_keys[index];
  CString key('z', index / 26);
  key += static_cast<char>('a' + index % 26);
  return key;
}

ProMdl FirstLeaderModel(const pro_untity_item& balloon) {
  return balloon.m_leader_wrappers.empty() ? nullptr : LeaderModel(*balloon.m_leader_wrappers.front());
}

int UserBalloenSort(int first, int start_id, bool clockwise, saved_names_by_view& saved, ProView view,
                    const std::vector<std::shared_ptr<sym_def::pro_untity_syminst>>& balloons,
                    const std::map<int, ProMdl>& models, balloon_numbering_run& run) {
  std::vector<sym_def::pro_untity_syminst*> ordering = NumberingOrder(start_id, balloons);
  Trace("start");
  // First which balloons get a number, then the numbers, so that they stay consecutive.
  enum Outcome { kNoModel, kKeyed, kNumbered };
  struct Step {
    sym_def::pro_untity_syminst* balloon;
    Outcome outcome;
    ProMdl model;  // the model of the BOM row
    ProMdl keyed;  // the model that takes (or took) the key
  };
  std::vector<Step> steps;
  std::map<ProMdl, int> numbered;  // model -> position among the balloons numbered in this view
  int count = 0;
  for (auto* b : ordering) {
    auto row = models.find(b->m_id);
    if (row == models.end()) {
      steps.push_back(Step{b, kNoModel, nullptr, nullptr});
      continue;
    }
    ProMdl keyed = FirstLeaderModel(*b);
    if (!keyed) keyed = row->second;
    if (numbered.count(keyed) || run.m_numbered.count(keyed)) {
      steps.push_back(Step{b, kKeyed, row->second, keyed});
      continue;
    }
    numbered[keyed] = count++;
    steps.push_back(Step{b, kNumbered, row->second, keyed});
  }
  for (const auto& [model, position] : numbered) run.m_numbered[model] = NumberOf(position, count, first, clockwise);
  for (const Step& s : steps) {
    if (s.outcome == kNoModel) {
      Trace("UserBalloenSort:failed ");
      continue;
    }
    TraceMade([&] { return "UserBalloenSort:success and use  mdl " + ModelName(s.model); });
    const int u = run.m_numbered[s.keyed];
    run.m_balloon_numbers[s.balloon->m_id] = u;
    if (s.outcome == kNumbered) {
      Rename(s.keyed, u, saved, view);
      continue;
    }
    TraceKey(s.keyed, u);
  }
  return first + count;
}

int NoteBalloonSort(int first, int start_id, bool clockwise,
                    const std::vector<std::shared_ptr<sym_def::pro_untity_note>>& balloons, saved_names_by_view& saved,
                    ProView view) {
  return LeaderBalloonSort(first, start_id, clockwise, balloons, saved, view);
}

int SymbolBalloonSort(int first, int start_id, bool clockwise,
                      const std::vector<std::shared_ptr<sym_def::pro_untity_syminst>>& balloons,
                      saved_names_by_view& saved, ProView view) {
  return LeaderBalloonSort(first, start_id, clockwise, balloons, saved, view);
}

bool RestoreCommonNames(saved_names_by_view& saved) {
  bool any = false;
  for (const auto& [view, names] : saved) any = any || !names.empty();
  if (!any) return false;
  saved_names_by_view copy = saved;
  for (const auto& [view, names] : copy)
    for (const auto& [model, name] : names) {
      KitLine line;
      if (KitStringToWide(line, name, 81) == PRO_TK_NO_ERROR) ProMdlCommonnameSet(model, line);
    }
  saved.clear();
  return true;
}
