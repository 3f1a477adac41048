#pragma once

// The user-interface texts that a script can replace: every dialog and bottom line reads its text
// from here at the moment it is shown. The script's prompt keywords replace them in the scan pass.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace install {

// Each text holds at most 199 characters (a 200-byte field with its terminating zero).
inline constexpr std::size_t kPromptTextBytes = 200;

// In the fixed order of the table; the names are the script keywords.
enum class PromptId : int {
  kAutoExecPrompt,
  kBadDrivePrompt,
  kConfigPrompt,
  kCopyFilePrompt,
  kCpuPrompt,
  kEnterkeyPrompt,
  kEscPrompt,
  kF2KeyPrompt,
  kFileExistPrompt,
  kInsertDiskPrompt,
  kLocatePrompt,
  kNoGroupPrompt,
  kNoSpacePrompt,
  kPressKeyPrompt,
  kPressKeyQuitPrompt,
  kQuitPrompt,
  kRebootPrompt,
  kYesNoPrompt,
  kReadMePrompt,
  kFileNotFoundPrompt,
};
inline constexpr std::size_t kPromptCount = 20;

struct PromptTexts {
  PromptTexts();  // the default texts

  const std::string& operator[](PromptId id) const { return texts[static_cast<std::size_t>(id)]; }
  std::string& operator[](PromptId id) { return texts[static_cast<std::size_t>(id)]; }

  std::array<std::string, kPromptCount> texts;
};

// The script keyword of an entry ("QuitPrompt").
std::string_view PromptKeyword(PromptId id);

}  // namespace install
