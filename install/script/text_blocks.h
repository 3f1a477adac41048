#pragma once

// The text blocks and groups of the script as ExecuteDirective collects them: a BEGIN keyword
// opens a block, every following line is stored until a line starts with the block's end keyword,
// and the END keyword checks and completes the block.

#include <optional>
#include <string>
#include <string_view>

namespace install {

struct ScriptRun;

// While a block is open: stores line (the line as read) and returns true, or returns false when
// the line starts with the block's end keyword, which closes the block for storing; the caller
// then handles the line as a directive.
bool StoreBlockLine(ScriptRun& run, const std::string& line);

void BeginFirstScreen(ScriptRun& run);
void BeginLastScreen(ScriptRun& run);
void BeginExitMessage(ScriptRun& run);
void BeginPopMessage(ScriptRun& run, std::optional<std::string_view> value);
void BeginGroup(ScriptRun& run, std::optional<std::string_view> value);

// ENDFIRSTSCREEN, ENDLASTSCREEN, EXIT: a block without a non-empty line is a script error.
void EndFirstScreen(ScriptRun& run);
void EndLastScreen(ScriptRun& run);
void EndExitMessage(ScriptRun& run);
void EndPopMessage(ScriptRun& run);
// Finds the group's items (lines starting with a digit and holding "[ ]" or "[X]") and gives
// them ordinals; a group without lines is dropped.
void EndGroup(ScriptRun& run);

}  // namespace install
