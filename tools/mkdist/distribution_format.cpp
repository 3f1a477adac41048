#include "tools/mkdist/distribution_format.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace mkdist {

namespace {

constexpr std::size_t kNameOffset = 20;

void StoreU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t LoadU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

bool ReadAt(std::FILE* file, std::uint64_t offset, std::uint8_t* out, std::size_t count) {
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, count, file) == count;
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08Xh", value);
  return text;
}

}  // namespace

HeaderBytes EncodeEntryHeader(const EntryInfo& entry, std::uint32_t next_header_offset) {
  HeaderBytes header{};
  StoreU32(&header[0], next_header_offset);
  StoreU32(&header[4], entry.attributes);
  StoreU32(&header[8], entry.stamp.time);
  StoreU32(&header[12], entry.stamp.date);
  StoreU32(&header[16], entry.size);
  const std::size_t length = std::min(entry.name.size(), install::kPayloadEntryNameBytes - 1);
  std::memcpy(&header[kNameOffset], entry.name.data(), length);
  return header;
}

TrailerBytes EncodeTrailer(std::uint32_t first_header_offset, std::uint32_t second_header_offset) {
  TrailerBytes trailer{};
  std::memcpy(trailer.data(), install::kPayloadMagic.data(), install::kPayloadMagic.size());
  StoreU32(&trailer[8], first_header_offset);
  StoreU32(&trailer[12], second_header_offset);
  return trailer;
}

Directory ReadDirectory(std::FILE* file) {
  Directory directory;
  if (fseeko(file, 0, SEEK_END) != 0) {
    directory.error = "cannot find the end of the file";
    return directory;
  }
  const auto file_size = static_cast<std::uint64_t>(ftello(file));
  TrailerBytes trailer{};
  if (file_size < trailer.size() ||
      !ReadAt(file, file_size - trailer.size(), trailer.data(), trailer.size()) ||
      std::memcmp(trailer.data(), install::kPayloadMagic.data(), install::kPayloadMagic.size()) != 0) {
    directory.error = "no payload: the file does not end in a \"[20/20]\" trailer";
    return directory;
  }
  std::uint32_t offset = LoadU32(&trailer[8]);
  if (offset == 0) {
    directory.error = "no payload: the trailer's first entry offset is 0";
    return directory;
  }
  std::unordered_set<std::uint32_t> visited;
  HeaderBytes header{};
  // Entries that do not overlap cannot outnumber this; more means headers inside one another.
  const std::uint64_t max_entries = file_size / header.size();
  while (offset != 0) {
    if (offset > file_size || file_size - offset < header.size()) {
      directory.error = "damaged entry chain: a header at " + Hex(offset) + " lies outside the file";
      return directory;
    }
    if (!visited.insert(offset).second) {
      directory.error = "damaged entry chain: it loops back to the header at " + Hex(offset);
      return directory;
    }
    if (directory.entries.size() >= max_entries) {
      directory.error = "damaged entry chain: more headers than the file can hold";
      return directory;
    }
    if (!ReadAt(file, offset, header.data(), header.size())) {
      directory.error = "cannot read the header at " + Hex(offset);
      return directory;
    }
    EntryInfo entry;
    entry.header_offset = offset;
    entry.attributes = static_cast<std::uint16_t>(LoadU32(&header[4]));
    entry.stamp.time = static_cast<std::uint16_t>(LoadU32(&header[8]));
    entry.stamp.date = static_cast<std::uint16_t>(LoadU32(&header[12]));
    entry.size = LoadU32(&header[16]);
    const auto* name = reinterpret_cast<const char*>(&header[kNameOffset]);
    entry.name.assign(name, strnlen(name, install::kPayloadEntryNameBytes));
    if (file_size - offset - header.size() < entry.size) {
      directory.error = "damaged entry chain: the data of " + entry.name + " runs past the end of the file";
      return directory;
    }
    directory.entries.push_back(entry);
    offset = LoadU32(&header[0]);
  }
  return directory;
}

}  // namespace mkdist
