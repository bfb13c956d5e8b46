// The builder's placements of an instance, the picks they ask the user for, and the variable
// texts they give the instance.
#include <string>

#include "binding/text_prompt.h"
#include "settings/global_configure.h"
#include "symbols/symdef_builder.h"
#include "symbols/symdef_policy.h"
#include "symdef_kit.h"

// View of the latest leader pick. PickLeaderAttachments sets it, and PickPlacementAttachment
// places free points in it.
ProView g_pick_view = nullptr;

namespace {

// Selection filters: kLeaderFilter for leader targets, kItemFilter for the item a symbol sits on
// or stands normal to.
constexpr const char* kLeaderFilter = "edge,curve,point,axis,draft_ent,dimension,silhedge";
constexpr const char* kItemFilter = "edge,axis,surface,draft_ent,dimension,silhedge";
// The button a placement pick must report; any other button ends the pick with -1.
constexpr int kMiddleButton = 4;
// Elbow length given to each instance through SetHeightAndElbow and PlaceWithLeaders.
constexpr double kElbowLength = 0.0001;

void Prompt(const char* text) {
  DisplayUserMessage(text);
  ProWindowRefresh(-1);
}

// A free attachment set on the instance data: at the point in the view (null: the overlay).
ProError SetFreeAttachment(ProDtlsyminstdata data, ProView view, const double point[3]) {
  ProDtlattach attach = nullptr;
  ProError status = ProDtlattachAlloc(KIT_ATTACH_FREE, view, point, nullptr, &attach);
  if (status == PRO_TK_NO_ERROR) status = ProDtlsyminstdataAttachmentSet(data, attach);
  // Freed on every path once the set call returns; the first failing status is what the caller
  // sees.
  ProDtlattachFree(attach);
  return status;
}

// The pick's point in drawing coordinates: through its component path, then its view.
void PickPointOnDrawing(ProSelection selection, ProView view, double out[3]) {
  KitPoint3d p = {0, 0, 0};
  // The pick point is carried into assembly space when the pick has a component path (table_num >=
  // 1), then through the view's transform onto the drawing. A transform that fails leaves the
  // point as it was.
  ProSelectionPoint3dGet(selection, p);
  ProAsmcomppath path{};
  KitMatrix m;
  if (ProSelectionAsmcomppathGet(selection, &path) == PRO_TK_NO_ERROR && path.table_num >= 1 &&
      ProAsmcomppathTrfGet(&path, PRO_B_TRUE, m) == PRO_TK_NO_ERROR)
    ProPntTrfEval(p, m, p);
  ProMdl current = nullptr;
  ProMdlCurrentGet(&current);
  if (ProDrawingViewTransformGet(current, view, PRO_B_TRUE, m) == PRO_TK_NO_ERROR) ProPntTrfEval(p, m, p);
  for (int i = 0; i < 3; ++i) out[i] = p[i];
}

// Appends a parametric attachment of the selection to the kit array.
void AppendLeader(ProDtlattach** leaders, ProSelection selection) {
  ProDtlattach attach = nullptr;
  // Appended at the end (index -1). A failed alloc adds nothing, so the array can hold fewer
  // leaders than there were picks.
  if (ProDtlattachAlloc(KIT_ATTACH_PARAMETRIC, nullptr, nullptr, selection, &attach) == PRO_TK_NO_ERROR)
    ProArrayObjectAdd(reinterpret_cast<ProArray*>(leaders), -1, 1, &attach);
}

}  // namespace

// ---- the common frame -------------------------------------------------------------------------

struct ug_symdef_builder::InstanceData {
  // Owns the instance data and frees it on destruction unless FinishInstance has already freed it
  // and set it to null. Copying is deleted so the data is freed at most once.
  ProDtlsyminstdata data = nullptr;
  InstanceData() = default;
  InstanceData(const InstanceData&) = delete;
  InstanceData& operator=(const InstanceData&) = delete;
  ~InstanceData() {
    if (data) ProDtlsyminstdataFree(data);
  }
};

// Scope guard for one placement. Whatever path the placement returns by, the destructor either
// keeps a definition this builder created or drops it. Placed records the result and passes it
// through, so it can wrap the return value.
class ug_symdef_builder::PlacementGuard {
 public:
  explicit PlacementGuard(ug_symdef_builder& builder) : builder_(builder) {}
  PlacementGuard(const PlacementGuard&) = delete;
  PlacementGuard& operator=(const PlacementGuard&) = delete;
  ~PlacementGuard() {
    if (placed_)
      builder_.m_created_symdef = false;  // the definition is in use now
    else
      builder_.DropCreatedSymdef();
  }
  bool Placed(bool placed) {
    placed_ = placed;
    return placed;
  }

 private:
  ug_symdef_builder& builder_;
  bool placed_ = false;
};

void ug_symdef_builder::DropCreatedSymdef() {
  // Only a definition flagged as created by this builder is deleted; the handle is then reset to
  // empty.
  if (!m_created_symdef) return;
  ProDtlsymdefDelete(&m_symdef);
  m_symdef = ProDtlsymdef{};
  m_created_symdef = false;
}

bool ug_symdef_builder::BeginInstance(InstanceData& instance) {
  // m_use_model chooses m_symdef, otherwise m_target_def. The && chain stops at the first failure,
  // and any data already allocated is left for the InstanceData destructor to free.
  ProDtlsymdef* definition = m_use_model ? &m_symdef : &m_target_def;
  return ProDtlsyminstdataAlloc(m_model, &instance.data) == PRO_TK_NO_ERROR &&
         ProDtlsyminstdataDefSet(instance.data, definition) == PRO_TK_NO_ERROR &&
         ProDtlsyminstdataAttachtypeSet(instance.data, KIT_SYMATTACH_FREE) == PRO_TK_NO_ERROR;
}

ProError ug_symdef_builder::SetHeightAndElbow(ProDtlsyminstdata data, double factor) {
  // Height is factor * 3.5, times the global scale when the policy asks for it. For example,
  // factor 2 and scale 1.5 give 10.5. The elbow is set only if the height call succeeded.
  const double settings = g_symdef_policy.settings_scale ? g_global_configure.m_scale : 1.0;
  ProError status = ProDtlsyminstdataScaledheightSet(data, factor * 3.5 * settings);
  if (status == PRO_TK_NO_ERROR) status = ProDtlsyminstdataElbowlengthSet(data, PRO_B_FALSE, kElbowLength);
  return status;
}

bool ug_symdef_builder::FinishInstance(InstanceData& instance, int* out_id) {
  // Variable texts are added before creation: first note keys matched in m_var_texts, then one KKZ
  // text per m_kkz_texts entry. Results of both are ignored.
  SetNotesAsVarTexts(instance.data);
  AddVarTextKKZ(instance.data);
  ProDtlsyminst created{};
  const ProError status = ProDtlsyminstCreate(m_model, instance.data, &created);
  // An invalid-data result marks the builder undrawable before the call reports failure.
  if (status == KIT_E_NOT_VALID) m_undrawable = true;
  if (status != PRO_TK_NO_ERROR) return false;
  // The data is freed as soon as the instance exists, and the pointer is nulled so the destructor
  // does not free it again. A show failure after this still returns false, even though the
  // instance was created.
  const ProError freed = ProDtlsyminstdataFree(instance.data);
  instance.data = nullptr;
  if (freed != PRO_TK_NO_ERROR || ProDtlsyminstShow(&created) != PRO_TK_NO_ERROR) return false;
  // out_id may be null.
  if (out_id) *out_id = created.id;
  return true;
}

// ---- placements -------------------------------------------------------------------------------

bool ug_symdef_builder::PlaceAtPointOrOnItem(const double point[3], int* out_id, double factor, double angle,
                                             int mode) {
  PlacementGuard guard(*this);
  InstanceData instance;
  if (!BeginInstance(instance)) return false;
  ProDtlsyminstdata data = instance.data;
  // Mode 0 attaches freely at point in m_place_view. Modes 1 and 2 attach on the item or normal to
  // it, using m_selection when m_use_selection is set and otherwise asking for a pick. Any other
  // mode adds nothing and creates the instance with only the BeginInstance setup.
  if (mode == 0) {
    if (SetFreeAttachment(data, m_place_view, point) != PRO_TK_NO_ERROR ||
        ProDtlsyminstdataAngleSet(data, angle) != PRO_TK_NO_ERROR || SetHeightAndElbow(data, factor) != PRO_TK_NO_ERROR)
      return false;
  } else if (mode == 1 || mode == 2) {
    DisplayUserMessage("选取符号放置对象：");
    // The policy decides whether the windows redraw after this prompt.
    if (g_symdef_policy.refresh_item_prompt) ProWindowRefresh(-1);
    ProDtlattach attach = nullptr;
    const int pick_mode = mode == 1 ? KIT_SYMATTACH_ON_ITEM : KIT_SYMATTACH_NORMAL_TO_ITEM;
    if (PickPlacementAttachment(m_model, pick_mode, &attach, 0, nullptr, m_use_selection ? m_selection : nullptr) !=
        PRO_TK_NO_ERROR)
      return false;
    const bool set = ProDtlsyminstdataAngleSet(data, angle) == PRO_TK_NO_ERROR &&
                     SetHeightAndElbow(data, factor) == PRO_TK_NO_ERROR &&
                     ProDtlsyminstdataAttachtypeSet(data, pick_mode) == PRO_TK_NO_ERROR &&
                     ProDtlsyminstdataAttachmentSet(data, attach) == PRO_TK_NO_ERROR;
    // Freed whether or not the set calls succeeded.
    ProDtlattachFree(attach);
    if (!set) return false;
  }
  return guard.Placed(FinishInstance(instance, out_id));
}

bool ug_symdef_builder::PlaceWithPickedLeaders(const double point[3], int* out_id, double factor, bool multi,
                                               int snap) {
  PlacementGuard guard(*this);
  InstanceData instance;
  if (!BeginInstance(instance)) return false;
  ProDtlsyminstdata data = instance.data;
  // The symbol first sits free at point with no view. Leaders are picked next, and then a
  // middle-button pick gives the left-leader attachment.
  if (SetFreeAttachment(data, nullptr, point) != PRO_TK_NO_ERROR) return false;

  ProDtlattach* leaders = nullptr;
  ProArrayAlloc(0, sizeof(ProDtlattach), 1, reinterpret_cast<ProArray*>(&leaders));
  double first_point[3] = {0, 0, 0};
  int count = 0;
  // A nonzero status from the pick or the size call, or an empty pick, frees the array and ends
  // the placement.
  if (PickLeaderAttachments(&leaders, multi, first_point) != 0 || ProArraySizeGet(leaders, &count) != 0 || count == 0) {
    symkit::FreeAttachArray(leaders);
    return false;
  }
  const ProError set = ProDtlsyminstdataLeadersSet(data, leaders);
  // The array is freed right after it is handed over, whatever the set call returned.
  symkit::FreeAttachArray(leaders);
  if (set != PRO_TK_NO_ERROR) return false;

  Prompt("点击鼠标中键确定符号放置位置");
  // Several leaders report no pick point to snap to.
  ProDtlattach attach = nullptr;
  // first_point is the drawing point of the single picked leader. Snap 1 makes the placement take
  // its x, and snap 2 its y.
  if (PickPlacementAttachment(m_model, KIT_SYMATTACH_LEFT_LEADER, &attach, multi ? 0 : snap, first_point, nullptr) !=
      PRO_TK_NO_ERROR)
    return false;
  const bool placed = SetHeightAndElbow(data, factor) == PRO_TK_NO_ERROR &&
                      ProDtlsyminstdataAttachtypeSet(data, KIT_SYMATTACH_LEFT_LEADER) == PRO_TK_NO_ERROR &&
                      ProDtlsyminstdataAttachmentSet(data, attach) == PRO_TK_NO_ERROR;
  ProDtlattachFree(attach);
  return guard.Placed(placed && FinishInstance(instance, out_id));
}

bool ug_symdef_builder::RecreateKeepingAttachment(int* in_out_id, const double point[3], double factor) {
  PlacementGuard guard(*this);
  ProMdl current = nullptr;
  if (!in_out_id || ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR || !current) return false;
  // The instance whose id is *in_out_id supplies the leaders and attachment. A new instance is
  // built from them with the new height, and its id is written back into *in_out_id. This function
  // does not delete the old instance.
  ProDtlsyminst old_instance{};
  if (ProModelitemInit(current, *in_out_id, KIT_TYPE_SYMBOL_INSTANCE, &old_instance) != PRO_TK_NO_ERROR) return false;
  InstanceData old;
  // The old data sits in an InstanceData so it is freed on every return.
  if (ProDtlsyminstDataGet(&old_instance, 1, &old.data) != PRO_TK_NO_ERROR) return false;

  InstanceData instance;
  if (!BeginInstance(instance)) return false;
  ProDtlsyminstdata data = instance.data;
  if (SetFreeAttachment(data, nullptr, point) != PRO_TK_NO_ERROR) return false;

  ProDtlattach* leaders = nullptr;
  int count = 0;
  // The new instance is made only when the old one had at least one leader and those leaders could
  // be set.
  const bool has_leaders = ProDtlsyminstdataLeadersCollect(old.data, &leaders) == PRO_TK_NO_ERROR &&
                           ProArraySizeGet(leaders, &count) == PRO_TK_NO_ERROR && count > 0 &&
                           ProDtlsyminstdataLeadersSet(data, leaders) == PRO_TK_NO_ERROR;
  symkit::FreeAttachArray(leaders);
  if (!has_leaders) return false;

  ProDtlattach attach = nullptr;
  // The old attachment is reused as the new left-leader attachment, then freed after the set
  // calls.
  if (ProDtlsyminstdataAttachmentGet(old.data, &attach) != PRO_TK_NO_ERROR) return false;
  const bool set = SetHeightAndElbow(data, factor) == PRO_TK_NO_ERROR &&
                   ProDtlsyminstdataAttachtypeSet(data, KIT_SYMATTACH_LEFT_LEADER) == PRO_TK_NO_ERROR &&
                   ProDtlsyminstdataAttachmentSet(data, attach) == PRO_TK_NO_ERROR;
  ProDtlattachFree(attach);
  return guard.Placed(set && FinishInstance(instance, in_out_id));
}

bool ug_symdef_builder::PlaceWithLeaders(int* out_id, ProDtlattach attachment, ProDtlattach* leaders) {
  PlacementGuard guard(*this);
  // attachment and leaders belong to the caller, and this function frees neither. The symbol
  // starts free at the overlay origin, then takes a right-leader attachment.
  InstanceData instance;
  if (!BeginInstance(instance)) return false;
  ProDtlsyminstdata data = instance.data;
  static const double kOrigin[3] = {0.0, 0.0, 0.0};
  // The instance keeps the definition's height.
  const bool set = SetFreeAttachment(data, nullptr, kOrigin) == PRO_TK_NO_ERROR &&
                   ProDtlsyminstdataLeadersSet(data, leaders) == PRO_TK_NO_ERROR &&
                   ProDtlsyminstdataElbowlengthSet(data, PRO_B_FALSE, kElbowLength) == PRO_TK_NO_ERROR &&
                   ProDtlsyminstdataAttachtypeSet(data, KIT_SYMATTACH_RIGHT_LEADER) == PRO_TK_NO_ERROR &&
                   ProDtlsyminstdataAttachmentSet(data, attachment) == PRO_TK_NO_ERROR;
  return guard.Placed(set && FinishInstance(instance, out_id));
}

// ---- variable texts ---------------------------------------------------------------------------

int ug_symdef_builder::AddVarTextKKZ(ProDtlsyminstdata data) {
  // Adds one variable text with prompt KKZ per map entry; the key is unused. A failed alloc skips
  // that entry, and the return is always 0.
  for (const auto& [key, value] : m_kkz_texts) {
    KitLine wvalue{};
    symkit::ToLine(value, wvalue);
    ProDtlvartext vartext = nullptr;
    if (ProDtlvartextAlloc(L"KKZ", wvalue, &vartext) != PRO_TK_NO_ERROR) continue;
    ProDtlsyminstdataVartextAdd(data, vartext);
    KitDtlvartextFree(vartext);
  }
  return 0;
}

int ug_symdef_builder::SetNotesAsVarTexts(ProDtlsyminstdata data) {
  ProDtlnote* notes = nullptr;
  ProError status = ProDrawingDtlnotesCollect(m_model, &m_symdef, -1, &notes);
  if (status != PRO_TK_NO_ERROR) return status;
  ProDtlvartext* vartexts = nullptr;
  ProArrayAlloc(0, sizeof(ProDtlvartext), 1, reinterpret_cast<ProArray*>(&vartexts));

  // Every text "\key\" of a note whose key the map holds.
  const auto add_vartext = [&](const wchar_t* text) {
    const std::wstring wide = text ? text : L"";
    // Only texts that begin and end with a backslash count. Every backslash is then dropped, so
    // "\a\b\" gives the key "ab".
    if (wide.empty() || wide.front() != L'\\' || wide.back() != L'\\') return;
    std::wstring wkey;
    for (wchar_t c : wide)
      if (c != L'\\') wkey += c;
    // Keys are looked up in GBK.
    const auto found = m_var_texts.find(symkit::Narrow(wkey.c_str()));
    if (found == m_var_texts.end()) return;
    KitLine wprompt{}, wvalue{};
    // Prompt and value are each cut to kLineChars characters.
    symkit::ToLine(found->first, wprompt);
    symkit::ToLine(found->second, wvalue);
    ProDtlvartext vartext = nullptr;
    if (ProDtlvartextAlloc(wprompt, wvalue, &vartext) == PRO_TK_NO_ERROR)
      ProArrayObjectAdd(reinterpret_cast<ProArray*>(&vartexts), -1, 1, &vartext);
  };

  int note_count = 0;
  ProArraySizeGet(notes, &note_count);
  // The loop stops at the first note whose data cannot be read, and the notes array is still freed
  // afterwards.
  for (int n = 0; n < note_count && status == PRO_TK_NO_ERROR; ++n) {
    ProDtlnotedata note_data = nullptr;
    status = ProDtlnoteDataGet(&notes[n], &m_symdef, 0, &note_data);
    if (status != PRO_TK_NO_ERROR) break;
    ProDtlnoteline* lines = nullptr;
    int line_count = 0;
    ProDtlnotedataLinesCollect(note_data, &lines);
    ProArraySizeGet(lines, &line_count);
    for (int l = 0; l < line_count; ++l) {
      ProDtlnotetext* texts = nullptr;
      int text_count = 0;
      ProDtlnotelineTextsCollect(lines[l], &texts);
      ProArraySizeGet(texts, &text_count);
      for (int t = 0; t < text_count; ++t) {
        wchar_t* string = nullptr;
        if (ProDtlnotetextStringGet(texts[t], &string) == PRO_TK_NO_ERROR) add_vartext(string);
        // Each string, text and line is freed as soon as it is read; the string free runs even
        // when the get failed.
        ProWstringFree(string);
        KitDtlnotetextFree(texts[t]);
      }
      ProArrayFree(reinterpret_cast<ProArray*>(&texts));
      KitDtlnotelineFree(lines[l]);
    }
    ProArrayFree(reinterpret_cast<ProArray*>(&lines));
    ProDtlnotedataFree(note_data);
  }
  ProArrayFree(reinterpret_cast<ProArray*>(&notes));

  int vartext_count = 0;
  ProArraySizeGet(vartexts, &vartext_count);
  if (status == PRO_TK_NO_ERROR) status = vartext_count > 0 ? ProDtlsyminstdataVartextsSet(data, vartexts) : -12;
  // Every collected text is freed after the set call, and then the array.
  for (int i = 0; i < vartext_count; ++i) KitDtlvartextFree(vartexts[i]);
  ProArrayFree(reinterpret_cast<ProArray*>(&vartexts));
  return vartext_count > 0 && status == PRO_TK_NO_ERROR ? 0 : status;
}

// ---- picks ------------------------------------------------------------------------------------

int PickLeaderAttachments(ProDtlattach** leaders, bool multi, double* out_point) {
  ProSelection* selections = nullptr;
  int count = 0;
  // Single mode needs exactly one pick; that pick's view goes to g_pick_view and its drawing point
  // to out_point. Multi mode accepts any number of picks, leaves g_pick_view at the last pick's
  // view, and never writes out_point.
  if (!multi) {
    DisplayUserMessage("请选取一个对象:");
    ProWindowRefresh(-1);
    if (ProSelect(kLeaderFilter, 1, nullptr, nullptr, nullptr, nullptr, &selections, &count) != PRO_TK_NO_ERROR ||
        count != 1 || ProSelectionViewGet(selections[0], &g_pick_view) != PRO_TK_NO_ERROR)
      return -1;
    AppendLeader(leaders, selections[0]);
    if (out_point) PickPointOnDrawing(selections[0], g_pick_view, out_point);
    return 0;
  }
  DisplayUserMessage("按下ctrl键请选取一个或者多个对象:");
  ProWindowRefresh(-1);
  if (ProSelect(kLeaderFilter, -1, nullptr, nullptr, nullptr, nullptr, &selections, &count) != PRO_TK_NO_ERROR ||
      count < 1)
    return -1;
  for (int i = 0; i < count; ++i) {
    // On a view failure, leaders already appended stay in the array for the caller to free.
    if (ProSelectionViewGet(selections[i], &g_pick_view) != PRO_TK_NO_ERROR) return -1;
    AppendLeader(leaders, selections[i]);
  }
  return 0;
}

int PickPlacementAttachment(ProDrawing drawing, int mode, ProDtlattach* out_attachment, int snap,
                            const double* reference_point, ProSelection* given_selection) {
  (void)drawing;
  // On-item and normal-to-item modes attach parametrically to the item. A given selection skips
  // the pick.
  if (mode == KIT_SYMATTACH_ON_ITEM || mode == KIT_SYMATTACH_NORMAL_TO_ITEM) {
    ProSelection selection = nullptr;
    if (given_selection) {
      selection = *given_selection;
    } else {
      ProSelection* selections = nullptr;
      int count = 0;
      if (ProSelect(kItemFilter, 1, nullptr, nullptr, nullptr, nullptr, &selections, &count) != PRO_TK_NO_ERROR ||
          count != 1)
        return -1;
      selection = selections[0];
    }
    return ProDtlattachAlloc(KIT_ATTACH_PARAMETRIC, nullptr, nullptr, selection, out_attachment);
  }
  if (mode < 0 || mode > 3) return -1;  // no such placement: nothing is made

  int button = 0;
  KitPoint3d position = {0, 0, 0};
  // Waits for a mouse pick and returns -1 unless the middle button was used. A circle of radius
  // 0.5 marks the spot.
  if (ProMousePickGet(kMiddleButton, &button, position) != PRO_TK_NO_ERROR || button != kMiddleButton) return -1;
  ProGraphicsCircleDraw(position, 0.5);
  // With reference (10, 20) and pick (13, 27), snap 1 gives (10, 27) and snap 2 gives (13, 20).
  // Any other snap keeps the pick.
  if (reference_point && snap == 1) position[0] = reference_point[0];
  if (reference_point && snap == 2) position[1] = reference_point[1];
  // The point lies in the view the last leader pick stored.
  return ProDtlattachAlloc(KIT_ATTACH_FREE, g_pick_view, position, nullptr, out_attachment);
}
