/*
 * Converts payload trailers and entry headers between bytes and structs, and follows the chain of
 * entries through a file. The walker checks a header's place before reading it and the extent of
 * its data after, and moves on only once both hold. Its state lets a caller pause between entries;
 * WalkPayloadChain simply runs it to the end and copies out why it stopped.
 */
#include "formats/payload.h"

#include <algorithm>
#include <unordered_set>

#include "formats/byte_fields.h"
#include "formats/file_names.h"

namespace formats {
namespace {

// Five 32-bit fields come before the name: 20 + 256 gives the 276 bytes of a header.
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
  // The 16-bit values are widened, so the upper half of these three fields is written as zero,
  // whatever a decoded header held there.
  StoreU32(bytes, 4, entry.attributes);
  StoreU32(bytes, 8, entry.time);
  StoreU32(bytes, 12, entry.date);
  StoreU32(bytes, 16, entry.size);
  return bytes;
}

bool IsPayloadEntryName(std::string_view name) {
  return name.size() < kPayloadEntryNameBytes && IsPlainFileName(name);
}

PayloadChainWalker::PayloadChainWalker(std::uint64_t file_size, std::uint32_t first_offset)
    : file_size_(file_size), offset_(first_offset), max_headers_(file_size / kPayloadEntryHeaderBytes) {
  // An offset of 0 means no entries at all, and the walk counts as complete.
  if (offset_ == 0) ended_ = true;
}

std::optional<PayloadEntry> PayloadChainWalker::Stop(PayloadChainEnd end) {
  ended_ = true;
  end_ = end;
  // Next moves offset_ on only after its last check, so this is still the header that failed.
  end_offset_ = offset_;
  return std::nullopt;
}

std::optional<PayloadEntry> PayloadChainWalker::Next(const PayloadHeaderReader& read_header) {
  if (ended_) return std::nullopt;
  // The first test keeps the unsigned subtraction in the second from wrapping.
  if (offset_ > file_size_ || file_size_ - offset_ < kPayloadEntryHeaderBytes)
    return Stop(PayloadChainEnd::kHeaderOutside);
  // With headers at 100 and 500 and a link back to 100, both go into the set here, and inserting
  // 100 again below reports the loop.
  if (ascending_ && !seen_.empty() && offset_ <= seen_.back()) {
    ascending_ = false;
    seen_set_.insert(seen_.begin(), seen_.end());
  }
  if (!ascending_ && !seen_set_.insert(offset_).second) return Stop(PayloadChainEnd::kLoop);
  // A file of 1000 bytes allows 3 headers (1000 / 276). Tested after the loop check, so a repeated
  // header is reported as a loop.
  if (seen_.size() >= max_headers_) return Stop(PayloadChainEnd::kTooManyHeaders);
  PayloadEntryHeaderBytes header{};
  if (!read_header(offset_, header)) return Stop(PayloadChainEnd::kUnreadable);
  PayloadEntry entry = DecodePayloadEntry(header, offset_);
  // The header is known to fit, so the left side cannot wrap; data that ends exactly at the end of
  // the file passes.
  if (file_size_ - offset_ - kPayloadEntryHeaderBytes < entry.size) {
    end_name_ = entry.name;
    return Stop(PayloadChainEnd::kDataOutside);
  }
  seen_.push_back(offset_);
  offset_ = entry.next_offset;
  // The last entry is still returned; the next call then gives none, with end_ left at kComplete.
  if (offset_ == 0) ended_ = true;
  return entry;
}

PayloadChain WalkPayloadChain(std::uint64_t file_size, std::uint32_t first_offset,
                              const PayloadHeaderReader& read_header) {
  PayloadChain chain;
  PayloadChainWalker walker(file_size, first_offset);
  while (std::optional<PayloadEntry> entry = walker.Next(read_header))
    chain.entries.push_back(std::move(*entry));
  chain.end = walker.end();
  chain.end_offset = walker.end_offset();
  chain.end_name = walker.end_name();
  return chain;
}

}  // namespace formats
