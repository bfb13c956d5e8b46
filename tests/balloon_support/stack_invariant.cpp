/*
 * Checks what a drawing's stacked balloons must keep after the tools run on a stack record that
 * may be damaged, and damages such records. A record is text read line by line: RecordLines keeps
 * only lines whose first word is "stack" or "kept", reads the second word as the stacked balloon's
 * id and the rest as single-balloon ids, each through RecordId. Each checker compares
 * host::Instances of the drawing now with an instance snapshot or a record taken before, and
 * returns "" when its rule holds or a description of the first breach. DamageStackRecord applies
 * one to three random edits, each chosen by the caller's pick function.
 */
#include "stack_invariant.h"

#include <cctype>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace scene {

namespace {

// rfind at position 0 tests only for the prefix, and the underscore is part of it, so the plain
// definition "ball_note" does not count as a stacked balloon.
bool IsStackInstance(const host::InstanceInfo& in) { return in.definition_name.rfind("ball_note_", 0) == 0; }

// [start, end) of every run of digits.
std::vector<std::pair<size_t, size_t>> Numbers(const std::string& t) {
  std::vector<std::pair<size_t, size_t>> out;
  // i is advanced inside the loop, so each run is reported once; for "stack 12 x7" the result is
  // [6, 8) and [10, 11).
  for (size_t i = 0; i < t.size();)
    if (std::isdigit(static_cast<unsigned char>(t[i]))) {
      size_t j = i;
      while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
      out.emplace_back(i, j);
      i = j;
    } else {
      ++i;
    }
  return out;
}

// An id as the tools write it: decimal digits of 1 to 2^31 - 1; 0 for any other word.
long RecordId(const std::string& word) {
  // An empty word, a sign, a blank or any other non-digit gives 0, and so does "0" itself, so 0
  // always means "no id". More than 10 digits cannot be below 2^31 and is refused before stol.
  if (word.empty() || word.size() > 10 ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  const long id = std::stol(word);
  // A 10-digit word such as "2147483648" passes the length test but is cut to 0 here.
  return id <= 2147483647L ? id : 0;
}

// One parsed record line: kept tells a "kept" line from a "stack" line, stack is its second word
// read as an id (0 when unreadable), and ids holds the readable ids after it.
struct RecordLine {
  bool kept = false;
  long stack = 0;
  std::vector<long> ids;
};

// The "stack" and "kept" lines of a record.
std::vector<RecordLine> RecordLines(const std::string& text) {
  std::vector<RecordLine> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind, word;
    // Lines that are empty, of another kind or without a second word are skipped, but a line whose
    // second word is unreadable is still kept, with stack 0.
    if (!(words >> kind) || (kind != "stack" && kind != "kept") || !(words >> word)) continue;
    auto& read = out.emplace_back(RecordLine{kind == "kept", RecordId(word), {}});
    // Unreadable ids are dropped rather than stored as 0, so a damaged word shortens the list:
    // "stack 200 100 1x1 102" gives stack 200 with ids {100, 102}.
    while (words >> word)
      if (long id = RecordId(word)) read.ids.push_back(id);
  }
  return out;
}

// Parentheses are removed before the digit test, so "(3)" and "12" count as numbers, while "",
// "()" and "3A" do not.
bool IsNumber(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '(' || c == ')'; }), text.end());
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Maps each single balloon (exactly one text, with prompt "index") to its number. Then, for each
// stack that has "stack" lines in both records, it looks in the damaged line for a single balloon
// that the record does not list for that stack but that shows a number one of the listed ids
// shows. For example, if the record lists 100 and 101 (showing "1" and "2") under stack 200 and
// the damaged line lists 103, which also shows "2", the result is true. "kept" lines are ignored,
// and stacks the record does not name are skipped.
bool NamesTheOtherOfOneNumber(ProMdl drawing, const std::string& record, const std::string& damaged) {
  std::map<long, std::string> number;  // single balloon -> its number
  for (const auto& in : host::Instances(drawing))
    if (in.vartexts.size() == 1 && in.vartexts[0].first == "index") number[in.id] = in.vartexts[0].second;
  // Per stacked balloon, the ids of its "stack" lines.
  auto stack_lines = [](const std::string& text) {
    std::map<long, std::vector<long>> out;
    for (const auto& line : RecordLines(text))
      if (!line.kept) out[line.stack].insert(out[line.stack].end(), line.ids.begin(), line.ids.end());
    return out;
  };
  const auto truth = stack_lines(record);
  for (const auto& [stack, ids] : stack_lines(damaged)) {
    auto held = truth.find(stack);
    if (held == truth.end()) continue;
    std::set<std::string> shows;
    for (long id : held->second) shows.insert(number[id]);
    for (long id : ids)
      if (number.count(id) && shows.count(number[id]) &&
          std::find(held->second.begin(), held->second.end(), id) == held->second.end())
        return true;
  }
  return false;
}

// Gathers the ids present now, a multiset of every value that shown instances show, and how many
// single balloons carry each number. It fails on the first non-stack instance of before that is
// gone. It then fails on any number outside edited that is shown a different number of times than
// single balloons carry it. For example, two singles numbered "3" need "3" shown twice: once on
// the shown single and once on a stack standing for the hidden one.
std::string StackInvariantBroken(ProMdl drawing, const std::vector<host::InstanceInfo>& before,
                                 const std::set<std::string>& edited) {
  const auto after = host::Instances(drawing);
  std::set<int> ids;
  std::multiset<std::string> shown;
  std::map<std::string, size_t> singles;
  for (const auto& in : after) {
    ids.insert(in.id);
    // Values on hidden instances are not counted, so a single hidden behind a stack is counted
    // once, through the stack's text.
    if (in.shown)
      for (const auto& [prompt, value] : in.vartexts) shown.insert(value);
    if (in.vartexts.size() == 1 && in.vartexts[0].first == "index") ++singles[in.vartexts[0].second];
  }
  for (const auto& in : before)
    if (!IsStackInstance(in) && !ids.count(in.id)) return "deleted " + std::to_string(in.id);
  for (const auto& [number, count] : singles)
    if (!edited.count(number) && shown.count(number) != count)
      return "number " + number + " shown " + std::to_string(shown.count(number)) + " times";
  return {};
}

// single_shown records whether each single balloon is shown. named gathers the ids of every
// after-record line whose stack exists now, plus "kept" lines whose second word reads as 0 (a
// literal 0 or an unreadable word). Any id on any before-record line that is a hidden single and
// is not in named is reported.
std::string NamedBalloonLeftHidden(ProMdl drawing, const std::string& before, const std::string& after) {
  std::map<long, bool> single_shown;
  std::set<long> stacks;
  for (const auto& in : host::Instances(drawing)) {
    if (IsStackInstance(in)) stacks.insert(in.id);
    if (in.vartexts.size() == 1 && in.vartexts[0].first == "index") single_shown[in.id] = in.shown;
  }
  std::set<long> named;  // by a line of a stacked balloon that exists, or kept behind one ("kept 0")
  for (const auto& line : RecordLines(after))
    if (stacks.count(line.stack) || (line.kept && line.stack == 0)) named.insert(line.ids.begin(), line.ids.end());
  for (const auto& line : RecordLines(before))
    for (long id : line.ids) {
      auto single = single_shown.find(id);
      if (single != single_shown.end() && !single->second && !named.count(id))
        return "balloon " + std::to_string(id) + " of the line of " + std::to_string(line.stack) +
               " is hidden and named by no line";
    }
  return {};
}

// Only stacks of before that show at least one text that is not a number are checked, because a
// stack with no texts passes all_of and is skipped. Each checked stack must still exist, with its
// prompt/value pairs equal and in the same order.
std::string UnreadableStackRewritten(ProMdl drawing, const std::vector<host::InstanceInfo>& before) {
  std::map<int, const host::InstanceInfo*> now;
  const auto after = host::Instances(drawing);
  for (const auto& in : after) now[in.id] = &in;
  for (const auto& in : before) {
    if (!IsStackInstance(in) ||
        std::all_of(in.vartexts.begin(), in.vartexts.end(), [](const auto& text) { return IsNumber(text.second); }))
      continue;
    auto it = now.find(in.id);
    if (it == now.end())
      return "stacked balloon " + std::to_string(in.id) + " showing a text that is no number deleted";
    if (it->second->vartexts != in.vartexts)
      return "the texts of stacked balloon " + std::to_string(in.id) + " showing a text that is no number rewritten";
  }
  return {};
}

// ops is 1 to 3. The digit runs are recomputed before each op because earlier edits shift or
// remove them. pick(5) chooses one of five edits: truncate, drop a line, replace a number, swap
// two numbers, or put a letter into a number.
std::string DamageStackRecord(std::string text, const std::function<size_t(size_t n)>& pick) {
  const size_t ops = 1 + pick(3);
  for (size_t op = 0; op < ops; ++op) {
    const auto places = Numbers(text);
    switch (pick(5)) {
      // pick(size + 1) lets the cut fall anywhere from 0, which empties the text, to size, which
      // changes nothing.
      case 0: text.resize(pick(text.size() + 1)); break;
      case 1: {
        std::vector<size_t> starts = {0};
        for (size_t i = 0; i < text.size(); ++i)
          if (text[i] == '\n') starts.push_back(i + 1);
        // starts holds 0 and the position after every newline. For a text ending in '\n' the last
        // start equals size, find returns npos there, and the erase removes nothing.
        const size_t at = starts[pick(starts.size())];
        const size_t end = text.find('\n', at);
        text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
        break;
      }
      case 2:
        if (!places.empty()) {
          const auto [from, to] = places[pick(places.size())];
          // The replacement is 99 to 118 and may differ in length from the number it replaces,
          // which is one reason places is rebuilt on each pass.
          text.replace(from, to - from, std::to_string(99 + pick(20)));
        }
        break;
      case 3:
        if (places.size() > 1) {
          const auto a = places[pick(places.size())], b = places[pick(places.size())];
          // b lies later, so it is replaced first and a's offsets stay valid. Picking the same
          // number twice, or a pair in reverse order, leaves the text unchanged.
          if (a.first < b.first) {
            const std::string first = text.substr(a.first, a.second - a.first);
            const std::string second = text.substr(b.first, b.second - b.first);
            text.replace(b.first, b.second - b.first, first);
            text.replace(a.first, a.second - a.first, second);
          }
        }
        break;
      default:
        if (!places.empty()) {
          const auto [from, to] = places[pick(places.size())];
          // The offset runs from 0 to the run's length, so "12" can become "a12", "1a2" or "12a".
          text.insert(from + pick(to - from + 1), 1, static_cast<char>('a' + pick(26)));
        }
    }
  }
  return text;
}

}  // namespace scene
