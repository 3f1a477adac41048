/*
 * Feeds the script's lines one at a time to the passes, with ScriptState carrying the results from
 * one to the next. RunScriptPasses starts a fresh state, lets ScanPass check the blocks and
 * collect the deferred IF blocks, rewinds the file and has DirectivePass hand each line to
 * ExecuteDirective. RunDeferredPass must come later on the same state, since it replays the blocks
 * that ScanPass stored there. Before a line is handled, its number and text go into the state,
 * where ScriptError finds them.
 */
#include "install/script/script_reader.h"

#include <array>
#include <span>
#include <optional>
#include <string>

#include "install/script/conditions.h"
#include "install/script/directives.h"
#include "install/script/prompt_keywords.h"
#include "install/script/script_error.h"
#include "install/script/script_run.h"
#include "install/script/tokens.h"
#include "install/script/value_readers.h"

namespace install {

namespace {

// Lines are read in pieces of at most 160 characters.
constexpr std::size_t kScriptLineSize = kScriptLineChars + 1;

// The next line of the script into line; false at its end. A zero byte ends the line's text.
bool NextLine(ScriptFile& script_file, ScriptLine& line) {
  if (!script_file.ReadLine(line, kScriptLineSize)) return false;
  CutAtZeroByte(line);
  return true;
}

// The five kinds of block the scan pass keeps count of.
enum BlockCounter : std::size_t { kFirstScreen, kLastScreen, kGroup, kPopMessage, kExitMessage, kCounters };

// The enumerators serve as positions in the keyword table, so the two must agree in count and
// order.
static_assert(formats::kTextBlockKeywords.size() == kCounters);
// The exit message is counted apart: a second EXITMESSAGE counts as a second open block.
constexpr std::span<const formats::TextBlockKeywords, kExitMessage> kBlockKeywords =
    std::span(formats::kTextBlockKeywords).first<kExitMessage>();
constexpr formats::TextBlockKeywords kExitMessageKeywords = formats::kTextBlockKeywords[kExitMessage];

struct ScanCounters {
  // An end keyword without its begin takes a count to -1, which is not zero either and so also
  // counts as open.
  std::array<int, kCounters> open{};
  bool AnyOpen() const {
    for (int count : open) {
      if (count != 0) return true;
    }
    return false;
  }
};

void ApplyYesNoKey(ScriptRun& run, std::optional<std::string_view> value) {
  std::string yes, no;
  // The inner call runs first and passes on the rest of the value, so "Yes No" gives the keys 'y'
  // and 'n'.
  NextWord(no, NextWord(yes, RequiredValue(run, value)));
  if (yes.empty() || no.empty()) ScriptError(run);
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  run.settings.yes_key = lower(yes.front());
  run.settings.no_key = lower(no.front());
}

void StartDeferredBlock(ScriptRun& run, std::string_view condition) {
  ScriptState& script = run.script;
  if (script.deferred_blocks.size() == kDeferredBlockCount) ScriptError(run);
  std::string if_line = "IF " + std::string(condition);
  StripNewline(if_line);
  // The IF line is rebuilt as the block's first line, so that the replay meets the condition again
  // before the lines that depend on it.
  script.deferred_blocks.push_back({script.line_number, {FitField(if_line, kBlockLineBytes)}});
}

void RecordDeferredLine(ScriptRun& run, const std::string& line) {
  DeferredBlock& block = run.script.deferred_blocks.back();
  // The IF line already takes one of the 50 places, so 49 more lines fit, ENDIF among them.
  if (block.lines.size() == kDeferredBlockLines) ScriptError(run);
  block.lines.push_back(FitField(line, kBlockLineBytes));
}

// One line in IfState 0 of the scan pass.
void ScanLine(ScriptRun& run, ScanCounters& counters, const KeywordSplit& split) {
  ScriptState& script = run.script;
  const std::string_view keyword = split.keyword;
  const bool no_block_open = !counters.AnyOpen();
  // A text line inside a block may begin with one of these words, so they count only outside;
  // DirectivePass reserves room for this many entries.
  if (no_block_open && (EqualsIgnoringCase(keyword, "FILE") || EqualsIgnoringCase(keyword, "INSERTDISK"))) {
    ++script.file_entry_count;
  }
  // The AUTOEXEC and CONFIG line lists grow as their lines are stored, so they are not counted.
  for (std::size_t kind = 0; kind < kBlockKeywords.size(); ++kind) {
    if (EqualsIgnoringCase(keyword, kBlockKeywords[kind].begin)) {
      // When the count is not 0, a further begin keyword leaves it as it is and goes on to the
      // tests below.
      if (counters.open[kind] == 0) {
        counters.open[kind] = 1;
        return;
      }
    } else if (EqualsIgnoringCase(keyword, kBlockKeywords[kind].end)) {
      --counters.open[kind];
      return;
    }
  }
  if (IsSkippedKeyword(keyword)) return;
  if (EqualsIgnoringCase(keyword, kExitMessageKeywords.begin)) {
    ++counters.open[kExitMessage];
  } else if (EqualsIgnoringCase(keyword, kExitMessageKeywords.end)) {
    --counters.open[kExitMessage];
  } else if (EqualsIgnoringCase(keyword, "IF") && no_block_open) {
    const std::string_view condition = RequiredValue(run, split.value);
    const Evaluation evaluation = EvaluateCondition(run, condition);
    if (evaluation.result == ConditionResult::kNotACondition) ScriptError(run);
    // The result is cast, so the ConditionResult values must be numbered like their IfState
    // counterparts: true 0, false 1, deferred 3.
    script.if_state = static_cast<IfState>(evaluation.result);
    if (evaluation.result == ConditionResult::kDeferred) StartDeferredBlock(run, condition);
  } else if (EqualsIgnoringCase(keyword, "ELSE") && no_block_open) {
    // An ELSE met while lines are carried out ends the branch that ran, so the lines up to ENDIF
    // are skipped.
    script.if_state = IfState::kSkipToEndif;
  } else if (EqualsIgnoringCase(keyword, "ENDIF") && no_block_open) {
    script.if_state = IfState::kCarryOut;
  } else if (EqualsIgnoringCase(keyword, "YESNOKEY")) {
    ApplyYesNoKey(run, split.value);
  } else if (const std::optional<PromptId> prompt = FindPromptKeyword(keyword)) {
    SetPrompt(run.settings.prompts, *prompt, split.value);
  }
}

void ScanPass(ScriptRun& run, ScriptFile& script_file) {
  ScriptState& script = run.script;
  ScanCounters counters;
  ScriptLine line;
  while (true) {
    ++script.line_number;
    if (!NextLine(script_file, line)) break;
    script.current_line = line;
    const KeywordSplit split = SplitKeyword(line);
    const bool is_endif = EqualsIgnoringCase(split.keyword, "ENDIF");
    // IF blocks do not nest: while lines are skipped or recorded, a further IF has no effect and
    // the first ENDIF ends the block.
    switch (script.if_state) {
      case IfState::kSkipToElse:
        if (is_endif || EqualsIgnoringCase(split.keyword, "ELSE")) script.if_state = IfState::kCarryOut;
        break;
      case IfState::kSkipToEndif:
        if (is_endif) script.if_state = IfState::kCarryOut;
        break;
      case IfState::kRecording:
        // Recorded before the state changes, so that ENDIF becomes the block's last line.
        RecordDeferredLine(run, script.current_line);
        if (is_endif) script.if_state = IfState::kCarryOut;
        break;
      case IfState::kCarryOut:
        ScanLine(run, counters, split);
        break;
    }
  }
  script.current_line.clear();
  if (counters.AnyOpen() || script.if_state != IfState::kCarryOut) ScriptError(run);
}

void DirectivePass(ScriptRun& run, ScriptFile& script_file) {
  ScriptState& script = run.script;
  script.pass = ScriptPass::kDirective;
  script.line_number = 0;
  script.if_state = IfState::kCarryOut;
  run.entries.reserve(script.file_entry_count);
  ScriptLine line;
  while (true) {
    ++script.line_number;
    if (!NextLine(script_file, line)) break;
    script.current_line = line;
    ExecuteDirective(run, line);
  }
}

// Every item's disk space: its own MINDISKSPACE amount, or the global one.
void ComputeItemAmounts(ScriptRun& run) {
  ItemTables& items = run.script.items;
  for (std::size_t number = 0; number < kItemNumbers; ++number) {
    const std::int16_t ordinal = items.ordinal_by_number[number];
    if (ordinal < 0) continue;
    // Moves the amount from the item's number to its ordinal: for item 12 with ordinal 3, entry 12
    // of one table goes to entry 3 of the other.
    items.amount_by_ordinal[static_cast<std::size_t>(ordinal)] =
        items.amount_by_number[number].value_or(run.settings.global_disk_amount);
  }
}

}  // namespace

void RunScriptPasses(ScriptRun& run, ScriptFile& script_file) {
  run.script = ScriptState{};
  ScanPass(run, script_file);
  script_file.Rewind();
  DirectivePass(run, script_file);
  // Waits for the end of the directive pass, because any line up to the last can still change what
  // it reads.
  ComputeItemAmounts(run);
}

void RunDeferredPass(ScriptRun& run, const std::function<void()>& exit_check) {
  ScriptState& script = run.script;
  script.pass = ScriptPass::kDeferred;
  // Set once for all blocks, as the scan pass accepts a script only if each recorded block ends
  // with its ENDIF.
  script.if_state = IfState::kCarryOut;
  for (std::size_t index = 0; index < script.deferred_blocks.size(); ++index) {
    const DeferredBlock& block = script.deferred_blocks[index];
    script.line_number = block.line_number;
    for (const std::string& recorded : block.lines) {
      ScriptLine work = recorded;
      script.current_line = recorded;
      ExecuteDirective(run, work);
      ++script.line_number;
    }
    if (!script.exit_message.lines.empty()) exit_check();
  }
}

}  // namespace install
