/*
 * Settles where the installation goes. Each directory setting is substituted, upper-cased and then
 * either created silently or put to the user in a box that stays until the path is valid and
 * exists. The first setting is also trimmed, has its drive measured and starts the install log
 * before the two further ones are handled.
 */
#include "install/destinations.h"

#include "install/edits/install_log.h"
#include "install/files/ensure_directory.h"
#include "install/installer.h"
#include "install/script/tokens.h"
#include "install/script/variables.h"
#include "install/ui/dialogs.h"

namespace install {
namespace {

constexpr std::size_t kDriveRootLength = 3;  // "X:\"
constexpr std::uint8_t kAskNothing = ask_mode::kNoAskDrive | ask_mode::kNoAskDir;

std::string_view DefaultQuestion(DirectoryAsk mode) {
  switch (mode) {
    case DirectoryAsk::kDriveAndDirectory:
      return "Please enter the destination drive and directory:";
    case DirectoryAsk::kDirectory:
      return "Please enter the destination directory:";
    case DirectoryAsk::kDrive:
      return "Please enter the destination drive:";
  }
  return {};
}

bool IsFullPath(std::string_view path) {
  return path.size() >= 3 && path[1] == ':' && path[2] == '\\';
}

// Substitutes and upper-cases a directory setting, then asks it (or only creates it in mode 3).
void EnterDirectory(Installer& installer, DirectorySetting& setting) {
  SubstituteVariables(installer.script_run, setting.directory);
  setting.directory = ToUpper(setting.directory);
  if (setting.ask_mode == kAskNothing) {
    // substr stops at the end of a shorter path, so the root argument needs no length check here.
    EnsureDirectory(installer.files_run, setting.directory,
                    std::string_view(setting.directory).substr(0, kDriveRootLength));
    return;
  }
  const auto mode = static_cast<DirectoryAsk>(setting.ask_mode);
  const std::string_view question = setting.prompt.empty() ? DefaultQuestion(mode) : setting.prompt;
  AskDirectory(installer, setting.directory, question, mode);
}

}  // namespace

void AskDestinations(Installer& installer) {
  DirectorySetting& destination = installer.settings.default_dir;
  EnterDirectory(installer, destination);
  // Done only after the entry, because IsFullPath wants the backslash of "C:\". "C:\GAME\" becomes
  // "C:\GAME" and a root becomes "C:", to which EditAutoexecBat adds the backslash again.
  if (!destination.directory.empty() && destination.directory.back() == '\\')
    destination.directory.pop_back();
  // The letter is upper case by now, so 'C' (67) gives drive 3.
  if (!destination.directory.empty()) CheckDestinationDrive(installer, destination.directory[0] - 64);
  StartInstallLog(installer.log, destination.directory);
  for (DirectorySetting* further : {&installer.settings.dir2, &installer.settings.dir3}) {
    // These two keep a trailing backslash, and their free space is not read here.
    if (further->ask_mode != ask_mode::kNotUsed) EnterDirectory(installer, *further);
  }
}

void AskDirectory(Installer& installer, std::string& path, std::string_view question, DirectoryAsk mode) {
  Screen& screen = installer.screen;
  const int input_row = OpenDirectoryBox(screen, question);
  for (;;) {
    EditDirectoryField(screen, path, mode, input_row);
    path = ToUpper(path);
    if (!IsFullPath(path)) {
      ErrorPopup(screen, kInvalidDirectoryMessage);
      continue;
    }
    // 0 means that the directory is there. With any other result the loop asks again, starting
    // from the path just typed; the box stays open until this succeeds.
    if (EnsureDirectory(installer.files_run, path, std::string_view(path).substr(0, kDriveRootLength)) == 0)
      break;
  }
  CloseDirectoryBox(screen);
}

int CheckDestinationDrive(Installer& installer, int drive) {
  // DOS takes drive 0 as the current one, and a negative number would wrap in the cast, so values
  // below 1 become an error without asking DOS.
  const platform::dos::Result<platform::dos::FreeSpace> space =
      drive >= 1 ? installer.machine.dos().GetFreeSpace(static_cast<std::uint8_t>(drive))
                 : platform::dos::Result<platform::dos::FreeSpace>::Fail(platform::dos::Error::kInvalidDrive);
  if (!space) {
    MessageBox(installer.screen, installer.settings.prompts[PromptId::kBadDrivePrompt],
               MessageKind::kContinue);
    // destination_free_bytes keeps its earlier value in this case.
    return 0;
  }
  installer.destination_free_bytes = space.value.free_bytes();
  return 1;
}

}  // namespace install
