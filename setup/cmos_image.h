#pragma once

// The settings decoded from CMOS for one run: the values each main-menu entry shows and edits, the
// flags the diagnostic status gave at start, and which areas are written at save.

#include <array>
#include <cstdint>
#include <functional>

namespace setup {

inline constexpr std::size_t kMainMenuEntries = 8;
inline constexpr std::size_t kSlotsPerEntry = 5;
using EntrySlots = std::array<std::uint16_t, kSlotsPerEntry>;
using SettingSlots = std::array<EntrySlots, kMainMenuEntries>;

// Main-menu entries that keep values, and their slots.
inline constexpr std::size_t kMonitorEntry = 1;    // slot 0: display code
inline constexpr std::size_t kFastBootEntry = 2;   // slot 0
inline constexpr std::size_t kShadowEntry = 3;     // slot 0: system BIOS, slot 1: video BIOS
inline constexpr std::size_t kAutoSpeedEntry = 4;  // slot 0
inline constexpr std::size_t kClockEntry = 5;
inline constexpr std::size_t kHardDiskEntry = 6;
inline constexpr std::size_t kDisketteEntry = 7;  // slot 0: drive A, slot 1: drive B

// Internal codes.
// Display codes.
inline constexpr std::uint16_t kCga40 = 0;
inline constexpr std::uint16_t kCga80 = 1;
inline constexpr std::uint16_t kMono80 = 2;
inline constexpr std::uint16_t kOwnBios = 3;  // EGA, VGA, MCGA or another adapter with its own BIOS
// Diskette codes.
inline constexpr std::uint16_t kNoDiskette = 0;
inline constexpr std::uint16_t k360K = 1;
inline constexpr std::uint16_t k720K = 2;
inline constexpr std::uint16_t k1200K = 3;
inline constexpr std::uint16_t k1440K = 4;
// What DetectAdapter found: the fourth display choice.
inline constexpr std::uint8_t kAdapterEga = 3;
inline constexpr std::uint8_t kAdapterVga = 4;
inline constexpr std::uint8_t kAdapterMcga = 5;
inline constexpr std::uint8_t kAdapterSpecial = 6;

// The areas that are written at save, in the order SaveSettings writes them (the hard disk last).
enum Area : std::size_t {
  kMemoryArea,
  kDisplayArea,
  kFastBootArea,
  kShadowArea,
  kAutoSpeedArea,
  kCoprocessorArea,
  kDisketteArea,
  kHardDiskArea,
  kAreaCount
};

// Results of the hard-disk module's start operation.
inline constexpr std::uint8_t kHardDiskGood = 0;
inline constexpr std::uint8_t kHardDiskTypeMismatch = 1;
inline constexpr std::uint8_t kHardDiskSectorInvalid = 2;
inline constexpr std::uint8_t kHardDiskUnsupported = 255;

// A load-time flag is 0 or -1 (set); a write flag 0 or 1.
struct CmosImage {
  SettingSlots slots{};
  std::uint16_t coprocessor_present = 0;
  std::uint16_t extended_memory_kb = 0;
  std::uint16_t base_memory_kb = 0;
  std::uint8_t adapter = kAdapterSpecial;

  std::int8_t time_invalid_time = 0;  // cleared by setting the time
  std::int8_t time_invalid_date = 0;  // cleared by setting the date
  std::int8_t hard_disk_init_failed = 0;
  std::int8_t memory_size_wrong = 0;
  std::int8_t clock_lost_power = 0;
  // Per area; only the hard disk, diskettes, display and coprocessor have a configuration flag.
  std::array<std::int8_t, kAreaCount> configuration_invalid{};
  std::array<std::int8_t, kAreaCount> checksum_bad{};
  std::int8_t checksum_bad_overall = 0;
  std::uint8_t hard_disk_status = kHardDiskGood;
  std::array<std::uint8_t, kAreaCount> write{};
};

// The hard-disk module, reached only through its numbered operations and their one-byte result.
enum class HardDiskOperation : std::uint8_t {
  kStart = 0,
  kPage = 1,
  kSummary = 2,
  kSave = 3,
  kInformation = 4,
  kDefaults = 5
};
using HardDiskModuleCall = std::function<std::uint8_t(HardDiskOperation operation)>;

}  // namespace setup
