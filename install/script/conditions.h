#pragma once

// The tests an IF line names. EvaluateCondition decides the tests that can be decided while the
// script is read and reports GROUP and $ASK1$-$ASK5$, which depend on the user's later choices, as
// deferred; the deferred pass decides those with GroupTest and AnswerTest. A malformed condition
// ends the program through ScriptError.

#include <cstdint>
#include <string>
#include <string_view>

namespace install {

struct Installer;

enum class ConditionResult : std::int8_t { kNotACondition = -1, kTrue = 0, kFalse = 1, kDeferred = 3 };

// Deferred kinds: 0 GROUP, 1-5 $ASK1$-$ASK5$.
inline constexpr int kGroupCondition = 0;

struct Evaluation {
  ConditionResult result = ConditionResult::kNotACondition;
  int deferred_kind = 0;  // for kDeferred
};

Evaluation EvaluateCondition(Installer& installer, std::string_view value);

// GROUP = n, m ...: true when one of the listed items is selected.
ConditionResult GroupTest(Installer& installer, std::string_view value);
// $ASKn$ compared with a quoted text, or with range(low, high).
ConditionResult AnswerTest(Installer& installer, const std::string& answer, std::string_view value);

// The single tests, with the argument after the condition name (blanks removed).
ConditionResult IsFileTest(Installer& installer, std::string_view argument);
ConditionResult LocateTest(Installer& installer, std::string_view argument);
ConditionResult MemoryTest(Installer& installer, std::string_view argument);
ConditionResult SystemTextTest(Installer& installer, int index, std::string_view argument);
ConditionResult VideoTest(Installer& installer, std::string_view argument);
ConditionResult SearchTest(Installer& installer, std::string_view argument);
ConditionResult DosVersionTest(Installer& installer, std::string_view argument);

}  // namespace install
