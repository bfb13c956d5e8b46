// Selections made by add-ins, the selection buffer and the macro queue with the effects the
// add-ins rely on: filled-dot leaders, and the repeat region's sort key, fixing and unfixing.
#include <algorithm>
#include <cwchar>
#include <set>

#include "drawing_objects.h"
#include "host/keys_session.h"
#include "host/tables_session.h"
#include "win/codepage.h"

using namespace host::detail;

namespace {

constexpr ProError kBI = KIT_E_BAD_INPUTS;
constexpr ProError kOK = PRO_TK_NO_ERROR;

// Two selections count as the same when type, id, owner model and component path all match. View,
// point and cell are not compared, so picks of one item in different views or at different points
// fold into one buffer or highlight entry.
bool SameSelection(const KitSelectionObj& a, const KitSelectionObj& b) {
  return a.item.type == b.item.type && a.item.id == b.item.id && a.item.owner == b.item.owner &&
         a.item.path == b.item.path;
}

// Builds a new selection object that holds every field of s. The buffer, the highlight list and
// returned arrays each keep their own object, apart from the handle a caller passes in and may
// later free.
KitSelectionObj* CopySelection(const KitSelectionObj& s) {
  KitSelectionObj* c = NewObject<KitSelectionObj>();
  c->item = s.item;
  c->view = s.view;
  c->has_point = s.has_point;
  c->at[0] = s.at[0];
  c->at[1] = s.at[1];
  c->has_cell = s.has_cell;
  c->cell_row = s.cell_row;
  c->cell_column = s.cell_column;
  c->path_owner = s.path_owner;
  return c;
}

// Each applied command adds exactly one line here, and MacroEffects returns these lines.
void Log(const std::string& line) { S().macro_effects.push_back(line); }

// One command of a macro: its name, menu choices and other tokens (blanks, tabs and
// backslashes removed), and the screen picks it took.
struct MacroCommand {
  std::string name;
  std::vector<std::string> tokens;
  std::vector<KitSelectionObj> picks;
  // Tokens are compared whole and exactly, so "#UNFIX" does not match a token such as "#UNFIXED".
  bool Has(const char* token) const { return std::find(tokens.begin(), tokens.end(), token) != tokens.end(); }
};

// Works on the selection buffer, not on the command's picks. Each buffered symbol instance or note
// whose drawing and item still exist gets the end of every leader set to "filled_dot". Dead
// handles, other item types and missing items are skipped and not counted.
void FilledDot() {
  int changed = 0;
  for (ProSelection h : S().selbuffer) {
    auto* s = LiveObject<KitSelectionObj>(h, "ProCmdDtlArwStlFilledDot");
    Drawing* d = s ? DrawingOf(s->item.owner) : nullptr;
    if (!d) continue;
    std::vector<Attach>* leaders = nullptr;
    if (s->item.type == KIT_TYPE_SYMBOL_INSTANCE) {
      auto it = d->instances.find(s->item.id);
      if (it != d->instances.end()) leaders = &it->second.leaders;
    } else if (s->item.type == KIT_TYPE_NOTE) {
      auto it = d->notes.find(s->item.id);
      if (it != d->notes.end()) leaders = &it->second.leaders;
    }
    if (!leaders) continue;
    for (auto& l : *leaders) l.end = "filled_dot";
    // The count is of items, not leaders: a note with three leaders adds one, and so does a note
    // with none.
    ++changed;
  }
  Log("ProCmdDtlArwStlFilledDot: " + std::to_string(changed) + " items");
}

// The table with a repeat region a pick names.
Table* PickedRegion(const MacroCommand& c, size_t i, Model** model) {
  // Returns null and leaves *model untouched unless pick i exists, is a table, belongs to a live
  // model that has a drawing, and that table has a repeat region.
  if (c.picks.size() <= i || c.picks[i].item.type != KIT_TYPE_TABLE) return nullptr;
  Model* m = LiveModel(c.picks[i].item.owner);
  if (!m || !m->drawing) return nullptr;
  auto it = m->drawing->tables.find(c.picks[i].item.id);
  if (it == m->drawing->tables.end() || !it->second.has_region) return nullptr;
  *model = m;
  return &it->second;
}

void RepeatRegion(const MacroCommand& c) {
  Model* m = nullptr;
  Table* t = PickedRegion(c, 0, &m);
  std::string name = "ProCmdDwgTblRepeatRegion: ";
  // The first pick names the table. When both #UNFIX and #FIXINDEX appear, #UNFIX wins, because
  // fix is false whenever #UNFIX is present.
  if (c.Has("#UNFIX") || c.Has("#FIXINDEX")) {
    if (!t) return Log(name + "no repeat region picked");
    bool fix = !c.Has("#UNFIX");
    // Fixing refreshes before it sets the flag, and unfixing refreshes after it clears the flag,
    // so in both cases RefreshRegion sees the region unfixed.
    if (fix) RefreshRegion(m, m->drawing.get(), t);
    t->region.fixed = fix;
    if (!fix) RefreshRegion(m, m->drawing.get(), t);
    return Log(name + "table " + std::to_string(t->id) + (fix ? " fixed" : " unfixed"));
  }
  if (c.Has("#ADD")) {
    if (!t) return Log(name + "no repeat region picked");
    // The sort key is cleared before the column check, so a command with #CLEARALL and a bad
    // column pick still leaves the region with no sort key.
    if (c.Has("#CLEARALL")) t->region.sort.clear();
    // The second pick must be a cell of a table with the same id, and cell_column is read as
    // 1-based. With three region columns, column 3 selects columns[2] and column 4 is refused.
    if (c.picks.size() < 2 || !c.picks[1].has_cell || c.picks[1].item.id != t->id ||
        c.picks[1].cell_column > static_cast<int>(t->region.columns.size()))
      return Log(name + "no column of table " + std::to_string(t->id) + " picked");
    // The key is a single column name and replaces any earlier key.
    t->region.sort = t->region.columns[c.picks[1].cell_column - 1];
    RefreshRegion(m, m->drawing.get(), t);
    return Log(name + "table " + std::to_string(t->id) + " sorted by " + t->region.sort);
  }
  Log(name + "no effect");
}

void Apply(const MacroCommand& c) {
  // Only these two command names have effects; every other command is recorded in the effects log
  // and nothing more.
  if (c.name == "ProCmdDtlArwStlFilledDot") return FilledDot();
  if (c.name == "ProCmdDwgTblRepeatRegion") return RepeatRegion(c);
  Log(c.name + ": logged only");
}

void RunMacro(const std::wstring& text) {
  // The whole macro is logged in GBK before parsing, so it is recorded even when a screen pick
  // later aborts it.
  S().macro_log.push_back(win::WideToGbk(text));
  std::vector<MacroCommand> commands;
  size_t start = 0;
  // Using <= lets the piece after the last ';' be read. When the text ends in ';', that last piece
  // is empty and is skipped, and start then passes the size, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find(L';', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring piece;
    for (size_t i = start; i < end; ++i)
      if (text[i] != L'\\' && text[i] != L'\t' && text[i] != L' ') piece += text[i];
    start = end + 1;
    if (piece.empty()) continue;
    std::string token = win::WideToGbk(piece);
    if (token.rfind("~Command", 0) == 0) {
      // A command is applied only when the next one starts or the text ends. By then all its
      // tokens and screen picks have been collected.
      if (!commands.empty()) Apply(commands.back());
      MacroCommand c;
      // The name lies between the first two backquotes. If either backquote is missing, the name
      // is everything after the eight characters of "~Command".
      size_t a = token.find('`'), b = token.find('`', a == std::string::npos ? a : a + 1);
      c.name = a != std::string::npos && b != std::string::npos ? token.substr(a + 1, b - a - 1) : token.substr(8);
      commands.push_back(c);
    } else if (commands.empty()) {
      Log("ignored before a command: " + token);
    } else if (token == "@PAUSE_FOR_SCREEN_PICK") {
      KitSelectionObj pick;
      std::string why;
      // A failed pick ends the macro. The command still being collected is never applied, while
      // commands already applied keep their effects.
      if (!TakeScreenPick("ProMacroLoad", &pick, &why)) return Log("aborted: " + why);
      commands.back().picks.push_back(pick);
    } else {
      commands.back().tokens.push_back(token);
    }
  }
  if (!commands.empty()) Apply(commands.back());
}

}  // namespace

namespace host::detail {

int RunMacroQueue() {
  int n = 0;
  // A macro may not queue another while it runs, but take each one off first all the same.
  while (!S().macros.empty()) {
    // The text is copied out before pop_front, which destroys the element that front() refers to.
    std::wstring text = S().macros.front();
    S().macros.pop_front();
    RunMacro(text);
    ++n;
  }
  // Returns how many macros ran, including any that aborted on a screen pick.
  return n;
}

}  // namespace host::detail

namespace host {

int RunMacros() { return RunMacroQueue(); }

std::vector<std::string> PendingMacros() {
  std::vector<std::string> out;
  for (const auto& m : S().macros) out.push_back(win::WideToGbk(m));
  return out;
}

std::vector<std::string> MacroLog() { return S().macro_log; }
std::vector<std::string> MacroEffects() { return S().macro_effects; }

void SetSelectionBuffer(const std::vector<ProSelection>& selections) {
  // Replaces the whole buffer. Dead handles are refused one by one without stopping the rest, and
  // duplicates fold into one entry.
  ProSelbufferClear();
  for (ProSelection s : selections) ProSelbufferSelectionAdd(s);
}

std::vector<SelectionInfo> SelectionBuffer() {
  std::vector<SelectionInfo> out;
  for (ProSelection h : S().selbuffer) {
    auto* s = LiveObject<KitSelectionObj>(h, "SelectionBuffer");
    // Entries whose object is no longer alive are left out of the result.
    if (!s) continue;
    out.push_back(SelectionInfo{s->item.type, s->item.id, ModelFileName(s->item.owner), s->item.path});
  }
  return out;
}

std::vector<HighlightInfo> Highlights() {
  std::vector<HighlightInfo> out;
  for (const auto& [h, colour] : S().highlights) {
    auto* s = LiveObject<KitSelectionObj>(h, "Highlights");
    if (!s) continue;
    out.push_back(
        HighlightInfo{SelectionInfo{s->item.type, s->item.id, ModelFileName(s->item.owner), s->item.path}, colour});
  }
  return out;
}

std::vector<TableInfo> Tables(ProMdl drawing) {
  std::vector<TableInfo> out;
  Drawing* d = DrawingOf(drawing);
  if (!d) return out;
  for (const auto& [id, t] : d->tables) {
    TableInfo i;
    i.id = id;
    i.sheet = t.sheet;
    i.header_rows = static_cast<int>(t.header.size());
    // Each table's cells are read through CellText with 1-based row and column indices, giving
    // TableRows rows of TableColumns texts each.
    for (int r = 1; r <= TableRows(t); ++r) {
      std::vector<std::string> row;
      for (int c = 1; c <= TableColumns(t); ++c) row.push_back(CellText(t, r, c));
      i.cells.push_back(row);
    }
    i.has_region = t.has_region;
    i.sort = t.region.sort;
    i.fixed = t.region.fixed;
    out.push_back(i);
  }
  return out;
}

int LiveSelections() {
  // Counts live selection objects held by neither the highlight list nor the selection buffer, in
  // other words those handed out and not yet freed.
  std::set<const void*> kept;
  for (const auto& entry : S().highlights) kept.insert(entry.first);
  kept.insert(S().selbuffer.begin(), S().selbuffer.end());
  int n = 0;
  for (const auto& [handle, object] : S().object_index)
    if (object->alive && dynamic_cast<KitSelectionObj*>(object) && !kept.count(handle)) ++n;
  return n;
}

}  // namespace host

extern "C" {

ProError ProSelectionAlloc(ProAsmcomppath* path, ProModelitem* item, ProSelection* selection) {
  // A null item or a dead owner is refused. Only a non-null owner that is dead or unknown gets a
  // warning.
  if (!item || !selection) return kBI;
  if (!LiveModel(item->owner)) {
    if (item->owner) Warn(std::string(__func__) + ": item of a dead or foreign model");
    return kBI;
  }
  // The component path may have 0 to 32 entries. A non-empty path needs a live owner model, while
  // a null path or an empty one gives a selection with no path.
  if (path && (path->table_num < 0 || path->table_num > 32 || (path->table_num > 0 && !LiveModel(path->owner))))
    return kBI;
  ItemRef ref;
  ref.type = item->type;
  ref.id = item->id;
  ref.owner = item->owner;
  // The owner's file name is recorded only for items whose owner is not a drawing.
  if (!DrawingOf(item->owner)) ref.owner_file = ModelFileName(item->owner);
  KitSelectionObj* s = NewSelection(ref, nullptr, false, nullptr);
  if (path && path->table_num > 0) {
    s->item.path.assign(path->comp_id_table, path->comp_id_table + path->table_num);
    s->path_owner = path->owner;
  }
  *selection = s;
  return kOK;
}

ProError KitSelectionFree(ProSelection selection) { return FreeObject<KitSelectionObj>(selection, __func__); }

ProError ProSelbufferClear(void) {
  Call("ProSelbufferClear");
  S().selbuffer.clear();
  return kOK;
}

ProError ProSelbufferSelectionAdd(ProSelection selection) {
  auto* s = LiveObject<KitSelectionObj>(selection, __func__);
  if (!s) return kBI;
  // Adding a selection equal to one already buffered succeeds without adding it again. Otherwise
  // the buffer stores a copy, so the caller's handle stays its own.
  for (ProSelection h : S().selbuffer)
    if (auto* b = LiveObject<KitSelectionObj>(h, __func__); b && SameSelection(*b, *s)) return kOK;
  S().selbuffer.push_back(CopySelection(*s));
  return kOK;
}

ProError ProSelbufferSelectionsGet(ProSelection** selections) {
  if (!selections) return kBI;
  *selections = nullptr;
  std::vector<ProSelection> out;
  // The caller gets fresh copies of the buffered selections. An empty buffer, or one holding only
  // dead handles, gives KIT_E_NOT_FOUND with *selections left null.
  for (ProSelection h : S().selbuffer)
    if (auto* s = LiveObject<KitSelectionObj>(h, __func__)) out.push_back(CopySelection(*s));
  if (out.empty()) return KIT_E_NOT_FOUND;
  *selections = static_cast<ProSelection*>(NewArray(sizeof(ProSelection), out.data(), static_cast<int>(out.size())));
  return *selections ? kOK : KIT_E_GENERAL;
}

ProError ProSelectionarrayFree(ProSelection* selections) {
  // The selections themselves belong to the session, like every selection the host hands out.
  ProArray a = selections;
  return ProArrayFree(&a);
}

ProError ProSelectionCopy(ProSelection selection, ProSelection* copy) {
  auto* s = LiveObject<KitSelectionObj>(selection, __func__);
  if (!s || !copy) return kBI;
  *copy = CopySelection(*s);
  return kOK;
}

ProError KitSelectionHighlight(ProSelection selection, int colour) {
  auto* s = LiveObject<KitSelectionObj>(selection, __func__);
  if (!s) return kBI;
  // Highlighting an item that is already highlighted only changes the colour of its entry; a
  // second entry is never added.
  for (auto& [h, c] : S().highlights)
    if (auto* b = LiveObject<KitSelectionObj>(h, __func__); b && SameSelection(*b, *s)) {
      c = colour;
      return kOK;
    }
  S().highlights.emplace_back(CopySelection(*s), colour);
  return kOK;
}

ProError ProSelectionUnhighlight(ProSelection selection) {
  auto* s = LiveObject<KitSelectionObj>(selection, __func__);
  if (!s) return kBI;
  auto& list = S().highlights;
  // Removes every matching entry. Removing an item that was never highlighted still returns
  // success.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::pair<ProSelection, int>& e) {
                              auto* b = LiveObject<KitSelectionObj>(e.first, "ProSelectionUnhighlight");
                              return b && SameSelection(*b, *s);
                            }),
             list.end());
  return kOK;
}

ProError ProMacroLoad(const wchar_t* macro) {
  if (!macro) return kBI;
  // The macro is only logged and queued here; it runs later, when RunMacroQueue drains the queue.
  Call("ProMacroLoad " + win::WideToGbk(macro));
  S().macros.push_back(macro);
  return kOK;
}

}  // extern "C"
