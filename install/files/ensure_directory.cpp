/*
 * Walks a path from its known part to its end, entering each level and creating those that cannot
 * be entered. The drive is made current first, and its number is kept in run.files so that later
 * calls for the same drive skip the DOS calls. Records of created levels are gathered during the
 * walk and written to the log once the whole path has been entered.
 */
#include "install/files/ensure_directory.h"

#include <cctype>
#include <string>

#include "install/edits/install_log.h"
#include "install/edits/log_records.h"
#include "install/files/files_run.h"
#include "install/ui/dialogs.h"
#include "platform/dos/dos.h"

namespace install {
namespace {

bool IsDriveAlone(std::string_view path) {
  return path.size() == 2 && path[1] == ':';
}

// 1 = A:; 0 when the text starts with no drive letter.
int DriveNumber(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return 0;
  const int letter = std::toupper(static_cast<unsigned char>(path[0]));
  // A colon after something other than a letter gives -1, which MakeDriveCurrent refuses, while 0
  // lets the caller fall back on DEFAULTDIR.
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : -1;
}

bool MakeDriveCurrent(FilesRun& run, int drive) {
  if (drive == run.files.current_drive) return true;
  if (drive < 1) return false;
  platform::dos::Dos& dos = run.dos;
  const auto index = static_cast<std::uint8_t>(drive - 1);
  dos.SetCurrentDrive(index);
  // The drive is read back because the result of the change is judged only by which drive is now
  // current.
  if (dos.GetCurrentDrive() != index) return false;
  run.files.current_drive = static_cast<std::uint8_t>(drive);
  return true;
}

}  // namespace

int EnsureDirectory(FilesRun& run, std::string_view path, std::string_view start) {
  int drive = DriveNumber(path);
  if (drive == 0) drive = DriveNumber(run.settings.default_dir.directory);
  if (!MakeDriveCurrent(run, drive)) {
    MessageBox(run.screen, run.settings.prompts[PromptId::kBadDrivePrompt], MessageKind::kContinue);
    return 1;
  }

  platform::dos::Dos& dos = run.dos;
  std::string level(start);
  std::string created;  // the DIRECTORY records, one per line
  while (level.size() < path.size() && !IsDriveAlone(path)) {
    // Starting one past the level steps over its separator. For C:\A\B from an empty start, the
    // levels are C:\, C:\A and C:\A\B.
    std::size_t end = level.size() + 1;
    while (end < path.size() && path[end] != '\\') ++end;
    level = path.substr(0, end);
    // In DOS a bare C: means the current directory of that drive, not its root.
    if (IsDriveAlone(level)) level += '\\';
    if (dos.ChangeDirectory(level) == platform::dos::Error::kNone) continue;
    if (dos.MakeDirectory(level) != platform::dos::Error::kNone ||
        dos.ChangeDirectory(level) != platform::dos::Error::kNone) {
      MessageBox(run.screen, kInvalidDirectoryMessage, MessageKind::kContinue);
      return 1;
    }
    if (!created.empty()) created += '\n';
    created += PathRecord(formats::RecordKind::kDirectory, level);
  }
  if (!created.empty()) AppendLogRecord(run.log, created);
  return 0;
}

}  // namespace install
