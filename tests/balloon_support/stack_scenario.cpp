/*
 * Runs the randomized two-session scenario behind StackSessionsBroken on the fixture drawing of
 * eight single balloons. Every random decision comes from pick, so one sequence of picks always
 * replays one scenario. The tools get their selections from host picks that PickSymbol queues
 * before each tool call. The first session merges singles into stacks, damages and stores the
 * record, applies the user's text edits and runs one tool with its picks drawn ahead, checking the
 * stack_invariant rules after every step. The drawing is then saved and reopened in a reset host,
 * where the record must pass CheckStackRecord unchanged before the tool runs again. The record
 * lives in the last slot of the drawing's external-data class "BALLOON_STACKS".
 */
#include "stack_scenario.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "afx/cstring.h"
#include "balloons/balloon_collect.h"
#include "balloons/balloon_stack.h"
#include "extdata/mervo_ext.h"
#include "host/drawing_session.h"
#include "host/extdata.h"
#include "host/session.h"
#include "stack_invariant.h"
#include "wrappers/pro_untity.h"

namespace scene {

namespace {

namespace fs = std::filesystem;
using Pick = std::function<size_t(size_t n)>;

// The ids of the fixture's eight single balloons. The merges draw from them, and ToolPicks and the
// sort read their "index" texts by these ids.
const int kSingles[] = {100, 101, 102, 103, 104, 110, 111, 112};

// Queues one detail-symbol pick with this id for the next selection a tool makes; two calls in a
// row give a merge its two balloons in that order.
void PickSymbol(int id) {
  host::Pick p;
  p.kind = "dtl_symbol";
  p.id = id;
  host::QueueSelect({p});
}

// A new session of the host with the add-in of folder (its message file in text/), the drawing
// opened and current; null when it does not open.
ProMdl OpenInNewSession(const std::string& folder, const std::string& path, std::string* error) {
  // Resetting first makes each call a new session. The second session relies on this, since its
  // damage-message count must start at zero.
  host::ResetSession();
  if (host::RegisterAddin("stack_sessions", folder) < 1) {
    *error = "the add-in is not registered";
    return nullptr;
  }
  ProMdl drawing = host::OpenModel(path, error);
  // A drawing that opens but cannot be made current also gives null, with error left as OpenModel
  // set it.
  return drawing && host::Activate(drawing) ? drawing : nullptr;
}

// The instances shown, by id.
std::set<int> ShownIds(ProMdl drawing) {
  std::set<int> out;
  for (const auto& in : host::Instances(drawing))
    if (in.shown) out.insert(in.id);
  return out;
}

// Counts the message-history lines that contain the damage message; session 1 is allowed to add at
// most one.
size_t DamageTold() {
  size_t told = 0;
  for (const std::string& line : host::MessageHistory()) told += line.find("叠加球标记录已损坏") != std::string::npos;
  return told;
}

// The values (as the host gives them) a stacked balloon shows.
void AddTexts(ProMdl drawing, int id, std::set<std::string>* values) {
  for (const auto& in : host::Instances(drawing))
    if (in.id == id)
      for (const auto& [prompt, value] : in.vartexts) values->insert(value);
}

// The user's edits of the stacked balloons' texts; the values the edited balloons showed before
// and show after.
std::set<std::string> EditStackTexts(ProMdl drawing, const std::vector<int>& stacks, const Pick& pick) {
  std::set<std::string> edited;
  for (size_t k = 0, n = pick(4); k < n; ++k) {
    const int id = stacks.empty() ? 0 : stacks[pick(stacks.size())];
    sym_def::pro_untity_syminst stack(drawing, id);
    std::vector<CString> prompts, values;
    for (const auto& [prompt, value] : stack.m_texts) {
      prompts.push_back(prompt);
      values.push_back(value);
    }
    // pick(0) gives 0 for a balloon without texts, and the skip comes only after all of this
    // edit's picks are drawn, so the sequence of choices does not depend on it.
    const size_t at = pick(values.size());
    const std::string number = std::to_string(1 + pick(9));
    std::string value;
    switch (pick(7)) {
      case 0: value = ""; break;
      case 1: value = number + "A"; break;
      case 2: value = number + " "; break;
      case 3: value = "\xA3" + std::string(1, static_cast<char>(0xB0 + number[0] - '0')); break;  // GBK full width
      default: value = number;
    }
    if (values.empty()) continue;
    AddTexts(drawing, id, &edited);
    values[at] = CString(value.c_str());
    stack._set_texts(prompts, values);
    AddTexts(drawing, id, &edited);
  }
  return edited;
}

// The number of picks each tool takes when it runs: the sort's, one for each number the balloons
// show.
size_t ToolPicks(size_t tool, size_t stacks, ProMdl drawing) {
  std::set<std::string> numbers;
  for (int id : kSingles) {
    CString number;
    sym_def::pro_untity_syminst(drawing, id)._get_text("index", &number, true);
    numbers.insert(std::string(number));
  }
  switch (tool) {
    case 2: return stacks ? 2 : 1;
    case 3: return numbers.size();
    case 4: return 2;
    case 5: return 1;
    default: return 0;
  }
}

// Runs a tool as the dialog runs it (what it answers is not asked); a sort numbers the balloons
// anew, those of one number alike, and adds the new numbers of edited ones to edited.
std::string RunTool(size_t tool, balloon_tool_state& state, ProMdl drawing, const std::vector<int>& stacks,
                    const Pick& pick, std::set<std::string>* edited) {
  // shown is taken before the tool runs, and any_shown draws a pick only when some instance is
  // shown.
  std::vector<int> shown;
  for (int id : ShownIds(drawing)) shown.push_back(id);
  auto any_shown = [&] { return shown.empty() ? 0 : shown[pick(shown.size())]; };
  switch (tool) {
    case 0: DeleteMadeInstances(state); break;
    case 1:
      if (!CollectUserBalloons(state)) return "no collection";
      DeleteMadeInstances(state);
      break;
    case 2:
      if (pick(2) && !CollectUserBalloons(state)) return "no collection";
      PickSymbol(stacks.empty() ? 100 : stacks[pick(stacks.size())]);
      DivideBalloon(state);
      break;
    case 3: {
      // The region's fix then gives the balloons their numbers.
      if (!CollectUserBalloons(state)) return "no collection";
      // Each distinct old number gets a distinct new one from 1 to 8, drawn without replacement,
      // so singles that shared a number stay alike. For example, if 100 and 101 both show "1",
      // they share the first number drawn. run carries the map from balloon id to new number into
      // RewriteStackNumbers while the singles still show their old numbers, and only then are the
      // singles' own texts set.
      std::vector<int> numbers = {1, 2, 3, 4, 5, 6, 7, 8};
      std::map<std::string, int> renumbered;
      balloon_numbering_run run;
      for (int id : kSingles) {
        CString old;
        sym_def::pro_untity_syminst(drawing, id)._get_text("index", &old, true);
        auto [to, fresh] = renumbered.emplace(std::string(old), 0);
        if (fresh) {
          const size_t at = pick(numbers.size());
          to->second = numbers[at];
          numbers.erase(numbers.begin() + static_cast<long>(at));
        }
        run.m_balloon_numbers[id] = to->second;
      }
      RewriteStackNumbers(state, run);
      for (int id : kSingles) {
        sym_def::pro_untity_syminst single(drawing, id);
        if (!single._set_texts({"index"}, {CString(std::to_string(run.m_balloon_numbers[id]).c_str())}))
          return "a balloon's number not set";
      }
      // An edited old number passes its exclusion on to the new number the sort gave it; the old
      // number also stays in edited.
      for (const auto& [old, to] : renumbered)
        if (edited->count(old)) edited->insert(std::to_string(to));
      break;
    }
    case 4: {
      if (!CollectUserBalloons(state)) return "no collection";
      const int a = any_shown(), b = any_shown();
      PickSymbol(a);
      PickSymbol(b);
      MergeBalloons(state);
      break;
    }
    default:
      if (!CollectUserBalloons(state)) return "no collection";
      state.m_style_horizontal = 0;
      PickSymbol(any_shown());
      ConvertBalloonStyle(state);
  }
  return {};
}

}  // namespace

// Returns the payload of the class's last slot. It gives "" when the external-data classes do not
// load, the class is missing or has no slots, or the payload is null.
std::string StoredStackRecord(ProMdl drawing) {
  Mervo_ext_mdl ext(drawing);
  Mervo_ext_class* stored = ext.LoadClasses() ? ext.FindClass("BALLOON_STACKS") : nullptr;
  if (!stored || stored->SoltsVector.empty()) return {};
  int length = 0;
  const unsigned char* payload = stored->SoltsVector.back()->GetPayload(&length);
  return payload ? std::string(reinterpret_cast<const char*>(payload), length) : std::string();
}

// Replaces every slot of the class with one slot holding text's bytes. It returns false when
// external data cannot be initialized or the value is not set.
bool StoreStackRecord(ProMdl drawing, const std::string& text) {
  if (ProExtdataInit(drawing) != PROEXTDATA_TK_NO_ERROR) return false;
  Mervo_ext_class stored(drawing, "BALLOON_STACKS");
  stored.DeleteAllSolts();
  return stored.AddSolt()->SetValue_void(text.data(), static_cast<int>(text.size())) != nullptr;
}

std::string StackSessionsBroken(const std::string& folder, const Pick& pick) {
  // The add-in's message file is written only when it is absent, so an existing one is kept.
  const fs::path messages = fs::path(folder) / "text" / "Velkorn.txt";
  if (!fs::exists(messages)) {
    fs::create_directories(messages.parent_path());
    std::ofstream(messages) << "USER %0s\n%0s\n";
  }
  std::string error;
  ProMdl drawing = OpenInNewSession(folder, folder + "/stack_singles.drw", &error);
  if (!drawing) return "the drawing does not open: " + error;
  // A snapshot of every instance just after opening. It stays the baseline for
  // StackInvariantBroken after each step, so no non-stack symbol present at opening may vanish.
  const auto opened = host::Instances(drawing);

  balloon_tool_state tool;
  if (!CollectUserBalloons(tool)) return "no collection";
  std::vector<int> singles(std::begin(kSingles), std::end(kSingles)), stacks;
  // Makes up to three groups, each only while at least two singles remain. A group draws 2 or 3
  // singles: the first becomes the running stack, each later one is merged into it, and stack then
  // becomes the instance the merge made last. With eight singles, two groups of three leave two,
  // so a third group of three stops after two.
  for (size_t g = 0, groups = pick(4); g < groups && singles.size() >= 2; ++g) {
    int stack = 0;
    for (size_t k = 0, n = 2 + pick(2); k < n && !singles.empty(); ++k) {
      const size_t at = pick(singles.size());
      const int single = singles[at];
      singles.erase(singles.begin() + static_cast<long>(at));
      if (k == 0) {
        stack = single;
        continue;
      }
      PickSymbol(stack);
      PickSymbol(single);
      if (!MergeBalloons(tool)) return "a merge failed";
      stack = tool.m_made_instances.back();
    }
    if (pick(3) == 0) {
      tool.m_style_horizontal = 0;
      PickSymbol(stack);
      if (!ConvertBalloonStyle(tool)) return "a style conversion failed";
      tool.m_style_horizontal = 1;
      // After a style conversion the stack is taken to be the drawing's last instance, and the
      // horizontal setting goes back to 1 for the following merges.
      stack = host::Instances(drawing).back().id;
    }
    stacks.push_back(stack);
  }
  if (auto broken = StackInvariantBroken(drawing, opened); !broken.empty()) return "after the merges: " + broken;
  const std::string record = StoredStackRecord(drawing), damaged = DamageStackRecord(record, pick);
  // A damaged record that names the other single of a shared number is beyond what the invariant
  // can judge, so the scenario counts as passed.
  if (NamesTheOtherOfOneNumber(drawing, record, damaged)) return {};
  if (!StoreStackRecord(drawing, damaged)) return "the record not stored";
  const size_t kind = pick(6);
  // The tool's picks are all drawn now, each from 0 to 255, before the text edits and the order
  // choice. Session 1 replays them; in session 2 the tool draws from pick directly.
  std::vector<size_t> tool_picks(ToolPicks(kind, stacks.size(), drawing));
  for (size_t& p : tool_picks) p = pick(256);
  std::set<std::string> edited = EditStackTexts(drawing, stacks, pick);
  // order 0 skips the order switch; any other value applies it to stacks[order - 1].
  const size_t order = pick(stacks.size() + 1);
  const std::string first = folder + "/first.drw";

  // A step of a session, and what broke after it.
  auto step = [&](const std::string& where, const std::function<std::string()>& run) {
    const std::string record_before = StoredStackRecord(drawing);
    const auto before = host::Instances(drawing);
    std::string broken = run();
    if (broken.empty()) broken = StackInvariantBroken(drawing, opened, edited);
    if (broken.empty()) broken = NamedBalloonLeftHidden(drawing, record_before, StoredStackRecord(drawing));
    if (broken.empty()) broken = UnreadableStackRewritten(drawing, before);
    return broken.empty() ? broken : where + ": " + broken;
  };
  // Hands out tool_picks in order, then 0 once they run out. p % n maps a choice from 0 to 255
  // onto n options: with n = 8, 203 gives 3.
  auto replay = [&, at = size_t(0)](size_t n) mutable {
    const size_t p = at < tool_picks.size() ? tool_picks[at++] : 0;
    return n ? p % n : 0;
  };

  // The first session: a state that has not seen the drawing.
  tool = balloon_tool_state();
  const size_t told_before = DamageTold();
  std::string broken;
  if (order)
    broken = step("session 1, the order switch", [&] {
      PickSymbol(stacks[order - 1]);
      ToggleIndexOrder(tool);
      return std::string();
    });
  auto clean_up = [&] {
    DeleteMadeInstances(tool);
    return std::string();
  };
  if (broken.empty())
    broken = step("session 1, the tool", [&] { return RunTool(kind, tool, drawing, stacks, replay, &edited); });
  if (broken.empty()) broken = step("session 1, the clean-up", clean_up);
  if (!broken.empty()) return broken;
  // One damage message is expected for the damaged record; a second one in the same session fails.
  if (DamageTold() > told_before + 1) return "session 1 told a damage twice";
  if (!host::SaveModel(drawing, first, &error)) return "not saved: " + error;

  // The second session: the record is as the first wrote it.
  if (!(drawing = OpenInNewSession(folder, first, &error))) return "the drawing saved does not open: " + error;
  tool = balloon_tool_state();
  const std::string written = StoredStackRecord(drawing);
  const std::set<int> shown = ShownIds(drawing);
  // CheckStackRecord on the saved drawing must neither rewrite the record nor change which
  // instances are shown.
  CheckStackRecord(tool);
  if (StoredStackRecord(drawing) != written)
    return "session 2 rewrote the record \"" + written + "\" as \"" + StoredStackRecord(drawing) + "\"";
  if (ShownIds(drawing) != shown) return "session 2 showed balloons the first left hidden";
  broken = step("session 2, the tool", [&] { return RunTool(kind, tool, drawing, stacks, pick, &edited); });
  if (broken.empty()) broken = step("session 2, the clean-up", clean_up);
  if (!broken.empty()) return broken;
  // The reset host's history holds only this session's messages, so any damage message here fails.
  if (DamageTold() > 0) return "session 2 told a damage again";
  return {};
}

}  // namespace scene
