/*
 * Sorts the command line into system texts and the script path. HandleArguments goes from left to
 * right and changes the start-up state as it goes, so an argument that moves the source directory
 * also affects the names after it. Names relative to a drive need a short switch of the current
 * DOS drive, and a drive that cannot be reached ends the run.
 */
#include "install/startup_arguments.h"

#include <cctype>
#include <cstdint>

#include "install/installer.h"
#include "install/script/tokens.h"
#include "install/startup.h"
#include "platform/dos/dos.h"
#include "platform/exit.h"

namespace install {

namespace {

constexpr std::size_t kCurrentDirectorySize = 80;  // the drive's directory, with the zero

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A:X.CFG names X.CFG in the current directory of A:. That directory is only known with A: as
// the current drive, so the drive is switched for the question and the old state put back.
std::string ResolveDriveRelative(Installer& installer, const std::string& argument) {
  platform::dos::Dos& dos = installer.machine.dos();
  const std::uint8_t saved_drive = dos.GetCurrentDrive();
  const auto saved_directory = dos.GetCurrentDirectory(0);
  const auto drive = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(argument[0])) - 'A');
  dos.SetCurrentDrive(drive);
  // Reading the drive back shows whether the switch worked; a drive that does not exist leaves
  // another one current.
  if (dos.GetCurrentDrive() != drive) ReportNotFound(installer, argument);
  const auto current = dos.GetCurrentDirectory(0);
  std::string directory =
      std::string(1, static_cast<char>('A' + drive)) + ":\\" + (current ? current.value : std::string());
  directory = FitField(directory, kCurrentDirectorySize);
  // A root directory such as "A:\" already ends in a backslash, while "A:\SUB" needs one before
  // the file name.
  if (directory.back() != '\\') directory += '\\';
  // The drive goes back first, because the saved directory has no drive letter and ChangeDirectory
  // applies it to the current drive.
  dos.SetCurrentDrive(saved_drive);
  if (saved_directory) dos.ChangeDirectory("\\" + saved_directory.value);
  // Drops the "A:" of the argument: with SUB current on A:, "A:X.CFG" becomes "A:\SUB\X.CFG".
  return directory + argument.substr(2);
}

}  // namespace

void ReportNotFound(Installer& installer, std::string_view name) {
  const std::string message = "\nError: Could not find " + std::string(name) + " file.\n";
  installer.machine.dos().Write(
      platform::dos::kStdOut,
      std::span(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()));
  throw platform::ProgramExit{1};
}

void HandleArguments(Installer& installer, const std::vector<std::string>& arguments,
                     std::string& script_path) {
  StartupState& startup = installer.startup;
  std::size_t system_texts_used = 0;
  for (const std::string& argument : arguments) {
    if (!argument.empty() && argument[0] == '-') {
      // Options beyond kSystemTextCount are passed over without a message.
      if (system_texts_used < kSystemTextCount) {
        startup.system_texts[system_texts_used++] = FitField(argument.substr(1), kStartupTextSize);
      }
      continue;
    }
    if (!argument.empty() && argument[0] == '\\') {
      // A path from the root takes only the drive of the source directory: with "A:\SUB", "\X.CFG"
      // becomes "A:\X.CFG".
      script_path = startup.source_directory.substr(0, 2) + argument;
    } else if (argument.size() >= 2 && IsDriveLetter(argument[0]) && argument[1] == ':') {
      script_path = (argument.size() >= 3 && argument[2] == '\\') ? argument
                                                                  : ResolveDriveRelative(installer, argument);
    } else {
      // A plain name is looked up below the source directory, which therefore stays where it is,
      // even for "SUB\X.CFG".
      script_path = startup.source_directory + "\\" + argument;
      continue;
    }
    startup.source_directory = FitField(DirectoryOf(script_path), kStartupTextSize);
  }
}

}  // namespace install
