#pragma once

// The tests an IF line names. EvaluateCondition decides the tests that can be decided while the
// script is read and reports GROUP and $ASK1$-$ASK5$, which depend on the user's later choices, as
// deferred; the deferred pass decides those with GroupTest and AnswerTest. A malformed condition
// ends the program through ScriptError.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/video/video.h"

namespace install {

struct ScriptRun;

enum class ConditionResult : std::int8_t { kNotACondition = -1, kTrue = 0, kFalse = 1, kDeferred = 3 };

// Deferred kinds: 0 GROUP, 1-5 $ASK1$-$ASK5$.
inline constexpr int kGroupCondition = 0;

struct Evaluation {
  ConditionResult result = ConditionResult::kNotACondition;
  int deferred_kind = 0;  // for kDeferred
};

Evaluation EvaluateCondition(ScriptRun& run, std::string_view value);

// GROUP = n, m ...: true when one of the listed items is selected.
ConditionResult GroupTest(ScriptRun& run, std::string_view value);
// $ASKn$ compared with a quoted text, or with range(low, high).
ConditionResult AnswerTest(ScriptRun& run, const std::string& answer, std::string_view value);

// The single tests, with the argument after the condition name (blanks removed).
ConditionResult IsFileTest(ScriptRun& run, std::string_view argument);
ConditionResult LocateTest(ScriptRun& run, std::string_view argument);
ConditionResult MemoryTest(ScriptRun& run, std::string_view argument);
ConditionResult SystemTextTest(ScriptRun& run, int index, std::string_view argument);
ConditionResult VideoTest(ScriptRun& run, std::string_view argument);

// What a VIDEO condition asks for: a display of more than (or, with greater false, less than) the
// display class that the colours, width and height need; a width or height of 0 sets no limit.
struct VideoRequirement {
  bool greater = true;
  std::uint32_t colours = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
// The decision of VIDEO for the present adapter. Display classes: 0 monochrome, 1 CGA, 2 EGA,
// 3 VGA and MCGA; an adapter of no class meets every requirement.
ConditionResult VideoDecision(platform::video::Adapter adapter, const VideoRequirement& requirement);
ConditionResult SearchTest(ScriptRun& run, std::string_view argument);
ConditionResult DosVersionTest(ScriptRun& run, std::string_view argument);

}  // namespace install
