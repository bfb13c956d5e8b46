#include "balloons/balloon_stack.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "afx/afx.h"
#include "balloons/arrow_style.h"
#include "balloons/balloon_collect.h"
#include "binding/text_prompt.h"
#include "extdata/mervo_ext.h"
#include "host/extdata.h"
#include "host/macros.h"
#include "host/sheet_export.h"
#include "symbols/symdef_builder.h"
#include "win/codepage.h"
#include "balloon_trace.h"
#include "win/debug.h"
#include "win/file.h"

CString GetTextFolder();

namespace {

using balloon_trace::Trace;
using balloon_trace::TraceMade;

ProMdl CurrentModel() {
  ProMdl mdl = nullptr;
  ProMdlCurrentGet(&mdl);
  return mdl;
}

void Regenerate() { ProDwgDraftRegenerate(CurrentModel()); }

// The id of one picked symbol instance; false when the pick was cancelled.
bool PickBalloon(int* id) {
  ProSelection selection = nullptr;
  ProModelitem item{};
  if (!PickOne("dtl_symbol", &selection, &item)) return false;
  *id = item.id;
  return true;
}

// "%d", or "(%d)" for a bracketed balloon.
CString NumberText(int number, bool bracketed) {
  CString text;
  text.Format(bracketed ? "(%d)" : "%d", number);
  return text;
}

// The prompt of the i-th number: "index", "index1", "index2" ...
CString IndexPrompt(int i) {
  CString prompt("index");
  if (i > 0) {
    CString n;
    n.Format("%d", i);
    prompt += n;
  }
  return prompt;
}

// A balloon is bracketed when its first variable text (prompt order) holds "(".
bool Bracketed(const sym_def::pro_untity_syminst& balloon) {
  return !balloon.m_texts.empty() && balloon.m_texts.begin()->second.Find('(') >= 0;
}

bool IsStackSymbol(const sym_def::pro_untity_syminst& balloon) {
  CString name = sym_def::GetSyminstDefName(balloon);
  name.MakeLower();
  if (name.Find("ball_note") >= 0) return true;
  AfxMessageBox("请选取符号");
  return false;
}

// The first collected single balloon whose "index" equals value (plain: brackets removed on
// both sides); 0 for none.
int FindSingleBalloon(const balloon_tool_state& tool, const CString& value, bool plain, bool trace_search = false) {
  for (const auto& [view, ids] : tool.m_view_balloons)
    for (int id : ids) {
      sym_def::pro_untity_syminst candidate(CurrentModel(), id);
      CString index;
      if (!candidate._get_text("index", &index, plain)) continue;
      if (trace_search) {
        Trace("start find:" + index);
        Trace("it->second:" + value);
      }
      if (index == value) {
        if (trace_search) Trace("sub id add");
        return id;
      }
    }
  return 0;
}

// The single balloons of values found, each once: their ids and numbers, in value order.
struct FoundSingles {
  std::vector<int> ids;
  std::vector<int> numbers;
  void Add(int id, const CString& value) {
    if (!id || std::find(ids.begin(), ids.end(), id) != ids.end()) return;
    ids.push_back(id);
    numbers.push_back(std::atoi(value));
  }
};

bool IsStackDefinition(CString name);

bool Collected(const balloon_tool_state& tool, int id) {
  for (const auto& [view, ids] : tool.m_view_balloons)
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
  return false;
}

// The single balloons a picked balloon stands for: itself when it is a collected single balloon;
// a recorded stacked balloon's record, with their numbers; else the first collected single of each
// number it shows. Several balloons may show one number (a component ballooned in two views), so
// the number alone would find another balloon than the one picked or stacked. False for a stacked
// balloon the record does not give: it is kept as it is.
bool AddPickedSingles(const balloon_tool_state& tool, const sym_def::pro_untity_syminst& picked, bool trace_search,
                      FoundSingles* found) {
  const auto& texts = picked.m_plain_texts;
  if (texts.size() == 1 && texts.count("index") && Collected(tool, picked.m_id)) {
    found->Add(picked.m_id, texts.begin()->second);
    return true;
  }
  auto record = tool.m_stack_singles.find(picked.m_id);
  if (record != tool.m_stack_singles.end()) {
    for (int single : record->second) {
      sym_def::pro_untity_syminst inst(CurrentModel(), single);
      CString number;
      if (inst._get_text("index", &number, true)) found->Add(single, number);
    }
    return true;
  }
  if (IsStackDefinition(sym_def::GetSyminstDefName(picked))) return false;
  for (const auto& [prompt, value] : texts) found->Add(FindSingleBalloon(tool, value, true, trace_search), value);
  return true;
}

void ShowInstance(int id, ProMdl drawing = CurrentModel()) {
  ProDtlsyminst inst{KIT_TYPE_SYMBOL_INSTANCE, id, drawing};
  ProDtlsyminstShow(&inst);
}

void HideInstance(int id) {
  ProDtlsyminst inst{KIT_TYPE_SYMBOL_INSTANCE, id, CurrentModel()};
  ProDtlsyminstRemove(&inst);
}

// Places the stacked balloon of the found numbers with source's attachment and leaders, its
// leaders ending in filled dots; the new id, or 0 when nothing was placed.
int PlaceStack(const balloon_tool_state& tool, sym_def::pro_untity_syminst& source, const FoundSingles& found,
               bool bracketed) {
  Trace("创建新符号");
  balloon_symbol_request request;
  request.m_source = &source;
  request.m_file = BalloonSymbolFileName(tool, static_cast<int>(found.numbers.size()));
  if (request.m_file.IsEmpty()) return 0;
  for (size_t k = 0; k < found.numbers.size(); ++k) {
    request.m_texts[IndexPrompt(static_cast<int>(k))] = NumberText(found.numbers[k], bracketed);
    CString trace;
    trace.Format("index=%d,id=%d", found.numbers[k], found.ids[k]);
    Trace(trace);
  }
  if (!PlaceBalloonSymbol(request)) return 0;
  SetArrowStyleFilledDot(CurrentModel(), {request.m_id});
  return request.m_id;
}

void DropMadeEntry(balloon_tool_state& tool, int id) {
  auto& made = tool.m_made_instances;
  made.erase(std::remove(made.begin(), made.end(), id), made.end());
}

// Shows those of the singles that no recorded stacked balloon stands for or keeps, each once.
void ShowUnstacked(const balloon_tool_state& tool, const std::vector<int>& singles, ProMdl drawing) {
  if (singles.empty()) return;
  std::unordered_set<int> done;
  for (const auto& [stack, ids] : tool.m_stack_singles) done.insert(ids.begin(), ids.end());
  for (const auto& [stack, ids] : tool.m_kept_stacks) done.insert(ids.begin(), ids.end());
  for (int single : singles)
    if (done.insert(single).second) ShowInstance(single, drawing);
}

// Forgets what the stacked balloons stood for and shows those of their single balloons that no
// other stacked balloon stands for.
void ReleaseSingles(balloon_tool_state& tool, const std::vector<int>& stacks) {
  std::vector<int> singles;
  for (int stack : stacks) {
    auto record = tool.m_stack_singles.find(stack);
    if (record == tool.m_stack_singles.end()) continue;
    singles.insert(singles.end(), record->second.begin(), record->second.end());
    tool.m_stack_singles.erase(record);
  }
  ShowUnstacked(tool, singles, CurrentModel());
}

// Deletes a stacked balloon: its list entry goes and its single balloons are shown again.
void DeleteStack(balloon_tool_state& tool, sym_def::pro_untity_syminst& stack) {
  if (stack.m_ok) ProDtlsyminstDelete(&stack.m_item);
  DropMadeEntry(tool, stack.m_id);
  ReleaseSingles(tool, {stack.m_id});
}

void AddMade(balloon_tool_state& tool, int id) {
  DropMadeEntry(tool, id);
  tool.m_made_instances.push_back(id);
}

void DeleteMade(balloon_tool_state& tool, int id) {
  auto& made = tool.m_made_instances;
  if (std::find(made.begin(), made.end(), id) == made.end()) return;
  sym_def::pro_untity_syminst inst(CurrentModel(), id);
  DeleteStack(tool, inst);
}

// A stacked balloon merged into a new one goes, whether the tools made it or not: the new one
// shows its numbers.
void DeleteMergedStack(balloon_tool_state& tool, int id) {
  sym_def::pro_untity_syminst inst(CurrentModel(), id);
  if (inst.m_ok && IsStackDefinition(sym_def::GetSyminstDefName(inst))) DeleteStack(tool, inst);
}

// The stacked balloons of a drawing (the made-instance list and what each stacked balloon stands
// for) are kept with the drawing, as one external-data value of the class "BALLOON_STACKS", so
// that a later session still shows the single balloons again when a stacked balloon goes. The
// value is text: a line "made" with the list's ids, then a line "stack" per stacked balloon with
// its id and those of its single balloons, then a line "kept" per stacked balloon kept as it is
// with its id and the single balloons named for it. A stored value is outside input (a
// hand-edited or damaged drawing): it is read in one pass and checked against the drawing before
// it is used.
constexpr char kStackClass[] = "BALLOON_STACKS";

std::string StackText(const balloon_tool_state& tool) {
  if (tool.m_made_instances.empty() && tool.m_stack_singles.empty() && tool.m_kept_stacks.empty()) return {};
  std::ostringstream out;
  out << "made";
  for (int id : tool.m_made_instances) out << ' ' << id;
  out << '\n';
  for (const auto* lines : {&tool.m_stack_singles, &tool.m_kept_stacks})
    for (const auto& [stack, singles] : *lines) {
      out << (lines == &tool.m_stack_singles ? "stack " : "kept ") << stack;
      for (int single : singles) out << ' ' << single;
      out << '\n';
    }
  return out.str();
}

// A stored value as written, before it is checked against the drawing.
struct StoredStacks {
  std::vector<int> made;
  // Per "stack" or "kept" line: the stacked balloon (0 when its word is no id), its single
  // balloons, whether every word after the stacked balloon was an id, and which kind it is.
  struct Line {
    int stack = 0;
    std::vector<int> singles;
    bool whole = true;
    bool kept = false;
  };
  std::vector<Line> stacks;
};

// Words are parted by blanks and by NUL.
bool Separates(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\0'; }

// An id: decimal digits whose value is 1 to 2^31 - 1; 0 for any other word.
int StoredId(std::string_view word) {
  int id = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, id);
  return error == std::errc() && stop == end && id > 0 ? id : 0;
}

// Lines of other kinds and words that are no ids are passed over; the word after "stack" or "kept"
// is the stacked balloon, whatever it holds. A UTF-8 byte-order mark (an editor's) is passed over.
StoredStacks ParseStackText(std::string_view text) {
  StoredStacks out;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> words;
  for (size_t pos = 0; pos < text.size();) {
    const size_t line_end = std::min(text.find('\n', pos), text.size());
    words.clear();
    for (size_t i = pos; i < line_end;) {
      while (i < line_end && Separates(text[i])) ++i;
      const size_t start = i;
      while (i < line_end && !Separates(text[i])) ++i;
      if (i > start) words.push_back(text.substr(start, i - start));
    }
    pos = line_end + 1;
    if (words.empty()) continue;
    if (words[0] == "made") {
      for (size_t w = 1; w < words.size(); ++w)
        if (int id = StoredId(words[w])) out.made.push_back(id);
    } else if ((words[0] == "stack" || words[0] == "kept") && words.size() > 1) {
      auto& line = out.stacks.emplace_back();
      line.kept = words[0] == "kept";
      line.stack = StoredId(words[1]);
      for (size_t w = 2; w < words.size(); ++w)
        if (int id = StoredId(words[w]))
          line.singles.push_back(id);
        else
          line.whole = false;
    }
  }
  return out;
}

// Whether a definition is one of the stacked-balloon symbols (any style, 2 to 10 items).
bool IsStackDefinition(CString name) {
  static const std::set<std::string> names = [] {
    std::set<std::string> out;
    balloon_tool_state style;
    for (int n = 2; n <= 10; ++n)
      for (int s = 0; s < 5; ++s) {
        style.m_style_horizontal = s == 0;
        style.m_style_down = s == 1 || s == 3;
        style.m_style_right = s >= 3;
        const std::string file(BalloonSymbolFileName(style, n));
        out.insert(file.substr(0, file.size() - 4));  // without ".sym"
      }
    return out;
  }();
  name.MakeLower();
  return names.count(std::string(name)) > 0;
}

// What an id of a stored value names in the drawing: a stacked balloon (an instance of a
// stacked-balloon symbol), a single balloon (an instance with a variable text "index" and none
// "index1", as the collection takes it), another symbol instance, or nothing.
enum class Named { nothing, stack, single, other };

class DrawingInstances {
 public:
  // The symbol instances of every sheet; false when the drawing's sheets cannot be counted.
  bool Read(ProMdl drawing) {
    drawing_ = drawing;
    int sheets = 0;
    if (!drawing || ProDrawingSheetsCount(drawing, &sheets) != PRO_TK_NO_ERROR) return false;
    for (int sheet = 1; sheet <= sheets; ++sheet) {
      ProDtlsyminst* found = nullptr;
      if (ProDrawingDtlsyminstsCollect(drawing, sheet, &found) != PRO_TK_NO_ERROR) continue;
      int n = 0;
      ProArraySizeGet(found, &n);
      for (int i = 0; i < n; ++i)
        if (ids_.insert(found[i].id).second) order_.push_back(found[i].id);
      ProArray array = found;
      ProArrayFree(&array);
    }
    std::sort(order_.begin(), order_.end());
    return true;
  }

  // Each instance is read once, when it is first asked for.
  Named Of(int id) { return Read(id).kind; }

  // The numbers an instance shows, brackets removed: a stacked balloon's in its texts' order, a
  // single balloon's one.
  const std::vector<CString>& Numbers(int id) { return Read(id).numbers; }

  // Every instance, ascending id.
  const std::vector<int>& Ids() const { return order_; }

 private:
  struct Known {
    Named kind = Named::nothing;
    std::vector<CString> numbers;
  };

  const Known& Read(int id) {
    static const Known none;
    if (!ids_.count(id)) return none;
    auto [known, fresh] = named_.emplace(id, Known{Named::other, {}});
    if (fresh) {
      sym_def::pro_untity_syminst inst(drawing_, id);
      const auto& texts = inst.m_plain_texts;
      if (IsStackDefinition(sym_def::GetSyminstDefName(inst))) {
        known->second.kind = Named::stack;
        for (int i = 0;; ++i) {
          auto text = texts.find(IndexPrompt(i));
          if (text == texts.end()) break;
          known->second.numbers.push_back(text->second);
        }
      } else if (texts.count("index") && !texts.count("index1")) {
        known->second.kind = Named::single;
        known->second.numbers.push_back(texts.at("index"));
      }
    }
    return known->second;
  }

  ProMdl drawing_ = nullptr;
  std::unordered_set<int> ids_;
  std::vector<int> order_;
  std::unordered_map<int, Known> named_;
};

// The drawing's stored value (empty when it holds none).
std::string StoredStackText(ProMdl drawing) {
  if (!drawing || ProExtdataInit(drawing) != PROEXTDATA_TK_NO_ERROR) return {};
  Mervo_ext_mdl ext(drawing);
  if (!ext.LoadClasses()) return {};
  Mervo_ext_class* cls = ext.FindClass(kStackClass);
  if (!cls) return {};
  const Mervo_ext_solt* stored = nullptr;
  for (const auto& slot : cls->SoltsVector)
    if (slot->GetDataType() == kStreamDataType) stored = slot.get();
  if (!stored) return {};
  int length = 0;
  const unsigned char* payload = stored->GetPayload(&length);
  if (!payload || length <= 0) return {};
  return std::string(reinterpret_cast<const char*>(payload), length);
}

// Each id once, in the order given.
void KeepFirst(std::vector<int>& ids) {
  std::unordered_set<int> seen;
  ids.erase(std::remove_if(ids.begin(), ids.end(), [&](int id) { return !seen.insert(id).second; }), ids.end());
}

// The numbers single balloons show, sorted.
std::vector<CString> SortedNumbers(DrawingInstances& instances, const std::vector<int>& singles) {
  std::vector<CString> out;
  out.reserve(singles.size());
  for (int single : singles) out.push_back(instances.Numbers(single).front());
  std::sort(out.begin(), out.end());
  return out;
}

// Whether single balloons show exactly the numbers a stacked balloon shows.
bool ShowExactly(DrawingInstances& instances, int stack, const std::vector<int>& singles) {
  std::vector<CString> shows = instances.Numbers(stack);
  std::sort(shows.begin(), shows.end());
  return !shows.empty() && SortedNumbers(instances, singles) == shows;
}

// Whether a number a stacked balloon shows (brackets removed) is one the tools write: decimal
// digits of 0 to 2^31 - 1.
bool IsNumberText(const CString& text) {
  const char* begin = text;
  const char* end = begin + text.GetLength();
  int value = 0;
  return begin != end && *begin >= '0' && *begin <= '9' && std::from_chars(begin, end, value).ptr == end;
}

// A stacked balloon kept as it is stays so whatever else names it: a "stack" line of it joins its
// "kept" line. The line names each balloon once, and none a stacked balloon taken stands for (the
// split of that one shows them).
void SettleKept(balloon_tool_state& tool) {
  for (auto& [stack, singles] : tool.m_kept_stacks) {
    auto taken = tool.m_stack_singles.find(stack);
    if (taken == tool.m_stack_singles.end()) continue;
    singles.insert(singles.end(), taken->second.begin(), taken->second.end());
    tool.m_stack_singles.erase(taken);
  }
  std::unordered_set<int> taken;
  for (const auto& [stack, singles] : tool.m_stack_singles) taken.insert(singles.begin(), singles.end());
  for (auto& [stack, singles] : tool.m_kept_stacks) {
    KeepFirst(singles);
    singles.erase(std::remove_if(singles.begin(), singles.end(), [&](int id) { return taken.count(id) > 0; }),
                  singles.end());
  }
}

// Single balloons a line named that no stacked balloon now stands for or keeps: each stays hidden
// while a kept stacked balloon shows its number (which may stand for it, its own line lost:
// showing it would show the number twice), named on the line "kept 0" (no stacked balloon's, so
// that none takes it for its own); else it is released, to be shown again. So a balloon a record
// named stays named until it is shown.
void PlaceUnnamed(balloon_tool_state& tool, DrawingInstances& instances, const std::vector<int>& singles,
                  std::vector<int>* released) {
  if (singles.empty()) return;
  std::unordered_set<int> named;
  for (const auto* lines : {&tool.m_stack_singles, &tool.m_kept_stacks})
    for (const auto& [stack, ids] : *lines) named.insert(ids.begin(), ids.end());
  std::set<CString> kept_numbers;
  for (const auto& [stack, ids] : tool.m_kept_stacks)
    kept_numbers.insert(instances.Numbers(stack).begin(), instances.Numbers(stack).end());
  for (int single : singles) {
    if (!named.insert(single).second) continue;
    if (kept_numbers.count(instances.Numbers(single).front()))
      tool.m_kept_stacks[0].push_back(single);
    else
      released->push_back(single);
  }
}

// A value the tools wrote, or one checked already in this session: taken as it stands, as far as
// it is still true of the drawing (the numbers may have changed since: a region unfixed, a sort
// before its fix). A stacked balloon keeps the single balloons of all its lines that are still
// single balloons, each once; one left with none is not taken. A stacked balloon kept as it is
// stays kept until its balloons show exactly its numbers (its texts mended). The single balloons
// of a line whose stacked balloon does not exist are placed as PlaceUnnamed tells.
void TakeChecked(balloon_tool_state& tool, DrawingInstances& instances, const StoredStacks& record,
                 std::vector<int>* released) {
  std::vector<int> unnamed;
  for (const auto& line : record.stacks) {
    std::vector<int>* to = &unnamed;
    if (line.stack && instances.Of(line.stack) == Named::stack)
      to = line.kept ? &tool.m_kept_stacks[line.stack] : &tool.m_stack_singles[line.stack];
    for (int single : line.singles)
      if (instances.Of(single) == Named::single) to->push_back(single);
  }
  for (auto it = tool.m_kept_stacks.begin(); it != tool.m_kept_stacks.end();) {
    KeepFirst(it->second);
    if (!ShowExactly(instances, it->first, it->second) || tool.m_stack_singles.count(it->first)) {
      ++it;
      continue;
    }
    tool.m_stack_singles[it->first] = it->second;
    it = tool.m_kept_stacks.erase(it);
  }
  for (auto it = tool.m_stack_singles.begin(); it != tool.m_stack_singles.end();) {
    KeepFirst(it->second);
    it = it->second.empty() ? tool.m_stack_singles.erase(it) : std::next(it);
  }
  SettleKept(tool);
  PlaceUnnamed(tool, instances, unnamed, released);
}

// A value from outside (a drawing opened, hand-edited or damaged): a stacked balloon's own texts
// show the numbers of its single balloons, so they decide what it stands for.
// - A stacked balloon whose lines name single balloons showing exactly its numbers stands for
//   them (two stacked balloons may stand for the same balloons).
// - Any other stacked balloon, named by the record or not, is rebuilt from its texts: first from
//   the single balloons its own lines name, or other lines where no other balloon not taken shows
//   the number, then from all, where every number it shows is that of as many single balloons not
//   taken as the stacked balloons being rebuilt show.
// - A stacked balloon that cannot be rebuilt keeps whole lines that name as many single balloons
//   as it shows, of numbers no stack shows (numbered anew since), when its texts are numbers; else
//   it is kept as it is: it is not taken (the clean-up leaves it, and its balloons stay hidden),
//   and its line is kept as a "kept" line, so that its balloons come back once it is deleted.
// - A stacked balloon with a "kept" line was kept so before: it stays kept, and its balloons are
//   no other stacked balloon's to take, until they show exactly its numbers (its texts mended):
//   then it stands for them, if no balloon of its line is shared by choice (below). So a later
//   read decides as the one that wrote the value, whatever the tools did in between: that one
//   kept only lines that did not stand.
// - The single balloons of a line whose stacked balloon does not exist, and those a taken stacked
//   balloon's lines named but it does not stand for, are placed as PlaceUnnamed tells.
// The stacked balloons the record named but did not give soundly, and those rebuilt that it did
// not name, are answered in damaged (told once by the caller).
void TakeOutside(balloon_tool_state& tool, DrawingInstances& instances, const StoredStacks& record,
                 std::vector<int>* released, std::vector<int>* damaged) {
  std::map<int, std::vector<int>> lines;  // stacked balloon -> the singles of its "stack" lines
  std::vector<int> named;                 // singles of any line but an existing kept one, in the order read
  std::vector<int> unnamed;               // singles of lines whose stacked balloon does not exist
  std::set<int> in_record;
  for (int id : record.made)
    if (instances.Of(id) == Named::stack) in_record.insert(id);
  std::set<int> broken;  // stacked balloons with a line holding a word that names no single balloon
  for (const auto& line : record.stacks) {
    const bool exists = line.stack && instances.Of(line.stack) == Named::stack;
    if (exists && line.kept) tool.m_kept_stacks[line.stack];
    if (exists && !line.kept) in_record.insert(line.stack);
    if (exists && !line.whole) broken.insert(line.stack);
    for (int single : line.singles) {
      if (instances.Of(single) != Named::single) {
        if (exists) broken.insert(line.stack);
        continue;
      }
      if (exists && line.kept) {
        tool.m_kept_stacks[line.stack].push_back(single);
        continue;
      }
      named.push_back(single);
      (exists ? lines[line.stack] : unnamed).push_back(single);
    }
  }
  // A kept stacked balloon's "stack" lines join its "kept" line; one whose balloons show exactly
  // its numbers may stand.
  std::set<int> mended;
  for (auto it = tool.m_kept_stacks.begin(); it != tool.m_kept_stacks.end();) {
    auto& singles = it->second;
    auto line = lines.find(it->first);
    if (line != lines.end()) {
      singles.insert(singles.end(), line->second.begin(), line->second.end());
      lines.erase(line);
    }
    KeepFirst(singles);
    if (!ShowExactly(instances, it->first, singles)) {
      ++it;
      continue;
    }
    mended.insert(it->first);
    lines[it->first] = std::move(singles);
    it = tool.m_kept_stacks.erase(it);
  }
  std::unordered_set<int> reserved;  // the balloons kept stacked balloons name
  for (const auto& [stack, singles] : tool.m_kept_stacks) reserved.insert(singles.begin(), singles.end());
  KeepFirst(named);
  for (auto& [stack, singles] : lines) {
    const size_t read = singles.size();
    KeepFirst(singles);
    if (singles.size() != read) broken.insert(stack);
  }
  std::vector<int> all_stacks, stacks;
  for (int id : instances.Ids())
    if (instances.Of(id) == Named::stack) {
      all_stacks.push_back(id);
      if (!tool.m_kept_stacks.count(id)) stacks.push_back(id);
    }

  std::unordered_set<int> taken;
  auto free = [&](int single) { return !taken.count(single) && !reserved.count(single); };
  std::vector<int> open;
  std::map<CString, std::vector<int>> by_number;  // every single balloon, by its number
  for (int id : instances.Ids())
    if (instances.Of(id) == Named::single) by_number[instances.Numbers(id).front()].push_back(id);
  // A balloon another stack's lines took already (or a kept one names) is shared only when no
  // other balloon shows its number: else the lines may name the wrong one of two balloons of one
  // component.
  auto shared_by_choice = [&](const std::vector<int>& singles) {
    return std::any_of(singles.begin(), singles.end(), [&](int single) {
      if (free(single)) return false;
      const auto& same = by_number[instances.Numbers(single).front()];
      return std::any_of(same.begin(), same.end(), [&](int other) {
        return free(other) && std::find(singles.begin(), singles.end(), other) == singles.end();
      });
    });
  };
  for (int stack : stacks) {
    auto line = lines.find(stack);
    if (line != lines.end() && ShowExactly(instances, stack, line->second) && !shared_by_choice(line->second)) {
      tool.m_stack_singles[stack] = line->second;
      taken.insert(line->second.begin(), line->second.end());
    } else if (mended.count(stack)) {
      tool.m_kept_stacks[stack] = line->second;
      reserved.insert(line->second.begin(), line->second.end());
    } else {
      open.push_back(stack);
    }
  }

  // Single balloons by number, in the order given.
  using ByNumber = std::map<CString, std::vector<int>>;
  auto index = [&](const std::vector<int>& singles) {
    ByNumber out;
    for (int single : singles) out[instances.Numbers(single).front()].push_back(single);
    return out;
  };
  // One single balloon for each number of the stack, its own lines' first, then the candidates'
  // (when only_one, only the one balloon of its number on the sheet not taken: a line naming a
  // shown balloon of one component in the other view would otherwise decide); false, with nothing
  // taken, when a number finds none.
  auto match = [&](int stack, const ByNumber& candidates, bool only_one) {
    static const std::vector<int> none;
    auto line = lines.find(stack);
    const std::vector<int>& own = line == lines.end() ? none : line->second;
    std::vector<int> singles;
    std::unordered_set<int> chosen;
    auto untaken = [&](int single) { return free(single) && !chosen.count(single); };
    for (const CString& number : instances.Numbers(stack)) {
      auto it = std::find_if(own.begin(), own.end(), [&](int single) {
        return untaken(single) && instances.Numbers(single).front() == number;
      });
      int found = it == own.end() ? 0 : *it;
      if (auto same = candidates.find(number); !found && same != candidates.end()) {
        auto other = std::find_if(same->second.begin(), same->second.end(), untaken);
        if (other != same->second.end()) found = *other;
        const auto& all = by_number[number];
        if (found && only_one && std::count_if(all.begin(), all.end(), untaken) != 1) found = 0;
      }
      if (!found) return false;
      chosen.insert(found);
      singles.push_back(found);
    }
    if (singles.empty()) return false;
    tool.m_stack_singles[stack] = singles;
    taken.insert(singles.begin(), singles.end());
    return true;
  };
  std::vector<int> still_open;
  const ByNumber named_by_number = index(named);
  for (int stack : open)
    if (!match(stack, named_by_number, true)) still_open.push_back(stack);

  // From every single balloon: only numbers that leave no choice.
  std::map<CString, int> demand, supply;
  for (int stack : still_open)
    for (const CString& number : instances.Numbers(stack)) ++demand[number];
  std::vector<int> free_singles;
  for (int id : instances.Ids())
    if (instances.Of(id) == Named::single && free(id) && demand.count(instances.Numbers(id).front())) {
      free_singles.push_back(id);
      ++supply[instances.Numbers(id).front()];
    }
  std::vector<int> kept;
  const ByNumber free_by_number = index(free_singles);
  for (int stack : still_open) {
    const auto& numbers = instances.Numbers(stack);
    const bool decided = std::all_of(numbers.begin(), numbers.end(),
                                     [&](const CString& number) { return supply[number] == demand[number]; });
    if (!decided || !match(stack, free_by_number, false)) kept.push_back(stack);
  }

  // A stack its texts cannot rebuild keeps its lines when they are whole and name as many single
  // balloons as it shows, none taken and none showing a number any stack shows: its balloons were
  // numbered anew since they were written (a sort saved before its fix). Lines swapped between
  // stacks name balloons whose numbers the other stacks show. Texts that are no numbers are no
  // sort's.
  std::set<CString> stacked_numbers;  // every number a stacked balloon shows
  for (int stack : all_stacks) stacked_numbers.insert(instances.Numbers(stack).begin(), instances.Numbers(stack).end());
  std::set<int> as_written;
  for (int stack : kept) {
    auto line = lines.find(stack);
    auto renumbered = [&](int id) { return free(id) && !stacked_numbers.count(instances.Numbers(id).front()); };
    const auto& numbers = instances.Numbers(stack);
    const bool whole = line != lines.end() && !broken.count(stack) && line->second.size() == numbers.size() &&
                       std::all_of(numbers.begin(), numbers.end(), IsNumberText) &&
                       std::all_of(line->second.begin(), line->second.end(), renumbered);
    if (!whole) {
      // Kept as it is, with the balloons its lines named.
      tool.m_kept_stacks[stack] = line == lines.end() ? std::vector<int>() : line->second;
      continue;
    }
    tool.m_stack_singles[stack] = line->second;
    taken.insert(line->second.begin(), line->second.end());
    as_written.insert(stack);
  }

  for (int stack : open)
    if (!as_written.count(stack) && (in_record.count(stack) || tool.m_stack_singles.count(stack)))
      damaged->push_back(stack);
  // The balloons a taken stacked balloon's lines named besides those it stands for.
  for (const auto& [stack, singles] : lines)
    if (tool.m_stack_singles.count(stack))
      for (int single : singles)
        if (!taken.count(single)) unnamed.push_back(single);
  SettleKept(tool);
  PlaceUnnamed(tool, instances, unnamed, released);
}

// "205、206", at most eight ids and then their count.
CString IdList(const std::vector<int>& ids) {
  constexpr size_t kShown = 8;
  CString list;
  for (size_t i = 0; i < ids.size() && i < kShown; ++i) {
    CString id;
    id.Format(i ? "、%d" : "%d", ids[i]);
    list += id;
  }
  if (ids.size() > kShown) {
    CString more;
    more.Format("等%d个", static_cast<int>(ids.size()));
    list += more;
  }
  return list;
}

// Tells once which stacked balloons the drawing's record did not give soundly: those their texts
// rebuilt, and those kept as they are.
void TellDamaged(const balloon_tool_state& tool, const std::vector<int>& stacks) {
  if (stacks.empty()) return;
  std::vector<int> rebuilt, kept;
  for (int stack : stacks) (tool.m_stack_singles.count(stack) ? rebuilt : kept).push_back(stack);
  CString text("工程图的叠加球标记录已损坏：");
  if (!rebuilt.empty()) text += "叠加球标id=" + IdList(rebuilt) + "已按其文字重建";
  if (!kept.empty()) text += CString(rebuilt.empty() ? "" : "；") + "叠加球标id=" + IdList(kept) + "无法重建，保持原样";
  DisplayUserMessage(text);
}

// The drawing's record into the tool, checked against the drawing; the stored value it was read
// from (empty when the drawing holds none or its instances cannot be listed). Only what is true
// of the drawing is taken:
// - "made" keeps the ids of stacked balloons taken, each once; other ids are not taken (the
//   tools would delete them);
// - what each stacked balloon stands for, or that it is kept as it is: as written when the tools
//   wrote the value or checked it in this session (TakeChecked), else from the stacked balloons'
//   texts (TakeOutside);
// - single balloons released are shown again unless a stacked balloon taken stands for them or a
//   kept one names them.
std::string LoadStacks(balloon_tool_state& tool, ProMdl drawing) {
  tool.m_made_instances.clear();
  tool.m_stack_singles.clear();
  tool.m_kept_stacks.clear();
  std::string stored = StoredStackText(drawing);
  DrawingInstances instances;
  if (!instances.Read(drawing)) return {};
  auto checked = tool.m_checked_records.find(drawing);
  const bool trusted = checked != tool.m_checked_records.end() && checked->second == stored;
  if (stored.empty() && trusted) return {};
  const StoredStacks record = ParseStackText(stored);
  std::vector<int> released, damaged;
  if (trusted)
    TakeChecked(tool, instances, record, &released);
  else
    TakeOutside(tool, instances, record, &released, &damaged);
  std::unordered_set<int> seen;
  for (int id : record.made)
    if (tool.m_stack_singles.count(id) && seen.insert(id).second) tool.m_made_instances.push_back(id);
  ShowUnstacked(tool, released, drawing);
  TellDamaged(tool, damaged);
  return stored;
}

// The record's text into the drawing; the old value goes once the new one is written. False when
// it could not be written.
bool SaveStacks(const std::string& text, ProMdl drawing) {
  if (!drawing || ProExtdataInit(drawing) != PROEXTDATA_TK_NO_ERROR) return false;
  if (text.empty()) {
    // No class is made for an empty record.
    Mervo_ext_mdl ext(drawing);
    if (!ext.LoadClasses() || !ext.FindClass(kStackClass)) return true;
  }
  Mervo_ext_class cls(drawing, kStackClass);
  if (!cls.IsOk()) return false;
  Mervo_ext_solt* slot = cls.AddSolt();
  if (!slot->IsOk() || !slot->SetValue_void(text.data(), static_cast<int>(text.size()))) {
    Trace("balloon stacks: the record could not be written");
    if (slot->IsOk()) slot->Delete();
    return false;
  }
  cls.DeleteSoltsExcept(slot);
  return true;
}

// The drawing's record in the tool for one operation, written back when it differs from the
// stored value: the operation changed it, or reading dropped what was not true of the drawing.
// The value then stored is the session's own: the next operation takes it as written.
class StackRecord {
 public:
  StackRecord(balloon_tool_state& tool, ProMdl drawing)
      : tool_(tool), drawing_(drawing), stored_(LoadStacks(tool, drawing)) {}
  ~StackRecord() {
    const std::string text = StackText(tool_);
    if (text == stored_ || SaveStacks(text, drawing_))
      tool_.m_checked_records[drawing_] = text;
    else
      tool_.m_checked_records.erase(drawing_);
  }
  StackRecord(const StackRecord&) = delete;
  StackRecord& operator=(const StackRecord&) = delete;

 private:
  balloon_tool_state& tool_;
  ProMdl drawing_;
  std::string stored_;
};

}  // namespace

CString BalloonSymbolFileName(const balloon_tool_state& tool, int n) {
  CString name;
  if (n >= 11) return name;
  if (tool.m_style_horizontal)
    name.Format("ball_note_h_%d.sym", n);
  else
    name.Format("ball_note_v_%d_%s_%s.sym", n, tool.m_style_down ? "down" : "up",
                tool.m_style_right ? "right" : "left");
  return name;
}

bool PlaceBalloonSymbol(balloon_symbol_request& request) {
  ug_symdef_builder builder("ball_note_template");
  ug_symdef_builder* previous = g_current_builder;
  g_current_builder = &builder;
  struct Restore {
    ug_symdef_builder* previous;
    ~Restore() { g_current_builder = previous; }
  } restore{previous};
  if (!builder.SetTargetModel(CurrentModel())) {
    AfxMessageBox("创建符号失败");
    return false;
  }
  const CString path = GetTextFolder() + "sym\\" + request.m_file;
  if (_access(path, 0) != 0) {
    AfxMessageBox("符号不存在:");
    return false;
  }
  const std::wstring wide = win::GbkToWide(std::string(static_cast<LPCTSTR>(path)));
  KitPath dir = {};
  KitName name = {}, ext = {};
  int version = 0;
  if (ProFilenameParse(wide.c_str(), dir, name, ext, &version) != PRO_TK_NO_ERROR ||
      ProDrawingDtlsymdefRetrieve(builder.m_drawing, dir, name, -1, PRO_B_TRUE, &builder.m_symdef) != PRO_TK_NO_ERROR)
    return false;
  ProDtlsymdefdata data = nullptr;
  if (ProDtlsymdefDataGet(&builder.m_symdef, &data) == PRO_TK_NO_ERROR) {
    ProDtlsymdefdataHeighttypeSet(data, 1);
    ProDtlsymdefModify(&builder.m_symdef, data);
    ProDtlsymdefdataFree(data);
  }
  builder.m_var_texts = request.m_texts;
  sym_def::pro_untity_syminst& source = *request.m_source;
  return builder.PlaceWithLeaders(&request.m_id, source.m_attach, source.m_leaders);
}

bool MergeBalloons(balloon_tool_state& tool) {
  StackRecord record(tool, CurrentModel());
  int a_id = 0, b_id = 0;
  if (!PickBalloon(&a_id) || !PickBalloon(&b_id)) return false;
  sym_def::pro_untity_syminst a(CurrentModel(), a_id), b(CurrentModel(), b_id);
  Trace(sym_def::GetSyminstDefName(a));
  Trace(sym_def::GetSyminstDefName(b));
  const auto a_texts = a._get_text_map(true), b_texts = b._get_text_map(true);
  const bool bracketed = Bracketed(a);

  FoundSingles found;
  if (!AddPickedSingles(tool, a, false, &found) || !AddPickedSingles(tool, b, true, &found)) return false;
  // Nothing is shown, hidden or deleted before the stacked balloon stands.
  if (found.ids.size() < 2) return false;
  const int made = PlaceStack(tool, a, found, bracketed);
  if (!made) return false;
  for (int id : found.ids) HideInstance(id);
  AddMade(tool, made);
  tool.m_stack_singles[made] = found.ids;
  if (a_texts.size() < 2)
    HideInstance(a_id);
  else
    DeleteMergedStack(tool, a_id);
  if (b_texts.size() > 1 && b_id != a_id) DeleteMergedStack(tool, b_id);
  Regenerate();
  return true;
}

bool DivideBalloon(balloon_tool_state& tool) {
  StackRecord record(tool, CurrentModel());
  int id = 0;
  if (!PickBalloon(&id)) return false;
  sym_def::pro_untity_syminst picked(CurrentModel(), id);
  if (!IsStackSymbol(picked)) return false;
  for (const auto& [prompt, value] : picked.m_texts) Trace(prompt + "=" + value);
  if (picked.m_texts.size() < 2) {
    AfxMessageBox("无需分解");
    return false;
  }
  // The record of a stacked balloon names its singles (also when none was collected: a drawing
  // opened again); one the record does not give is kept as it is. Another symbol of several
  // numbers shows the collected singles of its numbers again.
  if (!tool.m_stack_singles.count(id)) {
    if (IsStackDefinition(sym_def::GetSyminstDefName(picked))) return false;
    FoundSingles found;
    for (const auto& [prompt, value] : picked.m_texts) found.Add(FindSingleBalloon(tool, value, false), value);
    // Without a single balloon to show again, deleting would lose the numbers.
    if (found.ids.empty()) return false;
    for (int single : found.ids) ShowInstance(single);
  }
  DeleteStack(tool, picked);
  Regenerate();
  return true;
}

bool ConvertBalloonStyle(balloon_tool_state& tool) {
  StackRecord record(tool, CurrentModel());
  int id = 0;
  if (!PickBalloon(&id)) return false;
  sym_def::pro_untity_syminst picked(CurrentModel(), id);
  if (!IsStackSymbol(picked)) return false;
  const auto texts = picked._get_text_map(true);
  const bool bracketed = Bracketed(picked);
  if (texts.size() < 2) {
    AfxMessageBox("样式无需转换");
    return false;
  }
  FoundSingles found;
  if (!AddPickedSingles(tool, picked, false, &found)) return false;
  // The old balloon goes only once the new one stands.
  if (found.ids.size() < 2) return false;
  const int made = PlaceStack(tool, picked, found, bracketed);
  if (!made) return false;
  // The new balloon stands for the same singles; they stay hidden.
  tool.m_stack_singles[made] = found.ids;
  DeleteStack(tool, picked);
  Regenerate();
  return true;
}

bool ToggleIndexOrder(balloon_tool_state& tool) {
  int id = 0;
  if (!PickBalloon(&id)) return false;
  StackRecord record(tool, CurrentModel());
  sym_def::pro_untity_syminst picked(CurrentModel(), id);
  if (!IsStackSymbol(picked)) return false;
  const auto& texts = picked.m_texts;
  if (texts.size() < 2) {
    AfxMessageBox("无效符号");
    return false;
  }
  std::vector<int> numbers;  // in prompt order
  for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
    auto it = texts.find(IndexPrompt(i));
    // A text that is no number cannot be ordered: the balloon keeps its texts.
    if (it == texts.end() || !IsNumberText(sym_def::WithoutBrackets(it->second))) {
      AfxMessageBox("无效符号");
      return false;
    }
    numbers.push_back(std::atoi(sym_def::WithoutBrackets(it->second)));
    Trace(it->first + "=" + it->second);
  }
  const bool ascending = numbers[1] < numbers[0];
  const bool bracketed = Bracketed(picked);
  // The places in their new order: the numbers sorted, reversed for descending.
  std::vector<size_t> order(numbers.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return numbers[a] < numbers[b]; });
  if (!ascending) std::reverse(order.begin(), order.end());
  std::vector<CString> prompts, values;
  for (size_t i = 0; i < order.size(); ++i) {
    prompts.push_back(IndexPrompt(static_cast<int>(i)));
    values.push_back(NumberText(numbers[order[i]], bracketed));
    Trace(prompts.back() + "=(set)" + values.back());
  }
  picked._set_texts(prompts, values);
  // The balloons the stack stands for take the same order, so that a later sort writes their
  // numbers in the order the stack now shows.
  auto singles = tool.m_stack_singles.find(id);
  if (singles != tool.m_stack_singles.end() && singles->second.size() == order.size()) {
    std::vector<int> reordered;
    reordered.reserve(order.size());
    for (size_t place : order) reordered.push_back(singles->second[place]);
    singles->second = std::move(reordered);
  }
  Regenerate();
  return true;
}

void CheckStackRecord(balloon_tool_state& tool) { StackRecord record(tool, CurrentModel()); }

void AddMadeInstance(balloon_tool_state& tool, int id) {
  StackRecord record(tool, CurrentModel());
  AddMade(tool, id);
}

void DeleteMadeInstance(balloon_tool_state& tool, int id) {
  StackRecord record(tool, CurrentModel());
  DeleteMade(tool, id);
}

void DeleteMadeInstances(balloon_tool_state& tool) {
  StackRecord record(tool, CurrentModel());
  // The record holds only stacked balloons that exist; their singles are released together.
  const std::vector<int> made = std::move(tool.m_made_instances);
  tool.m_made_instances.clear();
  for (int id : made) {
    ProDtlsyminst inst{KIT_TYPE_SYMBOL_INSTANCE, id, CurrentModel()};
    ProDtlsyminstDelete(&inst);
  }
  ReleaseSingles(tool, made);
}

namespace {

// The numbers into a stacked balloon's texts, in order, its brackets kept.
bool WriteNumbers(sym_def::pro_untity_syminst& inst, const std::vector<int>& numbers) {
  const bool bracketed = Bracketed(inst);
  std::vector<CString> prompts, values;
  for (size_t k = 0; k < numbers.size(); ++k) {
    prompts.push_back(IndexPrompt(static_cast<int>(k)));
    values.push_back(NumberText(numbers[k], bracketed));
  }
  return inst._set_texts(prompts, values);
}

// The stacked balloons of the drawing the record does not give, with their new texts: each
// number a stack shows becomes the new number of the single balloons that showed it, where the
// run gave them all one (they are balloons of one component); a stack with a number that finds no
// such balloon keeps its texts.
std::map<int, std::vector<int>> KeptStackNumbers(const balloon_tool_state& tool, const balloon_numbering_run& run) {
  std::map<int, std::vector<int>> out;
  DrawingInstances instances;
  if (!instances.Read(CurrentModel())) return out;
  std::map<CString, std::set<int>> renumbered;  // number before -> the numbers the run gave
  bool any_kept = false;
  for (int id : instances.Ids()) any_kept |= instances.Of(id) == Named::stack && !tool.m_stack_singles.count(id);
  if (!any_kept) return out;
  for (int id : instances.Ids()) {
    if (instances.Of(id) != Named::single) continue;
    auto number = run.m_balloon_numbers.find(id);
    renumbered[instances.Numbers(id).front()].insert(number == run.m_balloon_numbers.end() ? 0 : number->second);
  }
  for (int id : instances.Ids()) {
    if (instances.Of(id) != Named::stack || tool.m_stack_singles.count(id)) continue;
    std::vector<int> numbers;
    for (const CString& shown : instances.Numbers(id)) {
      auto to = renumbered.find(shown);
      if (to == renumbered.end() || to->second.size() != 1 || *to->second.begin() == 0) break;
      numbers.push_back(*to->second.begin());
    }
    if (!numbers.empty() && numbers.size() == instances.Numbers(id).size()) out[id] = numbers;
  }
  return out;
}

}  // namespace

int RewriteStackNumbers(balloon_tool_state& tool, const balloon_numbering_run& run) {
  StackRecord record(tool, CurrentModel());
  int rewritten = 0;
  for (const auto& [stack, singles] : tool.m_stack_singles) {
    std::vector<int> numbers;
    for (int single : singles) {
      auto number = run.m_balloon_numbers.find(single);
      if (number == run.m_balloon_numbers.end()) break;
      numbers.push_back(number->second);
    }
    if (numbers.size() != singles.size()) continue;
    sym_def::pro_untity_syminst inst(CurrentModel(), stack);

    if (!inst.m_ok || inst.m_texts.size() != numbers.size()) continue;
    if (WriteNumbers(inst, numbers)) ++rewritten;
  }
  for (const auto& [stack, numbers] : KeptStackNumbers(tool, run)) {
    sym_def::pro_untity_syminst inst(CurrentModel(), stack);
    if (WriteNumbers(inst, numbers)) ++rewritten;
  }
  return rewritten;
}

int ToggleMadeInstanceBrackets(balloon_tool_state& tool, ProDrawing drawing) {
  StackRecord record(tool, drawing);
  for (int id : tool.m_made_instances) {
    sym_def::pro_untity_syminst inst(drawing, id);
    inst._toggle_brackets();
  }
  return static_cast<int>(tool.m_made_instances.size());
}
