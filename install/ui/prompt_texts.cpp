/*
 * Supplies the built-in wording of the replaceable prompts and the script keyword belonging to
 * each. Both come from one constant table addressed by the number of a PromptId: constructing a
 * PromptTexts copies the wordings into strings that can be changed, while keyword lookups keep
 * reading the table.
 */
#include "install/ui/prompt_texts.h"

#include <array>

namespace install {

namespace {

struct PromptDefault {
  std::string_view keyword;
  std::string_view text;
};

// Row i must belong to the PromptId of value i, as nothing here compares the two: swapping two
// rows would give both ids the wrong keyword and text. QuitPrompt, for example, is row 15 counting
// from 0.
constexpr std::array<PromptDefault, kPromptCount> kPromptDefaults = {{
    {"AutoExecPrompt", "Do you wish this program to modify your AUTOEXEC.BAT?"},
    {"BadDrivePrompt", "Invalid drive specification."},
    {"ConfigPrompt", "Do you wish this program to modify your CONFIG.SYS?"},
    {"CopyFilePrompt", "Installing file:"},
    {"CpuPrompt", "The program requires a processor no less than"},
    {"EnterkeyPrompt", " [Enter] to continue.  [Esc] to quit."},
    {"EscPrompt", " [Esc] to quit."},
    {"F2KeyPrompt", " [Space] to toggle.  [F2] or [Enter] to continue.  [Esc] to quit."},
    {"FileExistPrompt", "File exists. Overwrite (y/n)?"},
    {"InsertDiskPrompt", "Please insert"},
    {"LocatePrompt", "Checking system, please wait..."},
    {"NoGroupPrompt", "No group is selected."},
    {"NoSpacePrompt", "Not enough disk space on the destination drive for installation."},
    {"PressKeyPrompt", "Press any key to continue."},
    {"PressKeyQuitPrompt", "Press any key to quit."},
    {"QuitPrompt", "Do you wish to quit (y/n)?"},
    {"RebootPrompt", "Do you wish to reboot?"},
    {"YesNoPrompt", "Press Y for YES, N for NO."},
    {"ReadMePrompt", " [Enter] to continue. [PgDn]=Next Page. [PgUp]=Prev Page. [ARROWS]=Scroll."},
    {"FileNotFoundPrompt", "File not found on the install disk:"},
}};

}  // namespace

PromptTexts::PromptTexts() {
  for (std::size_t i = 0; i < kPromptCount; ++i) texts[i] = kPromptDefaults[i].text;
}

std::string_view PromptKeyword(PromptId id) {
  return kPromptDefaults[static_cast<std::size_t>(id)].keyword;
}

}  // namespace install
