/*
 * Builds the records of one run and joins them: the exits get callbacks that restore the screen
 * and print text, and script_run, sources and files_run are set up over the records made before
 * them. Members are constructed in the order the class declares them, so a record must be declared
 * ahead of whatever uses it while being built.
 */
#include "install/installer.h"

#include <span>

namespace install {
namespace {

// Puts the screen back as the program found it: blinking, cleared, the cursor shape of the start.
void RestoreScreenAtExit(platform::Machine& machine, std::uint16_t cursor_shape) {
  machine.video().SetBlink(true);
  machine.System("cls");
  machine.text().SetCursorShape(cursor_shape);
}

void PrintToStandardOutput(platform::dos::Dos& dos, std::string_view text) {
  dos.Write(platform::dos::kStdOut,
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

// The callbacks capture this, so a copied Installer would still act on the first one. The saved
// cursor shape is read when the exit callback runs, not here.
Installer::Installer(platform::Machine& machine_in)
    : machine(machine_in),
      exits([this] { RestoreScreenAtExit(machine, startup.saved_cursor_shape); },
            [this](std::string_view text) { PrintToStandardOutput(machine.dos(), text); }),
      screen({machine.text(), machine.keyboard(), machine.clock(), machine.hardware(),
              [this] { machine.Idle(); }},
             settings, exits),
      log(machine.dos(), settings.uninstall_enabled),
      script_run{screen,   machine.dos(), machine.video(), machine.hardware(),      startup,
                 settings, script,        files.entries,   files.compressed_present},
      sources(*this),
      files_run{screen,
                progress,
                log,
                exits,
                machine.dos(),
                machine.text(),
                machine.keyboard(),
                machine.interrupts(),
                machine.hardware(),
                [this](std::string_view line) { return machine.System(line); },
                script_run,
                settings,
                script,
                startup,
                files,
                sources} {}

}  // namespace install
