/*
 * Builds a temporary DOS machine, runs the installer on it and reads the result back. Drives are
 * collected in the configuration first; Start turns that into the machine, the recording front end
 * and the installer, and the other methods need these. Files and the distribution are then put on
 * the disks, Prepare or Install runs the installer with a key script, and the readers fetch files,
 * stamps, attributes and log lines through DOS. Program exits arrive as exceptions, which Install
 * turns into a result while Prepare lets them through.
 */
#include "tests/install/files/install_scenario.h"

#include <algorithm>

#include "install/main_sequence.h"
#include "install/payload.h"
#include "install/startup.h"
#include "platform/exit.h"
#include "tools/mkdist/distribution_writer.h"

namespace files_test {
namespace {

using platform::dos::Handle;
using platform::dos::OpenMode;

// Has to name the file that MakeDistribution writes into the first disk of drive A.
constexpr std::string_view kProgramPath = "A:\\INSTALL.EXE";

// The span points into the text and does not own it, so the text must outlive its use.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

Scenario::Scenario() = default;
// Members go in reverse order of declaration: the installer and the front end, both built on the
// machine, are destroyed before it, and the temporary folder last.
Scenario::~Scenario() = default;

void Scenario::AddDrive(char letter, const std::vector<std::string>& labels) {
  platform::dos::DriveConfig drive;
  drive.letter = letter;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Each disk gets a host folder named by drive and number: two labels for drive A give A1 and
    // A2.
    drive.disks.push_back({temp.MakeDir(std::string(1, letter) + std::to_string(i + 1)), labels[i]});
  }
  config.drives.push_back(drive);
}

void Scenario::Start() {
  for (const char letter : {'A', 'C'}) {
    // A drive the test has added keeps its own disks and labels; a default one with a single
    // unlabelled disk fills the gap.
    const bool present =
        std::any_of(config.drives.begin(), config.drives.end(),
                    [letter](const platform::dos::DriveConfig& d) { return d.letter == letter; });
    if (!present) AddDrive(letter);
  }
  config.current_drive = 'C';
  machine = std::make_unique<platform::Machine>(config, platform::time::TimeMode::kVirtual);
  front_end = std::make_unique<test_support::RecordingFrontEnd>(*machine);
  machine->SetFrontEnd(front_end.get());
  installer = std::make_unique<install::Installer>(*machine);
}

void Scenario::PutFile(char drive, std::size_t disk, const DosFile& file) {
  platform::dos::Dos& dos = machine->dos();
  // The drive's disk is changed for the write and put back at the end, so that filling disk 2 does
  // not alter what the installer finds in the drive.
  const std::size_t current = dos.CurrentDisk(drive);
  dos.InsertDisk(drive, disk);
  const std::string path = std::string(1, drive) + ":" + (file.name.front() == '\\' ? "" : "\\") + file.name;
  // Missing folders of the path first.
  for (std::size_t slash = path.find('\\', 3); slash != std::string::npos;
       slash = path.find('\\', slash + 1)) {
    // The search starts behind "A:\", so A:\DOCS\ONE.TXT creates A:\DOCS and nothing for the root.
    // The result is ignored because an earlier file may have made the folder already.
    dos.MakeDirectory(path.substr(0, slash));
  }
  const platform::dos::Result<Handle> handle = dos.Create(path);
  ASSERT_TRUE(handle.ok()) << path;
  ASSERT_TRUE(dos.Write(handle.value, Bytes(file.bytes)).ok()) << path;
  // Set after the data, since writing would change the time, and before the close, since it needs
  // the handle.
  dos.SetFileDateTime(handle.value, file.stamp);
  dos.Close(handle.value);
  // Comes last because a read-only attribute would stand in the way of the steps before it.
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
    // Numbered staging names keep two entries apart even when their DOS names are the same. A
    // second call starts again at 0.
    entry.host_path = temp.WriteFile("staging/" + std::to_string(staged++), file.bytes);
    entries.push_back(entry);
  }
  const std::string image = temp.WriteFile("staging/image", std::string(512, 'M'));
  const auto drive_a = std::find_if(config.drives.begin(), config.drives.end(),
                                    [](const platform::dos::DriveConfig& d) { return d.letter == 'A'; });
  ASSERT_NE(drive_a, config.drives.end());
  const std::string output = drive_a->disks.front().host_directory + "/INSTALL.EXE";
  mkdist::SilentProgress progress;
  const tools::Status status = mkdist::WriteDistribution(output, image, entries, progress);
  ASSERT_TRUE(status.ok()) << status.error;
}

void Scenario::Prepare(std::string_view keys) {
  // The keys are set first so that a prompt during start-up already finds its answers.
  front_end->SetKeys(keys);
  install::StartUp(*installer, {std::string(kProgramPath)});
}

RunResult Scenario::Install(std::string_view keys) {
  RunResult result;
  try {
    Prepare(keys);
    result.status = install::RunMainSequence(*installer);
  } catch (const platform::ProgramExit& exit) {
    result.status = exit.status;
    result.ended_early = true;
  }
  // Reached after a normal end and after an exit alike, so the distribution does not stay open.
  install::ClosePayload(*installer);
  return result;
}

std::optional<std::string> Scenario::Read(std::string_view dos_path) {
  platform::dos::Dos& dos = machine->dos();
  const platform::dos::Result<Handle> handle = dos.Open(dos_path, OpenMode::kRead);
  // A missing file gives no value while an empty one gives an empty string; tests rely on that
  // difference.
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
  // Closed before the result is looked at, so the handle is released when the query fails too.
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
    // A last line without a line end still counts. For "A\r\nB" the starts are 0 and 3, then 6,
    // which ends the loop; a text ending in "\r\n" adds no empty line.
    if (end == std::string::npos) end = text->size();
    lines.push_back(text->substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Needs a started scenario. The handler stays in place and holds this object's address, so the
// object must not move and must last as long as interrupt 10h may still be called.
HookedScreens::HookedScreens(Scenario& s) {
  const platform::cpu::InterruptHandler bios = s.machine->interrupts().Get(0x10);
  s.machine->interrupts().Set(0x10, [this, &s, bios](platform::cpu::Registers& regs) {
    bios(regs);
    // Taken after the BIOS has done its work, so the frame includes the effect of this call. The
    // hook state is read anew each time, which leaves out output from before and after the child
    // program.
    if (s.installer->files.console_hooks.installed) frames.push_back(s.front_end->Screen());
  });
}

bool HookedScreens::AnyShows(std::string_view text) const {
  return std::any_of(frames.begin(), frames.end(), [text](const Frame& frame) { return Shows(frame, text); });
}

}  // namespace files_test
