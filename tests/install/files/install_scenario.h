#pragma once

// A whole installation on a temporary machine: drives over temporary host folders (a floppy drive
// may hold several labelled disks), a distribution file built with mkdist, the installer started
// from it headless with a key script, and what it left behind read back through DOS.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/installer.h"
#include "platform/machine/machine.h"
#include "tests/support/recording_front_end.h"
#include "tests/support/temp_dir.h"

namespace files_test {

using test_support::Describe;
using test_support::Frame;
using test_support::Shows;

// A DOS file of a source disk or of the payload.
struct DosFile {
  std::string name;  // a DOS path on a disk; a bare name in the payload
  std::string bytes;
  platform::dos::PackedDateTime stamp{0x1C21, 0x6000};  // 1994-01-01 12:00:00
  std::uint8_t attributes = platform::dos::attr::kArchive;
};

// What the run ended with.
struct RunResult {
  int status = 0;
  bool ended_early = false;  // through an exit (FatalExit, PlainExit, a quit) rather than by finishing
};

class Scenario {
 public:
  Scenario();
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  // Before Start: a drive with one disk per label ("" = no label).
  void AddDrive(char letter, const std::vector<std::string>& labels = {""});
  // Builds the machine (drives A: and C: are added when not given) and the installer.
  void Start();

  // A file on a disk of a drive (0-based disk), written through DOS with its stamp and attributes.
  void PutFile(char drive, std::size_t disk, const DosFile& file);
  // The distribution A:\INSTALL.EXE (on the first disk): an image followed by the payload; its
  // script entry is INSTALL.CFG with script as text.
  void MakeDistribution(std::string_view script, const std::vector<DosFile>& payload);

  // Runs the installation from A:\INSTALL.EXE with the key script, start-up and main sequence.
  RunResult Install(std::string_view keys = "");
  // Only the start-up (the script read), for tests of single operations (which catch the exits).
  void Prepare(std::string_view keys = "");

  // Read back through DOS (the drive's current disk). None when the file cannot be opened.
  std::optional<std::string> Read(std::string_view dos_path);
  std::optional<platform::dos::PackedDateTime> Stamp(std::string_view dos_path);
  std::optional<std::uint8_t> Attributes(std::string_view dos_path);
  // The install log's lines (C:\APP\install.log), without their line ends.
  std::vector<std::string> LogLines(std::string_view log_path = "C:\\APP\\install.log");

  test_support::TempDir temp;
  platform::MachineConfig config;
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<test_support::RecordingFrontEnd> front_end;
  std::unique_ptr<install::Installer> installer;
};

// The screen as the video BIOS leaves it after each call made while the console hooks are in
// place: the decompressor window as the child program sees it. Install before the run.
class HookedScreens {
 public:
  explicit HookedScreens(Scenario& s);
  bool AnyShows(std::string_view text) const;
  std::vector<Frame> frames;
};

// A shrink archive member.
struct ArchiveMember {
  std::string name;  // stored as given (a relative directory part allowed)
  std::string bytes;
  platform::dos::PackedDateTime stamp{0x1C21, 0x6000};
  std::uint16_t attributes = platform::dos::attr::kArchive;
};

// The volumes of a shrink archive named first_volume ("DATA.SHR") holding members, split so that
// no volume exceeds volume_bytes (0: one volume); the next volumes are named by the archiver
// (DATA.S02, ...). Each result is the volume's name and its bytes; none when the writer failed
// (the test fails too).
std::vector<DosFile> ShrinkVolumes(std::string_view first_volume, const std::vector<ArchiveMember>& members,
                                   std::size_t volume_bytes = 0);

}  // namespace files_test
