#include "formats/payload.h"

#include <algorithm>
#include <unordered_set>

#include "formats/byte_fields.h"
#include "formats/file_names.h"

namespace formats {
namespace {

constexpr std::size_t kNameOffset = 20;

}  // namespace

std::optional<PayloadTrailer> DecodePayloadTrailer(
    std::span<const std::uint8_t, kPayloadTrailerBytes> bytes) {
  if (!std::equal(kPayloadMagic.begin(), kPayloadMagic.end(), bytes.begin())) return std::nullopt;
  return PayloadTrailer{LoadU32(bytes, 8), LoadU32(bytes, 12)};
}

PayloadTrailerBytes EncodePayloadTrailer(const PayloadTrailer& trailer) {
  PayloadTrailerBytes bytes{};
  std::copy(kPayloadMagic.begin(), kPayloadMagic.end(), bytes.begin());
  StoreU32(bytes, 8, trailer.first_entry_offset);
  StoreU32(bytes, 12, trailer.second_offset);
  return bytes;
}

PayloadEntry DecodePayloadEntry(std::span<const std::uint8_t, kPayloadEntryHeaderBytes> bytes,
                                std::uint32_t header_offset) {
  PayloadEntry entry;
  entry.header_offset = header_offset;
  entry.next_offset = LoadU32(bytes, 0);
  entry.attributes = LoadU16(bytes, 4);
  entry.time = LoadU16(bytes, 8);
  entry.date = LoadU16(bytes, 12);
  entry.size = LoadU32(bytes, 16);
  entry.name = LoadName(bytes, kNameOffset, kPayloadEntryNameBytes);
  return entry;
}

std::optional<PayloadEntryHeaderBytes> EncodePayloadEntry(const PayloadEntry& entry) {
  PayloadEntryHeaderBytes bytes{};
  if (!StoreName(bytes, kNameOffset, kPayloadEntryNameBytes, entry.name)) return std::nullopt;
  StoreU32(bytes, 0, entry.next_offset);
  StoreU32(bytes, 4, entry.attributes);
  StoreU32(bytes, 8, entry.time);
  StoreU32(bytes, 12, entry.date);
  StoreU32(bytes, 16, entry.size);
  return bytes;
}

bool IsPayloadEntryName(std::string_view name) {
  return name.size() < kPayloadEntryNameBytes && IsPlainFileName(name);
}

PayloadChain WalkPayloadChain(std::uint64_t file_size, std::uint32_t first_offset,
                              const PayloadHeaderReader& read_header) {
  PayloadChain chain;
  // Headers that do not overlap cannot outnumber this; a sound chain never reaches past it.
  const std::uint64_t max_headers = file_size / kPayloadEntryHeaderBytes;
  // While the offsets only grow, none can be one seen before: the set of those seen is made only
  // when the chain first turns back, so a sound chain of thousands of entries needs none.
  std::unordered_set<std::uint32_t> visited;
  bool ascending = true;
  PayloadEntryHeaderBytes header{};
  for (std::uint32_t offset = first_offset; offset != 0;) {
    const auto stop = [&](PayloadChainEnd end) {
      chain.end = end;
      chain.end_offset = offset;
      return chain;
    };
    if (offset > file_size || file_size - offset < kPayloadEntryHeaderBytes)
      return stop(PayloadChainEnd::kHeaderOutside);
    if (ascending && !chain.entries.empty() && offset <= chain.entries.back().header_offset) {
      ascending = false;
      for (const PayloadEntry& seen : chain.entries) visited.insert(seen.header_offset);
    }
    if (!ascending && !visited.insert(offset).second) return stop(PayloadChainEnd::kLoop);
    if (chain.entries.size() >= max_headers) return stop(PayloadChainEnd::kTooManyHeaders);
    if (!read_header(offset, header)) return stop(PayloadChainEnd::kUnreadable);
    PayloadEntry entry = DecodePayloadEntry(header, offset);
    if (file_size - offset - kPayloadEntryHeaderBytes < entry.size) {
      chain.end_name = entry.name;
      return stop(PayloadChainEnd::kDataOutside);
    }
    offset = entry.next_offset;
    chain.entries.push_back(std::move(entry));
  }
  return chain;
}

}  // namespace formats
