/*
 * Wraps symbol instances and notes of the host drawing. Each wrapper first initialises its model
 * item. Its _init then frees what it held and, through the shared Read, reads the item's data,
 * leader array and attachment, wrapping each leader and the attachment in a pro_untity_attach.
 * Symbol instances then collect their variable texts into a raw map and a bracket-free map, while
 * notes gather each line's texts joined into one string. _set_texts and _toggle_brackets write
 * texts back through the kit without refreshing the maps, and _free, called by both destructors
 * and by every _init, releases each kit array and handle obtained.
 */
#include "wrappers/pro_untity.h"

#include <cwchar>

#include "geometry/draw_geometry.h"
#include "win/debug.h"

namespace sym_def {

namespace {

// A narrow text as a host line: false when it is longer than 199 bytes or 80 characters.
bool ToLine(const CString& text, wchar_t* line, int cap) {
  // A narrow text of 200 bytes or more is refused before conversion; the wide buffer allows four
  // wide characters per permitted byte.
  if (text.GetLength() >= kVartextBytes) return false;
  wchar_t wide[4 * kVartextBytes];
  if (KitStringToWide(wide, text, 4 * kVartextBytes) != PRO_TK_NO_ERROR) return false;
  int n = 0;
  while (wide[n]) ++n;
  // The limit is on wide characters. For example, 81 characters fail even under 200 bytes, while
  // 80 pass and, with the terminator, fit a cap of 88.
  if (n > kVartextChars || n >= cap) return false;
  for (int i = 0; i <= n; ++i) line[i] = wide[i];
  return true;
}

void FreeAttachArray(ProDtlattach** array) {
  // Null means nothing was collected. The array is left null afterwards, so a second call does
  // nothing.
  if (!*array) return;
  int n = 0;
  ProArraySizeGet(*array, &n);
  for (int i = 0; i < n; ++i) ProDtlattachFree((*array)[i]);
  ProArray a = *array;
  ProArrayFree(&a);
  *array = nullptr;
}

void FreeVartexts(ProDtlvartext** texts) {
  if (!*texts) return;
  int n = 0;
  ProArraySizeGet(*texts, &n);
  for (int i = 0; i < n; ++i)
    if ((*texts)[i]) KitDtlvartextFree((*texts)[i]);
  ProArray a = *texts;
  ProArrayFree(&a);
  *texts = nullptr;
}

}  // namespace

CString NarrowText(const wchar_t* text) {
  if (!text) return CString();
  // The buffer allows two bytes per wide character plus the terminator. A failed conversion gives
  // an empty text, as does a null input.
  std::vector<char> buffer(2 * std::wcslen(text) + 1);
  if (KitWideToString(buffer.data(), text, static_cast<int>(buffer.size())) != PRO_TK_NO_ERROR) return CString();
  return CString(buffer.data());
}

CString WithoutBrackets(CString text) {
  text.Remove('(');
  text.Remove(')');
  return text;
}

// ---- attachments --------------------------------------------------------------------------------

pro_untity_attach::pro_untity_attach(ProDtlattach attach) : m_attach(attach) {
  // m_ok reflects only ProDtlattachGet; the model and point lookups below may fail without notice,
  // leaving m_model null or the location as read.
  m_ok = ProDtlattachGet(attach, &m_type, &m_view, m_location, &m_selection) == PRO_TK_NO_ERROR;
  // Only parametric and offset attachments point at a model item; other types stop here with
  // m_has_item false.
  if (!m_ok || (m_type != KIT_ATTACH_PARAMETRIC && m_type != KIT_ATTACH_OFFSET)) return;
  m_has_item = true;
  if (ProSelectionAsmcomppathGet(m_selection, &m_path) == PRO_TK_NO_ERROR) ProAsmcomppathMdlGet(&m_path, &m_model);
  // For a parametric attachment, the selected 3D point converted to drawing coordinates replaces
  // the location read above; an offset attachment keeps that location.
  if (m_type == KIT_ATTACH_PARAMETRIC) {
    double p[3] = {0, 0, 0};
    if (ProSelectionPoint3dGet(m_selection, p) == PRO_TK_NO_ERROR) {
      PointToDrawing(m_selection, p);
      for (int i = 0; i < 3; ++i) m_location[i] = p[i];
    }
  }
}

// ---- the item base -------------------------------------------------------------------------------

pro_untity_item::pro_untity_item(ProMdl model, int id, int type) : m_id(id), m_model(model) {
  // A failed init leaves m_ok false and makes every later Read fail at once.
  m_item_found = ProModelitemInit(model, id, type, &m_item) == PRO_TK_NO_ERROR;
  m_ok = m_item_found;
}

pro_untity_item::~pro_untity_item() { FreeAttachments(); }

void pro_untity_item::FreeAttachments() {
  // Kit leaders are freed before the wrappers that read them. Each pointer is nulled and the
  // vector cleared, so a second call finds nothing to free.
  FreeAttachArray(&m_leaders);
  m_leader_count = 0;
  if (m_attach) ProDtlattachFree(m_attach);
  m_attach = nullptr;
  delete m_attach_wrapper;
  m_attach_wrapper = nullptr;
  for (pro_untity_attach* w : m_leader_wrappers) delete w;
  m_leader_wrappers.clear();
}

bool pro_untity_item::Read(const Step& data, const char* data_call, const Step& leaders, const char* leaders_call,
                           const Step& attachment, const char* attachment_call) {
  // m_ok is reset from m_item_found so a re-read after an earlier failure can succeed.
  m_ok = m_item_found;
  if (!m_item_found) {
    m_error = "初始化失败";
    return false;
  }
  auto fail = [&](const char* call) {
    m_ok = false;
    m_error = call;
    return false;
  };
  // The steps run in order because the leader and attachment steps read the data the first step
  // fills. On failure m_error holds the failing call's name.
  if (data() != PRO_TK_NO_ERROR) return fail(data_call);
  if (leaders() != PRO_TK_NO_ERROR) return fail(leaders_call);
  if (ProArraySizeGet(m_leaders, &m_leader_count) != PRO_TK_NO_ERROR) return fail("ProArraySizeGet");
  // Leader wrappers are made before the attachment step, so they remain when that step fails.
  for (int i = 0; i < m_leader_count; ++i) m_leader_wrappers.push_back(new pro_untity_attach(m_leaders[i]));
  if (attachment() != PRO_TK_NO_ERROR) {
    // After a failed attachment read, m_attach is null, so no wrapper is made and FreeAttachments
    // skips it.
    m_attach = nullptr;
    return fail(attachment_call);
  }
  m_attach_wrapper = new pro_untity_attach(m_attach);
  return true;
}

// ---- symbol instances ----------------------------------------------------------------------------

pro_untity_syminst::pro_untity_syminst(ProMdl model, int id) : pro_untity_item(model, id, KIT_TYPE_SYMBOL_INSTANCE) {
  // The read happens at construction; failures show only through m_ok and m_error.
  _init();
}

pro_untity_syminst::~pro_untity_syminst() { _free(); }

void pro_untity_syminst::_free() {
  FreeAttachments();
  if (m_data) ProDtlsyminstdataFree(m_data);
  m_data = nullptr;
}

void pro_untity_syminst::_init() {
  // The previous read is freed and both maps are emptied first, so a failed read leaves no stale
  // texts.
  _free();
  m_texts.clear();
  m_plain_texts.clear();
  if (Read([&] { return ProDtlsyminstDataGet(&m_item, 0, &m_data); }, "ProDtlsyminstDataGet",
           [&] { return ProDtlsyminstdataLeadersCollect(m_data, &m_leaders); }, "ProDtlsyminstdataLeadersCollect",
           [&] { return ProDtlsyminstdataAttachmentGet(m_data, &m_attach); }, "ProDtlsyminstdataAttachmentGet"))
    _get_texts();
}

// Returns the collect status. A text whose data cannot be read is skipped, and emplace keeps the
// first value of a repeated prompt.
int pro_untity_syminst::_get_texts() {
  m_texts.clear();
  m_plain_texts.clear();
  ProDtlvartext* texts = nullptr;
  ProError status = ProDtlsyminstdataVartextsCollect(m_data, &texts);
  if (status != PRO_TK_NO_ERROR) return status;
  int n = 0;
  ProArraySizeGet(texts, &n);
  for (int i = 0; i < n; ++i) {
    KitLine prompt, value;
    if (ProDtlvartextDataGet(texts[i], prompt, value) != PRO_TK_NO_ERROR) continue;
    CString p = NarrowText(prompt), v = NarrowText(value);
    m_texts.emplace(p, v);
    m_plain_texts.emplace(p, WithoutBrackets(v));
    // Each pair is also sent to the debugger output as prompt=value.
    OutputDebugStringA(p + "=" + v);
  }
  FreeVartexts(&texts);
  return status;
}

bool pro_untity_syminst::_get_text(const CString& prompt, CString* value, bool plain) {
  ProDtlvartext* texts = nullptr;
  // Reads m_data rather than the maps, so it sees texts _set_texts wrote even though the maps were
  // not refreshed.
  if (ProDtlsyminstdataVartextsCollect(m_data, &texts) != PRO_TK_NO_ERROR) return false;
  int n = 0;
  ProArraySizeGet(texts, &n);
  bool found = false;
  // The search stops at the first matching prompt.
  for (int i = 0; i < n && !found; ++i) {
    KitLine p, v;
    if (ProDtlvartextDataGet(texts[i], p, v) != PRO_TK_NO_ERROR || NarrowText(p) != prompt) continue;
    *value = plain ? WithoutBrackets(NarrowText(v)) : NarrowText(v);
    found = true;
  }
  FreeVartexts(&texts);
  return found;
}

bool pro_untity_syminst::_set_texts(std::vector<CString> prompts, std::vector<CString> values) {
  if (prompts.empty() || prompts.size() != values.size()) return false;
  // Every text must fit the fields it passes through before anything changes.
  std::vector<std::pair<std::wstring, std::wstring>> lines;
  for (size_t i = 0; i < prompts.size(); ++i) {
    wchar_t p[88], v[88];
    // Every pair is converted before m_data is touched. For example, one 81-character value
    // returns false with nothing set.
    if (!ToLine(prompts[i], p, 88) || !ToLine(values[i], v, 88)) return false;
    lines.emplace_back(p, v);
  }
  ProDtlvartext* current = nullptr;
  if (ProDtlsyminstdataVartextsCollect(m_data, &current) != PRO_TK_NO_ERROR) return false;
  FreeVartexts(&current);
  ProDtlvartext* texts = nullptr;
  if (ProArrayAlloc(static_cast<int>(lines.size()), sizeof(ProDtlvartext), 1, reinterpret_cast<ProArray*>(&texts)) !=
      PRO_TK_NO_ERROR)
    return false;
  bool ok = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Each slot is nulled first so the final free skips unallocated slots. After one allocation
    // fails, the remaining ones are not attempted.
    texts[i] = nullptr;
    if (ok && ProDtlvartextAlloc(lines[i].first.c_str(), lines[i].second.c_str(), &texts[i]) != PRO_TK_NO_ERROR) {
      texts[i] = nullptr;
      ok = false;
    }
  }
  // Modify runs only if the set succeeded, and the temporary array is freed either way.
  ok = ok && ProDtlsyminstdataVartextsSet(m_data, texts) == PRO_TK_NO_ERROR &&
       ProDtlsyminstModify(&m_item, m_data) == PRO_TK_NO_ERROR;
  FreeVartexts(&texts);
  return ok;
}

void pro_untity_syminst::_toggle_brackets() {
  std::vector<CString> prompts, values;
  for (const auto& [prompt, value] : m_texts) {
    prompts.push_back(prompt);
    // Any value containing "(" counts as bracketed: "(12" becomes "12" and "12" becomes "(12)".
    // This works from m_texts, which _set_texts leaves unchanged, so a second toggle without
    // _get_texts writes the same values again.
    values.push_back(value.Find('(') >= 0 ? WithoutBrackets(value) : "(" + value + ")");
  }
  _set_texts(prompts, values);
}

// ---- notes ---------------------------------------------------------------------------------------

pro_untity_note::pro_untity_note(ProMdl model, int id) : pro_untity_item(model, id, KIT_TYPE_NOTE) { _init(); }

pro_untity_note::~pro_untity_note() { _free(); }

void pro_untity_note::_free() {
  FreeAttachments();
  if (m_data) ProDtlnotedataFree(m_data);
  m_data = nullptr;
}

void pro_untity_note::_init() {
  _free();
  m_lines.clear();
  // This is the same three-step Read as for symbol instances; lines are gathered only when every
  // step succeeded.
  if (Read([&] { return ProDtlnoteDataGet(&m_item, nullptr, 0, &m_data); }, "ProDtlnoteDataGet",
           [&] { return ProDtlnotedataLeadersCollect(m_data, &m_leaders); }, "ProDtlnotedataLeadersCollect",
           [&] { return ProDtlnotedataAttachmentGet(m_data, &m_attach); }, "ProDtlnotedataAttachmentGet"))
    _get_lines();
}

// Each note line gives one entry, which is empty when its texts cannot be collected. Each string,
// text handle, text array and line handle is freed after use.
void pro_untity_note::_get_lines() {
  m_lines.clear();
  ProDtlnoteline* lines = nullptr;
  if (ProDtlnotedataLinesCollect(m_data, &lines) != PRO_TK_NO_ERROR) return;
  int n = 0;
  ProArraySizeGet(lines, &n);
  for (int i = 0; i < n; ++i) {
    CString line;
    ProDtlnotetext* texts = nullptr;
    if (ProDtlnotelineTextsCollect(lines[i], &texts) == PRO_TK_NO_ERROR) {
      int m = 0;
      ProArraySizeGet(texts, &m);
      for (int k = 0; k < m; ++k) {
        wchar_t* string = nullptr;
        if (ProDtlnotetextStringGet(texts[k], &string) == PRO_TK_NO_ERROR) {
          line += NarrowText(string);
          ProWstringFree(string);
        }
        KitDtlnotetextFree(texts[k]);
      }
      ProArray a = texts;
      ProArrayFree(&a);
    }
    m_lines.push_back(line);
    KitDtlnotelineFree(lines[i]);
  }
  ProArray a = lines;
  ProArrayFree(&a);
}

// ---- definition names -----------------------------------------------------------------------------

CString GetSymdefNameOfInst(ProModelitem* item) {
  CString name;
  ProDtlsyminstdata data = nullptr;
  // Returns empty if any step fails. The instance data is freed whether or not the definition name
  // was read.
  if (ProDtlsyminstDataGet(item, 0, &data) != PRO_TK_NO_ERROR) return name;
  ProDtlsymdef def{};
  ProDtlsymdefdata def_data = nullptr;
  if (ProDtlsyminstdataDefGet(data, &def) == PRO_TK_NO_ERROR &&
      ProDtlsymdefDataGet(&def, &def_data) == PRO_TK_NO_ERROR) {
    KitName wide;
    if (ProDtlsymdefdataNameGet(def_data, wide) == PRO_TK_NO_ERROR) name = NarrowText(wide);
    ProDtlsymdefdataFree(def_data);
  }
  ProDtlsyminstdataFree(data);
  return name;
}

CString GetSyminstDefName(const pro_untity_syminst& inst) {
  // Copies the item so a non-const pointer can be passed without touching the instance.
  ProModelitem item = inst.m_item;
  return GetSymdefNameOfInst(&item);
}

}  // namespace sym_def
