/*
 * Carries out script lines one at a time. ExecuteDirective first offers a line to an open text
 * block, then applies the IF state, and only then looks the keyword up in kDirectives and calls
 * its handler with the value. Handlers keep their results in run.settings and run.script, so the
 * order of the script's lines decides which of two settings remains. If, Else and EndIf share
 * script.if_state with ExecuteDirective, which does the skipping itself. Handlers rely on
 * ScriptError not returning.
 */
#include "install/script/directives.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "install/script/conditions.h"
#include "install/script/edit_settings.h"
#include "install/script/file_entry.h"
#include "install/script/keyword_index.h"
#include "install/script/prompt_keywords.h"
#include "install/script/script_error.h"
#include "install/script/script_run.h"
#include "install/script/text_blocks.h"
#include "install/script/tokens.h"
#include "install/script/value_readers.h"
#include "install/script/variables.h"

namespace install {

namespace {

// Limits instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// number.
std::int16_t ToInt16(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

// A directive without a value gives an empty word, which matches no option; handlers that insist
// on a value call RequiredValue themselves.
std::string FirstWord(DirectiveValue value) {
  std::string word;
  if (value) NextWord(word, *value);
  return word;
}

std::string QuotedText(std::string_view value, std::size_t field_bytes) {
  std::string text;
  ReadQuoted(text, value);
  return FitField(text, field_bytes);
}

void Title(ScriptRun& run, DirectiveValue value) {
  run.settings.title = QuotedText(RequiredValue(run, value), kTitleBytes);
}

void UninstallTitle(ScriptRun& run, DirectiveValue value) {
  run.settings.uninstall_title_text = QuotedText(RequiredValue(run, value), kPromptTextBytes);
}

void UninstallBegin(ScriptRun& run, DirectiveValue value) {
  run.settings.uninstall_begin_text = QuotedText(RequiredValue(run, value), kPromptTextBytes);
}

void UninstallEnd(ScriptRun& run, DirectiveValue value) {
  run.settings.uninstall_end_text = QuotedText(RequiredValue(run, value), kPromptTextBytes);
}

void Uninstall(ScriptRun& run, DirectiveValue value) {
  // Called for its check alone; the word is read from the value below. Any word other than "yes"
  // turns the uninstaller off.
  RequiredValue(run, value);
  run.settings.uninstall_enabled = EqualsIgnoringCase(FirstWord(value), "yes");
}

// Serves DEFAULTDIR, DIR2 and DIR3, which differ only in the setting they fill: a directory, then
// options in any order until the value is used up.
void Directory(ScriptRun& run, DirectiveValue value, DirectorySetting& setting) {
  std::string directory;
  std::string_view rest = ReadQuotedOrWord(directory, RequiredValue(run, value));
  directory = ToUpper(directory);
  // On DOS "C:" alone means the current directory of the drive; the backslash makes it the root.
  if (directory.ends_with(':')) directory += '\\';
  setting.directory = FitField(directory, kNameBytes);
  // Starts afresh, so options of an earlier line for the same directory do not linger. The prompt
  // is different: it stays as it was unless this line has a PROMPT.
  setting.ask_mode = ask_mode::kAskAll;
  while (!rest.empty()) {
    std::string word;
    rest = NextWord(word, rest);
    // Ask-mode options are bits: naming one twice does not turn into "not used".
    if (EqualsIgnoringCase(word, "NOASKDIR")) {
      setting.ask_mode |= ask_mode::kNoAskDir;
    } else if (EqualsIgnoringCase(word, "NOASKDRIVE")) {
      setting.ask_mode |= ask_mode::kNoAskDrive;
    } else if (EqualsIgnoringCase(word, "PROMPT")) {
      std::string prompt;
      // The reader returns what follows the closing quote, so more options may come after the
      // prompt.
      rest = ReadQuoted(prompt, ExpectEquals(run, rest));
      setting.prompt = FitField(prompt, kPromptTextBytes);
    } else {
      ScriptError(run);
    }
  }
}

void ShowReadme(ScriptRun& run, DirectiveValue value) {
  std::string name;
  ReadQuotedOrWord(name, RequiredValue(run, value));
  if (name.empty()) ScriptError(run);
  run.settings.readme_name = FitField(name, kNameBytes);
}

void MinCpuType(ScriptRun& run, DirectiveValue value) {
  const std::string_view text = RequiredValue(run, value);
  // The "80" is checked and dropped, so "80386" is stored as 386; the full number would not fit
  // into 16 bits.
  if (!text.starts_with("80")) ScriptError(run);
  run.settings.min_cpu =
      static_cast<std::uint16_t>(std::clamp<std::int32_t>(ParseWholeNumber(text.substr(2)), 0, 0xFFFF));
}

// Shared by RUNATEXIT and RUNATSTART: an empty command is an error, so neither setting ever
// receives one from here.
std::string RequiredCommand(ScriptRun& run, DirectiveValue value) {
  std::string command;
  ReadQuoted(command, RequiredValue(run, value));
  if (command.empty()) ScriptError(run);
  return command;
}

// Exit commands and DELETE names are list texts of any length; they are cut where they are used.
void RunAtExit(ScriptRun& run, DirectiveValue value) {
  run.settings.exit_commands.push_back(RequiredCommand(run, value));
}

void RunAtStart(ScriptRun& run, DirectiveValue value) {
  // There is one start command, and a later line replaces it, whereas exit commands collect in a
  // list.
  run.settings.start_command = FitField(RequiredCommand(run, value), kNameBytes);
}

void Autoexec(ScriptRun& run, DirectiveValue value) {
  // A missing value is passed on as an empty text, leaving it to the parser to accept or refuse
  // it.
  if (!ParseAutoexecValue(run.settings.autoexec, value.value_or(std::string_view()))) ScriptError(run);
}

void Config(ScriptRun& run, DirectiveValue value) {
  if (!ParseConfigValue(run.settings.config, value.value_or(std::string_view()))) ScriptError(run);
}

void AddText(ScriptRun& run, DirectiveValue value) {
  std::optional<AddTextEntry> entry = ParseAddText(RequiredValue(run, value));
  if (!entry) ScriptError(run);
  run.settings.addtexts.push_back(std::move(*entry));
}

// The amount may be followed by an item number: with one, it applies to that item; without one, it
// is the global amount.
void MinDiskSpace(ScriptRun& run, DirectiveValue value) {
  std::string amount_word, number_word;
  const std::string_view rest = NextWord(amount_word, RequiredValue(run, value));
  const std::uint32_t amount = ParseAmount(amount_word);
  NextWord(number_word, rest);
  if (!StartsWithDigit(number_word)) {
    run.settings.global_disk_amount = amount;
    return;
  }
  const std::int32_t item = ParseWholeNumber(number_word);
  // Keeps the number inside amount_by_number. Its first character is a digit, so no sign can make
  // it negative, and only the upper end is tested.
  if (item >= static_cast<std::int32_t>(kItemNumbers)) ScriptError(run);
  run.script.items.amount_by_number[static_cast<std::size_t>(item)] = amount;
}

void ProgressBar(ScriptRun& run, DirectiveValue value) {
  std::string word;
  NextWord(word, RequiredValue(run, value));
  run.settings.progress_amount = ParseAmount(word);
}

void OverwriteFile(ScriptRun& run, DirectiveValue value) {
  RequiredValue(run, value);
  // The word must be one that OverwriteWord knows; otherwise the script ends in an error and the
  // mode is left alone.
  const std::optional<OverwriteMode> mode = OverwriteWord(FirstWord(value));
  if (!mode) ScriptError(run);
  run.settings.overwrite_mode = *mode;
}

void ScreenFillChar(ScriptRun& run, DirectiveValue value) {
  std::string fill;
  const std::string_view rest = ReadQuoted(fill, RequiredValue(run, value));
  fill = FitField(fill, kFillTextBytes);
  // Must come before the shift is worked out, which divides by the length.
  if (fill.empty()) ScriptError(run);
  std::string number;
  NextWord(number, rest);
  std::int64_t shift = 0;
  if (!number.empty()) {
    const auto length = static_cast<std::int64_t>(fill.size());
    // Turns the number into a shift within the text. Adding 80 * length changes no remainder but
    // keeps the result from going negative for numbers up to that product: length 3 and number 4
    // give (240 - 4) % 3 = 2. The 64-bit type leaves room for a large negative number.
    shift = (80 * length - ParseWholeNumber(number)) % length;
  }
  run.settings.fill_text = fill;
  run.settings.fill_shift = static_cast<std::int16_t>(shift);
}

void Copyright(ScriptRun& run, DirectiveValue value) {
  // Only OFF has an effect. Other words, or no value, are accepted silently, and no later line
  // clears the flag here.
  if (EqualsIgnoringCase(FirstWord(value), "OFF")) run.settings.notice_off = true;
}

void Border(ScriptRun& run, DirectiveValue value) {
  if (EqualsIgnoringCase(FirstWord(value), "OFF")) run.settings.border_off = true;
}

void CompressionDirective(ScriptRun& run, DirectiveValue value) {
  const std::string word = FirstWord(value);
  if (EqualsIgnoringCase(word, "PKWARE")) {
    run.settings.compression = Compression::kPkware;
  } else if (EqualsIgnoringCase(word, "LHA")) {
    run.settings.compression = Compression::kLha;
  } else {
    ScriptError(run);
  }
}

// Sets if_state for the lines that follow. There is one state and no count of depth, so the first
// ENDIF met while skipping ends the skipping.
void If(ScriptRun& run, DirectiveValue value) {
  ScriptState& script = run.script;
  if (script.if_state != IfState::kCarryOut) ScriptError(run);
  const std::string_view condition = RequiredValue(run, value);
  const Evaluation evaluation = EvaluateCondition(run, condition);
  ConditionResult result = evaluation.result;
  // A text that names no known condition is an error, not a false condition.
  if (result == ConditionResult::kNotACondition) ScriptError(run);
  if (result == ConditionResult::kDeferred) {
    // The user's choices are not known yet, so neither branch may run. kSkipToEndif passes over
    // ELSE too, which kSkipToElse would not.
    if (script.pass != ScriptPass::kDeferred) {
      // Recorded by the scan pass; carried out in the deferred pass.
      script.if_state = IfState::kSkipToEndif;
      return;
    }
    // The kinds of the $ASK conditions start at 1 and the answers at 0, so $ASK3$, kind 3, reads
    // asks[2].
    result = evaluation.deferred_kind == kGroupCondition
                 ? GroupTest(run, condition)
                 : AnswerTest(run, run.settings.asks[evaluation.deferred_kind - 1].answer, condition);
  }
  // A false condition skips to ELSE, or to ENDIF when there is no ELSE; ExecuteDirective resumes
  // at either.
  script.if_state = result == ConditionResult::kTrue ? IfState::kCarryOut : IfState::kSkipToElse;
}

// Reached only while lines are carried out, so the branch before it has run and the one after it
// must be skipped. An ELSE that ends a skipped branch is handled in ExecuteDirective and never
// gets here.
void Else(ScriptRun& run, DirectiveValue) {
  run.script.if_state = IfState::kSkipToEndif;
}
// ExecuteDirective ends skipped blocks itself, so this is called only when the state is already
// kCarryOut, and it leaves it so.
void EndIf(ScriptRun& run, DirectiveValue) {
  run.script.if_state = IfState::kCarryOut;
}

// Reads a quoted default answer, then PROMPT = and a quoted prompt, for one of the five questions.
// Index 0 belongs to ASK1.
void Ask(ScriptRun& run, DirectiveValue value, std::size_t index) {
  std::string answer;
  std::string_view rest = ReadQuoted(answer, value.value_or(std::string_view()));
  answer = FitField(answer, kNameBytes);
  // Variables are replaced in the default answer only; the prompt is stored as written.
  SubstituteVariables(run, answer);
  std::string word;
  rest = NextWord(word, rest);
  if (!EqualsIgnoringCase(word, "PROMPT")) ScriptError(run);
  std::string prompt;
  ReadQuoted(prompt, ExpectEquals(run, rest));
  // Replaces the whole record, so a later line for the same question discards the earlier answer
  // as well as its prompt.
  run.settings.asks[index] = {answer, FitField(prompt, kPromptTextBytes)};
}

void Reboot(ScriptRun& run, DirectiveValue value) {
  const std::string word = FirstWord(value);
  if (EqualsIgnoringCase(word, "SYSTEM")) {
    run.settings.reboot_wanted = true;
  } else if (!EqualsIgnoringCase(word, "windows")) {
    ScriptError(run);
  }
}

void Rename(ScriptRun& run, DirectiveValue value) {
  std::string old_name, new_name;
  // The inner call runs first and returns the text behind the old name, from which the outer call
  // reads the new one.
  ReadQuotedOrWord(new_name, ReadQuotedOrWord(old_name, value.value_or(std::string_view())));
  run.settings.renames.push_back({FitField(old_name, kNameBytes), FitField(new_name, kNameBytes)});
}

void Delete(ScriptRun& run, DirectiveValue value) {
  std::string name;
  ReadQuotedOrWord(name, value.value_or(std::string_view()));
  run.settings.deletes.push_back(std::move(name));
}

void IntroScreen(ScriptRun& run, DirectiveValue value) {
  std::string name;
  const std::string_view rest = ReadQuotedOrWord(name, value.value_or(std::string_view()));
  run.settings.intro_picture = FitField(name, kNameBytes);
  // Without a second value the seconds are 0; a number too large for the field is limited to
  // 32767.
  run.settings.intro_seconds = rest.empty() ? 0 : ToInt16(ParseWholeNumber(rest));
}

// The member pointers are template arguments, so each part and side of the colour scheme gets a
// plain function of its own, which the table can hold without extra data.
template <ColorPair ColorScheme::*kPair, std::uint16_t ColorPair::*kSide>
void Colour(ScriptRun& run, DirectiveValue value) {
  const std::optional<std::uint16_t> colour = ParseColour(value.value_or(std::string_view()));
  if (!colour) ScriptError(run);
  run.settings.colors.*kPair.*kSide = *colour;
}

void Nothing(ScriptRun&, DirectiveValue) {}

// The handler is a bare function pointer. Handlers that need one more argument, such as the index
// for Ask, are wrapped in lambdas without captures, which convert to such a pointer.
struct Directive {
  std::string_view keyword;
  void (*run)(ScriptRun& run, DirectiveValue value);
};

// FindDirective uses the position of a keyword in the index as the row number here. A new
// directive therefore needs only a new row, as the keyword list is made from this table.
constexpr auto kDirectives = std::to_array<Directive>({
    {"REM", Nothing},
    {"TITLE", Title},
    {"UNINSTALLTITLEPROMPT", UninstallTitle},
    {"UNINSTALLBEGINPROMPT", UninstallBegin},
    {"UNINSTALLENDPROMPT", UninstallEnd},
    {"UNINSTALL", Uninstall},
    {"DEFAULTDIR", [](ScriptRun& i, DirectiveValue v) { Directory(i, v, i.settings.default_dir); }},
    {"DIR2", [](ScriptRun& i, DirectiveValue v) { Directory(i, v, i.settings.dir2); }},
    {"DIR3", [](ScriptRun& i, DirectiveValue v) { Directory(i, v, i.settings.dir3); }},
    {"SHOWREADME", ShowReadme},
    {"MINCPUTYPE", MinCpuType},
    {"RUNATEXIT", RunAtExit},
    {"RUNATSTART", RunAtStart},
    {"AUTOEXEC", Autoexec},
    {"CONFIG", Config},
    {"MINDISKSPACE", MinDiskSpace},
    {"PROGRESSBAR", ProgressBar},
    {"FILE", ParseFileDirective},
    {"INSERTDISK", ParseInsertDisk},
    {"OVERWRITEFILE", OverwriteFile},
    {"BEGINFIRSTSCREEN", [](ScriptRun& i, DirectiveValue) { BeginFirstScreen(i); }},
    {"ENDFIRSTSCREEN", [](ScriptRun& i, DirectiveValue) { EndFirstScreen(i); }},
    {"POPMESSAGE", BeginPopMessage},
    {"ENDPOP", [](ScriptRun& i, DirectiveValue) { EndPopMessage(i); }},
    {"BEGINLASTSCREEN", [](ScriptRun& i, DirectiveValue) { BeginLastScreen(i); }},
    {"ENDLASTSCREEN", [](ScriptRun& i, DirectiveValue) { EndLastScreen(i); }},
    {"EXITMESSAGE", [](ScriptRun& i, DirectiveValue) { BeginExitMessage(i); }},
    {"EXIT", [](ScriptRun& i, DirectiveValue) { EndExitMessage(i); }},
    {"BEGINGROUP", BeginGroup},
    {"ENDGROUP", [](ScriptRun& i, DirectiveValue) { EndGroup(i); }},
    {"SCREENFILLCHAR", ScreenFillChar},
    {"COPYRIGHT", Copyright},
    {"BORDER", Border},
    {"COMPRESSION", CompressionDirective},
    {"IF", If},
    {"ELSE", Else},
    {"ENDIF", EndIf},
    {"ASK1", [](ScriptRun& i, DirectiveValue v) { Ask(i, v, 0); }},
    {"ASK2", [](ScriptRun& i, DirectiveValue v) { Ask(i, v, 1); }},
    {"ASK3", [](ScriptRun& i, DirectiveValue v) { Ask(i, v, 2); }},
    {"ASK4", [](ScriptRun& i, DirectiveValue v) { Ask(i, v, 3); }},
    {"ASK5", [](ScriptRun& i, DirectiveValue v) { Ask(i, v, 4); }},
    {"REBOOT", Reboot},
    {"ADDTEXT", AddText},
    {"RENAME", Rename},
    {"DELETE", Delete},
    {"INTROSCREEN", IntroScreen},
    {"YESNOKEY", Nothing},  // applied by the scan pass
    {"WINDOWBACKGROUND", Colour<&ColorScheme::window, &ColorPair::background>},
    {"WINDOWFOREGROUND", Colour<&ColorScheme::window, &ColorPair::foreground>},
    {"SCREENBACKGROUND", Colour<&ColorScheme::screen, &ColorPair::background>},
    {"SCREENFOREGROUND", Colour<&ColorScheme::screen, &ColorPair::foreground>},
    {"TITLEBACKGROUND", Colour<&ColorScheme::title, &ColorPair::background>},
    {"TITLEFOREGROUND", Colour<&ColorScheme::title, &ColorPair::foreground>},
    {"BOTTOMBACKGROUND", Colour<&ColorScheme::bottom, &ColorPair::background>},
    {"BOTTOMFOREGROUND", Colour<&ColorScheme::bottom, &ColorPair::foreground>},
    {"PROMPTBACKGROUND", Colour<&ColorScheme::prompt, &ColorPair::background>},
    {"PROMPTFOREGROUND", Colour<&ColorScheme::prompt, &ColorPair::foreground>},
});

std::array<std::string_view, kDirectives.size()> DirectiveKeywords() {
  std::array<std::string_view, kDirectives.size()> keywords;
  for (std::size_t i = 0; i < kDirectives.size(); ++i) keywords[i] = kDirectives[i].keyword;
  return keywords;
}

const Directive* FindDirective(std::string_view keyword) {
  // Both are built once, at the first lookup. The keywords are declared first because the index is
  // built from them, and being static they live on beside it.
  static const std::array<std::string_view, kDirectives.size()> kKeywords = DirectiveKeywords();
  static const KeywordIndex kIndex(kKeywords);
  const std::optional<std::size_t> found = kIndex.Find(keyword);
  return found ? &kDirectives[*found] : nullptr;
}

}  // namespace

// Executes one script line. For a false IF with an ELSE, the state goes to kSkipToElse, the lines
// up to ELSE are dropped, ELSE sets kCarryOut, the second branch runs, and ENDIF leaves the state
// as it is.
void ExecuteDirective(ScriptRun& run, ScriptLine& line) {
  ScriptState& script = run.script;
  // Comes before the keyword is split off, so a line of message text that looks like a directive
  // is stored and not executed. A line the block does not take goes on as a directive.
  if (script.open_block != OpenBlock::kNone && StoreBlockLine(run, line)) return;
  const KeywordSplit split = SplitKeyword(line);
  const bool is_else = EqualsIgnoringCase(split.keyword, "ELSE");
  const bool is_endif = EqualsIgnoringCase(split.keyword, "ENDIF");
  // Skipped lines return before the lookup, so an unknown keyword or a bad value in a branch not
  // taken is no error.
  if (script.if_state == IfState::kSkipToElse) {
    if (is_else || is_endif) script.if_state = IfState::kCarryOut;
    return;
  }
  if (script.if_state == IfState::kSkipToEndif) {
    // ELSE is passed over here, because the other branch has already run or the whole block is put
    // off.
    if (is_endif) script.if_state = IfState::kCarryOut;
    return;
  }
  // These lines are no directives but are allowed, so they must leave before the lookup, where an
  // unknown keyword ends the script in an error.
  if (IsSkippedKeyword(split.keyword) || split.keyword.empty() || FindPromptKeyword(split.keyword)) return;
  const Directive* directive = FindDirective(split.keyword);
  if (directive == nullptr) ScriptError(run);
  directive->run(run, split.value);
}

}  // namespace install
