/*
 * Builds the inputs for setup's tests as plain bytes and runs the program on them in-process.
 * CmosContents is the common source: ConfigWithCmos puts its bytes straight into a machine's
 * configuration, while RunOnCmos writes them to cmos.bin in a temporary folder. RunSetupHeadless
 * then lays the profile and the key script in that folder, runs setup to its end and parses the
 * screens file the run leaves there. Disk images are strings of 512-byte sectors that PutSector
 * and SectorOf address from 1.
 */
#include "tests/setup/setup_fixture.h"

#include <filesystem>

#include "platform/machine/runner.h"
#include "setup/pages/setup_program.h"

namespace setup_test {

// Register numbers must stay below 40h, because the vector is indexed without a check. With
// valid_checksum, values given for 2Eh and 2Fh are overwritten by the sum.
std::vector<std::uint8_t> CmosContents(const Registers& registers, bool valid_checksum) {
  std::vector<std::uint8_t> contents(64, 0);
  for (const auto& [index, value] : registers) contents[index] = value;
  if (valid_checksum) {
    unsigned sum = 0;
    for (int i = 0x10; i <= 0x2D; ++i) sum += contents[i];
    // The high byte comes first: 40h in register 10h and 83h in 1Bh sum to 00C3h, stored as 00h,
    // C3h.
    contents[0x2E] = static_cast<std::uint8_t>(sum >> 8);
    contents[0x2F] = static_cast<std::uint8_t>(sum & 0xFF);
  }
  return contents;
}

std::unique_ptr<platform::Machine> MakeMachine(platform::MachineConfig config) {
  return std::make_unique<platform::Machine>(config, platform::time::TimeMode::kVirtual);
}

platform::MachineConfig ConfigWithCmos(const Registers& registers, bool valid_checksum) {
  platform::MachineConfig config;
  config.cmos_contents = CmosContents(registers, valid_checksum);
  return config;
}

std::string DiskImageBytes(int cylinders, int heads, int sectors) {
  const std::size_t count = static_cast<std::size_t>(cylinders) * heads * sectors;
  std::string bytes(count * 512, '\0');
  // Byte 515 lies in the second sector, so it is 1 + 515 % 7 = 5.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i / 512) % 251 + i % 7);
  return bytes;
}

std::string InfoSector(std::uint8_t type, const std::string& table_bytes) {
  std::string sector(512, '\0');
  sector[0] = 0x29;
  // The text is 17 characters, three digits and two blanks, 22 in all for any 8-bit type; the 23rd
  // byte takes the terminator, which is not copied into the sector.
  char signature[23];
  std::snprintf(signature, sizeof signature, "MIRDA DRIVE TYPE %03u  ", type);
  sector.replace(2, 22, signature, 22);
  sector[0x18] = static_cast<char>(type);
  // table_bytes must be exactly 16 long, or the fields after it shift and the sector is no longer
  // 512 bytes.
  sector.replace(0x19, 16, table_bytes);
  sector.replace(0x2B, 16, "MAPPA DIFETTOSA ");
  sector[0x1FE] = static_cast<char>(0xFF);
  unsigned sum = 0;
  for (int i = 0; i < 511; ++i) sum += static_cast<std::uint8_t>(sector[i]);
  // Brings the sum of the whole sector to 0 modulo 256. The outer modulo turns 100h into 0 when
  // the first 511 bytes already sum to a multiple of 256.
  sector[0x1FF] = static_cast<char>((0x100 - sum % 0x100) % 0x100);
  return sector;
}

void PutSector(std::string& image, int sector, const std::string& bytes) {
  // The image keeps its size only if bytes is 512 long.
  image.replace(static_cast<std::size_t>(sector - 1) * 512, 512, bytes);
}

std::string SectorOf(const std::string& image, int sector) {
  return image.substr(static_cast<std::size_t>(sector - 1) * 512, 512);
}

std::string HelpRow(const test_support::HeadlessFrame& frame) {
  std::string row = frame.Text(1, 24, test_support::HeadlessFrame::kColumns);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

SetupRun RunSetupHeadless(const test_support::TempDir& dir, const std::string& profile,
                          const std::string& keys) {
  const std::string profile_path = dir.WriteFile("machine.toml", profile);
  const std::string keys_path = dir.WriteFile("keys.txt", keys);
  const std::string frames_path = dir.Join("frames.txt");
  SetupRun run;
  run.status = platform::RunDosProgram(
      {"--profile", profile_path, "--keys", keys_path, "--screens", frames_path, "--screens-attrs"},
      {"setup", "SETUP.EXE"}, [](platform::Machine& machine, const std::vector<std::string>&) {
        return setup::pages::SetupProgram(machine);
      });
  // The frames are read after the run has returned, when the file is complete.
  run.frames = test_support::ParseFrames(test_support::ReadHostFile(frames_path));
  return run;
}

std::string CmosProfile(const std::string& more) {
  return "[drives.C]\npath = \"c\"\ncreate = true\n[cmos]\nimage = \"cmos.bin\"\n" + more;
}

CmosRun RunOnCmos(const Registers& registers, const std::string& keys, const std::string& more_profile) {
  test_support::TempDir dir;
  const std::vector<std::uint8_t> cmos = CmosContents(registers, true);
  CmosRun result;
  result.before = std::string(cmos.begin(), cmos.end());
  dir.WriteFile("cmos.bin", result.before);
  result.run = RunSetupHeadless(dir, CmosProfile(more_profile), keys);
  result.after = dir.ReadFile("cmos.bin");
  return result;
}

std::optional<test_support::ChildResult> NvramtoolReadDiskettes(const test_support::TempDir& dir,
                                                                const std::string& image_bytes) {
  // Debian puts it in /usr/sbin, which a user's PATH may lack.
  const std::string nvramtool = "/usr/sbin/nvramtool";
  if (!std::filesystem::exists(nvramtool)) return std::nullopt;
  // The layout counts in bits: 128 is the start of byte 10h, 367 the last bit of 2Dh and 368 the
  // start of the sum at 2Eh.
  const std::string layout = dir.WriteFile(
      "nvramtool-layout.txt",
      "entries\n0 128 r 0 clock_and_status\n128 8 h 0 diskettes\n136 232 r 0 settings\n368 16 r 0 check_sum\n"
      "enumerations\n1 0 Disable\nchecksums\nchecksum 128 367 368\n");
  const std::string copy = dir.WriteFile("nvramtool-copy.bin", image_bytes);
  return test_support::RunChild({nvramtool, "-y", layout, "-D", copy, "-r", "diskettes"});
}

}  // namespace setup_test
