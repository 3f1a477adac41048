/*
 * Connects the file edits to the running installer. The edits see only a set of ports (DOS,
 * substitution, log, messages, directory creation) built from the installer for each step, and
 * every step that used them ends by clearing the noted current drive. Stored lines must have been
 * substituted before the edit steps run.
 */
#include "install/edit_steps.h"

#include "install/edits/add_text.h"
#include "install/edits/autoexec_bat.h"
#include "install/edits/config_sys.h"
#include "install/edits/edit_ports.h"
#include "install/edits/file_edits.h"
#include "install/edits/install_log.h"
#include "install/files/ensure_directory.h"
#include "install/installer.h"
#include "install/script/variables.h"
#include "install/ui/dialogs.h"
#include "install/ui/screen.h"

namespace install {

namespace {

// The callbacks hold installer by reference, so the ports must not outlive it. The last one turns
// EnsureDirectory's 0 for success into true.
EditPorts PortsOf(Installer& installer) {
  return {
      installer.machine.dos(),
      [&installer](std::string& text) { SubstituteVariables(installer.script_run, text); },
      [&installer](std::string_view record) { AppendLogRecord(installer.log, record); },
      installer.settings.default_dir.directory,
      [&installer](std::string_view message) {
        MessageBox(installer.screen, message, MessageKind::kContinue);
      },
      [&installer](std::string_view path) { return EnsureDirectory(installer.files_run, path, "") == 0; }};
}

// The edits put back the drive they found but not the installer's note of it.
void ForgetCurrentDrive(Installer& installer) {
  installer.files.current_drive = 0;
}

}  // namespace

void SubstituteStoredEditLines(Installer& installer) {
  InstallSettings& settings = installer.settings;
  // The edits look for these lines in the old file as they are stored and substitute only what
  // they append. With a variable left in, a line already in the file would not be recognised and
  // would be added a second time.
  for (std::vector<std::string>* lines : {&settings.autoexec.added_lines, &settings.config.added_lines}) {
    for (std::string& line : *lines) SubstituteVariables(installer.script_run, line);
  }
}

void RunRenameStep(Installer& installer) {
  EditPorts ports = PortsOf(installer);
  RunRenames(ports, installer.settings.renames);
  ForgetCurrentDrive(installer);
}

void RunEditSteps(Installer& installer) {
  const InstallSettings& settings = installer.settings;
  EditPorts ports = PortsOf(installer);
  if (settings.autoexec.mode != EditMode::kNoEdit) {
    EditAutoexecBat(ports, settings.autoexec, [&installer] { return AskKeepAutoexecBat(installer); });
    // Painted whether or not the question came up, and before the CONFIG.SYS edit can show its own
    // box.
    PaintBackground(installer.screen, 11, 10, 60, 6);
  }
  if (settings.config.mode != EditMode::kNoEdit) {
    EditConfigSys(ports, settings.config, [&installer] { return AskKeepConfigSys(installer); });
  }
  // Each entry reads its file anew, so a later entry for the same file counts and searches the
  // lines an earlier one left.
  for (const AddTextEntry& entry : settings.addtexts) ApplyAddText(ports, entry);
  if (!settings.deletes.empty()) RunDeletes(ports, settings.deletes);
  // Comes last, since any of the edits above may have changed the drive.
  ForgetCurrentDrive(installer);
}

bool AskKeepConfigSys(Installer& installer) {
  return QuestionBox(installer.screen, kConfigQuestionBox,
                     installer.settings.prompts[PromptId::kConfigPrompt]);
}

bool AskKeepAutoexecBat(Installer& installer) {
  return QuestionBox(installer.screen, kAutoExecQuestionBox,
                     installer.settings.prompts[PromptId::kAutoExecPrompt]);
}

}  // namespace install
