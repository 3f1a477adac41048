#pragma once

// A machine whose drive A: holds a distribution file written by mkdist, and the installer run
// record on it, for the payload tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "install/installer.h"
#include "install/payload.h"
#include "platform/machine/machine.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdist/distribution_writer.h"

namespace install_test {

class PayloadFixture : public ::testing::Test {
 protected:
  PayloadFixture() : drive_a_(temp_.MakeDir("a")), drive_c_(temp_.MakeDir("c")) {
    platform::MachineConfig config;
    config.drives = {{'A', {{drive_a_, ""}}, false}, {'C', {{drive_c_, ""}}, false}};
    config.current_drive = 'C';
    machine_ = std::make_unique<platform::Machine>(config, platform::time::TimeMode::kVirtual);
    installer_ = std::make_unique<install::Installer>(*machine_);
  }

  // An entry made of bytes, with the attributes and stamp given.
  mkdist::PlannedEntry Entry(const std::string& name, const std::string& bytes,
                             std::uint16_t attributes = platform::dos::attr::kArchive,
                             platform::dos::PackedDateTime stamp = {}) {
    mkdist::PlannedEntry entry;
    entry.info.name = name;
    entry.info.attributes = attributes;
    entry.info.stamp = stamp;
    entry.host_path = temp_.WriteFile("inputs/" + std::to_string(inputs_++), bytes);
    return entry;
  }

  // Writes A:\SETUP.EXE: a program image of image_bytes, then the entries and the trailer. The
  // installer's program path is A:\SETUP.EXE.
  void WriteDistribution(std::vector<mkdist::PlannedEntry> entries, std::size_t image_bytes = 100) {
    const std::string image = temp_.WriteFile("inputs/image", "MZ" + std::string(image_bytes - 2, '\x90'));
    mkdist::SilentProgress progress;
    const auto status = mkdist::WriteDistribution(program_host_path(), image, std::move(entries), progress);
    ASSERT_TRUE(status.ok()) << status.error;
    install::RememberProgramPath(*installer_, "A:\\SETUP.EXE");
  }

  std::string program_host_path() const { return drive_a_ + "/SETUP.EXE"; }

  void PatchProgram(std::size_t at, std::uint32_t value) {
    std::fstream file(program_host_path(), std::ios::in | std::ios::out | std::ios::binary);
    for (int i = 0; i < 4; ++i) {
      file.seekp(static_cast<std::streamoff>(at + i));
      file.put(static_cast<char>(value >> (8 * i)));
    }
  }

  std::unique_ptr<install::SourceFile> Open(const std::string& name) {
    return install::OpenSource(*installer_, name);
  }

  std::string Read(install::SourceFile& file, std::size_t count) {
    std::string bytes(count, '\0');
    const int read = install::ReadSource(*installer_, file,
                                         std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), count));
    EXPECT_GE(read, 0);
    bytes.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
    return bytes;
  }

  std::string ReadAll(install::SourceFile& file) {
    std::string all;
    for (std::string piece; !(piece = Read(file, 1000)).empty();) all += piece;
    return all;
  }

  test_support::TempDir temp_;
  std::string drive_a_;
  std::string drive_c_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<install::Installer> installer_;
  int inputs_ = 0;
};

// Bytes that differ at every position, so a read at the wrong offset shows.
inline std::string Pattern(std::size_t size, int seed = 0) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) % 256);
  return bytes;
}

}  // namespace install_test
