#pragma once

// The BIOS disk service (interrupt 13h) of the emulated PC/AT: diskette drives 00h and 01h as
// types only (functions 08h and 15h; their media are DOS drives), and the fixed disks 80h and 81h
// as raw image files, sector after sector in cylinder, head, sector order.
//   - Functions 02h (read), 03h (write), 05h (format a track), 08h (parameters), 10h (ready) and
//     15h (disk type), with the BIOS status in AH and the carry flag on failure: 01h for a bad
//     command or a drive beyond the BIOS count (byte 0040:0075), 04h for a sector outside the
//     geometry, 80h for a drive that does not answer (no image), CCh for a write fault.
//   - An image is never grown past its geometry; sectors beyond the end of a shorter image read as
//     zeros and are written in place. A format writes zeros into the listed sectors.
//   - A fault makes the first N write calls (function 03h) of a disk fail with CCh; -1 every one.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/cpu/interrupts.h"
#include "platform/memory/memory.h"

namespace platform::disk {

inline constexpr std::size_t kSectorSize = 512;

enum class DisketteType : std::uint8_t { kNone, k360K, k720K, k1200K, k1440K };

struct HardDiskConfig {
  std::string image;  // host path; a file that does not exist is a drive that does not answer
  std::uint16_t cylinders = 0;
  std::uint8_t heads = 0;
  std::uint8_t sectors = 0;
};

struct HardDiskFault {
  int hard_disk = 0;  // 0 for 80h, 1 for 81h
  int calls = -1;     // how many write calls fail; -1 every one
};

struct DiskConfig {
  std::array<std::optional<HardDiskConfig>, 2> hard_disks;
  std::optional<std::uint8_t> hard_disk_count;  // 0040:0075; default: the drives given
  DisketteType diskette_a = DisketteType::k1440K;
  DisketteType diskette_b = DisketteType::kNone;
  std::vector<HardDiskFault> faults;
};

// BIOS status codes.
inline constexpr std::uint8_t kStatusOk = 0x00;
inline constexpr std::uint8_t kStatusBadCommand = 0x01;
inline constexpr std::uint8_t kStatusSectorNotFound = 0x04;
inline constexpr std::uint8_t kStatusControllerFailure = 0x20;
inline constexpr std::uint8_t kStatusTimeout = 0x80;
inline constexpr std::uint8_t kStatusWriteFault = 0xCC;

class DiskService {
 public:
  // Sets the data area's hard-disk count, equipment bits 0 and 6-7 and the diskette media bytes.
  DiskService(const DiskConfig& config, memory::Memory& memory);
  ~DiskService();
  DiskService(const DiskService&) = delete;
  DiskService& operator=(const DiskService&) = delete;

  // Interrupt 13h. ES:BX is not emulated memory: reads fill buffer and writes take it (AL sectors
  // of 512 bytes; the format list is the track's (flag, sector number) pairs); a buffer too small
  // for the call fails with 01h.
  void Int13(cpu::Registers& regs, std::span<std::uint8_t> buffer);

 private:
  struct HardDisk;
  void HardDiskCall(cpu::Registers& regs, std::span<std::uint8_t> buffer);
  void DisketteCall(cpu::Registers& regs) const;
  std::uint8_t Transfer(HardDisk& disk, cpu::Registers& regs, std::span<std::uint8_t> buffer, bool write);
  std::uint8_t Format(HardDisk& disk, const cpu::Registers& regs, std::span<const std::uint8_t> list);

  memory::Memory& memory_;
  std::array<DisketteType, 2> diskettes_;
  std::vector<HardDisk> hard_disks_;  // two entries, for 80h and 81h
};

}  // namespace platform::disk
