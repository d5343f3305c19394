// The readers of what the tool writes and reads back, one target each
// (ONDRIX_FUZZ_INPUT picks which): a checkpoint, an enumeration's shard, a
// hunt's result and a catalogue as JSON. Each input is read as given, and
// again sealed with its own digest, so that the checks behind the digest
// are reached too. A refusal is one line with exit code 2; JSON deeper
// than the bound never gets past the reader; what is taken holds what the
// reader promises, and a checkpoint or catalogue written back reads back
// the same.
#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

#include "fuzz/fuzzsupport.h"
#include "ondrix/solitons/enumerate.h"
#include "tool/inputs.h"
#include "tool/reports.h"

using namespace ondrix;
using namespace ondrix::tool;

namespace {

#define ONDRIX_FUZZ_checkpoint 1
#define ONDRIX_FUZZ_enumerate_shard 2
#define ONDRIX_FUZZ_hunt_shard 3
#define ONDRIX_FUZZ_json_catalogue 4
#define ONDRIX_FUZZ_PICK(name) ONDRIX_FUZZ_##name
#define ONDRIX_FUZZ_WHICH(name) ONDRIX_FUZZ_PICK(name)
constexpr int input = ONDRIX_FUZZ_WHICH(ONDRIX_FUZZ_INPUT);

void readBack(const json& j) {
  if constexpr (input == ONDRIX_FUZZ_checkpoint) {
    const Checkpoint c = checkpointFromJson(j, "input");
    ONDRIX_CHECK(checkpointProblem(c.done).empty());
    ONDRIX_CHECK(c.done.unitsDone <= c.done.units && c.done.candidates >= 0 && c.seconds >= 0);
    const Checkpoint again = checkpointFromJson(checkpointJson(c.done, c.seconds), "again");
    ONDRIX_CHECK(again.done.rows == c.done.rows && again.done.unitsDone == c.done.unitsDone &&
                 again.done.candidates == c.done.candidates && again.done.rule == c.done.rule);
  } else if constexpr (input == ONDRIX_FUZZ_enumerate_shard) {
    const Enumeration e = enumerationFromJson(j, "input");
    for (const EnumeratedSoliton& s : e.solitons) {
      ONDRIX_CHECK(!s.cells.empty() && std::ssize(s.cells) <= code64WidthLimit && s.period >= 1);
    }
    if (e.shardCount == 1) {
      try {
        const Enumeration merged = mergeEnumerations({e});
        ONDRIX_CHECK(merged.candidates >= 0 && merged.candidates <= merged.rows);
      } catch (const std::invalid_argument&) {
      }
    }
  } else if constexpr (input == ONDRIX_FUZZ_hunt_shard) {
    std::string problem;
    const HuntStretch s = huntStretchFromJson(j, "input", problem);
    ONDRIX_CHECK(s.from >= 0 && s.trials >= 1);
    ONDRIX_CHECK(s.shardCount == 0 ? s.shardIndex == 0 : s.shardIndex >= 0 && s.shardIndex < s.shardCount);
  }
}

void checkRefusal(const ToolError& refused) {
  const std::string why = refused.what();
  ONDRIX_CHECK(refused.code == exitInput);
  ONDRIX_CHECK(why.find('\n') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if constexpr (input == ONDRIX_FUZZ_json_catalogue) {
    static const RuleTable rule = [] {
      RuleTable r{};
      for (int e : {6, 7, 13, 14, 25, 27, 36, 37, 38, 39, 49, 71}) r[static_cast<std::size_t>(e)] = 1;
      return r;
    }();
    for (const RuleTable* under : {static_cast<const RuleTable*>(nullptr), &rule}) {
      try {
        const Catalogue c = decodeCatalogue(bytes, "input", under);
        const std::string text = catalogueJson(c).dump();
        const Catalogue again = decodeCatalogue(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), "again");
        ONDRIX_CHECK(std::equal(c.solitonCode.begin(), c.solitonCode.end(), again.solitonCode.begin()));
        ONDRIX_CHECK(std::equal(c.solitonPeriod.begin(), c.solitonPeriod.end(), again.solitonPeriod.begin()));
        ONDRIX_CHECK(std::equal(c.solitonShift.begin(), c.solitonShift.end(), again.solitonShift.begin()));
      } catch (const ToolError& refused) {
        checkRefusal(refused);
      }
    }
    return 0;
  }
  for (const bool resealed : {false, true}) {
    try {
      json j = parseResult(bytes, "input", "input");
      ONDRIX_CHECK(jsonDepth(bytes) <= jsonDepthLimit);
      if (resealed) seal(j);
      readBack(j);
    } catch (const ToolError& refused) {
      checkRefusal(refused);
    }
  }
  return 0;
}
