#include "stack_invariant.h"

#include <cctype>
#include <map>
#include <set>
#include <utility>

namespace scene {

namespace {

bool IsStackInstance(const host::InstanceInfo& in) { return in.definition_name.rfind("ball_note_", 0) == 0; }

// [start, end) of every run of digits.
std::vector<std::pair<size_t, size_t>> Numbers(const std::string& t) {
  std::vector<std::pair<size_t, size_t>> out;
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

}  // namespace

std::string StackInvariantBroken(ProMdl drawing, const std::vector<host::InstanceInfo>& before) {
  const auto after = host::Instances(drawing);
  std::set<int> ids;
  std::multiset<std::string> shown;
  std::map<std::string, size_t> singles;
  for (const auto& in : after) {
    ids.insert(in.id);
    if (in.shown)
      for (const auto& [prompt, value] : in.vartexts) shown.insert(value);
    if (in.vartexts.size() == 1 && in.vartexts[0].first == "index") ++singles[in.vartexts[0].second];
  }
  for (const auto& in : before)
    if (!IsStackInstance(in) && !ids.count(in.id)) return "deleted " + std::to_string(in.id);
  for (const auto& [number, count] : singles)
    if (shown.count(number) != count)
      return "number " + number + " shown " + std::to_string(shown.count(number)) + " times";
  return {};
}

std::string DamageStackRecord(std::string text, const std::function<size_t(size_t n)>& pick) {
  const size_t ops = 1 + pick(3);
  for (size_t op = 0; op < ops; ++op) {
    const auto places = Numbers(text);
    switch (pick(5)) {
      case 0: text.resize(pick(text.size() + 1)); break;
      case 1: {
        std::vector<size_t> starts = {0};
        for (size_t i = 0; i < text.size(); ++i)
          if (text[i] == '\n') starts.push_back(i + 1);
        const size_t at = starts[pick(starts.size())];
        const size_t end = text.find('\n', at);
        text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
        break;
      }
      case 2:
        if (!places.empty()) {
          const auto [from, to] = places[pick(places.size())];
          text.replace(from, to - from, std::to_string(99 + pick(20)));
        }
        break;
      case 3:
        if (places.size() > 1) {
          const auto a = places[pick(places.size())], b = places[pick(places.size())];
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
          text.insert(from + pick(to - from + 1), 1, static_cast<char>('a' + pick(26)));
        }
    }
  }
  return text;
}

}  // namespace scene
