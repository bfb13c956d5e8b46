// Wrappers over the host's detail items. Each reads, once, what the drawing tools need of one
// symbol instance or note (its data, leaders and attachment, its variable texts or text lines),
// keeps the handles and arrays it obtained and releases them when it goes. Two collections
// gather the wrappers of the current sheet grouped by drawing view. Wrappers never show a
// message: each keeps an ok flag and the name of its last failing call.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "afx/cstring.h"
#include "host/kit.h"

namespace sym_def {

// Characters of a host text line, and the narrow field a variable text passes through.
constexpr int kVartextChars = 80;
constexpr int kVartextBytes = 200;

// One detail attachment: a leader, or the attachment of an instance or a note.
class pro_untity_attach {
 public:
  // Reads the attachment; the handle stays the caller's.
  explicit pro_untity_attach(ProDtlattach attach);

  bool m_assigned = false;  // the model was named by the user (a picked table cell)
  ProDtlattach m_attach = nullptr;
  ProAsmcomppath m_path{};  // of the attached item
  int m_type = 0;           // 1 free, 2 parametric, 3 on a detail item, 4 parametric with offset
  ProView m_view = nullptr;
  double m_location[3] = {0, 0, 0};  // drawing coordinates
  ProSelection m_selection = nullptr;
  ProMdl m_model = nullptr;  // the model at the end of the path
  bool m_ok = false;         // the attachment could be read
  bool m_has_item = false;   // types 2 and 4 attach to a model item
};

// What the two item wrappers share: the item, the read status, the leaders and the attachment.
class pro_untity_item {
 public:
  pro_untity_item(const pro_untity_item&) = delete;
  pro_untity_item& operator=(const pro_untity_item&) = delete;

  int m_id = 0;
  ProMdl m_model = nullptr;
  ProModelitem m_item{};
  bool m_ok = false;
  CString m_error;
  ProDtlattach* m_leaders = nullptr;  // kit array
  int m_leader_count = 0;
  ProDtlattach m_attach = nullptr;
  pro_untity_attach* m_attach_wrapper = nullptr;      // owned
  std::vector<pro_untity_attach*> m_leader_wrappers;  // owned, in leader order

 protected:
  pro_untity_item(ProMdl model, int id, int type);
  ~pro_untity_item();
  // Releases the leaders, the attachment and their wrappers.
  void FreeAttachments();
  // The read of an item: its data, its leaders (wrapped), its attachment (wrapped); each failing
  // step stops the read, clears the ok flag and leaves the step's call in the error text. True
  // when every step succeeded.
  using Step = std::function<ProError()>;
  bool Read(const Step& data, const char* data_call, const Step& leaders, const char* leaders_call,
            const Step& attachment, const char* attachment_call);

  bool m_item_found = false;  // the item could be addressed
};

// One symbol instance (item type 76).
class pro_untity_syminst : public pro_untity_item {
 public:
  pro_untity_syminst(ProMdl model, int id);
  ~pro_untity_syminst();

  // Releases what an earlier read held and reads the instance afresh; callers run it again
  // after they changed the instance.
  void _init();
  // Reads every variable text into both maps (and the debugger output); the collect status.
  int _get_texts();
  std::map<CString, CString> _get_text_map(bool plain) const { return plain ? m_plain_texts : m_texts; }
  // The first variable text of that prompt (collected again), without "(" and ")" when plain.
  bool _get_text(const CString& prompt, CString* value, bool plain);
  // Replaces the instance's variable texts with prompts[i] = values[i]. False, with nothing
  // changed, when there are no prompts, the two lists differ in length, or a text is longer
  // than 199 bytes or 80 characters; false too when the host refuses to collect, set or apply
  // them. The maps are not refreshed.
  bool _set_texts(std::vector<CString> prompts, std::vector<CString> values);
  // Bracketed values lose their brackets, the others get them.
  void _toggle_brackets();
  void _free();

  ProDtlsyminstdata m_data = nullptr;
  std::map<CString, CString> m_texts;        // prompt -> value, as stored
  std::map<CString, CString> m_plain_texts;  // prompt -> value without "(" and ")"
};

// One note (item type 68).
class pro_untity_note : public pro_untity_item {
 public:
  pro_untity_note(ProMdl model, int id);
  ~pro_untity_note();

  void _init();
  // One text per line of the note, its texts joined.
  void _get_lines();
  void _free();

  ProDtlnotedata m_data = nullptr;
  std::vector<CString> m_lines;
};

// The notes with leaders of the current sheet, by the view of their attachment.
class pro_untity_note_collect {
 public:
  pro_untity_note_collect() = default;
  ~pro_untity_note_collect() { clear(); }
  pro_untity_note_collect(const pro_untity_note_collect&) = delete;
  pro_untity_note_collect& operator=(const pro_untity_note_collect&) = delete;

  // Keeps the notes with an attachment and at least one leader whose first leader attaches to
  // an item of a known model or to a detail item (type 3). True.
  bool CollectDtlnote(ProDrawing drawing);
  void clear();

  std::map<ProView, std::vector<pro_untity_note*>> m_map;  // owned
};

// The name of the symbol definition of an instance ("" when it cannot be read).
CString GetSymdefNameOfInst(ProModelitem* item);
CString GetSyminstDefName(const pro_untity_syminst& inst);

// Removes every "(" and ")".
CString WithoutBrackets(CString text);
// A wide text of the host as GBK; empty when it cannot be converted.
CString NarrowText(const wchar_t* text);

}  // namespace sym_def

class pro_untity_sym_collect {
 public:
  explicit pro_untity_sym_collect(const CString& filter) : m_filter(filter) {}
  ~pro_untity_sym_collect() { clear(); }
  pro_untity_sym_collect(const pro_untity_sym_collect&) = delete;
  pro_untity_sym_collect& operator=(const pro_untity_sym_collect&) = delete;

  // The instances of the current sheet with an attachment whose lower-cased definition name
  // contains the filter, by view. True.
  bool CollectDtlsym(ProDrawing drawing);
  void clear();

  std::map<ProView, std::vector<sym_def::pro_untity_syminst*>> m_map;  // owned
  CString m_filter;                                                    // lower case
};
