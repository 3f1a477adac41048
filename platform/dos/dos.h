#pragma once

// The DOS services of interrupt 21h over host directories: drives A: to Z: map to host folders,
// names are 8.3 names compared ignoring case, attributes and packed dates behave as on DOS, and a
// failing hardware-kind call raises the critical-error interrupt 24h before it fails.
//
// Paths are DOS paths in CP437 bytes, in every form DOS takes: "X:\A\B", "\A", "A\B", "X:NAME"
// (relative to X:'s current directory), "." and "..". No path leaves its drive's root: ".." stops
// there, and a host symlink that points outside the drive's folder is not followed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cpu/interrupts.h"
#include "platform/dos/types.h"

namespace platform::time {
class Clock;
}

namespace platform::dos {

// One disk of a drive: a host folder, or an image file of a FAT12/16 disk, and the volume label
// DOS reports for it (kept exactly; an image's own label when empty).
struct DiskConfig {
  std::string host_directory;  // a folder, or a regular file: the disk image
  std::string label;           // empty: no volume label, or the image's
  // Of a hard-disk image with a partition table: its entry 1-4; 0 the first FAT partition.
  unsigned partition = 0;
};

// A drive holds a list of disks, as a floppy drive does during a multi-disk installation; the
// first is inserted when the drive is mounted.
struct DriveConfig {
  char letter = 'C';
  std::vector<DiskConfig> disks;
  bool read_only = false;  // writes fail as write-protected
};

// A fault injected on a drive, to exercise the critical-error path.
enum class FaultKind : std::uint8_t { kNotReady, kWriteProtected, kDataError, kGeneralFailure };
struct Fault {
  char drive = 'A';
  FaultKind kind = FaultKind::kNotReady;
  int calls = -1;  // how many calls fail; -1 until ClearFaults
};

// One match of FindFirst/FindNext, as DOS puts it in the DTA.
struct FindData {
  std::uint8_t attributes = 0;
  PackedDateTime stamp;
  std::uint32_t size = 0;
  std::string name;  // 8.3 form, upper case ("README.TXT"; a label INSTALLDISK as "INSTALLD.ISK")
  // What FindNext needs to go on, like the DTA's reserved bytes.
  std::shared_ptr<const void> search;
};

// Critical-error interrupt 24h at register level: AH = flags (bit 0 set for a write, bits 3-5 the
// allowed answers), AL = drive (0 = A:), DI low byte = the error code (0 write-protected, 2 not
// ready, 4 data error, 0Ch general failure, 0Fh invalid disk change ...). The handler answers in
// AL: 0 ignore, 1 retry, 2 abort, 3 fail. Without a handler, the call fails.
namespace critical {
inline constexpr std::uint8_t kIgnore = 0;
inline constexpr std::uint8_t kRetry = 1;
inline constexpr std::uint8_t kAbort = 2;
inline constexpr std::uint8_t kFail = 3;
// Abort ends the program by throwing ProgramExit with this status.
inline constexpr int kAbortExitStatus = 1;
}  // namespace critical

class Dos {
 public:
  // Installs the default interrupt 21h handler (console output: functions 02h, 06h, 09h and 40h on
  // handles 1 and 2) into the table.
  Dos(cpu::InterruptTable& interrupts, time::Clock& clock);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // --- Machine set-up (not DOS services) ---
  // Replaces any drive of that letter; the first disk is inserted. While the current drive is not
  // mounted, the drive mounted makes itself current.
  void Mount(DriveConfig drive);
  bool IsMounted(char drive) const;
  // The drive is marked read-only: DOS writes to it fail as write-protected.
  bool IsWriteProtected(char drive) const;
  // Disks of a multi-disk drive; changing the disk resets the drive's current directory to its root.
  std::size_t DiskCount(char drive) const;
  std::size_t CurrentDisk(char drive) const;       // 0-based
  void InsertDisk(char drive, std::size_t index);  // an index past the list changes nothing
  void InsertNextDisk(char drive);                 // wraps round
  std::string DiskLabel(char drive) const;
  // Every call on the drive fails with the fault (a write-protect fault: every write) while it
  // lasts; each failing call, a retried one included, counts.
  void InjectFault(Fault fault);
  void ClearFaults();
  // The host path behind a DOS path of a mounted drive, for the command interpreter's argument
  // translation and for tests; none when the path leaves its drive or the drive is not mounted.
  std::optional<std::string> HostPath(std::string_view dos_path) const;
  // What is written to standard output and standard error also goes to the host (the front end
  // decides when it is shown).
  using HostEcho = std::function<void(Handle handle, std::span<const std::uint8_t> bytes)>;
  void SetHostEcho(HostEcho echo);
  // Why a drive is not ready, for the user on the host (the program sees only "not ready"): by
  // default a line on standard error; a Machine hands it to its front end's host diagnostics.
  using HostNotice = std::function<void(std::string_view text)>;
  void SetHostNotice(HostNotice notice);
  void SetVersion(Version version);
  void SetCountryInfo(CountryInfo info);

  // --- Files: functions 3Ch-43h, 57h ---
  // Hardware-kind failures (write-protected, not ready, data error, general failure) raise
  // interrupt 24h first and fail with that error when the handler answers fail or ignore; retry
  // makes the call again; abort throws ProgramExit{critical::kAbortExitStatus}. Writing,
  // truncating or deleting a read-only file fails with kAccessDenied, also for root.
  // Opening for writing on a write-protected drive fails at the open.
  Result<Handle> Open(std::string_view path, OpenMode mode);
  // Truncates an existing file (keeping the host's spelling of its name) or creates one with the
  // upper-case name; the file gets the attributes plus archive. The handle is read-write even
  // when the attributes make the file read-only, as on DOS.
  Result<Handle> Create(std::string_view path, std::uint8_t attributes = 0);
  // Standard input reads as empty here: keys come through the keyboard services.
  Result<std::uint32_t> Read(Handle handle, std::span<std::uint8_t> buffer);
  // A write of zero bytes truncates the file at the current position, as on DOS. Writes to the
  // standard handles go through interrupt 21h function 40h, so hooks see them.
  Result<std::uint32_t> Write(Handle handle, std::span<const std::uint8_t> bytes);
  Result<std::uint32_t> Seek(Handle handle, std::int32_t offset, SeekOrigin origin);
  // A file created or written gets the DOS clock's date and time at close, unless
  // SetFileDateTime set them (that stamp stays even when more is written after it).
  Error Close(Handle handle);
  Result<std::uint32_t> Length(Handle handle);
  Result<std::uint8_t> GetAttributes(std::string_view path);
  Error SetAttributes(std::string_view path, std::uint8_t attributes);
  Result<PackedDateTime> GetFileDateTime(Handle handle);
  Error SetFileDateTime(Handle handle, PackedDateTime stamp);
  Error Delete(std::string_view path);
  // Also moves a file to another folder of the drive (a folder is renamed in place only); never
  // over an existing name (kAccessDenied); kNotSameDevice across drives.
  Error Rename(std::string_view from, std::string_view to);
  // Not a DOS service: puts the file from in the place of the file to of the same folder in one
  // step, so that to is at every moment either its old whole self or from's whole bytes, even
  // when the machine stops half-way (from's bytes reach the disk before the name changes). to may
  // be missing; it keeps the spelling of its name. from missing: kFileNotFound; another folder:
  // kNotSameDevice; to read-only or a folder: kAccessDenied.
  Error ReplaceFile(std::string_view from, std::string_view to);
  // Not DOS services either: a new file that takes its name only once it is whole. CreateUnnamed
  // makes, in the folder path leads to, a file without a name (path's own name is not looked at),
  // written and stamped through the handle like any other; CloseAs names and closes it; Close
  // drops it. A run that stops before CloseAs leaves nothing behind. kInvalidFunction where the
  // disk cannot hold a file without a name (an image; a host file system that cannot): nothing is
  // made, and a named file serves instead.
  Result<Handle> CreateUnnamed(std::string_view path);
  // Gives a file of CreateUnnamed the name path (in a folder of the host file system it was made
  // on), with exactly these attributes and its stamp, and closes the handle. A name that is taken,
  // by a host entry DOS does not see too: kAccessDenied, and the handle stays open and the file
  // unnamed. A handle that is not of CreateUnnamed: kInvalidHandle.
  Error CloseAs(Handle handle, std::string_view path, std::uint8_t attributes);

  // --- Find first / find next: functions 4Eh, 4Fh ---
  // Normal files always match; hidden, system and directories only when asked; the volume label
  // only with 08h. "*" and "?" apply to name and extension separately; "*.*" matches names without
  // a dot. Subdirectories also return "." and ".." (first); the other matches come in name order.
  // No match: kNoMoreFiles.
  Result<FindData> FindFirst(std::string_view pattern, std::uint8_t attributes);
  Error FindNext(FindData& data);

  // --- Directories and drives: functions 0Eh, 19h, 36h, 39h-3Bh, 47h ---
  Error MakeDirectory(std::string_view path);
  Error RemoveDirectory(std::string_view path);
  Error ChangeDirectory(std::string_view path);
  // drive: 0 = current, 1 = A:. The path without drive and leading backslash ("" at the root).
  Result<std::string> GetCurrentDirectory(std::uint8_t drive = 0) const;
  std::uint8_t GetCurrentDrive() const;  // 0 = A:
  // Function 0Eh: makes drive (0 = A:) current when it exists; returns the number of drive letters
  // (26).
  std::uint8_t SetCurrentDrive(std::uint8_t drive);
  // drive: 0 = current, 1 = A:. Capped so that the 32-bit product never wraps.
  Result<FreeSpace> GetFreeSpace(std::uint8_t drive = 0);

  // --- Date, time, version, country: functions 2Ah-2Dh, 30h, 38h ---
  Date GetDate() const;
  bool SetDate(const Date& date);  // false for an invalid date; the host clock is never touched
  Time GetTime() const;
  bool SetTime(const Time& time);
  Version GetVersion() const;
  CountryInfo GetCountryInfo() const;

  // --- Environment ---
  std::optional<std::string> GetEnvironment(std::string_view name) const;  // name ignoring case
  void SetEnvironment(std::string_view name, std::string_view value);
  const std::vector<std::pair<std::string, std::string>>& Environment() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::dos
