#include "tests/install/files/install_scenario.h"

#include <algorithm>

#include "install/edits/install_log.h"
#include "install/files/disk_errors.h"
#include "install/files/installation_pass.h"
#include "install/script/script_reader.h"
#include "install/startup.h"
#include "install/ui/destination.h"
#include "install/ui/group_selection.h"
#include "platform/exit.h"
#include "tools/mkdist/distribution_writer.h"

namespace install_test {
namespace {

using platform::dos::Handle;
using platform::dos::OpenMode;

constexpr std::string_view kProgramPath = "A:\\INSTALL.EXE";

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The disk-space step's total: the main sequence hands the progress 0 when an outside program
// expands a file (progress by entries), else the PROGRESSBAR amount.
std::uint32_t ProgressTotal(const install::Installer& installer) {
  if (installer.files.compressed_present) return 0;
  return installer.settings.progress_amount;
}

// The main group, when the script has one.
void SelectGroups(install::Installer& installer) {
  if (!installer.script.groups[0].lines.empty()) install::SelectGroup(installer, 0);
}

}  // namespace

Scenario::Scenario() = default;
Scenario::~Scenario() = default;

void Scenario::AddDrive(char letter, const std::vector<std::string>& labels) {
  platform::dos::DriveConfig drive;
  drive.letter = letter;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    drive.disks.push_back({temp.MakeDir(std::string(1, letter) + std::to_string(i + 1)), labels[i]});
  }
  config.drives.push_back(drive);
}

void Scenario::Start() {
  for (const char letter : {'A', 'C'}) {
    const bool present = std::any_of(config.drives.begin(), config.drives.end(),
                                     [letter](const platform::dos::DriveConfig& d) { return d.letter == letter; });
    if (!present) AddDrive(letter);
  }
  config.current_drive = 'C';
  machine = std::make_unique<platform::Machine>(config, platform::time::TimeMode::kVirtual);
  front_end = std::make_unique<ScriptedFrontEnd>(*machine);
  machine->SetFrontEnd(front_end.get());
  installer = std::make_unique<install::Installer>(*machine);
}

void Scenario::PutFile(char drive, std::size_t disk, const DosFile& file) {
  platform::dos::Dos& dos = machine->dos();
  const std::size_t current = dos.CurrentDisk(drive);
  dos.InsertDisk(drive, disk);
  const std::string path = std::string(1, drive) + ":" + (file.name.front() == '\\' ? "" : "\\") + file.name;
  // Missing folders of the path first.
  for (std::size_t slash = path.find('\\', 3); slash != std::string::npos; slash = path.find('\\', slash + 1)) {
    dos.MakeDirectory(path.substr(0, slash));
  }
  const platform::dos::Result<Handle> handle = dos.Create(path);
  ASSERT_TRUE(handle.ok()) << path;
  ASSERT_TRUE(dos.Write(handle.value, Bytes(file.bytes)).ok()) << path;
  dos.SetFileDateTime(handle.value, file.stamp);
  dos.Close(handle.value);
  dos.SetAttributes(path, file.attributes);
  dos.InsertDisk(drive, current);
}

void Scenario::MakeDistribution(std::string_view script, const std::vector<DosFile>& payload) {
  std::vector<mkdist::PlannedEntry> entries;
  std::vector<DosFile> all = {DosFile{"INSTALL.CFG", std::string(script)}};
  all.insert(all.end(), payload.begin(), payload.end());
  int staged = 0;
  for (const DosFile& file : all) {
    mkdist::PlannedEntry entry;
    entry.info.name = file.name;
    entry.info.attributes = file.attributes;
    entry.info.stamp = file.stamp;
    entry.host_path = temp.WriteFile("staging/" + std::to_string(staged++), file.bytes);
    entries.push_back(entry);
  }
  const std::string image = temp.WriteFile("staging/image", std::string(512, 'M'));
  const auto drive_a = std::find_if(config.drives.begin(), config.drives.end(),
                                    [](const platform::dos::DriveConfig& d) { return d.letter == 'A'; });
  ASSERT_NE(drive_a, config.drives.end());
  const std::string output = drive_a->disks.front().host_directory + "/INSTALL.EXE";
  mkdist::SilentProgress progress;
  const mkdist::Status status = mkdist::WriteDistribution(output, image, entries, progress);
  ASSERT_TRUE(status.ok()) << status.error;
}

void Scenario::Prepare(std::string_view keys) {
  front_end->SetKeys(keys);
  install::StartUp(*installer, {std::string(kProgramPath)});
  install::InstallCriticalErrorHook(*installer);
  if (install::ReadScript(*installer, "INSTALL.cfg") != 0) ADD_FAILURE() << "the script was not found";
}

RunResult Scenario::Install(std::string_view keys) {
  install::Installer& run = *installer;
  RunResult result;
  try {
    Prepare(keys);
    SelectGroups(run);
    install::AskDestinations(run);
    run.ui.progress.byte_total = ProgressTotal(run);
    run.machine.dos().ChangeDirectory(run.settings.default_dir.directory);
    install::InstallationPass(run);
  } catch (const platform::ProgramExit& exit) {
    result.status = exit.status;
    result.ended_early = true;
  }
  return result;
}

std::optional<std::string> Scenario::Read(std::string_view dos_path) {
  platform::dos::Dos& dos = machine->dos();
  const platform::dos::Result<Handle> handle = dos.Open(dos_path, OpenMode::kRead);
  if (!handle.ok()) return std::nullopt;
  std::string bytes;
  std::vector<std::uint8_t> buffer(4096);
  for (;;) {
    const platform::dos::Result<std::uint32_t> read = dos.Read(handle.value, buffer);
    if (!read.ok() || read.value == 0) break;
    bytes.append(buffer.begin(), buffer.begin() + read.value);
  }
  dos.Close(handle.value);
  return bytes;
}

std::optional<platform::dos::PackedDateTime> Scenario::Stamp(std::string_view dos_path) {
  platform::dos::Dos& dos = machine->dos();
  const platform::dos::Result<Handle> handle = dos.Open(dos_path, OpenMode::kRead);
  if (!handle.ok()) return std::nullopt;
  const platform::dos::Result<platform::dos::PackedDateTime> stamp = dos.GetFileDateTime(handle.value);
  dos.Close(handle.value);
  if (!stamp.ok()) return std::nullopt;
  return stamp.value;
}

std::optional<std::uint8_t> Scenario::Attributes(std::string_view dos_path) {
  const platform::dos::Result<std::uint8_t> attributes = machine->dos().GetAttributes(dos_path);
  if (!attributes.ok()) return std::nullopt;
  return attributes.value;
}

std::vector<std::string> Scenario::LogLines(std::string_view log_path) {
  std::vector<std::string> lines;
  const std::optional<std::string> text = Read(log_path);
  if (!text) return lines;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find("\r\n", start);
    if (end == std::string::npos) end = text->size();
    lines.push_back(text->substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace install_test
