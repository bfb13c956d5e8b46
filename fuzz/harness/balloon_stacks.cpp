// The stacked balloons' record of a drawing (class BALLOON_STACKS), read by every balloon tool.
// The drawing: eight single balloons of five components in two views, so that the three of the
// second view show numbers of the first (tests/tools_balloons/fixtures/stack_singles.drw). The
// input: how many stacked balloons the merge makes (up to three, of two or three balloons, one
// maybe redrawn in another style), the damage done to the record they leave (a cut, a line
// dropped, an id changed, ids swapped, a letter in a number), and the tool then run in a state
// that has not seen the drawing (clean-up, collection and clean-up, split, sort, merge, style).
// After the tool, and after a clean-up that follows it, every balloon's number is shown exactly
// once and no symbol but a stacked balloon is deleted; asked of every damaged record but one naming
// for a stack the other balloon of one of its numbers (scene::NamesTheOtherOfOneNumber).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "afx/cstring.h"
#include "balloons/balloon_collect.h"
#include "balloons/balloon_stack.h"
#include "extdata/mervo_ext.h"
#include "fuzz_support.h"
#include "host/drawing_session.h"
#include "host/extdata.h"
#include "host/session.h"
#include "stack_invariant.h"

namespace fs = std::filesystem;

// The stacked-balloon symbols are the installation's, in the source's resources/sym.
CString GetTextFolder() { return CString(SUITE_SOURCE_DIR "/resources/"); }

namespace {

void Pick(int id) {
  host::Pick p;
  p.kind = "dtl_symbol";
  p.id = id;
  host::QueueSelect({p});
}

std::string Stored(ProMdl drawing) {
  Mervo_ext_mdl ext(drawing);
  Mervo_ext_class* stored = ext.LoadClasses() ? ext.FindClass("BALLOON_STACKS") : nullptr;
  if (!stored || stored->SoltsVector.empty()) return {};
  int length = 0;
  const unsigned char* payload = stored->SoltsVector.back()->GetPayload(&length);
  return payload ? std::string(reinterpret_cast<const char*>(payload), length) : std::string();
}

void Store(ProMdl drawing, const std::string& text) {
  FUZZ_CHECK(ProExtdataInit(drawing) == PROEXTDATA_TK_NO_ERROR);
  Mervo_ext_class stored(drawing, "BALLOON_STACKS");
  stored.DeleteAllSolts();
  FUZZ_CHECK(stored.AddSolt()->SetValue_void(text.data(), static_cast<int>(text.size())) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const fs::path source(SUITE_SOURCE_DIR);
  for (const auto& e : fs::directory_iterator(source / "examples" / "dravik"))
    if (e.path().extension() == ".prt" || e.path().extension() == ".asm")
      fs::copy_file(e.path(), fs::path(fuzz::ScratchPath(e.path().filename().string())),
                    fs::copy_options::overwrite_existing);
  fs::copy_file(source / "tests" / "tools_balloons" / "fixtures" / "stack_singles.drw",
                fs::path(fuzz::ScratchPath("stack_singles.drw")), fs::copy_options::overwrite_existing);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::ResetSession();
  std::string error;
  ProMdl drawing = host::OpenModel(fuzz::ScratchPath("stack_singles.drw"), &error);
  FUZZ_CHECK(drawing != nullptr);
  FUZZ_CHECK(host::Activate(drawing));
  fuzz::Calls in(data, size);
  auto pick = [&](size_t n) { return n ? in.Byte() % n : 0; };

  balloon_tool_state tool;
  FUZZ_CHECK(CollectUserBalloons(tool));
  std::vector<int> singles = {100, 101, 102, 103, 104, 110, 111, 112}, stacks;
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
      Pick(stack);
      Pick(single);
      FUZZ_CHECK(MergeBalloons(tool));
      stack = tool.m_made_instances.back();
    }
    if (pick(3) == 0) {
      tool.m_style_horizontal = 0;
      Pick(stack);
      FUZZ_CHECK(ConvertBalloonStyle(tool));
      tool.m_style_horizontal = 1;
      stack = host::Instances(drawing).back().id;
    }
    stacks.push_back(stack);
  }
  const std::string record = Stored(drawing), damaged = scene::DamageStackRecord(record, pick);
  if (scene::NamesTheOtherOfOneNumber(drawing, record, damaged)) return 0;
  Store(drawing, damaged);

  // A state that has not seen the drawing (a later session), as every tool starts from.
  tool = balloon_tool_state();
  const auto before = host::Instances(drawing);
  FUZZ_CHECK(scene::StackInvariantBroken(drawing, before).empty());
  std::vector<int> shown;
  for (const auto& inst : before)
    if (inst.shown) shown.push_back(inst.id);
  switch (pick(6)) {
    case 0: DeleteMadeInstances(tool); break;
    case 1:
      FUZZ_CHECK(CollectUserBalloons(tool));
      DeleteMadeInstances(tool);
      break;
    case 2:
      if (pick(2)) FUZZ_CHECK(CollectUserBalloons(tool));
      Pick(stacks.empty() ? 100 : stacks[pick(stacks.size())]);
      DivideBalloon(tool);
      break;
    case 3: {
      // Numbered anew, a component's balloons (those showing one number) alike; the region's fix
      // then gives the balloons their numbers.
      FUZZ_CHECK(CollectUserBalloons(tool));
      const int ids[] = {100, 101, 102, 103, 104, 110, 111, 112};
      std::vector<int> numbers = {1, 2, 3, 4, 5, 6, 7, 8};
      std::map<std::string, int> renumbered;
      balloon_numbering_run run;
      for (int id : ids) {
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
      RewriteStackNumbers(tool, run);
      for (int id : ids) {
        sym_def::pro_untity_syminst single(drawing, id);
        FUZZ_CHECK(single._set_texts({"index"}, {CString(std::to_string(run.m_balloon_numbers[id]).c_str())}));
      }
      break;
    }
    case 4:
      FUZZ_CHECK(CollectUserBalloons(tool));
      Pick(shown[pick(shown.size())]);
      Pick(shown[pick(shown.size())]);
      MergeBalloons(tool);
      break;
    default:
      FUZZ_CHECK(CollectUserBalloons(tool));
      tool.m_style_horizontal = 0;
      Pick(shown[pick(shown.size())]);
      ConvertBalloonStyle(tool);
  }
  FUZZ_CHECK(scene::StackInvariantBroken(drawing, before).empty());
  DeleteMadeInstances(tool);
  FUZZ_CHECK(scene::StackInvariantBroken(drawing, before).empty());
  return 0;
}
