#include "install/startup.h"

#include "install/installer.h"
#include "install/payload.h"
#include "install/startup_arguments.h"
#include "platform/cpu/interrupts.h"
#include "platform/video/video.h"

namespace install {

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Video BIOS function 1003h: BL = 1 blinking, BL = 0 bright backgrounds.
void SetBlinking(Installer& installer, bool blinking) {
  platform::cpu::Registers regs;
  regs.ax = 0x1003;
  regs.bx = blinking ? 1 : 0;
  installer.machine.interrupts().Call(0x10, regs);
}

}  // namespace

std::string DirectoryOf(std::string_view path) {
  const auto cut = path.find_last_of('\\');
  if (cut == std::string_view::npos) return {};
  std::string directory(path.substr(0, cut));
  for (char& c : directory) c = UpperAscii(c);
  return directory;
}

std::string BaseNameOf(std::string_view path) {
  const auto directory_end = path.find_last_of("\\/:");
  std::string_view name = directory_end == std::string_view::npos ? path : path.substr(directory_end + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

void PrepareScreen(Installer& installer) {
  SetBlinking(installer, false);
  installer.machine.text().SetWrap(false);
  installer.machine.text().SetCursorShape(platform::video::kCursorHidden);
}

void RestoreScreen(Installer& installer) {
  installer.machine.text().SetCursorShape(installer.startup.saved_cursor_shape);
  SetBlinking(installer, true);
}

void StartUp(Installer& installer, const std::vector<std::string>& argv) {
  StartupState& startup = installer.startup;
  const std::string program_path = argv.empty() ? std::string() : argv[0];

  // Step 1, the settings' start values, waits for InstallSettings to hold them.
  RememberProgramPath(installer, program_path);
  const auto version = installer.machine.dos().GetVersion();
  startup.dos_version = version.major + version.minor / 100.0;
  // Step 4, the critical-error hook, waits for the disk-error handling.
  startup.source_directory = DirectoryOf(program_path).substr(0, kStartupTextSize - 1);
  startup.saved_cursor_shape = installer.machine.text().CursorShape();
  std::string script_path = BaseNameOf(program_path) + ".cfg";
  HandleArguments(installer, {argv.begin() + (argv.empty() ? 0 : 1), argv.end()}, script_path);
  startup.source_drive = startup.source_directory.empty() ? '\0' : startup.source_directory[0];
  PrepareScreen(installer);
  // Step 11, reading the script, waits for the script passes; steps 13-19 (DEFAULTDIR default,
  // RUNATSTART, the introduction picture, colour preparation, the first drawing) wait for the
  // script's settings and the screen primitives.
  startup.interface_active = true;
}

}  // namespace install
