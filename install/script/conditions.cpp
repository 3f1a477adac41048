/*
 * Decides the conditions of IF lines. EvaluateCondition removes the blanks, finds the first table
 * name that starts the condition and hands the remaining text to that row's test; rows without a
 * test come back as deferred, and the caller later passes the whole condition to GroupTest or
 * AnswerTest. The tests share small readers for digits, angle signs and operators, and turn their
 * outcome into a ConditionResult through Truth. The code relies on ScriptError not returning: what
 * follows a failed check uses the checked value at once.
 */
#include "install/script/conditions.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "install/script/script_error.h"
#include "install/script/script_run.h"
#include "install/script/tokens.h"
#include "platform/dos/dos.h"
#include "platform/hardware/hardware.h"
#include "platform/video/video.h"

namespace install {

namespace {

using Test = ConditionResult (*)(ScriptRun& run, std::string_view argument);

struct ConditionName {
  std::string_view name;
  Test test;          // none for the deferred conditions
  int deferred_kind;  // GROUP, $ASK1$-$ASK5$
};

// Compared in this order with the start of the condition, so the first match wins.
constexpr auto kConditionNames = std::to_array<ConditionName>({
    {"ISFILE", IsFileTest, 0},
    {"LOCATE", LocateTest, 0},
    {"MEMORY", MemoryTest, 0},
    {"$SYSTEM$", [](ScriptRun& i, std::string_view a) { return SystemTextTest(i, 0, a); }, 0},
    {"$SYS2$", [](ScriptRun& i, std::string_view a) { return SystemTextTest(i, 1, a); }, 0},
    {"$SYS3$", [](ScriptRun& i, std::string_view a) { return SystemTextTest(i, 2, a); }, 0},
    {"VIDEO", VideoTest, 0},
    {"SEARCH", SearchTest, 0},
    {"GROUP", nullptr, kGroupCondition},
    {"$ASK1$", nullptr, 1},
    {"$ASK2$", nullptr, 2},
    {"$ASK3$", nullptr, 3},
    {"$ASK4$", nullptr, 4},
    {"$ASK5$", nullptr, 5},
    {"DOSVER", DosVersionTest, 0},
});

ConditionResult Truth(bool value) {
  return value ? ConditionResult::kTrue : ConditionResult::kFalse;
}

std::string_view WithoutLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The digits at the start of text, and what follows them.
struct Digits {
  std::uint32_t value = 0;
  std::string_view rest;
};
// Text without leading digits gives 0 and comes back whole as the rest, so callers cannot tell a
// missing number from a written 0.
Digits ReadDigits(std::string_view text) {
  Digits digits;
  std::size_t i = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Further digits are passed over but not added once the value has nine digits, so it cannot
    // overflow: "12345678901" gives 123456789 and an empty rest.
    if (digits.value < 100000000)
      digits.value = digits.value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    ++i;
  }
  digits.rest = text.substr(i);
  return digits;
}

// MEMORY and VIDEO: the first "<" or ">" of the argument decides, the figures follow it.
struct AngleComparison {
  bool greater = false;
  std::string_view figures;
};
// Text before the sign is ignored, and the figures begin directly after it: ">4096,LOWER" gives
// greater and "4096,LOWER". Without a sign the script ends in an error.
AngleComparison ReadAngleComparison(ScriptRun& run, std::string_view argument) {
  argument = WithoutLineEnd(argument);
  const std::size_t at = argument.find_first_of("<>");
  if (at == std::string_view::npos) ScriptError(run);
  return {argument[at] == '>', argument.substr(at + 1)};
}

// The operator characters after an operator, passed over.
std::string_view SkipOperatorCharacters(std::string_view text) {
  const std::size_t end = text.find_first_not_of("<>=");
  return end == std::string_view::npos ? std::string_view() : text.substr(end);
}

// The kilobytes of one memory kind, as the BIOS, the CMOS, the XMS driver and the expanded memory
// manager report them.
std::uint32_t MemoryKilobytes(const ScriptRun& run, std::string_view kind) {
  // DOS loads the installer above its own data and drivers; the emulated DOS has a fixed load
  // segment, so LOWER is the conventional memory above it.
  constexpr std::uint32_t kProgramSegment = 0x0C00;
  const platform::hardware::MemoryConfig& memory = run.hardware.memory();
  // With no kind named the total counts: extended memory plus the first megabyte, or conventional
  // memory alone when there is no extended memory.
  if (kind.empty()) {
    return memory.extended_kb != 0 ? memory.extended_kb + 1024u : memory.conventional_kb;
  }
  if (EqualsIgnoringCase(kind, "LOWER")) {
    // A segment unit is 16 bytes, so 64 of them make a kilobyte: 0x0C00 is 3072, and 3072 / 64 =
    // 48 KB. A machine with 640 KB thus has 592 KB of LOWER memory.
    const std::uint32_t loaded_kb = kProgramSegment / 64;
    return memory.conventional_kb > loaded_kb ? memory.conventional_kb - loaded_kb : 0;
  }
  if (EqualsIgnoringCase(kind, "EXTENDED")) {
    return memory.xms_present ? memory.xms_free_kb : memory.extended_kb;
  }
  // Only EXPANDED is left here, because MemoryTest lets no other kind through. Pages are 16 KB, so
  // 100 free pages count as 1600 KB.
  return memory.ems_present ? memory.ems_free_pages * 16u : 0;
}

bool IsMemoryKind(std::string_view kind) {
  return EqualsIgnoringCase(kind, "LOWER") || EqualsIgnoringCase(kind, "EXTENDED") ||
         EqualsIgnoringCase(kind, "EXPANDED");
}

// Display classes: 0 monochrome, 1 CGA, 2 EGA, 3 VGA and MCGA.
int PresentVideoClass(platform::video::Adapter adapter) {
  using platform::video::Adapter;
  switch (adapter) {
    case Adapter::kMda:
    case Adapter::kHercules:
      return 0;
    case Adapter::kCga:
      return 1;
    case Adapter::kEga:
      return 2;
    case Adapter::kVga:
    case Adapter::kMcga:
      return 3;
  }
  // An adapter outside the classes; VideoDecision tests for this value before it compares.
  return -1;
}

// Gives the class of the first row that is large enough in all three figures, so the row order
// matters. 16 colours at 640 by 480 fail the 640 by 350 row on height and reach class 3; 16
// colours alone, with width and height 0, stop at class 2.
int RequiredVideoClass(std::uint32_t colours, std::uint32_t width, std::uint32_t height) {
  struct Row {
    std::uint32_t colours, width, height;
    int video_class;
  };
  static constexpr Row kRows[] = {
      {2, 720, 350, 0},  {4, 320, 200, 1},  {16, 320, 200, 2},
      {16, 640, 350, 2}, {16, 640, 480, 3}, {256, 320, 200, 3},
  };
  for (const Row& row : kRows) {
    if (colours <= row.colours && width <= row.width && height <= row.height) return row.video_class;
  }
  // Nothing in the table is large enough. 4 lies above every present class, so a "greater"
  // requirement fails and a "less" one holds.
  return 4;
}

// The ordering of two command-line texts: numbers when both start with a digit, otherwise the
// texts ignoring case.
int CompareSystemTexts(std::string_view left, std::string_view right) {
  // As numbers 10 comes after 9; compared as texts it would come before it.
  if (StartsWithDigit(left) && StartsWithDigit(right)) {
    const std::int32_t a = ParseWholeNumber(left);
    const std::int32_t b = ParseWholeNumber(right);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  const std::string a = ToUpper(left);
  const std::string b = ToUpper(right);
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

// The condition is matched by its start only: "$SYS2$ = 5" becomes "$SYS2$=5", the row $SYS2$
// matches, and its test receives "=5". The argument views the local copy, so a test must not keep
// it.
Evaluation EvaluateCondition(ScriptRun& run, std::string_view value) {
  std::string condition(value);
  RemoveBlanks(condition);
  for (const ConditionName& entry : kConditionNames) {
    if (!StartsWithIgnoringCase(condition, entry.name)) continue;
    // Nothing is checked beyond the name here; errors in a deferred condition appear when it is
    // decided.
    if (entry.test == nullptr) return {ConditionResult::kDeferred, entry.deferred_kind};
    return {entry.test(run, std::string_view(condition).substr(entry.name.size())), 0};
  }
  // No name matched: the default Evaluation says kNotACondition, and the caller decides what that
  // means.
  return {};
}

// Takes a sign, a number of kilobytes and optionally a comma and a memory kind. ">" also holds at
// equality: with 640 KB of conventional memory and no extended memory, ">640" is true and "<640"
// is false.
ConditionResult MemoryTest(ScriptRun& run, std::string_view argument) {
  const AngleComparison comparison = ReadAngleComparison(run, argument);
  const Digits number = ReadDigits(comparison.figures);
  // Catches a missing number as well as a written 0, since ReadDigits gives 0 for both.
  if (number.value == 0) ScriptError(run);
  std::string_view kind;
  if (!number.rest.empty()) {
    if (number.rest.front() != ',' || !IsMemoryKind(number.rest.substr(1))) ScriptError(run);
    kind = number.rest.substr(1);
  }
  const std::uint32_t amount = MemoryKilobytes(run, kind);
  // Compared at full width: in 16 bits the total of a machine with 64 MB (65535 KB recorded plus
  // 1024) and large expanded amounts would wrap to small numbers.
  return Truth(comparison.greater ? amount >= number.value : amount < number.value);
}

ConditionResult SystemTextTest(ScriptRun& run, int index, std::string_view argument) {
  const std::optional<Operator> op = ParseOperator(argument);
  if (!op) ScriptError(run);
  // Tells "<=", ">=" and "<>" from the one-character operators, so that the word starts right
  // after the operator: for ">=9" two characters are dropped and "9" remains.
  const bool two_characters = argument.size() > 1 && (argument[1] == '=' || argument[1] == '>');
  std::string word;
  NextWord(word, argument.substr(two_characters ? 2 : 1));
  // The order is -1, 0 or 1, and comparing it with 0 lets one Compare serve both numbers and
  // texts. A startup text of "10" against "9" gives 1.
  const int order = CompareSystemTexts(run.startup.system_texts[static_cast<std::size_t>(index)], word);
  return Truth(Compare(order, *op, 0));
}

// The figures are colours, width and height, separated by commas; those left out stay 0.
// ">16,640,480" needs class 3, so it is true on a VGA and false on an EGA, which is class 2.
ConditionResult VideoTest(ScriptRun& run, std::string_view argument) {
  const AngleComparison comparison = ReadAngleComparison(run, argument);
  const Digits colours = ReadDigits(comparison.figures);
  VideoRequirement requirement{comparison.greater, colours.value};
  if (colours.rest.starts_with(',')) {
    const Digits width = ReadDigits(colours.rest.substr(1));
    requirement.width = width.value;
    if (width.rest.starts_with(',')) requirement.height = ReadDigits(width.rest.substr(1)).value;
  }
  return VideoDecision(run.video.adapter(), requirement);
}

// Takes the adapter as a value and needs no ScriptRun, so the decision depends on nothing but its
// two arguments.
ConditionResult VideoDecision(platform::video::Adapter adapter, const VideoRequirement& requirement) {
  const int present = PresentVideoClass(adapter);
  if (present < 0) return ConditionResult::kTrue;
  const int required = RequiredVideoClass(requirement.colours, requirement.width, requirement.height);
  return Truth(requirement.greater ? present >= required : present < required);
}

// Compares the DOS version as a decimal number. The minor number counts in hundredths: 6 and 20
// give 6.2, while 6 and 2 would give 6.02.
ConditionResult DosVersionTest(ScriptRun& run, std::string_view argument) {
  const std::optional<Operator> op = ParseOperator(argument);
  if (!op) ScriptError(run);
  const platform::dos::Version version = run.dos.GetVersion();
  // major * 100 + minor over 100 is the nearest double to the written version (6.22 == 6.22).
  const double dos_version = (version.major * 100 + version.minor) / 100.0;
  std::string word;
  std::string_view rest = NextCondWord(word, SkipOperatorCharacters(argument));
  // Only "=" introduces a range, whose two ends both count as inside. After any other operator the
  // word is read as a version number.
  if (*op == Operator::kEqual && EqualsIgnoringCase(word, "range")) {
    std::string low, high;
    rest = NextCondWord(low, rest);
    NextCondWord(high, rest);
    return Truth(ParseDecimal(low) <= dos_version && dos_version <= ParseDecimal(high));
  }
  return Truth(Compare(dos_version, *op, ParseDecimal(word)));
}

// Reads the item numbers after the first "=" and looks each up in the item tables. It needs the
// user's selection, which is why the condition is deferred.
ConditionResult GroupTest(ScriptRun& run, std::string_view value) {
  std::string condition(value);
  RemoveBlanks(condition);
  const std::size_t equals = condition.find('=');
  if (equals == std::string::npos) ScriptError(run);
  const std::string_view list = WithoutLineEnd(std::string_view(condition).substr(equals + 1));
  if (list.empty()) ScriptError(run);
  const ItemTables& items = run.script.items;
  bool selected = false;
  std::size_t start = 0;
  // The bound includes the size, so an empty piece after a last comma is still read and checked.
  // For "3,12" the pieces start at 0 and 2; the next start is 5, past the size of 4, and the loop
  // ends.
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::int32_t number = ParseWholeNumber(list.substr(start, comma - start));
    // Checked before the number is used as an index into ordinal_by_number.
    if (number < 1 || number > 99) ScriptError(run);
    const std::int16_t ordinal = items.ordinal_by_number[static_cast<std::size_t>(number)];
    // A negative ordinal means that no item has this number.
    if (ordinal < 0) ScriptError(run);
    // The loop goes on after a hit, so a wrong number later in the list is still reported.
    if (items.selected[static_cast<std::size_t>(ordinal)] != 0) selected = true;
    start = comma + 1;
  }
  return Truth(selected);
}

// Takes the whole condition with its blanks, so that a quoted text is compared as written. The
// name in front is read only to get past it.
ConditionResult AnswerTest(ScriptRun& run, const std::string& answer, std::string_view value) {
  std::string name;
  std::string_view rest = NextWord(name, value);
  const std::optional<Operator> op = ParseOperator(rest);
  if (!op) ScriptError(run);
  rest = SkipOperatorCharacters(rest);
  // When only separators are left, the search gives npos, and the minimum empties the text instead
  // of cutting beyond its end.
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t\n\r,"), rest.size()));
  if (rest.starts_with('"')) {
    std::string text;
    NextQuoted(text, rest);
    // The comparison with a quoted text respects case and goes character by character, even for
    // digits, unlike CompareSystemTexts.
    return Truth(Compare(answer.compare(text), *op, 0));
  }
  std::string word;
  rest = NextCondWord(word, rest);
  if (!EqualsIgnoringCase(word, "range")) ScriptError(run);
  std::string low, high;
  rest = NextCondWord(low, rest);
  NextCondWord(high, rest);
  // For a range the answer is read as a decimal number, and both ends belong to the range.
  const double number = ParseDecimal(answer);
  return Truth(ParseDecimal(low) <= number && number <= ParseDecimal(high));
}

}  // namespace install
