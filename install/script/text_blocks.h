#pragma once

// The text blocks and groups of the script as ExecuteDirective collects them: a BEGIN keyword
// opens a block, every following line is stored until a line starts with the block's end keyword,
// and the END keyword checks and completes the block.

#include <optional>
#include <string>
#include <string_view>

namespace install {

struct Installer;

// While a block is open: stores line (the line as read) and returns true, or returns false when
// the line starts with the block's end keyword, which closes the block for storing; the caller
// then handles the line as a directive.
bool StoreBlockLine(Installer& installer, const std::string& line);

void BeginFirstScreen(Installer& installer);
void BeginLastScreen(Installer& installer);
void BeginExitMessage(Installer& installer);
void BeginPopMessage(Installer& installer, std::optional<std::string_view> value);
void BeginGroup(Installer& installer, std::optional<std::string_view> value);

// ENDFIRSTSCREEN, ENDLASTSCREEN, EXIT: a block without a non-empty line is a script error.
void EndFirstScreen(Installer& installer);
void EndLastScreen(Installer& installer);
void EndExitMessage(Installer& installer);
void EndPopMessage(Installer& installer);
// Finds the group's items (lines starting with a digit and holding "[ ]" or "[X]") and gives
// them ordinals; a group without lines is dropped.
void EndGroup(Installer& installer);

}  // namespace install
