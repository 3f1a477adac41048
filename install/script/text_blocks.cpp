/*
 * Collects the lines of one open text block at a time. A Begin function prepares the storage and
 * sets open_block, StoreBlockLine then takes line after line until it meets the end keyword and
 * returns false, and the matching End function checks the result. Pop messages and groups are
 * written into the slot at pop_count or group_count. Only their End functions raise these counts,
 * so a block still being read is not among the complete ones.
 */
#include "install/script/text_blocks.h"

#include "install/script/script_error.h"
#include "install/script/script_run.h"
#include "install/script/tokens.h"

namespace install {

namespace {

// The blocks follow the order of formats::kTextBlockKeywords, after kNone.
static_assert(static_cast<std::size_t>(OpenBlock::kFirstScreen) == 1 &&
              static_cast<std::size_t>(OpenBlock::kExitMessage) == formats::kTextBlockKeywords.size());
std::string_view EndKeyword(OpenBlock block) {
  if (block == OpenBlock::kNone) return {};
  // kNone takes the value 0, so each block stands one above its table position: kGroup is 3 and
  // reads entry 2.
  return formats::kTextBlockKeywords[static_cast<std::size_t>(block) - 1].end;
}

// The lines and width of the block being stored.
struct BlockStorage {
  // References into ScriptState, so that StoreBlockLine can fill a text block or a group in place
  // with the same code.
  std::vector<std::string>& lines;
  std::size_t& width;
};

BlockStorage OpenStorage(ScriptState& script) {
  switch (script.open_block) {
    case OpenBlock::kLastScreen:
      return {script.last_screen.lines, script.last_screen.width};
    case OpenBlock::kExitMessage:
      return {script.exit_message.lines, script.exit_message.width};
    case OpenBlock::kPopMessage: {
      TextBlock& pop = script.pop_messages[script.pop_count];
      return {pop.lines, pop.width};
    }
    case OpenBlock::kGroup: {
      GroupEntry& group = script.groups[script.group_count];
      return {group.lines, group.width};
    }
    case OpenBlock::kFirstScreen:
    case OpenBlock::kNone:
      break;
  }
  return {script.first_screen.lines, script.first_screen.width};
}

void Open(ScriptState& script, OpenBlock block, TextBlock& storage) {
  storage.lines.clear();
  storage.width = 0;
  script.open_block = block;
}

void RequireText(ScriptRun& run, const TextBlock& block) {
  // The width is the length of the longest line, so 0 means that all stored lines are empty; a
  // line of spaces is enough to pass.
  if (block.lines.empty() || block.width == 0) ScriptError(run);
}

}  // namespace

bool StoreBlockLine(ScriptRun& run, const std::string& line) {
  ScriptState& script = run.script;
  // For a line of nothing but blanks the search gives npos; the limit to the line's size makes
  // substr return an empty text instead of throwing.
  const std::size_t first = std::min(line.find_first_not_of(" \t"), line.size());
  // Only the start of the line is compared, so an end keyword may be indented and may have other
  // text after it.
  if (StartsWithIgnoringCase(std::string_view(line).substr(first), EndKeyword(script.open_block))) {
    script.open_block = OpenBlock::kNone;
    return false;
  }
  BlockStorage storage = OpenStorage(script);
  // Tested before the line is added: 25 lines fit, and the 26th is an error.
  if (storage.lines.size() == kBlockLines) ScriptError(run);
  std::string text = FitField(line, kBlockLineBytes);
  StripNewline(text);
  storage.width = std::max(storage.width, text.size());
  storage.lines.push_back(std::move(text));
  return true;
}

void BeginFirstScreen(ScriptRun& run) {
  Open(run.script, OpenBlock::kFirstScreen, run.script.first_screen);
}

void BeginLastScreen(ScriptRun& run) {
  Open(run.script, OpenBlock::kLastScreen, run.script.last_screen);
}

void BeginExitMessage(ScriptRun& run) {
  Open(run.script, OpenBlock::kExitMessage, run.script.exit_message);
}

void BeginPopMessage(ScriptRun& run, std::optional<std::string_view> value) {
  ScriptState& script = run.script;
  if (!value || !StartsWithDigit(*value)) ScriptError(run);
  if (script.pop_count == kPopMessageCount) ScriptError(run);
  TextBlock& pop = script.pop_messages[script.pop_count];
  Open(script, OpenBlock::kPopMessage, pop);
  // Limited before the cast, so that 40000 becomes 32767 and not a negative id.
  pop.id = static_cast<std::int16_t>(std::min(ParseWholeNumber(*value), std::int32_t{INT16_MAX}));
}

void BeginGroup(ScriptRun& run, std::optional<std::string_view> value) {
  ScriptState& script = run.script;
  if (script.group_count == kGroupCount) ScriptError(run);
  GroupEntry& group = script.groups[script.group_count];
  // The slot may hold the remains of a group that was never counted, so it is reset as a whole.
  group = GroupEntry{};
  script.open_block = OpenBlock::kGroup;
  std::string_view rest = value.value_or(std::string_view());
  while (!rest.empty()) {
    std::string word;
    rest = NextWord(word, rest);
    // The word is empty when NextWord stops at such a character without passing it; dropping it
    // here keeps the loop from running forever.
    if (word.empty() && !rest.empty()) rest.remove_prefix(1);  // a stray "="
    if (StartsWithDigit(word)) {
      group.number = static_cast<std::int16_t>(std::min(ParseWholeNumber(word), std::int32_t{INT16_MAX}));
    } else if (EqualsIgnoringCase(word, "EXCLUSIVE")) {
      group.exclusive = true;
    }
  }
  // With ordinal_end this gives a half-open range: a group of three items that begins at count 5
  // has first ordinal 5 and end 8.
  group.first_ordinal = script.items.count;
}

void EndFirstScreen(ScriptRun& run) {
  RequireText(run, run.script.first_screen);
}
void EndLastScreen(ScriptRun& run) {
  RequireText(run, run.script.last_screen);
}
void EndExitMessage(ScriptRun& run) {
  RequireText(run, run.script.exit_message);
}

void EndPopMessage(ScriptRun& run) {
  ScriptState& script = run.script;
  // With all slots taken, pop_count would index past the end of the array.
  if (script.pop_count == kPopMessageCount) ScriptError(run);
  RequireText(run, script.pop_messages[script.pop_count]);
  ++script.pop_count;
}

void EndGroup(ScriptRun& run) {
  ScriptState& script = run.script;
  if (script.group_count == kGroupCount) ScriptError(run);
  GroupEntry& group = script.groups[script.group_count];
  // A group without lines is dropped: the count stays, and the next group takes the same slot.
  if (group.lines.empty()) return;
  ItemTables& items = script.items;
  // The group's lines stand right before its ENDGROUP line.
  const std::uint32_t end_line = script.line_number;
  const std::uint32_t first_text_line = end_line - static_cast<std::uint32_t>(group.lines.size());
  group.items.clear();
  for (std::size_t index = 0; index < group.lines.size(); ++index) {
    const std::string& line = group.lines[index];
    // Lines that do not begin with a digit are plain text of the group and get no ordinal.
    if (!StartsWithDigit(line)) continue;
    const std::uint32_t line_number = first_text_line + static_cast<std::uint32_t>(index);
    if (group.items.size() == kGroupItems) ScriptErrorAtLine(run, line_number);
    std::size_t box = line.find("[ ]");
    if (box == std::string::npos) box = line.find("[X]");
    if (box == std::string::npos) ScriptErrorAtLine(run, line_number);
    // At most two characters are read, which keeps the number within 0 to 99, the size of the
    // table.
    const auto number = static_cast<std::size_t>(ParseWholeNumber(line.substr(0, 2)));
    // The table is shared by all groups, so an item number may be used only once in the whole
    // script.
    if (items.ordinal_by_number[number] >= 0) ScriptErrorAtLine(run, line_number);
    items.ordinal_by_number[number] = static_cast<std::int16_t>(items.count++);
    // Stores the column before the bracket, 2 for "12 [ ] Fonts"; the digit in front of the box
    // keeps the subtraction from going below zero.
    group.items.push_back({index, box - 1});
  }
  if (group.items.empty()) ScriptError(run);
  group.ordinal_end = items.count;
  ++script.group_count;
}

}  // namespace install
