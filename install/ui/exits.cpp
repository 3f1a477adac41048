#include "install/ui/exits.h"

#include <span>
#include <string>

#include "install/files/console_hooks.h"
#include "install/installer.h"
#include "install/ui/dialogs.h"
#include "platform/exit.h"

namespace install {
namespace {

constexpr int kAbnormalEnd = 1;

void RemoveHooksIfActive(Installer& installer) {
  if (!installer.files.console_hooks_active) return;
  RemoveConsoleHooks(installer);
  installer.files.console_hooks_active = false;
}

void RestoreScreen(Installer& installer) {
  installer.machine.video().SetBlink(true);
  installer.machine.System("cls");
  installer.machine.text().SetCursorShape(installer.startup.saved_cursor_shape);
}

}  // namespace

void FatalExit(Installer& installer, std::string_view message) {
  const bool interface_active = installer.startup.interface_active;
  if (interface_active) {
    RemoveHooksIfActive(installer);
    MessageBox(installer, message, MessageKind::kQuit);
  }
  RestoreScreen(installer);
  if (!interface_active) {
    const std::string printed = "\n" + std::string(message) + "\n";
    installer.machine.dos().Write(
        platform::dos::kStdOut,
        std::span(reinterpret_cast<const std::uint8_t*>(printed.data()), printed.size()));
  }
  throw platform::ProgramExit{kAbnormalEnd};
}

void PlainExit(Installer& installer) {
  RemoveHooksIfActive(installer);
  RestoreScreen(installer);
  throw platform::ProgramExit{kAbnormalEnd};
}

}  // namespace install
