// The selection tools: the current model's component list against the selection buffer.
#include "selection_tools.h"

#include <vector>

#include "afx/afx.h"
#include "helpers/param_component.h"
#include "host/kit.h"
#include "win/debug.h"

namespace {

// Colour index passed to KitSelectionHighlight for every selection these tools add to the buffer.
constexpr int kHighlightColour = 19;

// An exact match needs the same owner, the same depth and the same id at each level.
bool SamePath(const ProAsmcomppath& a, const ProAsmcomppath& b) {
  if (a.owner != b.owner || a.table_num != b.table_num) return false;
  for (int i = 0; i < a.table_num; ++i)
    if (a.comp_id_table[i] != b.comp_id_table[i]) return false;
  return true;
}

// p lies below q: the same top, p longer, q's ids the first ids of p.
bool Below(const ProAsmcomppath& p, const ProAsmcomppath& q) {
  // Example: p with ids [3,8,2] is below q [3,8] and below [3], but not below [3,8,2], since p
  // must be strictly longer than q.
  if (p.owner != q.owner || p.table_num <= q.table_num) return false;
  for (int i = 0; i < q.table_num; ++i)
    if (p.comp_id_table[i] != q.comp_id_table[i]) return false;
  return true;
}

// Builds a selection of the model's item placed at path. The status of ProSelectionAlloc isn't
// checked, so if it fails the result stays nullptr.
ProSelection MakeSelection(ProAsmcomppath* path, ProMdl model) {
  ProModelitem item{};
  ProSelection selection = nullptr;
  ProMdlToModelitem(model, &item);
  ProSelectionAlloc(path, &item, &selection);
  return selection;
}

// The component list of the current model and copies of the buffer's selections, taken before
// the buffer changes; both freed when the tool ends.
class ToolStart {
 public:
  // The component list is collected before the buffer is read, so it exists even when ok() ends up
  // false and the destructor still frees it.
  ToolStart() {
    ProMdlCurrentGet(&model_);
    CollectAsmComponents(model_, &list_);
    ProArraySizeGet(list_.m_entries, &list_.m_count);
    ProSelection* buffer = nullptr;
    if (ProSelbufferSelectionsGet(&buffer) != PRO_TK_NO_ERROR) {
      AfxMessageBox("当前没有选取模型", MB_OK);
      return;
    }
    int count = 0;
    ProArraySizeGet(buffer, &count);
    for (int i = 0; i < count; ++i) {
      ProSelection copy = nullptr;
      // A copy that fails is skipped, so count() can be smaller than the buffer's size.
      if (ProSelectionCopy(buffer[i], &copy) == PRO_TK_NO_ERROR) selected_.push_back(copy);
    }
    // The buffer array is freed here, so later code works only from the copies.
    ProSelectionarrayFree(buffer);
    ok_ = true;
  }
  ~ToolStart() { Finish(); }
  ToolStart(const ToolStart&) = delete;
  ToolStart& operator=(const ToolStart&) = delete;

  // The status of freeing the list (once).
  ProError Finish() {
    // With no list array, this returns no error and frees nothing.
    if (!list_.m_entries) return PRO_TK_NO_ERROR;
    return ProArrayFree(reinterpret_cast<ProArray*>(&list_.m_entries));
  }

  bool ok() const { return ok_; }
  ProMdl model() const { return model_; }
  int count() const { return static_cast<int>(selected_.size()); }
  ProSelection selected(int i) const { return selected_[static_cast<size_t>(i)]; }
  ProAsmcomppath SelectedPath(int i) const {
    ProAsmcomppath path{};
    ProSelectionAsmcomppathGet(selected_[static_cast<size_t>(i)], &path);
    return path;
  }
  int entries() const { return list_.m_count; }
  asm_component_entry& entry(int i) { return list_.m_entries[i]; }

 private:
  ProMdl model_ = nullptr;
  asm_component_list list_;
  std::vector<ProSelection> selected_;
  bool ok_ = false;
};

void AddAndHighlight(ProSelection selection) {
  ProSelbufferSelectionAdd(selection);
  KitSelectionHighlight(selection, kHighlightColour);
}

int Reverse(bool hide, bool regenerate) {
  ToolStart start;
  // Reverse returns the free status, while the other tools below return 1.
  if (!start.ok()) return start.Finish();
  if (start.count() == 0) {
    AfxMessageBox("请选取模型", MB_OK);
    return start.Finish();
  }
  // The paths are taken from the copies before ProSelbufferClear, so the comparison below doesn't
  // depend on the buffer.
  std::vector<ProAsmcomppath> paths;
  paths.reserve(static_cast<size_t>(start.count()));
  for (int s = 0; s < start.count(); ++s) paths.push_back(start.SelectedPath(s));
  ProSelbufferClear();
  for (int e = 0; e < start.entries(); ++e) {
    asm_component_entry& entry = start.entry(e);
    bool was_selected = false;
    // Only exact matches count. With components [1], [2] and [2,5] and only [2] selected, both [1]
    // and [2,5] become selected, so children of a selected component are inverted too.
    for (const ProAsmcomppath& p : paths) was_selected = was_selected || SamePath(entry.m_path, p);
    ProSelection selection = MakeSelection(&entry.m_path, entry.m_model);
    if (was_selected) {
      ProSelectionUnhighlight(selection);
      // With hide, the old selection is unhidden and everything else is hidden. A regeneration,
      // when asked for, follows each unhide.
      if (hide) {
        ProModelitemUnhide(&entry.m_feature);
        if (regenerate) ProSolidRegenerate(start.model(), 0);
      }
    } else {
      KitSelectionHighlight(selection, kHighlightColour);
      ProSelbufferSelectionAdd(selection);
      if (hide) ProModelitemHide(&entry.m_feature);
    }
  }
  return start.Finish();
}

}  // namespace

int SelectChildren() {
  ToolStart start;
  if (!start.ok()) return 1;
  if (start.count() != 1) {
    AfxMessageBox("该操作只允许选取一个模型", MB_OK);
    return 1;
  }
  // The selected component stays selected; a part stands for its parent assembly.
  ProAsmcomppath reference = start.SelectedPath(0);
  // The buffer isn't cleared here, unlike in Reverse and SelectParent.
  ProSelbufferSelectionAdd(start.selected(0));
  ProMdl selected_model = nullptr;
  ProMdlType type = -1;
  if (ProAsmcomppathMdlGet(&reference, &selected_model) == PRO_TK_NO_ERROR) ProMdlTypeGet(selected_model, &type);
  // Dropping the last id turns a part's path into its assembly's path. For part [5,7] the
  // reference becomes [5], so [5,7] itself and [5,9,2] are picked, but [6] isn't.
  if (type == KIT_MDL_PART && reference.table_num > 0) --reference.table_num;
  for (int e = 0; e < start.entries(); ++e) {
    asm_component_entry& entry = start.entry(e);
    if (Below(entry.m_path, reference)) AddAndHighlight(MakeSelection(&entry.m_path, entry.m_model));
  }
  return 1;
}

int SelectParent() {
  ToolStart start;
  if (!start.ok()) return 1;
  if (start.count() == 0) {
    AfxMessageBox("请选取模型", MB_OK);
    return 1;
  }
  std::vector<ProAsmcomppath> paths;
  paths.reserve(static_cast<size_t>(start.count()));
  for (int s = 0; s < start.count(); ++s) paths.push_back(start.SelectedPath(s));
  ProSelbufferClear();
  for (int e = 0; e < start.entries(); ++e) {
    asm_component_entry& entry = start.entry(e);
    for (const ProAsmcomppath& selected : paths) {
      char trace[64];
      std::snprintf(trace, sizeof trace, "%d  %d", selected.table_num, entry.m_path.table_num);
      OutputDebugStringA(trace);
      // A path of length one has no parent component, so the top model is added instead, once for
      // each entry in the list.
      if (selected.table_num == 1) {
        ProAsmcomppath top{};
        ProAsmcomppathInit(start.model(), nullptr, 0, &top);
        AddAndHighlight(MakeSelection(&top, start.model()));
      } else if (entry.m_path.table_num == selected.table_num - 1 && Below(selected, entry.m_path)) {
        AddAndHighlight(MakeSelection(&entry.m_path, entry.m_model));
      }
    }
  }
  return 1;
}

int SelectReverse() { return Reverse(false, false); }

// Hides the components that become selected and unhides the ones that were selected; regenerate is
// passed through to Reverse.
int SelectReverseHide(bool regenerate) { return Reverse(true, regenerate); }
