#include "install/payload.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "formats/file_names.h"
#include "install/chain_blocks.h"
#include "install/installer.h"
#include "install/script/tokens.h"
#include "platform/dos/dos.h"

namespace install {

namespace {

using platform::dos::Dos;
using platform::dos::Handle;
using platform::dos::SeekOrigin;

constexpr std::size_t kReadAheadBytes = 8192;
constexpr std::size_t kMaxReadCount = 65535;
void ForgetProgramFile(PayloadState& payload) {
  payload.program_handle = -1;
  payload.program_path.clear();
  payload.program_size = 0;
  payload.first_entry_offset = 0;
  payload.second_offset = 0;
  payload.directory = {};
  payload.chain.reset();
  payload.blocks.reset();
}

// Opens the program file and reads its trailer, once; a file that cannot be opened or has no valid
// trailer is never tried again.
void OpenProgramFile(Installer& installer) {
  PayloadState& payload = installer.payload;
  if (payload.program_handle != -1 || payload.program_path.empty()) return;
  Dos& dos = installer.machine.dos();
  const auto opened = dos.Open(payload.program_path, platform::dos::OpenMode::kRead);
  if (!opened) {
    ForgetProgramFile(payload);
    return;
  }
  const auto length = dos.Length(opened.value);
  formats::PayloadTrailerBytes bytes{};
  std::optional<formats::PayloadTrailer> trailer;
  if (length && length.value >= bytes.size() &&
      ReadAt(dos, opened.value, length.value - bytes.size(), bytes)) {
    trailer = formats::DecodePayloadTrailer(bytes);
  }
  if (!trailer) {
    dos.Close(opened.value);
    ForgetProgramFile(payload);
    return;
  }
  payload.program_handle = opened.value;
  payload.program_size = length.value;
  payload.first_entry_offset = trailer->first_entry_offset;
  payload.second_offset = trailer->second_offset;
}

// The first entry of the chain named key, case ignored. A name not in the directory yet is looked
// for further along the chain, from where the last lookup stopped, as far as the chain is sound:
// a damaged or hostile chain ends the lookup in the payload where the damage starts.
const PayloadDirectory::Entry* FindEntry(Installer& installer, std::string_view key) {
  PayloadState& payload = installer.payload;
  if (const PayloadDirectory::Entry* found = payload.directory.Find(key)) return found;
  if (!payload.chain) {
    payload.chain.emplace(payload.program_size, payload.first_entry_offset);
    payload.blocks.emplace(installer.machine.dos(), payload.program_handle, payload.program_size);
  }
  const formats::PayloadHeaderReader read_header = [&payload](std::uint32_t offset,
                                                              std::span<std::uint8_t> header) {
    return payload.blocks->ReadHeader(offset, header);
  };
  const PayloadDirectory::Entry* found = nullptr;
  while (found == nullptr) {
    const std::optional<formats::PayloadEntry> entry = payload.chain->Next(read_header);
    if (!entry) break;
    if (payload.directory.Add(*entry) && EqualsIgnoringCase(entry->name, key))
      found = payload.directory.Find(key);
  }
  // The block is not needed once the whole chain is in the directory.
  if (payload.chain->ended()) payload.blocks.reset();
  return found;
}

bool IsPayloadEntry(const SourceFile& file) {
  return file.handle == -1;
}

// The read-ahead bytes at the current read position.
std::span<const std::uint8_t> Buffered(const SourceFile& file) {
  const std::span<const std::uint8_t> all(file.buffer);
  if (!IsPayloadEntry(file)) return all.subspan(file.buffer_used);
  if (file.position < file.buffer_start || file.position - file.buffer_start >= all.size()) {
    return {};
  }
  return all.subspan(file.position - file.buffer_start);
}

void Consume(SourceFile& file, std::size_t count) {
  if (IsPayloadEntry(file)) {
    file.position += static_cast<std::uint32_t>(count);
  } else {
    file.buffer_used += count;
  }
}

void DropBuffer(SourceFile& file) {
  file.buffer.clear();
  file.buffer_start = 0;
  file.buffer_used = 0;
}

// One DOS read at the current position into out (nothing buffered is pending): the bytes read, or
// -1. A payload entry's read positions the shared handle first, so entries may be interleaved.
int Fetch(Installer& installer, SourceFile& file, std::span<std::uint8_t> out) {
  Dos& dos = installer.machine.dos();
  if (!IsPayloadEntry(file)) {
    const auto read = dos.Read(file.handle, out);
    return read ? static_cast<int>(read.value) : -1;
  }
  const Handle program = installer.payload.program_handle;
  const std::uint32_t at = file.data_start + file.position;
  // The data of a small entry came in with the headers around it.
  const std::optional<ChainBlocks>& blocks = installer.payload.blocks;
  if (blocks && blocks->CopyHeld(at, out)) return static_cast<int>(out.size());
  if (!dos.Seek(program, static_cast<std::int32_t>(at), SeekOrigin::kStart)) return -1;
  const auto read = dos.Read(program, out);
  return read ? static_cast<int>(read.value) : -1;
}

// Replaces the read-ahead with the bytes that follow the read position: their count, or -1.
int Refill(Installer& installer, SourceFile& file) {
  std::size_t want = kReadAheadBytes;
  if (IsPayloadEntry(file)) want = std::min<std::size_t>(want, file.size - file.position);
  std::vector<std::uint8_t> bytes(want);
  const int read = Fetch(installer, file, bytes);
  if (read < 0) return -1;
  bytes.resize(static_cast<std::size_t>(read));
  file.buffer = std::move(bytes);
  file.buffer_start = IsPayloadEntry(file) ? file.position : 0;
  file.buffer_used = 0;
  return read;
}

bool PayloadGone(const Installer& installer) {
  return installer.payload.program_handle == -1;
}

std::string CutToSourcePath(std::string_view path) {
  return FitField(path, kSourcePathSize);
}

}  // namespace

void RememberProgramPath(Installer& installer, std::string_view path) {
  PayloadState& payload = installer.payload;
  payload.program_path = std::string(path.substr(0, kProgramPathSize - 1));
  payload.program_handle = -1;
  payload.program_size = 0;
  payload.first_entry_offset = 0;
  payload.second_offset = 0;
  payload.directory = {};
  payload.chain.reset();
  payload.blocks.reset();
}

std::unique_ptr<SourceFile> OpenSource(Installer& installer, std::string_view name) {
  OpenProgramFile(installer);
  Dos& dos = installer.machine.dos();
  const PayloadState& payload = installer.payload;
  const PayloadDirectory::Entry* entry = nullptr;
  if (payload.first_entry_offset != 0 && !payload.payload_disabled) {
    entry = FindEntry(installer, formats::FileNameOf(name));
  }
  std::unique_ptr<SourceFile> file(new (std::nothrow) SourceFile(dos));
  if (!file) return nullptr;
  if (entry) {
    file->data_start = entry->data_offset;
    file->size = entry->size;
    file->attributes = entry->attributes;
    file->date = entry->date;
    file->time = entry->time;
    return file;
  }
  if (name.find_first_of("*?") != std::string_view::npos) return nullptr;
  const auto opened = dos.Open(name, platform::dos::OpenMode::kRead);
  if (!opened) return nullptr;
  file->handle = opened.value;
  if (const auto attributes = dos.GetAttributes(name)) file->attributes = attributes.value;
  if (const auto stamp = dos.GetFileDateTime(file->handle)) {
    file->date = stamp.value.date;
    file->time = stamp.value.time;
  }
  if (const auto length = dos.Length(file->handle)) file->size = length.value;
  return file;
}

int ReadSource(Installer& installer, SourceFile& file, std::span<std::uint8_t> buffer) {
  if (IsPayloadEntry(file) && PayloadGone(installer)) return -1;
  std::size_t count = std::min(buffer.size(), kMaxReadCount);
  if (IsPayloadEntry(file)) count = std::min<std::size_t>(count, file.size - file.position);
  std::size_t copied = 0;
  while (copied < count) {
    const auto pending = Buffered(file);
    if (!pending.empty()) {
      const std::size_t take = std::min(pending.size(), count - copied);
      std::copy_n(pending.begin(), take, buffer.begin() + static_cast<std::ptrdiff_t>(copied));
      Consume(file, take);
      copied += take;
      continue;
    }
    // Bytes handed out before an error are returned; the error shows at the next call.
    const std::size_t want = count - copied;
    int read = 0;
    if (want >= kReadAheadBytes) {
      if (!IsPayloadEntry(file)) DropBuffer(file);
      read = Fetch(installer, file, buffer.subspan(copied, want));
      if (read > 0) {
        if (IsPayloadEntry(file)) file.position += static_cast<std::uint32_t>(read);
        copied += static_cast<std::size_t>(read);
      }
    } else {
      read = Refill(installer, file);
    }
    if (read < 0) return copied > 0 ? static_cast<int>(copied) : -1;
    if (read == 0) break;
  }
  return static_cast<int>(copied);
}

bool ReadSourceLine(Installer& installer, SourceFile& file, std::size_t size, std::string& line) {
  line.clear();
  if (size == 0) return false;
  const std::size_t limit = size - 1;
  while (line.size() < limit) {
    if (IsPayloadEntry(file) && PayloadGone(installer)) return false;
    // Bytes already read ahead are taken from the buffer directly, as byte-wise ReadSource calls
    // would hand them out: up to the next CR or LF within what the line may still hold.
    const auto pending = Buffered(file);
    if (!pending.empty()) {
      const auto window = pending.first(std::min(pending.size(), limit - line.size()));
      // memchr scans many bytes a step; a carriage return is looked for only before the line feed.
      const std::uint8_t* const bytes = window.data();
      const auto* line_feed = static_cast<const std::uint8_t*>(std::memchr(bytes, '\n', window.size()));
      std::size_t length = line_feed == nullptr ? window.size() : static_cast<std::size_t>(line_feed - bytes);
      if (const auto* carriage_return = static_cast<const std::uint8_t*>(std::memchr(bytes, '\r', length))) {
        length = static_cast<std::size_t>(carriage_return - bytes);
      }
      line.append(reinterpret_cast<const char*>(window.data()), length);
      Consume(file, length + (length == window.size() ? 0 : 1));
      if (length < window.size() && window[length] == '\n') {
        line.push_back('\n');
        break;
      }
      continue;
    }
    std::uint8_t byte = 0;
    const int read = ReadSource(installer, file, std::span(&byte, 1));
    if (read < 0) return false;
    if (read == 0) {
      if (line.empty()) return false;
      break;
    }
    if (byte == '\r') continue;
    line.push_back(static_cast<char>(byte));
    if (byte == '\n') break;
  }
  return true;
}

std::int32_t SeekSource(Installer& installer, SourceFile& file, std::int32_t offset, SeekOrigin origin) {
  if (!IsPayloadEntry(file)) {
    std::int64_t move = offset;
    // The DOS position runs ahead of the reader by what is still buffered.
    if (origin == SeekOrigin::kCurrent) move -= static_cast<std::int64_t>(Buffered(file).size());
    DropBuffer(file);
    const auto moved = file.dos.Seek(file.handle, static_cast<std::int32_t>(move), origin);
    return moved ? static_cast<std::int32_t>(moved.value) : -1;
  }
  if (PayloadGone(installer)) return -1;
  std::int64_t base = 0;
  if (origin == SeekOrigin::kCurrent) base = file.position;
  if (origin == SeekOrigin::kEnd) base = file.size;
  file.position = static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(base + offset, 0, static_cast<std::int64_t>(file.size)));
  return static_cast<std::int32_t>(file.position);
}

std::int32_t TellSource(Installer& installer, SourceFile& file) {
  if (!IsPayloadEntry(file)) {
    const auto here = file.dos.Seek(file.handle, 0, SeekOrigin::kCurrent);
    if (!here) return -1;
    return static_cast<std::int32_t>(here.value - Buffered(file).size());
  }
  if (PayloadGone(installer)) return -1;
  return static_cast<std::int32_t>(file.position);
}

void CloseSource(Installer& /*installer*/, std::unique_ptr<SourceFile> file) {
  file.reset();
}

void ClosePayload(Installer& installer) {
  PayloadState& payload = installer.payload;
  if (payload.program_handle == -1) return;
  installer.machine.dos().Close(payload.program_handle);
  ForgetProgramFile(payload);
}

std::string SourcePath(const Installer& installer, std::string_view name) {
  const StartupState& startup = installer.startup;
  if (name.size() >= 2 && name[1] == ':') return CutToSourcePath(name);
  if (!name.empty() && name[0] == '\\') {
    // Without a source drive the name stays on the current drive.
    if (startup.source_drive == '\0') return CutToSourcePath(name);
    return CutToSourcePath(std::string(1, startup.source_drive) + ":" + std::string(name));
  }
  return CutToSourcePath(startup.source_directory + "\\" + std::string(name));
}

std::string DestPath(const Installer& installer, std::string_view name) {
  return CutToSourcePath(installer.settings.default_dir.directory + "\\" + std::string(name));
}

}  // namespace install
