#pragma once

// A DOS with drive C: on a fresh temporary folder, a virtual clock, and helpers to write and read
// whole files through DOS.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "platform/cpu/interrupts.h"
#include "platform/dos/dos.h"
#include "platform/time/clock.h"
#include "tests/support/temp_dir.h"

namespace platform::dos {

// DOS error codes in failure messages as their numbers.
inline void PrintTo(Error error, std::ostream* out) {
  *out << "DOS error " << static_cast<int>(error);
}

}  // namespace platform::dos

namespace platform::dos::testing {

inline constexpr time::LocalDateTime kPowerOn{1994, 6, 15, 10, 30, 0, 0};

class DosTest : public ::testing::Test {
 protected:
  DosTest() : clock_(interrupts_, time::TimeMode::kVirtual, kPowerOn), dos_(interrupts_, clock_) {
    dos_.Mount(DriveConfig{'C', {DiskConfig{c_.path(), ""}}, false});
    dos_.SetCurrentDrive(2);
  }

  // Creates (or truncates) a file through DOS and writes bytes to it.
  void WriteDosFile(std::string_view path, std::string_view bytes) {
    const Result<Handle> handle = dos_.Create(path);
    ASSERT_TRUE(handle) << path << ": error " << int(handle.error);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const Result<std::uint32_t> written = dos_.Write(handle.value, std::span(data, bytes.size()));
    ASSERT_TRUE(written);
    ASSERT_EQ(written.value, bytes.size());
    ASSERT_EQ(dos_.Close(handle.value), Error::kNone);
  }

  // The whole file as DOS reads it; "<error N>" when it cannot be opened.
  std::string ReadDosFile(std::string_view path) {
    const Result<Handle> handle = dos_.Open(path, OpenMode::kRead);
    if (!handle) return "<error " + std::to_string(int(handle.error)) + ">";
    std::string content;
    std::uint8_t buffer[700];
    for (;;) {
      const Result<std::uint32_t> count = dos_.Read(handle.value, buffer);
      if (!count || count.value == 0) break;
      content.append(reinterpret_cast<const char*>(buffer), count.value);
    }
    dos_.Close(handle.value);
    return content;
  }

  // The names find first / find next give, space-separated; "<error N>" when none is found.
  std::string FindNames(std::string_view pattern, std::uint8_t attributes) {
    Result<FindData> found = dos_.FindFirst(pattern, attributes);
    if (!found) return "<error " + std::to_string(int(found.error)) + ">";
    std::string names = found.value.name;
    while (dos_.FindNext(found.value) == Error::kNone) names += " " + found.value.name;
    return names;
  }

  test_support::TempDir c_;
  cpu::InterruptTable interrupts_;
  time::Clock clock_;
  Dos dos_;
};

}  // namespace platform::dos::testing
