/*
 * Brings the installer from its command line to the first drawn screen. StartUp settles the source
 * directory and script name, applies the script, then fills in the destination, runs the optional
 * start command and intro picture, and draws the background and title bar. The order matters,
 * since later steps read what earlier ones left in the start-up state and the settings. The small
 * path helpers keep no state and can be used on their own.
 */
#include "install/startup.h"

#include <cctype>

#include "formats/file_names.h"
#include "install/checks/intro_picture.h"
#include "install/files/commands.h"
#include "install/files/disk_errors.h"
#include "install/installer.h"
#include "install/payload.h"
#include "install/script/tokens.h"
#include "install/script/variables.h"
#include "install/script_source.h"
#include "install/startup_arguments.h"
#include "install/ui/color_scheme.h"
#include "install/ui/screen.h"
#include "platform/video/video.h"

namespace install {

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The current drive and directory as a full path ("C:\TEMP").
std::string CurrentDirectory(Installer& installer) {
  const platform::dos::Dos& dos = installer.machine.dos();
  // Drive 0 asks for the current drive. If the question fails, the directory part stays empty and
  // the result is the root, such as "C:\".
  const auto directory = dos.GetCurrentDirectory(0);
  return std::string(1, static_cast<char>('A' + dos.GetCurrentDrive())) + ":\\" +
         (directory ? directory.value : std::string());
}

// RUNATSTART runs from the source drive, in whatever directory that drive has.
void RunStartCommand(Installer& installer) {
  const char source_drive = installer.startup.source_drive;
  if (source_drive != '\0') {
    // DOS numbers the drives from 0 for A, so 'c' becomes 'C' - 'A' = 2.
    installer.machine.dos().SetCurrentDrive(static_cast<std::uint8_t>(UpperAscii(source_drive) - 'A'));
  }
  // Works on a copy, so the setting keeps its variables unreplaced.
  std::string command = installer.settings.start_command;
  SubstituteVariables(installer.script_run, command);
  RunCommand(installer.files_run, "cls");
  RunCommand(installer.files_run, command);
}

// The picture is named relative to the source directory and may hold variables.
void ShowIntroScreen(Installer& installer) {
  std::string name = installer.settings.intro_picture;
  SubstituteVariables(installer.script_run, name);
  platform::Machine& machine = installer.machine;
  const PictureDevices devices{machine.video(), machine.dos(), machine.keyboard(), machine.clock(),
                               [&machine] { machine.Idle(); }};
  ShowIntroPicture(devices, SourcePath(installer, name), installer.settings.intro_seconds);
}

}  // namespace

std::string DirectoryOf(std::string_view path) {
  const auto cut = path.find_last_of('\\');
  if (cut == std::string_view::npos) return {};
  return ToUpper(path.substr(0, cut));
}

std::string BaseNameOf(std::string_view path) {
  std::string_view name = formats::FileNameOf(path);
  const auto dot = name.find_last_of('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  // Only the last extension goes: "A.B.EXE" gives "A.B", and a name without a dot stays whole.
  return std::string(name);
}

std::string DefaultDestination(std::string_view current_directory, char source_drive) {
  // Compares the drive letters ignoring case. An unset source drive ('\0') matches no letter, so
  // the current directory is then used.
  if (!current_directory.empty() && UpperAscii(current_directory[0]) == UpperAscii(source_drive)) {
    return "C:\\NEWFILES";
  }
  return FitField(current_directory, kNameBytes);
}

void PrepareScreen(Installer& installer) {
  installer.machine.video().SetBlink(false);
  installer.machine.text().SetWrap(false);
  installer.machine.text().SetCursorShape(platform::video::kCursorHidden);
}

void RestoreScreen(Installer& installer) {
  installer.machine.text().SetCursorShape(installer.startup.saved_cursor_shape);
  installer.machine.video().SetBlink(true);
}

void StartUp(Installer& installer, const std::vector<std::string>& argv) {
  StartupState& startup = installer.startup;
  const std::string program_path = argv.empty() ? std::string() : argv[0];

  // The settings start from InstallSettings' defaults (DEFAULTDIR asks drive and directory, DIR2
  // and DIR3 are not used, the keys are y and n).
  RememberProgramPath(installer, program_path);
  const auto version = installer.machine.dos().GetVersion();
  // Major and minor become one number: version 3 with minor 30 gives 3.3.
  startup.dos_version = version.major + version.minor / 100.0;
  InstallCriticalErrorHook(installer.files_run);
  // Must stand before HandleArguments, which resolves script names against this directory and may
  // replace it.
  startup.source_directory = FitField(DirectoryOf(program_path), kStartupTextSize);
  // Saved before PrepareScreen hides the cursor, otherwise RestoreScreen would bring back a hidden
  // one.
  startup.saved_cursor_shape = installer.machine.text().CursorShape();
  // The default script carries the program's name, so "A:\SETUP.EXE" looks for "SETUP.cfg".
  std::string script_path = BaseNameOf(program_path) + ".cfg";
  HandleArguments(installer, {argv.begin() + (argv.empty() ? 0 : 1), argv.end()}, script_path);
  // Taken only now because an argument may have moved the source directory to another drive.
  startup.source_drive = startup.source_directory.empty() ? '\0' : startup.source_directory[0];
  PrepareScreen(installer);
  if (ReadScript(installer, script_path) != 0) {
    // The screen is restored first because ReportNotFound throws and does not come back.
    RestoreScreen(installer);
    ReportNotFound(installer, script_path);
  }
  installer.exits.set_interface_active(true);
  DirectorySetting& destination = installer.settings.default_dir;
  // Fills the destination only when the script left it empty, and does so before the start command
  // and picture, whose texts may hold $DEFAULTDIR$.
  if (destination.directory.empty()) {
    destination.directory = DefaultDestination(CurrentDirectory(installer), startup.source_drive);
  }
  // Lines in the exit message mean the script wants to end the run, so neither the start command
  // nor the picture is shown.
  const bool exit_pending = !installer.script.exit_message.lines.empty();
  if (!installer.settings.start_command.empty() && !exit_pending) RunStartCommand(installer);
  if (!installer.settings.intro_picture.empty() && !exit_pending) ShowIntroScreen(installer);
  // Needs the colours from the script and must run once only, as a second call would add the
  // bright background bit again.
  PrepareColours(installer.settings.colors, installer.machine.text().QueryVideoConfig().monochrome
                                                ? Monitor::kMonochrome
                                                : Monitor::kColour);
  // Repeated because the start command or the picture may have changed the blink mode, wrapping or
  // cursor since the first call.
  PrepareScreen(installer);
  PaintBackground(installer.screen, 1, 1, platform::video::kColumns, platform::video::kRows);
  DrawTitleBar(installer.screen);
}

}  // namespace install
