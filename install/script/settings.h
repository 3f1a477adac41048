#pragma once

// InstallSettings: everything the script's directives set, with the defaults a script starts from.
// Texts are kept within the sizes of their fields (the limits below, terminating zero included);
// longer values are cut when they are stored.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "install/script/edit_settings.h"
#include "install/ui/screen.h"

namespace install {

inline constexpr std::size_t kTitleBytes = 320;
inline constexpr std::size_t kNameBytes = 120;  // names, directories and commands
inline constexpr std::size_t kFillTextBytes = 80;
inline constexpr int kAskCount = 5;

// A list that grows at its end and lives for the whole run (exit commands, DELETE names). Its
// texts keep their full length; the code that runs them copies each into its own buffer.
using TextList = std::vector<std::string>;

struct RenameEntry {
  std::string old_name;  // at most kNameBytes - 1 characters each
  std::string new_name;
};
using RenameList = std::vector<RenameEntry>;

// Ask-mode bits of DEFAULTDIR, DIR2 and DIR3.
namespace ask_mode {
inline constexpr std::uint8_t kAskAll = 0;
inline constexpr std::uint8_t kNoAskDrive = 1;
inline constexpr std::uint8_t kNoAskDir = 2;
inline constexpr std::uint8_t kNotUsed = 4;
}  // namespace ask_mode

struct DirectorySetting {
  std::string directory;  // upper case; "X:" is kept as "X:\"
  std::string prompt;     // empty: the destination entry's default text for the ask mode
  std::uint8_t ask_mode = ask_mode::kAskAll;
};

enum class OverwriteMode : std::uint16_t { kNo = 0, kYes = 1, kAsk = 2, kNew = 3 };
enum class Compression : std::uint16_t { kPkware = 0, kLha = 1 };

struct AskSlot {
  std::string answer;  // at most kNameBytes - 1 characters; pre-filled input of the question
  std::string prompt;  // at most kPromptTextBytes - 1; the question is asked when not empty
};

// The screen's part (title, fill, border, colours, yes and no keys, prompt texts) is the look the
// screen is drawn with.
struct InstallSettings : ScreenLook {
  bool uninstall_enabled = false;
  std::string uninstall_title_text = "UnInstall";
  std::string uninstall_begin_text = "Do you want this application removed from your system?";
  std::string uninstall_end_text = "This application has been successfully removed from your system.";

  DirectorySetting default_dir;
  DirectorySetting dir2{"", "", ask_mode::kNotUsed};
  DirectorySetting dir3{"", "", ask_mode::kNotUsed};

  std::string readme_name;
  std::uint16_t min_cpu = 86;  // 86, 88, 286, 386, 486: the number after "80"
  std::string start_command;
  TextList exit_commands;

  AutoexecEdit autoexec;
  ConfigEdit config;
  std::vector<AddTextEntry> addtexts;  // in script order

  OverwriteMode overwrite_mode = OverwriteMode::kAsk;
  std::uint32_t global_disk_amount = 0;  // bytes
  std::uint32_t progress_amount = 0;     // bytes
  bool notice_off = false;
  Compression compression = Compression::kPkware;
  std::array<AskSlot, kAskCount> asks;
  bool reboot_wanted = false;
  RenameList renames;
  TextList deletes;
  std::string intro_picture;
  std::int16_t intro_seconds = 0;
};

}  // namespace install
