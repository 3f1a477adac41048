/*
 * Walks a script once, line by line, and turns its FILE and INSERTDISK lines into steps. Two
 * pieces of state carry over between lines: the end keyword of an open text block, and the kind of
 * IF block, which marks steps as conditional and picks the list they join. FileStep and DiskStep
 * parse the value of a line that has passed these tests.
 */
#include "tools/mkdist/script_steps.h"

#include <array>
#include <optional>

#include "formats/script_tokens.h"
#include "platform/dos/host_files.h"

namespace mkdist {

namespace {

using formats::EqualsIgnoringCase;
using formats::IsSeparator;

std::string_view SkipSeparators(std::string_view text) {
  return formats::SkipWhile(text, IsSeparator);
}

// Read as the installer reads a FILE value: the quoted name or the first word, then option words;
// only SOURCE matters here, the other options' values are passed over.
ScriptStep FileStep(std::string_view value) {
  ScriptStep step;
  std::string name;
  value = formats::ReadQuotedOrWord(name, value);
  // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
  // kept.
  step.name = platform::dos::host::ToUpperDos(name.substr(name.find_last_of('\\') + 1));
  while (!SkipSeparators(value).empty()) {
    std::string option;
    value = formats::NextWord(option, value);
    if (EqualsIgnoringCase(option, "SOURCE")) step.has_source = true;
    if (option.empty()) value.remove_prefix(1);  // the "=" of an option
    // A quoted value is passed over whole, so that a word such as SOURCE inside the quotes is not
    // taken for an option.
    if (SkipSeparators(value).starts_with('"')) {
      std::string quoted;
      value = formats::ReadQuoted(quoted, value);
    }
  }
  return step;
}

ScriptStep DiskStep(std::string_view value) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::kDisk;
  std::string description;
  // Read only to get past it: the label is the second quoted text of the line.
  value = formats::ReadQuoted(description, value);
  formats::ReadQuoted(step.label, value);
  return step;
}

// GROUP and $ASKn$ conditions are decided after the user has answered, when the installer reads
// the block's lines again.
bool IsDeferredCondition(std::string_view condition) {
  // Blanks go first, so a condition is recognised however it is spaced; only its start is
  // compared.
  std::string compact;
  for (const char c : condition) {
    if (!formats::IsBlank(c)) compact.push_back(c);
  }
  static constexpr std::array<std::string_view, 6> kDeferred = {"GROUP",  "$ASK1$", "$ASK2$",
                                                                "$ASK3$", "$ASK4$", "$ASK5$"};
  for (const std::string_view name : kDeferred) {
    if (formats::StartsWithIgnoringCase(compact, name)) return true;
  }
  return false;
}


}  // namespace

std::vector<ScriptStep> ReadScriptSteps(std::string_view script) {
  std::vector<ScriptStep> steps;
  std::vector<ScriptStep> deferred;
  std::string_view block_end;
  enum class InIf : std::uint8_t { kNo, kConditional, kDeferred } in_if = InIf::kNo;
  unsigned number = 0;
  while (!script.empty()) {
    const std::size_t end = std::min(script.find('\n'), script.size());
    const std::string_view line = script.substr(0, end);
    // Both clamps serve a last line without a newline: end becomes the size, and the rest becomes
    // empty instead of substr throwing.
    script = script.substr(std::min(end + 1, script.size()));
    ++number;
    formats::ScriptLine split_line(line);
    const formats::KeywordSplit split = formats::SplitKeyword(split_line);
    // Tested before IF and ENDIF, so that those words inside a text block leave in_if alone.
    if (!block_end.empty()) {
      // A text block ends at the first line that starts with its end keyword.
      const std::string_view text = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
      if (formats::StartsWithIgnoringCase(text, block_end)) block_end = {};
      continue;
    }
    if (EqualsIgnoringCase(split.keyword, "IF")) {
      in_if = IsDeferredCondition(split.value.value_or("")) ? InIf::kDeferred : InIf::kConditional;
      continue;
    }
    if (EqualsIgnoringCase(split.keyword, "ENDIF")) {
      in_if = InIf::kNo;
      continue;
    }
    for (const formats::TextBlockKeywords& block : formats::kTextBlockKeywords) {
      if (EqualsIgnoringCase(split.keyword, block.begin)) block_end = block.end;
    }
    const bool file = EqualsIgnoringCase(split.keyword, "FILE");
    if (!file && !EqualsIgnoringCase(split.keyword, "INSERTDISK")) continue;
    const std::string_view value = split.value.value_or("");
    ScriptStep step = file ? FileStep(value) : DiskStep(value);
    step.line = number;
    step.conditional = in_if != InIf::kNo;
    (in_if == InIf::kDeferred ? deferred : steps).push_back(std::move(step));
  }
  steps.insert(steps.end(), deferred.begin(), deferred.end());
  return steps;
}

}  // namespace mkdist
