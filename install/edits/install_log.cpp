#include "install/edits/install_log.h"

#include "install/installer.h"
#include "platform/dos/stream.h"

namespace install {

void StartInstallLog(Installer& installer) {
  const std::string& destination = installer.settings.default_dir.directory;
  installer.log.path = destination + "\\install.log";
  AppendLogRecord(installer, "DEFAULTDIR: " + destination);
}

bool AppendLogRecord(Installer& installer, std::string_view record) {
  if (!installer.settings.uninstall_enabled) return false;
  InstallLog& log = installer.log;
  // A text stream turns every line feed into CR LF.
  std::unique_ptr<platform::dos::Stream> file =
      log.path.empty() ? nullptr : platform::dos::Stream::Open(installer.machine.dos(), log.path, "a");
  if (!file) {
    log.pending.append(record);
    log.pending += '\n';
    return false;
  }
  if (!log.pending.empty()) {
    file->Write(log.pending);
    log.pending.clear();
  }
  file->Write(record);
  file->Write("\n");
  file->Close();
  log.written = true;
  return true;
}

void HideInstallLog(Installer& installer) {
  if (!installer.settings.uninstall_enabled || !installer.log.written) return;
  installer.machine.dos().SetAttributes(installer.log.path, platform::dos::attr::kHidden);
}

}  // namespace install
