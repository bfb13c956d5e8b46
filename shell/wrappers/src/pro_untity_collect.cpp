// The collections of the current sheet's notes and symbol instances, by drawing view.
#include "win/debug.h"
#include "wrappers/pro_untity.h"

namespace sym_def {

bool pro_untity_note_collect::CollectDtlnote(ProDrawing drawing) {
  // Frees the notes kept by an earlier call first, so each call leaves only the current sheet's
  // notes in the map.
  clear();
  int sheet = 0;
  ProDrawingCurrentSheetGet(drawing, &sheet);
  ProDtlnote* notes = nullptr;
  // When collection fails, the map stays empty from clear() and the result is still true.
  if (ProDrawingDtlnotesCollect(drawing, nullptr, sheet, &notes) != PRO_TK_NO_ERROR) return true;
  int n = 0;
  ProArraySizeGet(notes, &n);
  for (int i = 0; i < n; ++i) {
    auto* note = new pro_untity_note(notes[i].owner, notes[i].id);
    bool keep = false;
    if (note->m_attach_wrapper && !note->m_leader_wrappers.empty()) {
      const pro_untity_attach* first = note->m_leader_wrappers.front();
      // A note is kept when its first leader is fully resolved (ok, with an item and a model), or
      // when that leader's type is KIT_ATTACH_ON_ITEM.
      keep = (first->m_ok && first->m_has_item && first->m_model) || first->m_type == KIT_ATTACH_ON_ITEM;
    }
    // The map owns each kept note until clear() deletes it.
    if (keep)
      m_map[note->m_attach_wrapper->m_view].push_back(note);
    else
      delete note;
  }
  // ProArrayFree takes the address of a ProArray, so the typed pointer is copied into one first.
  ProArray a = notes;
  ProArrayFree(&a);
  return true;
}

void pro_untity_note_collect::clear() {
  for (auto& [view, notes] : m_map)
    for (pro_untity_note* n : notes) delete n;
  m_map.clear();
}

}  // namespace sym_def

bool pro_untity_sym_collect::CollectDtlsym(ProDrawing drawing) {
  clear();
  int sheet = 0;
  ProDrawingCurrentSheetGet(drawing, &sheet);
  CString trace;
  trace.Format("cur sheet=%d", sheet);
  OutputDebugStringA(trace);
  ProDtlsyminst* instances = nullptr;
  if (ProDrawingDtlsyminstsCollect(drawing, sheet, &instances) != PRO_TK_NO_ERROR) return true;
  int n = 0;
  ProArraySizeGet(instances, &n);
  for (int i = 0; i < n; ++i) {
    auto* inst = new sym_def::pro_untity_syminst(instances[i].owner, instances[i].id);
    // An instance with no attachment wrapper has no view to be grouped under, so it is dropped.
    if (!inst->m_attach_wrapper) {
      OutputDebugStringA("no view found");
      delete inst;
      continue;
    }
    // An empty filter keeps every instance. Otherwise the lower-cased definition name must contain
    // m_filter exactly as stored, since Find is case-sensitive.
    bool keep = m_filter.IsEmpty();
    if (!keep) {
      // Lower case one whole GBK character at a time: a trail byte is never folded.
      CString name = sym_def::GetSyminstDefName(*inst);
      name.MakeLower();
      keep = name.Find(m_filter) >= 0;
    }
    if (keep)
      m_map[inst->m_attach_wrapper->m_view].push_back(inst);
    else
      delete inst;
  }
  ProArray a = instances;
  ProArrayFree(&a);
  return true;
}

void pro_untity_sym_collect::clear() {
  OutputDebugStringA("pro_untity_sym_collect::clear()");
  for (auto& [view, instances] : m_map)
    for (sym_def::pro_untity_syminst* s : instances) delete s;
  m_map.clear();
  OutputDebugStringA("pro_untity_sym_collect::clear() end");
}
