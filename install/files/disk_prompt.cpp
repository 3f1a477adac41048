/*
 * Asks the user for a disk and holds the run until a key is pressed and, for a labelled entry, the
 * label matches. NextDisk moves the pass to the next disk entry and hands its index to
 * PromptForDisk, which gets the texts from DiskAt and shortens them with DiskPromptLine.
 * SourceDiskHasLabel then reads the drive and leaves the comparison to VolumeLabelMatches. The
 * pass position and the current disk entry live in run.files, so a call here changes where the
 * installation goes on.
 */
#include "install/files/disk_prompt.h"

#include <algorithm>

#include "install/files/disk_errors.h"
#include "install/files/files_run.h"
#include "install/files/installation_pass.h"
#include "install/script/tokens.h"
#include "install/ui/keys.h"
#include "install/ui/progress.h"
#include "install/ui/screen.h"
#include "install/ui/timing.h"
#include "platform/dos/dos.h"
#include "platform/video/text_output.h"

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

// Copies the entry's texts, so the view does not depend on the list afterwards. An index outside
// the list, or one of a file entry, gives the default disk without a label, which means that any
// disk is accepted.
DiskView DiskAt(const FilesRun& run, std::size_t index) {
  const std::vector<FileEntry>& entries = run.files.entries;
  if (index >= entries.size() || entries[index].kind != EntryKind::kDisk) {
    return {std::string(kDefaultDiskDescription), std::nullopt, -1};
  }
  const FileEntry& entry = entries[index];
  return {std::string(entry.name.empty() ? kDefaultDiskDescription : entry.name.view()),
          entry.label ? std::optional<std::string>(*entry.label) : std::nullopt, entry.pop_id};
}

void ShowPopAgain(FilesRun& run, std::int16_t pop_id) {
  if (pop_id < 0) return;
  ShowPopMessage(run.screen, run.progress, CompletePopMessages(run.script), pop_id);
  ShowInstalling(run.screen, run.progress, "");
}

// The source drive's volume label check, with the disk-error window for a drive that cannot be
// read.
bool SourceDiskHasLabel(FilesRun& run, std::string_view expected) {
  char drive = run.startup.source_drive;
  if (drive == '\0') drive = static_cast<char>('A' + run.dos.GetCurrentDrive());
  const std::string pattern = std::string(1, drive) + ":\\*.*";
  platform::dos::Result<platform::dos::FindData> found;
  // Success is passed as 0 and failure as the DOS error, to fit the non-zero convention. Retry
  // repeats the search, while a failure without a pending critical error leaves the loop and
  // counts as no label.
  do {
    found = run.dos.FindFirst(pattern, platform::dos::attr::kVolumeLabel);
  } while (RetryOnDiskError(run, found.ok() ? 0 : static_cast<std::int32_t>(found.error),
                            FailureConvention::kNonZero));
  if (!found.ok() || !(found.value.attributes & platform::dos::attr::kVolumeLabel)) return false;
  return VolumeLabelMatches(found.value.name, expected);
}

}  // namespace

bool VolumeLabelMatches(std::string_view found, std::string_view expected) {
  std::string name(found.substr(0, 12));
  // DOS puts a dot after the eighth character of a long label. With INSTALLDISK expected,
  // INSTALLD.ISK has 12 characters against 11, so the dot goes and the names match. A found name
  // no longer than the label keeps its dot, so a label written with one still matches.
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
  // With a prompt of 20 characters the head takes 20 + 1 + 3 = 24, leaving the last 54 characters
  // of value, 78 in all. The end is kept because it holds the file name when value is a path.
  // Value is longer than tail here, since the whole line exceeded the limit, so the subtraction
  // below cannot wrap.
  const std::size_t tail = kPromptLineChars - head;
  return std::string(prompt) + " " + std::string(kEllipsis) + std::string(value.substr(value.size() - tail));
}

void PromptForDisk(FilesRun& run, std::size_t index, std::optional<std::string_view> missing_name) {
  // The user may swap disks while the prompt waits, so what is remembered about destination
  // folders no longer holds.
  ForgetPreparedDestinations(run);
  platform::video::TextOutput& text = run.text;
  const int saved_text_color = text.TextColor();
  const int saved_background = text.Background();
  const DiskView disk = DiskAt(run, index);
  ShowPopAgain(run, disk.pop_id);

  run.sources.DisablePayload();
  run.sources.ClosePayload();

  const PromptTexts& prompts = run.settings.prompts;
  const std::string insert_line = DiskPromptLine(prompts[PromptId::kInsertDiskPrompt], disk.description);
  const std::string missing_line =
      missing_name ? DiskPromptLine(prompts[PromptId::kFileNotFoundPrompt], *missing_name) : std::string();

  for (;;) {
    const platform::video::TextWindow saved_window = text.Window();
    ShowBottomLine(run.screen, prompts[PromptId::kEscPrompt]);

    int height = 3;
    int width = static_cast<int>(insert_line.size()) + 2;
    if (missing_name) {
      height = 4;
      width = static_cast<int>(std::max(insert_line.size(), missing_line.size())) + 2;
    }
    // Centres the window on 80 columns counted from 1: a 30-character line gives width 32 and
    // column 25, and the longest line of 78 gives width 80 and column 1.
    const int column = (80 - width) / 2 + 1;
    OpenWindow(run.screen, FrameStyle::kNone, column, kPromptRow, width, height, run.settings.colors.prompt);
    if (missing_name) {
      const int longer = width - 2;
      // Centres the shorter line under or over the longer one, which starts at column 2; with 30
      // and 20 characters the shorter starts at 7.
      const auto at = [longer](const std::string& line) {
        return (longer - static_cast<int>(line.size())) / 2 + 2;
      };
      WriteAt(run.screen, at(missing_line), 2, missing_line);
      WriteAt(run.screen, at(insert_line), 3, insert_line);
    } else {
      WriteAt(run.screen, 2, 2, insert_line);
    }

    Beep(run.screen);
    ReadKey(run.screen, Escape::kAsksToQuit);

    PaintBackground(run.screen, column, kPromptRow, width, height);
    RequestProgressRedraw(run.progress);
    // Adds nothing to the total; the call is there to carry out the redraw just requested.
    AddProgress(run.screen, run.progress, 0);
    ShowBottomLine(run.screen, "");
    text.SetWindow(saved_window.left, saved_window.top, saved_window.right, saved_window.bottom);

    // An entry without a label accepts whatever disk is in the drive after one key press;
    // otherwise a wrong disk brings the whole prompt back.
    if (!disk.label || SourceDiskHasLabel(run, *disk.label)) break;
  }

  text.SetTextColor(saved_text_color);
  text.SetBackground(saved_background);
  ShowPopAgain(run, disk.pop_id);
}

void NextDisk(FilesRun& run, bool advance) {
  FileInstallState& files = run.files;
  if (advance) {
    ++files.pass_position;
    files.current_disk_entry = static_cast<int>(files.pass_position);
  }
  // Both positions advance together over file entries. If the pass stands at 3, entries 4 and 5
  // are files and 6 is a disk, advancing sets both to 4 and the loop leaves both at 6. A current
  // entry of -1 converts to a huge index, so the loop is skipped and the default disk is prompted
  // for.
  while (static_cast<std::size_t>(files.current_disk_entry) < files.entries.size() &&
         files.entries[files.current_disk_entry].kind == EntryKind::kFile) {
    PassOverEntry(run, static_cast<std::size_t>(files.current_disk_entry));
    ++files.current_disk_entry;
    ++files.pass_position;
  }
  PromptForDisk(run, static_cast<std::size_t>(files.current_disk_entry), std::nullopt);
}

}  // namespace install
