/*
 * Aligns picked balloons and moves single balloons along one axis. AlignSelected reads the
 * selection buffer and keeps only symbol instances with exactly one leader. If the user then picks
 * a point, every kept balloon takes that point's x (vertical) or y. If no point is picked, the
 * other balloons take the first balloon's coordinate instead. SetBalloonPos rebuilds the balloon's
 * attachment with one coordinate changed, and GetBalloonPos reads it; both refuse balloons without
 * exactly one leader.
 */
#include "balloons/balloon_align.h"

#include <memory>
#include <vector>

#include "afx/afx.h"
#include "binding/text_prompt.h"
#include "host/macros.h"
#include "win/debug.h"
#include "wrappers/pro_untity.h"

namespace {

// The instance read through its wrapper; usable when it has exactly one leader.
struct BalloonRead {
  sym_def::pro_untity_syminst balloon;
  // Both SetBalloonPos and GetBalloonPos depend on this flag. It also needs a model and a wrapper
  // that read successfully.
  bool one_leader;
  BalloonRead(ProMdl model, int id)
      : balloon(model, id), one_leader(model && balloon.m_ok && balloon.m_leader_count == 1) {}
};

ProMdl CurrentModel() {
  ProMdl mdl = nullptr;
  ProMdlCurrentGet(&mdl);
  return mdl;
}

// vertical: the balloons get one x; else one y.
void AlignSelected(bool vertical) {
  OutputDebugStringA(vertical ? "sym_def::pro_untity_note_replace::SetInstVerAlgin"
                              : "sym_def::pro_untity_note_replace::SetInstHorAlgin");
  ProSelection* selections = nullptr;
  // With no selection buffer, only a message is shown and nothing moves.
  if (ProSelbufferSelectionsGet(&selections) != PRO_TK_NO_ERROR) {
    AfxMessageBox("请选取排序国标");
    return;
  }
  std::vector<std::shared_ptr<sym_def::pro_untity_syminst>> balloons;
  int n = 0;
  ProArraySizeGet(selections, &n);
  for (int i = 0; i < n; ++i) {
    ProModelitem item{};
    if (ProSelectionModelitemGet(selections[i], &item) != PRO_TK_NO_ERROR || item.type != KIT_TYPE_SYMBOL_INSTANCE)
      continue;
    auto balloon = std::make_shared<sym_def::pro_untity_syminst>(item.owner, item.id);
    // Balloons with no leader or with several leaders are left out of the alignment.
    if (balloon->m_leader_count == 1) balloons.push_back(balloon);
  }
  ProSelectionarrayFree(selections);
  if (balloons.empty()) {
    AfxMessageBox("请用创建捕捉线进行对齐");
    return;
  }
  DisplayUserMessage("鼠标选取放置位置:");
  ProWindowRefresh(-1);
  int button = 0;
  KitPoint3d point = {0, 0, 0};
  // A vertical alignment takes point[0] (x); a horizontal one takes point[1] (y).
  if (ProMousePickGet(0x1fff, &button, point) == PRO_TK_NO_ERROR) {
    for (const auto& b : balloons) SetBalloonPos(b->m_id, vertical ? point[0] : point[1], vertical);
    return;
  }
  CString trace;
  trace.Format("inst coun=%d", static_cast<int>(balloons.size()));
  OutputDebugStringA(trace);
  // When no point was picked, the first balloon is the reference, so at least one other balloon is
  // needed.
  if (balloons.size() < 2) return;
  double first = 0;
  if (ProMdl model = CurrentModel()) GetBalloonPos(balloons.front()->m_id, &first, vertical, model);
  trace.Format("first y pos=%f", first);
  OutputDebugStringA(trace);
  // The loop starts at 1 because the first balloon is the reference and does not move.
  for (size_t i = 1; i < balloons.size(); ++i) SetBalloonPos(balloons[i]->m_id, first, vertical);
}

}  // namespace

namespace sym_def {

void pro_untity_note_replace::SetInstHorAlgin() { AlignSelected(false); }
void pro_untity_note_replace::SetInstVerAlgin() { AlignSelected(true); }

}  // namespace sym_def

bool SetBalloonPos(int id, double value, bool set_x) {
  OutputDebugStringA("BollenXYposSet");
  BalloonRead read(CurrentModel(), id);
  if (!read.one_leader) return false;
  const sym_def::pro_untity_attach& attach = *read.balloon.m_attach_wrapper;
  const double* at = attach.m_location;
  // Only the chosen coordinate changes. For example, setting x to 50 on a balloon at (10, 20)
  // gives (50, 20, 0).
  const double location[3] = {set_x ? value : at[0], set_x ? at[1] : value, 0};
  ProDtlattach moved = nullptr;
  // The new attachment keeps the old attachment's type and view.
  if (ProDtlattachAlloc(attach.m_type, attach.m_view, location, nullptr, &moved) != PRO_TK_NO_ERROR) return false;
  // The instance is modified only if the attachment was set; the allocated attachment is freed
  // either way.
  const bool done = ProDtlsyminstdataAttachmentSet(read.balloon.m_data, moved) == PRO_TK_NO_ERROR &&
                    ProDtlsyminstModify(&read.balloon.m_item, read.balloon.m_data) == PRO_TK_NO_ERROR;
  ProDtlattachFree(moved);
  return done;
}

bool GetBalloonPos(int id, double* out, bool get_x, ProMdl model) {
  BalloonRead read(model, id);
  if (!read.one_leader) return false;
  *out = read.balloon.m_attach_wrapper->m_location[get_x ? 0 : 1];
  return true;
}
