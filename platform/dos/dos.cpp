/*
 * Keeps the drive table and finds what stands behind a drive letter: a host folder through a
 * DriveBackend or a FAT image through an ImageDisk, each opened when first needed and dropped when
 * the disk changes. Calls on a path ask ReadyImage first and, when it gives neither an image nor
 * an error, go on to Ready or Locate; these also apply injected faults and write protection. The
 * constructor hooks interrupt 21h to the state, and the destructor unhooks it before it closes
 * files and releases images. Clock, country and environment calls work on the same state.
 */
#include "platform/dos/dos.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/dos/code_page.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/host_files.h"
#include "platform/time/clock.h"

namespace platform::dos {

namespace {

constexpr std::uint8_t kInt21 = 0x21;

// 'c' and 'C' both give 2. A character below 'A' gives a negative difference that turns into a
// huge index, so callers need only test the upper bound.
std::size_t IndexOf(char letter) {
  return static_cast<std::size_t>(host::ToUpperDos(static_cast<std::uint8_t>(letter)) - 'A');
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && host::ToUpperDos(a) == host::ToUpperDos(b);
}

}  // namespace

Dos::State::State(cpu::InterruptTable& interrupts, time::Clock& clock)
    : interrupts(interrupts), clock(clock), host_notice([](std::string_view text) {
        // The length is passed along because a string_view need not end in a null byte.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
      }) {
  handles[kStdIn] = OpenFile::Device(OpenFile::Kind::kConsole);
  handles[kStdOut] = OpenFile::Device(OpenFile::Kind::kConsole);
  handles[kStdErr] = OpenFile::Device(OpenFile::Kind::kConsole);
  handles[3] = OpenFile::Device(OpenFile::Kind::kNullDevice);  // AUX, with nothing attached
  handles[4] = OpenFile::Device(OpenFile::Kind::kNullDevice);  // PRN, likewise
}

// Null both for a character that is no drive letter and for a letter with nothing mounted.
Drive* Dos::State::DriveOf(char letter) {
  const std::size_t index = IndexOf(letter);
  return index < drives.size() && drives[index] ? &*drives[index] : nullptr;
}

const Drive* Dos::State::DriveOf(char letter) const {
  return const_cast<State*>(this)->DriveOf(letter);
}

// Turns the DOS drive number into a letter: 0 is the current drive, 3 is C:. None when that drive
// is not mounted.
std::optional<char> Dos::State::DriveLetter(std::uint8_t drive) const {
  const char letter = drive == 0 ? current_drive : static_cast<char>('A' + drive - 1);
  if (DriveOf(letter) == nullptr) return std::nullopt;
  return letter;
}

Result<DosPath> Dos::State::Parse(std::string_view path, Wildcards wildcards) const {
  return ParseDosPath(
      path, current_drive,
      [this](char drive) {
        // A drive that is not mounted parses as if at its root; the missing drive is found later,
        // when the caller looks it up.
        const Drive* d = DriveOf(drive);
        return d ? d->current_directory : std::vector<std::string>{};
      },
      wildcards);
}

// Gives the folder backend of the inserted disk, or null when there is no disk or its folder
// cannot be opened. The pointer leads into the drive, so it must not be kept past a disk change or
// another call of Disk, either of which may replace the backend.
DriveBackend* Dos::State::Disk(Drive& drive) {
  if (drive.current_disk >= drive.config.disks.size()) return nullptr;
  const std::string& folder = drive.config.disks[drive.current_disk].host_directory;
  // The open backend is checked on every call and opened afresh once it no longer stands for the
  // folder.
  if (!drive.backend || !drive.backend->Revalidate(folder)) drive.backend = DriveBackend::Open(folder);
  if (drive.backend) {
    // Forgetting the notice lets the user be told again if the folder disappears later.
    drive.told_missing_folder.clear();
    return &*drive.backend;
  }
  struct stat info {};
  // Programs tend to retry a drive that is not ready, so a missing folder is reported once and not
  // on each call. Other causes give no notice.
  if (stat(folder.c_str(), &info) != 0 && errno == ENOENT && drive.told_missing_folder != folder) {
    drive.told_missing_folder = folder;
    host_notice(std::string("drive ") + drive.config.letter + ": folder " + folder + " does not exist");
  }
  return nullptr;
}

// Gives the open image, opening it if need be. A null image without an error means the disk is not
// an image or there is none; only a regular file that fails to open gives an error.
Result<std::shared_ptr<ImageDisk>> Dos::State::Image(Drive& drive) {
  using R = Result<std::shared_ptr<ImageDisk>>;
  if (drive.image) return R{drive.image};
  // An open backend already proves the disk is a folder, which saves the stat.
  if (drive.backend || drive.current_disk >= drive.config.disks.size()) return R{};
  const DiskConfig& disk = drive.config.disks[drive.current_disk];
  struct stat info {};
  if (stat(disk.host_directory.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return R{};
  R image = ImageDisk::Open(disk.host_directory, disk.partition, drive.config.read_only);
  // A failed open is not remembered, so the next call tries again.
  if (image) drive.image = image.value;
  return image;
}

// Must run while current_disk still points at this image, since the notice takes the path from
// there. The drive lets go of the image even when the write fails.
void Dos::State::ReleaseImage(Drive& drive) {
  if (drive.image && !drive.image->WriteGathered()) {
    host_notice(std::string("drive ") + drive.config.letter + ": image " +
                drive.config.disks[drive.current_disk].host_directory +
                ": the last changes could not be written: " + std::strerror(errno));
  }
  drive.image.reset();
}

Result<std::shared_ptr<ImageDisk>> Dos::State::ReadyImage(char drive, Access access, Error unmounted) {
  using R = Result<std::shared_ptr<ImageDisk>>;
  Drive* d = DriveOf(drive);
  if (d == nullptr) return R::Fail(unmounted);
  // With a folder open there is no image to look for; the fault check is left to Ready, which the
  // caller goes on to.
  if (d->backend && !d->image) return R{};
  if (const Error fault = TakeFault(drive, access); fault != Error::kNone) return R::Fail(fault);
  R image = Image(*d);
  // Protection is checked after opening because the image itself knows whether it can be written.
  if (image && image.value && access == Access::kWrite && !image.value->writable())
    return R::Fail(Error::kWriteProtected);
  return image;
}

// The order decides the error: a read-only drive whose folder is missing answers not ready, not
// write-protected.
Result<DriveBackend*> Dos::State::Ready(char drive, Access access, Error unmounted) {
  using R = Result<DriveBackend*>;
  Drive* d = DriveOf(drive);
  if (d == nullptr) return R::Fail(unmounted);
  if (const Error fault = TakeFault(drive, access); fault != Error::kNone) return R::Fail(fault);
  DriveBackend* backend = Disk(*d);
  if (backend == nullptr) return R::Fail(Error::kDriveNotReady);
  if (access == Access::kWrite && d->config.read_only) return R::Fail(Error::kWriteProtected);
  return R{backend};
}

Result<HostLocation> Dos::State::Locate(const DosPath& path, Access access) {
  const Result<DriveBackend*> backend = Ready(path.drive, access);
  if (!backend) return Result<HostLocation>::Fail(backend.error);
  return backend.value->Locate(path.names);
}

// For calls on a handle already open: it checks faults and protection but, unlike Ready, does not
// look for the folder again.
Error Dos::State::HandleReady(char drive, Access access) {
  if (const Error fault = TakeFault(drive, access); fault != Error::kNone) return fault;
  const Drive* d = DriveOf(drive);
  if (access == Access::kWrite && d != nullptr && d->config.read_only) return Error::kWriteProtected;
  return Error::kNone;
}

time::LocalDateTime Dos::State::Now() const {
  return clock.Now();
}

// The date holds years since 1980 from bit 9, the month from bit 5 and the day below. The time
// keeps seconds halved: 14:30:45 packs to 73D6h and reads back as 14:30:44.
PackedDateTime Dos::State::PackedNow() const {
  const time::LocalDateTime now = Now();
  return PackedDateTime{
      static_cast<std::uint16_t>((now.year - 1980) << 9 | now.month << 5 | now.day),
      static_cast<std::uint16_t>(now.hour << 11 | now.minute << 5 | now.second / 2),
  };
}

Dos::Dos(cpu::InterruptTable& interrupts, time::Clock& clock)
    : state_(std::make_unique<State>(interrupts, clock)) {
  // The handler holds a bare pointer to the state, so it must be taken out of the table before the
  // state is destroyed.
  interrupts.Set(kInt21, [state = state_.get()](cpu::Registers& regs) { state->Int21(regs); });
}

Dos::~Dos() {
  // Hooks chained to the default handler would outlive it.
  state_->interrupts.Set(kInt21, {});
  // DOS closes what a program left open when it ends; on an image that writes the entries.
  for (std::size_t handle = 0; handle < state_->handles.size(); ++handle) {
    // Files on an image go through Close while their drive still has the image.
    if (state_->handles[handle] && state_->handles[handle]->image) Close(static_cast<Handle>(handle));
  }
  for (const std::optional<OpenFile>& file : state_->handles) {
    if (file && file->kind == OpenFile::Kind::kFile && !file->image) close(file->fd);
  }
  // Drives come after the files, since closing a file on an image can add changes that
  // ReleaseImage must still write.
  for (std::optional<Drive>& drive : state_->drives) {
    if (drive && drive->backend) drive->backend->RemoveWatches();
    if (drive) state_->ReleaseImage(*drive);
  }
}

void Dos::Mount(DriveConfig drive) {
  drive.letter = static_cast<char>(host::ToUpperDos(static_cast<std::uint8_t>(drive.letter)));
  const std::size_t index = IndexOf(drive.letter);
  // A letter outside the table mounts nothing, and the caller is not told.
  if (index >= kDriveLetters) return;
  state_->drives[index].emplace().config = std::move(drive);
  if (state_->DriveOf(state_->current_drive) == nullptr)
    state_->current_drive = static_cast<char>('A' + index);
}

bool Dos::IsMounted(char drive) const {
  return state_->DriveOf(drive) != nullptr;
}

bool Dos::IsWriteProtected(char drive) const {
  const Drive* d = state_->DriveOf(drive);
  return d != nullptr && d->config.read_only;
}

std::size_t Dos::DiskCount(char drive) const {
  const Drive* d = state_->DriveOf(drive);
  return d ? d->config.disks.size() : 0;
}

std::size_t Dos::CurrentDisk(char drive) const {
  const Drive* d = state_->DriveOf(drive);
  return d ? d->current_disk : 0;
}

void Dos::InsertDisk(char drive, std::size_t index) {
  Drive* d = state_->DriveOf(drive);
  if (d == nullptr || index >= d->config.disks.size()) return;
  // Released before the index moves on, as ReleaseImage names the image by it.
  state_->ReleaseImage(*d);
  d->current_disk = index;
  d->current_directory.clear();
  // Besides forcing the new folder to be opened, this lets Image look at the new disk, which it
  // does not do while a backend is open.
  d->backend.reset();
}

void Dos::InsertNextDisk(char drive) {
  const std::size_t count = DiskCount(drive);
  // With three disks, index 2 goes to (2 + 1) % 3 = 0. The count test also prevents a division by
  // zero for a drive that is missing or has no disks.
  if (count > 0) InsertDisk(drive, (CurrentDisk(drive) + 1) % count);
}

std::string Dos::DiskLabel(char drive) const {
  const Drive* d = state_->DriveOf(drive);
  if (d == nullptr || d->current_disk >= d->config.disks.size()) return {};
  const std::string& label = d->config.disks[d->current_disk].label;
  if (!label.empty()) return label;
  // Asks Image and not ReadyImage, so reading a label uses up no injected fault. This may open the
  // image although the method is const.
  const Result<std::shared_ptr<ImageDisk>> image = state_->Image(*state_->DriveOf(drive));
  return image.value ? image.value->Label() : std::string();
}

void Dos::InjectFault(Fault fault) {
  // TakeFault compares letters exactly, so the case is settled here.
  fault.drive = static_cast<char>(host::ToUpperDos(static_cast<std::uint8_t>(fault.drive)));
  state_->faults.push_back(fault);
}

void Dos::ClearFaults() {
  state_->faults.clear();
}

std::optional<std::string> Dos::HostPath(std::string_view dos_path) const {
  const Result<DosPath> path = state_->Parse(dos_path);
  Drive* d = path ? state_->DriveOf(path.value.drive) : nullptr;
  // Disk is used without Ready, so injected faults do not affect the translation.
  DriveBackend* backend = d ? state_->Disk(*d) : nullptr;
  if (backend == nullptr) return std::nullopt;
  // The existing part of the path as the host has it, the rest as new names would be created.
  std::string host = backend->root();
  std::size_t i = 0;
  // Stops at the first name the host lacks, and the second loop goes on from the same i. With only
  // Games present, \GAMES\NEW.TXT becomes the root followed by /Games/NEW.TXT.
  for (; i < path.value.names.size(); ++i) {
    const std::optional<HostEntry> entry = backend->Find(host, path.value.names[i]);
    if (!entry) break;
    host = entry->host_path;
  }
  for (; i < path.value.names.size(); ++i) {
    host += '/';
    host += Cp437ToUtf8(path.value.names[i]);
  }
  return host;
}

void Dos::SetHostEcho(HostEcho echo) {
  state_->echo = std::move(echo);
}
// The notice must be callable: it is called without a test for empty, unlike the echo.
void Dos::SetHostNotice(HostNotice notice) {
  state_->host_notice = std::move(notice);
}
void Dos::SetVersion(Version version) {
  state_->version = version;
}
void Dos::SetCountryInfo(CountryInfo info) {
  state_->country = std::move(info);
}
Version Dos::GetVersion() const {
  return state_->version;
}
CountryInfo Dos::GetCountryInfo() const {
  return state_->country;
}

Date Dos::GetDate() const {
  const time::LocalDateTime now = state_->Now();
  const std::chrono::year_month_day day{std::chrono::year{now.year},
                                        std::chrono::month{static_cast<unsigned>(now.month)},
                                        std::chrono::day{static_cast<unsigned>(now.day)}};
  // The weekday is worked out from the date, with 0 for Sunday as DOS counts.
  const std::chrono::weekday weekday{std::chrono::sys_days{day}};
  return Date{static_cast<std::uint16_t>(now.year), static_cast<std::uint8_t>(now.month),
              static_cast<std::uint8_t>(now.day), static_cast<std::uint8_t>(weekday.c_encoding())};
}

bool Dos::SetDate(const Date& date) {
  return state_->clock.SetDate(date.year, date.month, date.day);
}

Time Dos::GetTime() const {
  const time::LocalDateTime now = state_->Now();
  return Time{static_cast<std::uint8_t>(now.hour), static_cast<std::uint8_t>(now.minute),
              static_cast<std::uint8_t>(now.second), static_cast<std::uint8_t>(now.hundredths)};
}

bool Dos::SetTime(const Time& time) {
  return state_->clock.SetTime(time.hour, time.minute, time.second, time.hundredths);
}

std::optional<std::string> Dos::GetEnvironment(std::string_view name) const {
  for (const auto& [key, value] : state_->environment) {
    if (EqualIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

void Dos::SetEnvironment(std::string_view name, std::string_view value) {
  auto& environment = state_->environment;
  const auto existing = std::find_if(environment.begin(), environment.end(),
                                     [&](const auto& entry) { return EqualIgnoringCase(entry.first, name); });
  // As SET does: an empty value removes the variable, names are kept in upper case.
  if (value.empty()) {
    if (existing != environment.end()) environment.erase(existing);
  } else if (existing != environment.end()) {
    // A variable that is set again keeps its place in the list and its stored name.
    existing->second = value;
  } else {
    environment.emplace_back(host::ToUpperDos(name), value);
  }
}

// The reference shows later changes too, but SetEnvironment may move the entries, so pointers and
// iterators into the list must not be kept across it.
const std::vector<std::pair<std::string, std::string>>& Dos::Environment() const {
  return state_->environment;
}

}  // namespace platform::dos
