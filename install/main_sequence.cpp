/*
 * Runs one installation as a fixed series of steps that share the Installer's records. RunInstall
 * builds the records, lets StartUp work on them and passes them to RunMainSequence. That asks its
 * questions first, then settles the destination and checks the disk space before the installation
 * pass starts; the edits, closing screens and exit commands follow. A filled exit message can end
 * the run at several points before the pass. Later steps rely on what earlier ones stored, above
 * all the destination directory and the list of files not installed.
 */
#include "install/main_sequence.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "install/checks/processor.h"
#include "install/checks/reboot.h"
#include "install/checks/refusals.h"
#include "install/destinations.h"
#include "install/edit_steps.h"
#include "install/edits/install_log.h"
#include "install/edits/log_records.h"
#include "install/files/commands.h"
#include "install/files/installation_pass.h"
#include "install/files/not_installed.h"
#include "install/installer.h"
#include "install/payload.h"
#include "install/readme.h"
#include "install/script/script_reader.h"
#include "install/script/variables.h"
#include "install/startup.h"
#include "install/ui/exits.h"
#include "install/ui/group_selection.h"
#include "install/ui/keys.h"
#include "install/ui/screen.h"
#include "install/ui/text_pages.h"

namespace install {

namespace {

// Closes the program file when the run ends, also through ProgramExit.
class PayloadCloser {
 public:
  explicit PayloadCloser(Installer& installer) : installer_(installer) {}
  // ClosePayload returns at once when the handle is already -1, so a payload closed earlier in the
  // run does no harm here.
  ~PayloadCloser() { ClosePayload(installer_); }
  PayloadCloser(const PayloadCloser&) = delete;
  PayloadCloser& operator=(const PayloadCloser&) = delete;

 private:
  Installer& installer_;
};

// A filled exit message block ends the run with its text.
void ExitCheck(Installer& installer) {
  const TextBlock& message = installer.script.exit_message;
  if (message.lines.empty()) return;
  ShowBottomLine(installer.screen, installer.settings.prompts[PromptId::kPressKeyQuitPrompt]);
  ShowTextBlock(installer.screen, message, Escape::kReturned);
  PlainExit(installer.screen);
}

// The item number (0-99) that has the ordinal; -1 when none has.
int ItemNumber(const ItemTables& items, std::size_t ordinal) {
  // The table maps number to ordinal, so this searches it backwards: if entry 7 holds ordinal 2,
  // ordinal 2 gives 7. The lowest number wins if several match.
  const auto found = std::find(items.ordinal_by_number.begin(), items.ordinal_by_number.end(),
                               static_cast<std::int16_t>(ordinal));
  return found == items.ordinal_by_number.end() ? -1
                                                : static_cast<int>(found - items.ordinal_by_number.begin());
}

// Group 0, then every group whose BEGINGROUP number is that of a selected item of group 0.
void RunGroupSelection(Installer& installer) {
  const ScriptState& script = installer.script;
  const GroupEntry& main_group = script.groups[0];
  if (main_group.lines.empty()) return;
  SelectGroup(installer.screen, installer.script.groups[0], installer.script.items.selected);
  // Groups come up in the order of the main group's items, not in script order. With first_ordinal
  // 0, selected item 2 has ordinal 2; if its number is 7, each non-empty group numbered 7 is
  // shown. Selections made in those groups open no further groups.
  for (std::size_t item = 0; item < main_group.items.size(); ++item) {
    const std::size_t ordinal = main_group.first_ordinal + item;
    if (script.items.selected[ordinal] == 0) continue;
    const int number = ItemNumber(script.items, ordinal);
    for (std::size_t k = 1; k < script.group_count; ++k) {
      if (script.groups[k].number == number && !script.groups[k].lines.empty()) {
        SelectGroup(installer.screen, installer.script.groups[k], installer.script.items.selected);
      }
    }
  }
}

void EnterDestination(Installer& installer) {
  std::string directory = installer.settings.default_dir.directory;
  // In DOS a bare "C:" means the current directory of that drive, so the root needs its backslash
  // back after RunMainSequence has trimmed it.
  if (directory.size() == 2 && directory[1] == ':') directory += '\\';
  installer.machine.dos().ChangeDirectory(directory);
}

void LogUninstallTexts(Installer& installer) {
  const InstallSettings& settings = installer.settings;
  const std::pair<formats::RecordKind, const std::string*> records[] = {
      {formats::RecordKind::kBeginPrompt, &settings.uninstall_begin_text},
      {formats::RecordKind::kEndPrompt, &settings.uninstall_end_text},
      {formats::RecordKind::kTitlePrompt, &settings.uninstall_title_text},
  };
  for (const auto& [kind, text] : records) {
    AppendLogRecord(installer.log, PromptRecord(kind, *text));
  }
}

// A README name with a directory is substituted in place: the viewer's title shows it so.
std::unique_ptr<SourceFile> OpenReadme(Installer& installer) {
  // A reference, so the substituted name stays in the settings for ShowReadme. A name without a
  // backslash is not substituted and is looked up under the destination; an empty one gives no
  // README.
  std::string& name = installer.settings.readme_name;
  if (name.find('\\') != std::string::npos) {
    SubstituteVariables(installer.script_run, name);
    return OpenSource(installer, name);
  }
  if (name.empty()) return nullptr;
  return OpenSource(installer, DestPath(installer, name));
}

// The script's records are not needed once the screens are done.
void ReleaseScriptRecords(Installer& installer) {
  // Must come after the installation pass, the edit steps and the last screen. The exit commands
  // and the list of files not installed are kept, as the run still needs both.
  ScriptState& script = installer.script;
  script.first_screen = {};
  script.last_screen = {};
  script.pop_messages = {};
  installer.files.entries.clear();
  installer.settings.autoexec.added_lines.clear();
  installer.settings.config.added_lines.clear();
}

// Each file the pass could not install, on the host's standard error: the screens went on, so
// the user would not otherwise know. Written as soon as the pass ends, so that a quit or a
// restart later in the run keeps the report too.
void ReportNotInstalled(Installer& installer) {
  for (const NotInstalledFile& file : installer.files.not_installed)
    installer.machine.WriteHostDiagnostic(NotInstalledLine(file));
}

void AskForReboot(Installer& installer) {
  // RestoreScreen has already run by now, so the background and title bar are drawn anew for the
  // question.
  PaintBackground(installer.screen, 1, 1, platform::video::kColumns, platform::video::kRows);
  DrawTitleBar(installer.screen);
  ShowBottomLine(installer.screen, "");
  if (AskReboot(installer.screen)) RestartMachine(installer.machine.video());
}

}  // namespace

std::uint64_t DiskSpaceNeeded(const Installer& installer) {
  const ItemTables& items = installer.script.items;
  std::uint64_t needed = installer.settings.global_disk_amount;
  for (std::size_t ordinal = 0; ordinal < items.count; ++ordinal) {
    if (items.selected[ordinal] != 0) needed += items.amount_by_ordinal[ordinal];
  }
  return needed;
}

std::uint32_t ProgressTotal(const Installer& installer, std::uint64_t space_needed) {
  if (installer.files.compressed_present) return 0;
  if (installer.settings.progress_amount != 0) return installer.settings.progress_amount;
  // Capped rather than cut to 32 bits: a need of 5,000,000,000 gives 4,294,967,295, where a plain
  // cast would give 705,032,704.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(space_needed, UINT32_MAX));
}

int RunMainSequence(Installer& installer) {
  InstallSettings& settings = installer.settings;
  ScriptState& script = installer.script;

  ExitCheck(installer);
  if (DetectProcessor(installer.machine.hardware()) < settings.min_cpu)
    ProcessorRefusal(installer.screen, settings.min_cpu);
  if (!script.first_screen.lines.empty()) {
    ShowTextBlock(installer.screen, script.first_screen, Escape::kAsksToQuit);
  }
  for (AskSlot& ask : settings.asks) {
    if (!ask.prompt.empty()) AskText(installer.screen, ask.answer, ask.prompt);
  }
  RunGroupSelection(installer);
  // The callback lets an exit message be acted on during the pass; the check after it catches one
  // still standing when the pass returns.
  RunDeferredPass(installer.script_run, [&installer] { ExitCheck(installer); });
  ExitCheck(installer);

  AskDestinations(installer);
  // A reference: trimming the backslash changes the setting that DestPath and EnterDestination
  // use. "C:\" becomes "C:", from which DestPath makes "C:\NAME" without a doubled backslash.
  std::string& destination = settings.default_dir.directory;
  installer.startup.destination_drive = destination.empty() ? '\0' : destination[0];
  if (!destination.empty() && destination.back() == '\\') destination.pop_back();
  SubstituteStoredEditLines(installer);
  const std::uint64_t space_needed = DiskSpaceNeeded(installer);
  // A need of zero skips the check, and a need equal to the free space passes.
  if (space_needed != 0 && space_needed > installer.destination_free_bytes) {
    DiskSpaceRefusal(installer.screen);
  }
  installer.progress.byte_total = ProgressTotal(installer, space_needed);
  ExitCheck(installer);

  EnterDestination(installer);
  LogUninstallTexts(installer);
  if (!settings.renames.empty()) RunRenameStep(installer);
  // A quit or a fatal error during the pass still tells what was not installed up to then.
  const std::size_t report = installer.exits.Register([&installer] { ReportNotInstalled(installer); });
  InstallationPass(installer.files_run);
  // Taken off before the direct report, so that a later exit does not print the same list a second
  // time.
  installer.exits.Unregister(report);
  ReportNotInstalled(installer);
  // Entered again so that the following steps start from the destination, whatever directory the
  // pass left current. The same is done after the exit commands.
  EnterDestination(installer);
  ShowBottomLine(installer.screen, settings.prompts[PromptId::kEscPrompt]);
  RunEditSteps(installer);
  // Null when no README is named or it cannot be opened; the viewer is then skipped.
  std::unique_ptr<SourceFile> readme = OpenReadme(installer);
  PaintBackground(installer.screen, 1, 2, platform::video::kColumns, platform::video::kRows - 2);
  if (!script.last_screen.lines.empty()) {
    ShowBottomLine(installer.screen, settings.prompts[PromptId::kEnterkeyPrompt]);
    ShowTextBlock(installer.screen, script.last_screen, Escape::kAsksToQuit);
  }
  if (readme) {
    // The callback gives up ownership of the open source, so it can deliver the text only once.
    ShowReadme(installer.screen, settings.readme_name,
               [&] { return ReadReadme(installer, std::move(readme)); });
  }

  RestoreScreen(installer);
  ReleaseScriptRecords(installer);
  if (!settings.exit_commands.empty()) RunExitCommands(installer.files_run);
  if (settings.reboot_wanted) AskForReboot(installer);
  EnterDestination(installer);
  HideInstallLog(installer.log);
  const int status = RunCommand(installer.files_run, "cls");
  // The status of "cls" counts only when nothing was left out; otherwise the result is 3, even if
  // "cls" returned 0.
  return installer.files.not_installed.empty() ? status : kSomeFilesNotInstalled;
}

int RunInstall(platform::Machine& machine, const std::vector<std::string>& argv) {
  Installer installer(machine);
  // Declared after installer, so it is destroyed first and closes the program file while the
  // records still exist. Declared before StartUp, so it also covers an exit from there.
  const PayloadCloser closer(installer);
  StartUp(installer, argv);
  return RunMainSequence(installer);
}

}  // namespace install
