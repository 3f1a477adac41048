#include "install/files/disk_prompt.h"

#include <algorithm>

#include "install/files/disk_errors.h"
#include "install/files/installation_pass.h"
#include "install/installer.h"
#include "install/script/tokens.h"
#include "install/ui/keys.h"
#include "install/ui/progress.h"
#include "install/ui/screen.h"
#include "install/ui/timing.h"
#include "platform/dos/dos.h"

namespace install {
namespace {

constexpr int kPromptRow = 20;
constexpr std::string_view kDefaultDiskDescription = "the next disk";
constexpr std::string_view kEllipsis = "...";

struct DiskView {
  std::string description;
  std::optional<std::string> label;
  std::int16_t pop_id = -1;
};

DiskView DiskAt(const Installer& installer, std::size_t index) {
  const std::vector<FileEntry>& entries = installer.files.entries;
  if (index >= entries.size() || entries[index].kind != EntryKind::kDisk) {
    return {std::string(kDefaultDiskDescription), std::nullopt, -1};
  }
  const FileEntry& entry = entries[index];
  return {entry.name.empty() ? std::string(kDefaultDiskDescription) : entry.name, entry.label, entry.pop_id};
}

void ShowPopAgain(Installer& installer, std::int16_t pop_id) {
  if (pop_id < 0) return;
  ShowPopMessage(installer.screen, installer.progress, CompletePopMessages(installer.script), pop_id);
  ShowInstalling(installer.screen, installer.progress, "");
}

// The source drive's volume label check, with the disk-error window for a drive that cannot be
// read.
bool SourceDiskHasLabel(Installer& installer, std::string_view expected) {
  char drive = installer.startup.source_drive;
  if (drive == '\0') drive = static_cast<char>('A' + installer.machine.dos().GetCurrentDrive());
  const std::string pattern = std::string(1, drive) + ":\\*.*";
  platform::dos::Result<platform::dos::FindData> found;
  do {
    found = installer.machine.dos().FindFirst(pattern, platform::dos::attr::kVolumeLabel);
  } while (RetryOnDiskError(installer, found.ok() ? 0 : static_cast<std::int32_t>(found.error),
                            FailureConvention::kNonZero));
  if (!found.ok() || !(found.value.attributes & platform::dos::attr::kVolumeLabel)) return false;
  return VolumeLabelMatches(found.value.name, expected);
}

}  // namespace

bool VolumeLabelMatches(std::string_view found, std::string_view expected) {
  std::string name(found.substr(0, 12));
  if (name.size() > expected.size()) {
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot, 1);
  }
  return EqualsIgnoringCase(name, expected);
}

std::string DiskPromptLine(std::string_view prompt, std::string_view value) {
  std::string line = std::string(prompt) + " " + std::string(value);
  if (line.size() <= kPromptLineChars) return line;
  const std::size_t head = prompt.size() + 1 + kEllipsis.size();
  if (head >= kPromptLineChars) return line.substr(0, kPromptLineChars);
  const std::size_t tail = kPromptLineChars - head;
  return std::string(prompt) + " " + std::string(kEllipsis) + std::string(value.substr(value.size() - tail));
}

void PromptForDisk(Installer& installer, std::size_t index, std::optional<std::string_view> missing_name) {
  ForgetPreparedDestination(installer);
  platform::video::TextOutput& text = installer.machine.text();
  const int saved_text_color = text.TextColor();
  const int saved_background = text.Background();
  const DiskView disk = DiskAt(installer, index);
  ShowPopAgain(installer, disk.pop_id);

  installer.payload.payload_disabled = true;
  ClosePayload(installer);

  const PromptTexts& prompts = installer.settings.prompts;
  const std::string insert_line = DiskPromptLine(prompts[PromptId::kInsertDiskPrompt], disk.description);
  const std::string missing_line =
      missing_name ? DiskPromptLine(prompts[PromptId::kFileNotFoundPrompt], *missing_name) : std::string();

  for (;;) {
    const platform::video::TextWindow saved_window = text.Window();
    ShowBottomLine(installer.screen, prompts[PromptId::kEscPrompt]);

    int height = 3;
    int width = static_cast<int>(insert_line.size()) + 2;
    if (missing_name) {
      height = 4;
      width = static_cast<int>(std::max(insert_line.size(), missing_line.size())) + 2;
    }
    const int column = (80 - width) / 2 + 1;
    OpenWindow(installer.screen, FrameStyle::kNone, column, kPromptRow, width, height,
               installer.settings.colors.prompt);
    if (missing_name) {
      const int longer = width - 2;
      const auto at = [longer](const std::string& line) {
        return (longer - static_cast<int>(line.size())) / 2 + 2;
      };
      WriteAt(installer.screen, at(missing_line), 2, missing_line);
      WriteAt(installer.screen, at(insert_line), 3, insert_line);
    } else {
      WriteAt(installer.screen, 2, 2, insert_line);
    }

    Beep(installer.screen);
    ReadKey(installer.screen, Escape::kAsksToQuit);

    PaintBackground(installer.screen, column, kPromptRow, width, height);
    RequestProgressRedraw(installer.progress);
    AddProgress(installer.screen, installer.progress, 0);
    ShowBottomLine(installer.screen, "");
    text.SetWindow(saved_window.left, saved_window.top, saved_window.right, saved_window.bottom);

    if (!disk.label || SourceDiskHasLabel(installer, *disk.label)) break;
  }

  text.SetTextColor(saved_text_color);
  text.SetBackground(saved_background);
  ShowPopAgain(installer, disk.pop_id);
}

void NextDisk(Installer& installer, bool advance) {
  FileInstallState& files = installer.files;
  if (advance) {
    ++files.pass_position;
    files.current_disk_entry = static_cast<int>(files.pass_position);
  }
  while (static_cast<std::size_t>(files.current_disk_entry) < files.entries.size() &&
         files.entries[files.current_disk_entry].kind == EntryKind::kFile) {
    ++files.current_disk_entry;
    ++files.pass_position;
  }
  PromptForDisk(installer, static_cast<std::size_t>(files.current_disk_entry), std::nullopt);
}

}  // namespace install
