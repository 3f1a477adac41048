#pragma once

// Machines for setup's tests: CMOS contents given register by register, hard-disk images in a
// temporary folder, and headless runs of the whole program with their frames.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/machine.h"
#include "tests/support/child_process.h"
#include "tests/support/headless_frames.h"
#include "tests/support/temp_dir.h"

namespace setup_test {

using Registers = std::map<std::uint8_t, std::uint8_t>;

// 64 bytes, zero but for the given registers; the checksum of 10h-2Dh stored when asked.
std::vector<std::uint8_t> CmosContents(const Registers& registers, bool valid_checksum);

std::unique_ptr<platform::Machine> MakeMachine(platform::MachineConfig config);
platform::MachineConfig ConfigWithCmos(const Registers& registers, bool valid_checksum = true);

// A raw hard-disk image of the geometry whose every byte is its sector's number modulo 251 plus
// the byte's offset modulo 7 (so that every sector differs), returned as bytes.
std::string DiskImageBytes(int cylinders, int heads, int sectors);

// The information sector as a drive keeps it: signature with the type, the type, the given table
// bytes, the defect-map header, FFh and the check byte.
std::string InfoSector(std::uint8_t type, const std::string& table_bytes);
// Replaces sector (1-based) of cylinder 0, head 0 in an image.
void PutSector(std::string& image, int sector, const std::string& bytes);
std::string SectorOf(const std::string& image, int sector);

struct SetupRun {
  int status = 0;
  std::vector<test_support::HeadlessFrame> frames;
};

// The help line (row 24, 1-based) without its trailing blanks.
std::string HelpRow(const test_support::HeadlessFrame& frame);

// Runs setup headless in-process on the profile text (written into dir) with the key script.
SetupRun RunSetupHeadless(const test_support::TempDir& dir, const std::string& profile,
                          const std::string& keys);

// A machine with drive C and the CMOS image "cmos.bin" beside the profile; more TOML appended.
std::string CmosProfile(const std::string& more = "");

struct CmosRun {
  SetupRun run;
  std::string before, after;  // the CMOS image
};
// Runs setup headless on a CMOS image of the registers (checksum valid) and the CmosProfile.
CmosRun RunOnCmos(const Registers& registers, const std::string& keys, const std::string& more_profile = "");

// Debian's nvramtool (coreboot-utils), told where the checksum of 10h-2Dh lives, reads the
// diskette byte 10h of a copy of the CMOS image (it grows the file it reads); it reports "checksum
// is bad" on standard error when the stored sum disagrees. Nothing when nvramtool is not installed.
std::optional<test_support::ChildResult> NvramtoolReadDiskettes(const test_support::TempDir& dir,
                                                                const std::string& image_bytes);

}  // namespace setup_test
