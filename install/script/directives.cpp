#include "install/script/directives.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "install/edits/edit_settings.h"
#include "install/files/file_entry.h"
#include "install/installer.h"
#include "install/script/conditions.h"
#include "install/script/script_error.h"
#include "install/script/text_blocks.h"
#include "install/script/tokens.h"
#include "install/script/value_readers.h"
#include "install/script/variables.h"

namespace install {

namespace {

std::int16_t ToInt16(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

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

void Title(Installer& installer, DirectiveValue value) {
  installer.settings.title = QuotedText(RequiredValue(installer, value), kTitleBytes);
}

void UninstallTitle(Installer& installer, DirectiveValue value) {
  installer.settings.uninstall_title_text = QuotedText(RequiredValue(installer, value), kPromptTextBytes);
}

void UninstallBegin(Installer& installer, DirectiveValue value) {
  installer.settings.uninstall_begin_text = QuotedText(RequiredValue(installer, value), kPromptTextBytes);
}

void UninstallEnd(Installer& installer, DirectiveValue value) {
  installer.settings.uninstall_end_text = QuotedText(RequiredValue(installer, value), kPromptTextBytes);
}

void Uninstall(Installer& installer, DirectiveValue value) {
  RequiredValue(installer, value);
  installer.settings.uninstall_enabled = EqualsIgnoringCase(FirstWord(value), "yes");
}

void Directory(Installer& installer, DirectiveValue value, DirectorySetting& setting) {
  std::string directory;
  std::string_view rest = ReadQuotedOrWord(directory, RequiredValue(installer, value));
  directory = ToUpper(directory);
  if (directory.ends_with(':')) directory += '\\';
  setting.directory = FitField(directory, kNameBytes);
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
      rest = ReadQuoted(prompt, ExpectEquals(installer, rest));
      setting.prompt = FitField(prompt, kPromptTextBytes);
    } else {
      ScriptError(installer);
    }
  }
}

void ShowReadme(Installer& installer, DirectiveValue value) {
  std::string name;
  ReadQuotedOrWord(name, RequiredValue(installer, value));
  if (name.empty()) ScriptError(installer);
  installer.settings.readme_name = FitField(name, kNameBytes);
}

void MinCpuType(Installer& installer, DirectiveValue value) {
  const std::string_view text = RequiredValue(installer, value);
  if (!text.starts_with("80")) ScriptError(installer);
  installer.settings.min_cpu =
      static_cast<std::uint16_t>(std::clamp<std::int32_t>(ParseWholeNumber(text.substr(2)), 0, 0xFFFF));
}

std::string RequiredCommand(Installer& installer, DirectiveValue value) {
  std::string command;
  ReadQuoted(command, RequiredValue(installer, value));
  if (command.empty()) ScriptError(installer);
  return command;
}

// Exit commands and DELETE names are list texts of any length; they are cut where they are used.
void RunAtExit(Installer& installer, DirectiveValue value) {
  installer.settings.exit_commands.push_back(RequiredCommand(installer, value));
}

void RunAtStart(Installer& installer, DirectiveValue value) {
  installer.settings.start_command = FitField(RequiredCommand(installer, value), kNameBytes);
}

void Autoexec(Installer& installer, DirectiveValue value) {
  if (!ParseAutoexecValue(installer.settings.autoexec, value.value_or(std::string_view())))
    ScriptError(installer);
}

void Config(Installer& installer, DirectiveValue value) {
  if (!ParseConfigValue(installer.settings.config, value.value_or(std::string_view())))
    ScriptError(installer);
}

void AddText(Installer& installer, DirectiveValue value) {
  std::optional<AddTextEntry> entry = ParseAddText(RequiredValue(installer, value));
  if (!entry) ScriptError(installer);
  installer.settings.addtexts.push_back(std::move(*entry));
}

void MinDiskSpace(Installer& installer, DirectiveValue value) {
  std::string amount_word, number_word;
  const std::string_view rest = NextWord(amount_word, RequiredValue(installer, value));
  const std::uint32_t amount = ParseAmount(amount_word);
  NextWord(number_word, rest);
  if (!StartsWithDigit(number_word)) {
    installer.settings.global_disk_amount = amount;
    return;
  }
  const std::int32_t item = ParseWholeNumber(number_word);
  if (item >= static_cast<std::int32_t>(kItemNumbers)) ScriptError(installer);
  installer.script.items.amount_by_number[static_cast<std::size_t>(item)] = amount;
}

void ProgressBar(Installer& installer, DirectiveValue value) {
  std::string word;
  NextWord(word, RequiredValue(installer, value));
  installer.settings.progress_amount = ParseAmount(word);
}

void OverwriteFile(Installer& installer, DirectiveValue value) {
  RequiredValue(installer, value);
  const std::optional<OverwriteMode> mode = OverwriteWord(FirstWord(value));
  if (!mode) ScriptError(installer);
  installer.settings.overwrite_mode = *mode;
}

void ScreenFillChar(Installer& installer, DirectiveValue value) {
  std::string fill;
  const std::string_view rest = ReadQuoted(fill, RequiredValue(installer, value));
  fill = FitField(fill, kFillTextBytes);
  if (fill.empty()) ScriptError(installer);
  std::string number;
  NextWord(number, rest);
  std::int64_t shift = 0;
  if (!number.empty()) {
    const auto length = static_cast<std::int64_t>(fill.size());
    shift = (80 * length - ParseWholeNumber(number)) % length;
  }
  installer.settings.fill_text = fill;
  installer.settings.fill_shift = static_cast<std::int16_t>(shift);
}

void Copyright(Installer& installer, DirectiveValue value) {
  if (EqualsIgnoringCase(FirstWord(value), "OFF")) installer.settings.notice_off = true;
}

void Border(Installer& installer, DirectiveValue value) {
  if (EqualsIgnoringCase(FirstWord(value), "OFF")) installer.settings.border_off = true;
}

void CompressionDirective(Installer& installer, DirectiveValue value) {
  const std::string word = FirstWord(value);
  if (EqualsIgnoringCase(word, "PKWARE")) {
    installer.settings.compression = Compression::kPkware;
  } else if (EqualsIgnoringCase(word, "LHA")) {
    installer.settings.compression = Compression::kLha;
  } else {
    ScriptError(installer);
  }
}

void If(Installer& installer, DirectiveValue value) {
  ScriptState& script = installer.script;
  if (script.if_state != IfState::kCarryOut) ScriptError(installer);
  const std::string_view condition = RequiredValue(installer, value);
  const Evaluation evaluation = EvaluateCondition(installer, condition);
  ConditionResult result = evaluation.result;
  if (result == ConditionResult::kNotACondition) ScriptError(installer);
  if (result == ConditionResult::kDeferred) {
    if (script.pass != ScriptPass::kDeferred) {
      // Recorded by the scan pass; carried out in the deferred pass.
      script.if_state = IfState::kSkipToEndif;
      return;
    }
    result =
        evaluation.deferred_kind == kGroupCondition
            ? GroupTest(installer, condition)
            : AnswerTest(installer, installer.settings.asks[evaluation.deferred_kind - 1].answer, condition);
  }
  script.if_state = result == ConditionResult::kTrue ? IfState::kCarryOut : IfState::kSkipToElse;
}

void Else(Installer& installer, DirectiveValue) {
  installer.script.if_state = IfState::kSkipToEndif;
}
void EndIf(Installer& installer, DirectiveValue) {
  installer.script.if_state = IfState::kCarryOut;
}

void Ask(Installer& installer, DirectiveValue value, std::size_t index) {
  std::string answer;
  std::string_view rest = ReadQuoted(answer, value.value_or(std::string_view()));
  answer = FitField(answer, kNameBytes);
  SubstituteVariables(installer, answer);
  std::string word;
  rest = NextWord(word, rest);
  if (!EqualsIgnoringCase(word, "PROMPT")) ScriptError(installer);
  std::string prompt;
  ReadQuoted(prompt, ExpectEquals(installer, rest));
  installer.settings.asks[index] = {answer, FitField(prompt, kPromptTextBytes)};
}

void Reboot(Installer& installer, DirectiveValue value) {
  const std::string word = FirstWord(value);
  if (EqualsIgnoringCase(word, "SYSTEM")) {
    installer.settings.reboot_wanted = true;
  } else if (!EqualsIgnoringCase(word, "windows")) {
    ScriptError(installer);
  }
}

void Rename(Installer& installer, DirectiveValue value) {
  std::string old_name, new_name;
  ReadQuotedOrWord(new_name, ReadQuotedOrWord(old_name, value.value_or(std::string_view())));
  installer.settings.renames.push_back({FitField(old_name, kNameBytes), FitField(new_name, kNameBytes)});
}

void Delete(Installer& installer, DirectiveValue value) {
  std::string name;
  ReadQuotedOrWord(name, value.value_or(std::string_view()));
  installer.settings.deletes.push_back(std::move(name));
}

void IntroScreen(Installer& installer, DirectiveValue value) {
  std::string name;
  const std::string_view rest = ReadQuotedOrWord(name, value.value_or(std::string_view()));
  installer.settings.intro_picture = FitField(name, kNameBytes);
  installer.settings.intro_seconds = rest.empty() ? 0 : ToInt16(ParseWholeNumber(rest));
}

template <ColorPair ColorScheme::*kPair, std::uint16_t ColorPair::*kSide>
void Colour(Installer& installer, DirectiveValue value) {
  const std::optional<std::uint16_t> colour = ParseColour(value.value_or(std::string_view()));
  if (!colour) ScriptError(installer);
  installer.settings.colors.*kPair.*kSide = *colour;
}

void Nothing(Installer&, DirectiveValue) {}

struct Directive {
  std::string_view keyword;
  void (*run)(Installer& installer, DirectiveValue value);
};

constexpr auto kDirectives = std::to_array<Directive>({
    {"REM", Nothing},
    {"TITLE", Title},
    {"UNINSTALLTITLEPROMPT", UninstallTitle},
    {"UNINSTALLBEGINPROMPT", UninstallBegin},
    {"UNINSTALLENDPROMPT", UninstallEnd},
    {"UNINSTALL", Uninstall},
    {"DEFAULTDIR", [](Installer& i, DirectiveValue v) { Directory(i, v, i.settings.default_dir); }},
    {"DIR2", [](Installer& i, DirectiveValue v) { Directory(i, v, i.settings.dir2); }},
    {"DIR3", [](Installer& i, DirectiveValue v) { Directory(i, v, i.settings.dir3); }},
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
    {"BEGINFIRSTSCREEN", [](Installer& i, DirectiveValue) { BeginFirstScreen(i); }},
    {"ENDFIRSTSCREEN", [](Installer& i, DirectiveValue) { EndFirstScreen(i); }},
    {"POPMESSAGE", BeginPopMessage},
    {"ENDPOP", [](Installer& i, DirectiveValue) { EndPopMessage(i); }},
    {"BEGINLASTSCREEN", [](Installer& i, DirectiveValue) { BeginLastScreen(i); }},
    {"ENDLASTSCREEN", [](Installer& i, DirectiveValue) { EndLastScreen(i); }},
    {"EXITMESSAGE", [](Installer& i, DirectiveValue) { BeginExitMessage(i); }},
    {"EXIT", [](Installer& i, DirectiveValue) { EndExitMessage(i); }},
    {"BEGINGROUP", BeginGroup},
    {"ENDGROUP", [](Installer& i, DirectiveValue) { EndGroup(i); }},
    {"SCREENFILLCHAR", ScreenFillChar},
    {"COPYRIGHT", Copyright},
    {"BORDER", Border},
    {"COMPRESSION", CompressionDirective},
    {"IF", If},
    {"ELSE", Else},
    {"ENDIF", EndIf},
    {"ASK1", [](Installer& i, DirectiveValue v) { Ask(i, v, 0); }},
    {"ASK2", [](Installer& i, DirectiveValue v) { Ask(i, v, 1); }},
    {"ASK3", [](Installer& i, DirectiveValue v) { Ask(i, v, 2); }},
    {"ASK4", [](Installer& i, DirectiveValue v) { Ask(i, v, 3); }},
    {"ASK5", [](Installer& i, DirectiveValue v) { Ask(i, v, 4); }},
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

const Directive* FindDirective(std::string_view keyword) {
  for (const Directive& directive : kDirectives) {
    if (EqualsIgnoringCase(keyword, directive.keyword)) return &directive;
  }
  return nullptr;
}

}  // namespace

void ExecuteDirective(Installer& installer, ScriptLine& line) {
  ScriptState& script = installer.script;
  if (script.open_block != OpenBlock::kNone && StoreBlockLine(installer, line)) return;
  const KeywordSplit split = SplitKeyword(line);
  const bool is_else = EqualsIgnoringCase(split.keyword, "ELSE");
  const bool is_endif = EqualsIgnoringCase(split.keyword, "ENDIF");
  if (script.if_state == IfState::kSkipToElse) {
    if (is_else || is_endif) script.if_state = IfState::kCarryOut;
    return;
  }
  if (script.if_state == IfState::kSkipToEndif) {
    if (is_endif) script.if_state = IfState::kCarryOut;
    return;
  }
  if (IsSkippedKeyword(split.keyword) || split.keyword.empty() || FindPromptKeyword(split.keyword)) return;
  const Directive* directive = FindDirective(split.keyword);
  if (directive == nullptr) ScriptError(installer);
  directive->run(installer, split.value);
}

}  // namespace install
