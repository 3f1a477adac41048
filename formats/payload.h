#pragma once

// The payload of a distribution file: after the program image, entries each made of a 276-byte
// PayloadEntry header (next header offset, attributes, time, date, data size, 256-byte name) and
// the entry's data, then the 16-byte PayloadTrailer at the very end ("[20/20]" and a zero, the
// offsets of the first and second headers). Offsets are absolute, integers little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace formats {

inline constexpr std::size_t kPayloadEntryHeaderBytes = 276;
inline constexpr std::size_t kPayloadEntryNameBytes = 256;  // the name with its zero
inline constexpr std::size_t kPayloadTrailerBytes = 16;
inline constexpr std::string_view kPayloadMagic{"[20/20]\0", 8};

struct PayloadTrailer {
  std::uint32_t first_entry_offset = 0;  // 0 = no payload
  std::uint32_t second_offset = 0;       // written for other readers; this system never uses it
};

using PayloadTrailerBytes = std::array<std::uint8_t, kPayloadTrailerBytes>;
using PayloadEntryHeaderBytes = std::array<std::uint8_t, kPayloadEntryHeaderBytes>;

// None unless the trailer starts with the magic and its zero (compared case-sensitively).
std::optional<PayloadTrailer> DecodePayloadTrailer(std::span<const std::uint8_t, kPayloadTrailerBytes> bytes);
PayloadTrailerBytes EncodePayloadTrailer(const PayloadTrailer& trailer);

// One header of the entry chain. The 32-bit attribute, time and date fields use their low 16 bits.
struct PayloadEntry {
  std::uint32_t header_offset = 0;
  std::uint32_t next_offset = 0;  // of the next header; 0 = last entry
  std::uint16_t attributes = 0;
  std::uint16_t time = 0;  // DOS packed
  std::uint16_t date = 0;
  std::uint32_t size = 0;
  std::string name;

  std::uint32_t data_offset() const {
    return header_offset + static_cast<std::uint32_t>(kPayloadEntryHeaderBytes);
  }
};

PayloadEntry DecodePayloadEntry(std::span<const std::uint8_t, kPayloadEntryHeaderBytes> bytes,
                                std::uint32_t header_offset);
// None when the name does not fit its field with the terminating zero.
std::optional<PayloadEntryHeaderBytes> EncodePayloadEntry(const PayloadEntry& entry);

// A name that a lookup can find (lookups drop drive and directory) and that names one file beside
// the others when extracted: a plain file name (formats/file_names.h) of at most 255 characters.
bool IsPayloadEntryName(std::string_view name);

// Why a walk of the entry chain ended.
enum class PayloadChainEnd : std::uint8_t {
  kComplete,        // an entry with next offset 0
  kHeaderOutside,   // a header that would not lie wholly inside the file
  kLoop,            // a header seen before
  kTooManyHeaders,  // more headers than fit side by side in the file: they lie inside one another
  kUnreadable,      // the header's bytes could not be read
  kDataOutside,     // an entry whose data runs past the end of the file
};

struct PayloadChain {
  std::vector<PayloadEntry> entries;  // in chain order, those before the damage
  PayloadChainEnd end = PayloadChainEnd::kComplete;
  std::uint32_t end_offset = 0;  // the header at which a damaged walk stopped
  std::string end_name;          // kDataOutside: the name of the entry whose data is cut off
};

// Fills a header's bytes from the given file offset; false when they cannot all be read.
using PayloadHeaderReader = std::function<bool(std::uint32_t offset, std::span<std::uint8_t> header)>;

// Follows the chain from first_offset through a file of file_size bytes one entry at a time, never
// further than the file can hold: a damaged or hostile chain ends the walk with what came before
// it. A reader that looks for one name can stop where it found it and go on later.
class PayloadChainWalker {
 public:
  PayloadChainWalker(std::uint64_t file_size, std::uint32_t first_offset);

  // The next entry, its header read through read_header; none once the walk has ended.
  std::optional<PayloadEntry> Next(const PayloadHeaderReader& read_header);

  bool ended() const { return ended_; }
  // Once ended: why, the header at which a damaged walk stopped, and for kDataOutside the name of
  // the entry whose data is cut off.
  PayloadChainEnd end() const { return end_; }
  std::uint32_t end_offset() const { return end_offset_; }
  const std::string& end_name() const { return end_name_; }

 private:
  std::optional<PayloadEntry> Stop(PayloadChainEnd end);

  std::uint64_t file_size_;
  std::uint32_t offset_;  // of the next header; 0 = none
  // Headers that do not overlap cannot outnumber this; a sound chain never reaches past it.
  std::uint64_t max_headers_;
  // The headers read so far. While their offsets only grow, none can be one seen before, so the
  // set of those seen is made only when the chain first turns back: a sound chain of thousands of
  // entries needs none.
  std::vector<std::uint32_t> seen_;
  std::unordered_set<std::uint32_t> seen_set_;
  bool ascending_ = true;
  bool ended_ = false;
  PayloadChainEnd end_ = PayloadChainEnd::kComplete;
  std::uint32_t end_offset_ = 0;
  std::string end_name_;
};

// The whole walk at once.
PayloadChain WalkPayloadChain(std::uint64_t file_size, std::uint32_t first_offset,
                              const PayloadHeaderReader& read_header);

}  // namespace formats
