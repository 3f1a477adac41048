#include "install/main_sequence.h"

#include "install/installer.h"
#include "install/payload.h"
#include "install/startup.h"

namespace install {

namespace {

// Closes the program file when the run ends, also through ProgramExit.
class PayloadCloser {
 public:
  explicit PayloadCloser(Installer& installer) : installer_(installer) {}
  ~PayloadCloser() { ClosePayload(installer_); }
  PayloadCloser(const PayloadCloser&) = delete;
  PayloadCloser& operator=(const PayloadCloser&) = delete;

 private:
  Installer& installer_;
};

}  // namespace

int RunMainSequence(Installer& installer) {
  // Steps 20-45 (exit checks, processor check, first screen, ASK questions, group selection,
  // deferred pass, destination, disk space, installation pass, edits, README, last screen) wait
  // for the script passes, the screens and dialogs and the installation pass.
  RestoreScreen(installer);
  // Steps 47-51 (releasing the script's records, RUNATEXIT, the reboot question, hiding the
  // install log) wait for the records and operations they act on.
  return installer.machine.System("cls");
}

int RunInstall(platform::Machine& machine, const std::vector<std::string>& argv) {
  Installer installer(machine);
  const PayloadCloser closer(installer);
  StartUp(installer, argv);
  return RunMainSequence(installer);
}

}  // namespace install
