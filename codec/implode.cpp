#include "codec/implode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "codec/match_finder.h"

namespace codec {

namespace {

using Storage = ImplodeWorkArea::Storage;

// An arrival packed so that the cheaper of two is the smaller number.
using Arrival = std::uint64_t;
constexpr Arrival MakeArrival(std::uint32_t cost_bits, unsigned length, unsigned distance) {
  return std::uint64_t{cost_bits} << 32 | length << 16 | distance;
}
constexpr std::uint32_t CostOf(Arrival arrival) {
  return static_cast<std::uint32_t>(arrival >> 32);
}
constexpr unsigned LengthOf(Arrival arrival) {
  return static_cast<unsigned>(arrival >> 16) & 0xFFFF;
}
constexpr unsigned DistanceOf(Arrival arrival) {
  return static_cast<unsigned>(arrival) & 0xFFFF;
}

// A match at least this long is taken at once instead of being weighed against the others: long
// matches leave little to gain and are where repetitive input would otherwise spend its time.
constexpr unsigned kNiceLength = 128;
// Chain links followed per search, and how many more when all found so far is short.
constexpr unsigned kChainSteps = 32;
constexpr unsigned kShortMatch = 10;
constexpr unsigned kMoreChainSteps = 1024;
constexpr std::uint32_t kUnreached = std::numeric_limits<std::uint32_t>::max();

// --- Token costs in bits, from the code tables --------------------------------------------

constexpr std::array<std::uint8_t, format::kEndOfStream + 1> kLengthSymbol = [] {
  std::array<std::uint8_t, format::kEndOfStream + 1> table{};
  for (std::size_t symbol = 0; symbol < format::kLengthSymbols; ++symbol) {
    const unsigned first = format::kLengthBase[symbol];
    const unsigned last = first + (1u << format::kLengthExtraBits[symbol]) - 1;
    for (unsigned length = first; length <= last && length <= format::kEndOfStream; ++length) {
      table[length] = static_cast<std::uint8_t>(symbol);
    }
  }
  return table;
}();

// Flag, length code and extra bits of a copy of each length.
constexpr std::array<std::uint8_t, format::kEndOfStream + 1> kLengthCost = [] {
  std::array<std::uint8_t, format::kEndOfStream + 1> table{};
  for (unsigned length = format::kMinCopy; length <= format::kEndOfStream; ++length) {
    const unsigned symbol = kLengthSymbol[length];
    table[length] =
        static_cast<std::uint8_t>(1 + format::kLengthCodes[symbol].bits + format::kLengthExtraBits[symbol]);
  }
  return table;
}();

constexpr std::array<std::uint8_t, 256> kBinaryLiteralCost = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(9);
  return table;
}();

constexpr std::array<std::uint8_t, 256> kAsciiLiteralCost = [] {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t byte = 0; byte < 256; ++byte)
    table[byte] = static_cast<std::uint8_t>(1 + format::kAsciiBits[byte]);
  return table;
}();

// Distance code and raw low bits.
inline unsigned DistanceCost(unsigned distance, unsigned low_bits) {
  return format::kDistanceBits[(distance - 1) >> low_bits] + low_bits;
}

class Encoder {
 public:
  Encoder(ReadFunction read, WriteFunction write, void* context, Storage& storage, LiteralMode mode,
          DictionarySize dictionary)
      : read_(read),
        write_(write),
        context_(context),
        s_(storage),
        mode_(mode),
        dictionary_bits_(format::DictionaryCode(dictionary)),
        literal_cost_(mode == LiteralMode::kAscii ? kAsciiLiteralCost.data() : kBinaryLiteralCost.data()),
        finder_(storage.matches,
                {static_cast<unsigned>(dictionary), kNiceLength, kChainSteps, kShortMatch, kMoreChainSteps}) {
  }

  ImplodeResult Run();
  std::uint64_t input_bytes() const { return input_bytes_; }
  std::uint64_t stream_bytes() const { return stream_bytes_; }

 private:
  void Fill();
  void Slide();
  unsigned Ahead(std::int32_t i) const { return static_cast<unsigned>(available_ - i); }
  void ParseStretch();
  void EmitPath(std::int32_t start, unsigned end);

  void PutBits(std::uint32_t value, unsigned bits);
  void EmitLiteral(std::uint8_t byte);
  void EmitCopy(unsigned length, unsigned distance);
  void Finish();
  void FlushOutput();

  ReadFunction read_;
  WriteFunction write_;
  void* context_;
  Storage& s_;
  LiteralMode mode_;
  unsigned dictionary_bits_;
  const std::uint8_t* literal_cost_;
  MatchFinder finder_;
  // Each match found is longer than the one before.
  Match found_[format::kMaxCopy];

  // Offsets into the window: the next byte to code, and the end of the bytes read.
  std::int32_t position_ = 0;
  std::int32_t available_ = 0;
  bool input_ended_ = false;
  std::uint64_t input_bytes_ = 0;

  std::uint64_t bit_buffer_ = 0;
  unsigned bit_count_ = 0;
  std::size_t output_used_ = 0;
  bool refused_ = false;
  std::uint64_t stream_bytes_ = 0;
};

// Reads until a stretch and a longest copy lie ahead, or the input ends.
void Encoder::Fill() {
  if (input_ended_ || Ahead(position_) >= ImplodeWorkArea::kStretchBytes + format::kMaxCopy) return;
  if (available_ == static_cast<std::int32_t>(ImplodeWorkArea::kWindowBytes)) Slide();
  while (available_ < static_cast<std::int32_t>(ImplodeWorkArea::kWindowBytes)) {
    const auto room = ImplodeWorkArea::kWindowBytes - static_cast<std::size_t>(available_);
    // A read function that claims more than it was offered is not believed beyond the offer.
    const std::size_t got = std::min(read_(s_.window + available_, room, context_), room);
    if (got == 0) {
      input_ended_ = true;
      break;
    }
    available_ += static_cast<std::int32_t>(got);
    input_bytes_ += got;
  }
}

// Keeps the dictionary behind the position and drops what lies before it.
void Encoder::Slide() {
  const std::int32_t delta = position_ - static_cast<std::int32_t>(ImplodeWorkArea::kHistoryBytes);
  if (delta <= 0) return;
  std::memmove(s_.window, s_.window + delta, static_cast<std::size_t>(available_ - delta));
  position_ -= delta;
  available_ -= delta;
}

// Chooses the cheapest tokens for the next stretch of up to 4 KB: every position is reached by the
// cheapest sequence of literals and copies found so far (costs are exact, the codes being fixed),
// then the path to the stretch's end is written.
void Encoder::ParseStretch() {
  const std::int32_t start = position_;
  const unsigned stretch = std::min<unsigned>(ImplodeWorkArea::kStretchBytes, Ahead(start));
  Arrival* const arrivals = s_.arrivals;
  arrivals[0] = MakeArrival(0, 0, 0);
  // Arrivals up to here have been given a cost; the rest are marked unreached as tokens reach them.
  unsigned marked = 0;
  const auto mark_up_to = [arrivals, &marked](unsigned last) {
    if (last <= marked) return;
    std::fill(arrivals + marked + 1, arrivals + last + 1, MakeArrival(kUnreached, 0, 0));
    marked = last;
  };

  const auto relax = [arrivals](unsigned to, std::uint32_t cost, unsigned length, unsigned distance) {
    // Which is cheaper is as good as random, so no branch decides it.
    arrivals[to] = std::min(arrivals[to], MakeArrival(cost, length, distance));
  };

  // Inside a match found so far the parse does not look for matches, except right after the
  // position where the match starts (a longer one may start there) and at its last byte (the
  // next one may start inside it); elsewhere positions are only entered into the finder. Every
  // position stays reachable: one that no token reaches yet is reached by a literal.
  unsigned covered = 0;
  unsigned lazy_at = 0;
  for (unsigned j = 0; j < stretch; ++j) {
    const bool fresh = j + 1 >= covered;
    if (!fresh && j != lazy_at) {
      for (const unsigned until = std::min(stretch, covered - 1); j < until; ++j) {
        const std::int32_t i = start + static_cast<std::int32_t>(j);
        finder_.Insert(s_.window + i, Ahead(i));
        if (CostOf(arrivals[j + 1]) == kUnreached) {
          relax(j + 1, CostOf(arrivals[j]) + literal_cost_[s_.window[i]], 1, 0);
        }
      }
      --j;
      continue;
    }
    const std::int32_t i = start + static_cast<std::int32_t>(j);
    const std::uint8_t* const here = s_.window + i;
    const std::uint32_t cost = CostOf(arrivals[j]);
    const unsigned count = finder_.Find(here, Ahead(i), found_);
    if (fresh) lazy_at = j + 1;
    if (count != 0) covered = std::max(covered, j + found_[count - 1].length);

    if (count != 0 && found_[count - 1].length >= kNiceLength) {
      const Match nice = found_[count - 1];
      EmitPath(start, j);
      EmitCopy(nice.length, nice.distance);
      for (unsigned skipped = 1; skipped < nice.length; ++skipped)
        finder_.Insert(here + skipped, Ahead(i) - skipped);
      position_ = i + static_cast<std::int32_t>(nice.length);
      return;
    }

    mark_up_to(j + std::max(1u, count == 0 ? 0 : found_[count - 1].length));
    relax(j + 1, cost + literal_cost_[*here], 1, 0);
    unsigned shorter = 1;
    for (unsigned m = 0; m < count; ++m) {
      const Match match = found_[m];
      if (shorter < format::kMinCopy) {
        // Two-byte copies reach only so far.
        if (match.distance <= format::kMaxShortCopyDistance) {
          relax(
              j + format::kMinCopy,
              cost + kLengthCost[format::kMinCopy] + DistanceCost(match.distance, format::kShortCopyLowBits),
              format::kMinCopy, match.distance);
        }
        shorter = format::kMinCopy;
      }
      const std::uint32_t base = cost + DistanceCost(match.distance, dictionary_bits_);
      for (unsigned length = shorter + 1; length <= match.length; ++length) {
        relax(j + length, base + kLengthCost[length], length, match.distance);
      }
      shorter = match.length;
    }
  }
  EmitPath(start, stretch);
  position_ = start + static_cast<std::int32_t>(stretch);
}

void Encoder::EmitPath(std::int32_t start, unsigned end) {
  const Arrival* const arrivals = s_.arrivals;
  std::uint32_t* const path = s_.path;
  unsigned steps = 0;
  for (unsigned at = end; at != 0; at -= LengthOf(arrivals[at])) path[steps++] = at;
  while (steps != 0) {
    const unsigned at = path[--steps];
    const Arrival arrival = arrivals[at];
    if (LengthOf(arrival) == 1) {
      EmitLiteral(s_.window[start + static_cast<std::int32_t>(at) - 1]);
    } else {
      EmitCopy(LengthOf(arrival), DistanceOf(arrival));
    }
  }
}

void Encoder::PutBits(std::uint32_t value, unsigned bits) {
  bit_buffer_ |= std::uint64_t{value} << bit_count_;
  bit_count_ += bits;
  if (bit_count_ < 32) return;
  for (int i = 0; i < 4; ++i) s_.output[output_used_++] = static_cast<std::uint8_t>(bit_buffer_ >> (8 * i));
  bit_buffer_ >>= 32;
  bit_count_ -= 32;
  if (output_used_ >= ImplodeWorkArea::kOutputBytes) FlushOutput();
}

void Encoder::EmitLiteral(std::uint8_t byte) {
  if (mode_ == LiteralMode::kBinary) {
    PutBits(std::uint32_t{byte} << 1, 9);
  } else {
    PutBits(std::uint32_t{format::kAsciiValues[byte]} << 1, 1 + format::kAsciiBits[byte]);
  }
}

void Encoder::EmitCopy(unsigned length, unsigned distance) {
  const unsigned symbol = kLengthSymbol[length];
  const format::PrefixCode code = format::kLengthCodes[symbol];
  const unsigned extra_bits = format::kLengthExtraBits[symbol];
  PutBits(1u | code.value << 1 | (length - format::kLengthBase[symbol]) << (1 + code.bits),
          1 + code.bits + extra_bits);
  if (length == format::kEndOfStream) return;
  const unsigned low_bits = length == format::kMinCopy ? format::kShortCopyLowBits : dictionary_bits_;
  const unsigned high = (distance - 1) >> low_bits;
  const unsigned low = (distance - 1) & ((1u << low_bits) - 1);
  PutBits(format::kDistanceValues[high] | low << format::kDistanceBits[high],
          format::kDistanceBits[high] + low_bits);
}

void Encoder::FlushOutput() {
  if (output_used_ == 0) return;
  stream_bytes_ += output_used_;
  if (!refused_ && !write_(s_.output, output_used_, context_)) refused_ = true;
  output_used_ = 0;
}

void Encoder::Finish() {
  EmitCopy(format::kEndOfStream, 0);
  // The last byte is padded with zero bits.
  while (bit_count_ != 0) {
    s_.output[output_used_++] = static_cast<std::uint8_t>(bit_buffer_);
    bit_buffer_ >>= 8;
    bit_count_ = bit_count_ > 8 ? bit_count_ - 8 : 0;
  }
  FlushOutput();
}

ImplodeResult Encoder::Run() {
  PutBits(static_cast<unsigned>(mode_), 8);
  PutBits(dictionary_bits_, 8);
  for (;;) {
    Fill();
    if (position_ >= available_ || refused_) break;
    ParseStretch();
  }
  if (!refused_) Finish();
  return refused_ ? ImplodeResult::kWriteRefused : ImplodeResult::kOk;
}

}  // namespace

ImplodeResult Implode(ReadFunction read, WriteFunction write, ImplodeWorkArea& work, void* context,
                      LiteralMode mode, DictionarySize dictionary) {
  Encoder encoder(read, write, context, work.storage_, mode, dictionary);
  const ImplodeResult result = encoder.Run();
  work.input_bytes_ = encoder.input_bytes();
  work.stream_bytes_ = encoder.stream_bytes();
  return result;
}

}  // namespace codec
