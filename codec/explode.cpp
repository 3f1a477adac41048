#include "codec/explode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace codec {

namespace {

using format::kMaxAsciiBits;

// --- Decode tables, built at compile time from the code tables -------------------------------

// A copy token's flag and length code take at most 8 bits; peeking at them names the length
// symbol. The table for a dictionary also gives the distance's raw low bits, which depend on
// whether the length is 2.
struct CopyEntry {
  std::uint16_t base;        // the length without its extra bits
  std::uint8_t extra_shift;  // flag and code bits: where the extra bits start
  std::uint8_t extra_mask;
  std::uint8_t length_bits;  // flag, code and extra bits
  std::uint8_t low_bits;     // raw low bits of the distance
  std::uint8_t low_mask;
};
constexpr unsigned kCopyPeekBits = 8;
using CopyTable = std::array<CopyEntry, 1u << kCopyPeekBits>;

constexpr CopyTable MakeCopyTable(unsigned dictionary_bits) {
  CopyTable table{};
  for (std::size_t symbol = 0; symbol < format::kLengthSymbols; ++symbol) {
    const format::PrefixCode code = format::kLengthCodes[symbol];
    const unsigned extra_bits = format::kLengthExtraBits[symbol];
    const unsigned base = format::kLengthBase[symbol];
    const unsigned low_bits = base == format::kMinCopy ? format::kShortCopyLowBits : dictionary_bits;
    const CopyEntry entry = {
        static_cast<std::uint16_t>(base),
        static_cast<std::uint8_t>(1 + code.bits),
        static_cast<std::uint8_t>((1u << extra_bits) - 1),
        static_cast<std::uint8_t>(1 + code.bits + extra_bits),
        static_cast<std::uint8_t>(low_bits),
        static_cast<std::uint8_t>((1u << low_bits) - 1),
    };
    for (unsigned high = 0; high < (1u << (kCopyPeekBits - 1 - code.bits)); ++high) {
      table[(high << code.bits | code.value) << 1 | 1] = entry;
    }
  }
  return table;
}

// By dictionary code, from the smallest.
constexpr auto kCopyTables = [] {
  std::array<CopyTable, format::kMaxDictionaryCode - format::kMinDictionaryCode + 1> tables{};
  for (unsigned code = format::kMinDictionaryCode; code <= format::kMaxDictionaryCode; ++code) {
    tables[code - format::kMinDictionaryCode] = MakeCopyTable(code);
  }
  return tables;
}();

// Peeking at the next 8 bits names the distance symbol: entry = code bits | symbol << 8, so that
// the code bits serve as a shift count as they are.
constexpr unsigned kDistancePeekBits = 8;

constexpr std::array<std::uint16_t, 1u << kDistancePeekBits> kDistanceTable = [] {
  std::array<std::uint16_t, 1u << kDistancePeekBits> table{};
  for (std::size_t symbol = 0; symbol < format::kDistanceSymbols; ++symbol) {
    const unsigned bits = format::kDistanceBits[symbol];
    for (unsigned high = 0; high < (1u << (kDistancePeekBits - bits)); ++high) {
      table[high << bits | format::kDistanceValues[symbol]] = static_cast<std::uint16_t>(bits | symbol << 8);
    }
  }
  return table;
}();

// ASCII literals: peeking at the 13 bits after the flag names the byte (the longest code has 13
// bits). One level, so that the long codes of bytes above 0x7F cost no more than the short ones:
// entry = byte | token bits (flag and code) << 8.
constexpr unsigned kAsciiPeekBits = kMaxAsciiBits;

constexpr std::array<std::uint16_t, 1u << kAsciiPeekBits> kAsciiTable = [] {
  std::array<std::uint16_t, 1u << kAsciiPeekBits> table{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    const unsigned bits = format::kAsciiBits[byte];
    for (unsigned high = 0; high < (1u << (kAsciiPeekBits - bits)); ++high) {
      table[high << bits | format::kAsciiValues[byte]] = static_cast<std::uint16_t>(byte | (1 + bits) << 8);
    }
  }
  return table;
}();

// --- Input ----------------------------------------------------------------------------------

// The bit buffer: bits are taken from the low end. Bits above `count` are zero or the true next
// bits of the stream, so a peek past the end of the input sees zeros; `count` going negative
// is how decoding notices that it used bits the input never had.
struct BitReader {
  std::uint64_t bits = 0;
  int count = 0;
  const std::uint8_t* next = nullptr;
  const std::uint8_t* end = nullptr;
};

inline std::uint64_t LoadLittleEndian64(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Tops the bit buffer up to at least 56 bits without a branch; 8 bytes must be ahead.
inline void TopUp(BitReader& r) {
  r.bits |= LoadLittleEndian64(r.next) << r.count;
  r.next += (63 - r.count) >> 3;
  r.count |= 56;
}

// The unchecked path runs while this many bytes are ahead: a step tops up twice at most.
constexpr std::ptrdiff_t kFastInputBytes = 16;

class Input {
 public:
  Input(ReadFunction read, void* context, std::uint8_t* buffer)
      : read_(read), context_(context), buffer_(buffer) {}

  // Tops the bit buffer up to at least 56 bits, or with what is left once the input has ended.
  BitReader Refill(BitReader r) {
    if (r.end - r.next < kFastInputBytes) r = FetchMore(r);
    if (r.end - r.next >= 8) {
      TopUp(r);
    } else {
      while (r.count <= 56 && r.next < r.end) {
        r.bits |= std::uint64_t{*r.next++} << r.count;
        r.count += 8;
      }
    }
    return r;
  }

  // Bytes of the stream before r's next unused bit, counting the partly used byte.
  std::uint64_t Consumed(const BitReader& r) const {
    return total_ - static_cast<std::uint64_t>(r.end - r.next) -
           static_cast<std::uint64_t>(std::max(r.count, 0) / 8);
  }

 private:
  // Moves the unread bytes to the front and reads until kFastInputBytes are ahead or the input
  // ends.
  BitReader FetchMore(BitReader r) {
    if (ended_) return r;
    std::size_t ahead = static_cast<std::size_t>(r.end - r.next);
    if (ahead != 0) std::memmove(buffer_, r.next, ahead);
    while (ahead < kFastInputBytes) {
      const std::size_t room = ExplodeWorkArea::kInputBytes - ahead;
      // A read function that claims more than it was offered is not believed beyond the offer.
      const std::size_t got = std::min(read_(buffer_ + ahead, room, context_), room);
      if (got == 0) {
        ended_ = true;
        break;
      }
      ahead += got;
      total_ += got;
    }
    r.next = buffer_;
    r.end = buffer_ + ahead;
    return r;
  }

  ReadFunction read_;
  void* context_;
  std::uint8_t* buffer_;
  std::uint64_t total_ = 0;
  bool ended_ = false;
};

// --- Output ---------------------------------------------------------------------------------

// For a distance under 8: the smallest multiple of it that is at least 8. The output repeats with
// the distance as its period, so copying from that far back gives the same bytes in whole words.
constexpr auto kPeriodStep = [] {
  std::array<std::uint8_t, 8> steps{};
  for (unsigned distance = 1; distance < steps.size(); ++distance) {
    steps[distance] = static_cast<std::uint8_t>((8 + distance - 1) / distance * distance);
  }
  return steps;
}();

inline void Copy8(std::uint8_t* to, const std::uint8_t* from) {
  std::uint64_t word;
  std::memcpy(&word, from, sizeof word);
  std::memcpy(to, &word, sizeof word);
}

// Copies `length` bytes from `distance` back, as a byte-wise forward copy would (overlap repeats
// the pattern), in 8-byte steps, or 16-byte ones where the source lies that far back: writes up to
// 24 bytes from `out`, or 15 past the copy.
inline std::uint8_t* CopyMatch(std::uint8_t* out, unsigned distance, unsigned length) {
  std::uint8_t* const stop = out + length;
  const std::uint8_t* from = out - distance;
  std::uint8_t* to = out;
  if (distance < 8) [[unlikely]] {
    for (int i = 0; i < 8; ++i) to[i] = from[i];
    to += 8;
    from = to - kPeriodStep[distance];
  }
  // Most copies are 16 bytes or shorter: two words and no loop.
  Copy8(to, from);
  Copy8(to + 8, from + 8);
  if (to + 16 < stop) [[unlikely]] {
    to += 16;
    from += 16;
    if (to - from >= 16) {
      // Long copies are mostly runs from far back; the wider steps halve their loop.
      do {
        std::memcpy(to, from, 16);
        to += 16;
        from += 16;
      } while (to < stop);
    } else {
      do {
        Copy8(to, from);
        to += 8;
        from += 8;
      } while (to < stop);
    }
  }
  return stop;
}

// --- Tokens ---------------------------------------------------------------------------------

enum class Token : std::uint8_t { kDecoded, kEnd, kTruncated, kBadDistance };

// A token needs at most this many bits before its distance: flag, length code and extra bits.
constexpr int kPeekBits = 16;
// The fast path tops up to 56 bits before each token; what the longest token leaves must do.
static_assert(56 - static_cast<int>(format::kMaxTokenBits) >= kPeekBits);

// Decodes a token whose flag says copy (or the end code), on the terms of DecodeToken below.
template <bool kChecked>
inline Token DecodeCopy(std::uint64_t peek, BitReader& r, std::uint8_t*& out, const CopyTable& copies,
                        const std::uint8_t* history_start) {
  const CopyEntry& copy = copies[peek & ((1u << kCopyPeekBits) - 1)];
  const unsigned length = copy.base + (static_cast<unsigned>(peek >> copy.extra_shift) & copy.extra_mask);
  if (length == format::kEndOfStream) [[unlikely]] {
    if (kChecked && r.count < copy.length_bits) return Token::kTruncated;
    r.bits >>= copy.length_bits;
    r.count -= copy.length_bits;
    return Token::kEnd;
  }
  const std::uint64_t after_length = r.bits >> copy.length_bits;
  const unsigned distance_entry = kDistanceTable[after_length & ((1u << kDistancePeekBits) - 1)];
  const unsigned distance_code_bits = distance_entry & 0x3F;
  const unsigned distance = ((distance_entry >> 8) << copy.low_bits |
                             (static_cast<unsigned>(after_length >> distance_code_bits) & copy.low_mask)) +
                            1;
  const int used = static_cast<int>(copy.length_bits + distance_code_bits + copy.low_bits);
  if (kChecked && r.count < used) return Token::kTruncated;
  if (distance > static_cast<std::size_t>(out - history_start)) [[unlikely]]
    return Token::kBadDistance;
  // Shifted in two steps, the first while the distance entry loads.
  r.bits = (after_length >> copy.low_bits) >> distance_code_bits;
  r.count -= used;
  out = CopyMatch(out, distance, length);
  return Token::kDecoded;
}

// Decodes one token from `peek`, the low bits of r.bits before its last top-up (at least
// kPeekBits of them), and r. Unchecked, r must hold the whole token. A token that fails consumes
// nothing.
template <LiteralMode kMode, bool kChecked>
inline Token DecodeToken(std::uint64_t peek, BitReader& r, std::uint8_t*& out, const CopyTable& copies,
                         const std::uint8_t* history_start) {
  if ((peek & 1) == 0) {
    unsigned literal;
    int used;
    if constexpr (kMode == LiteralMode::kBinary) {
      literal = static_cast<unsigned>(peek >> 1) & 0xFF;
      used = 9;
    } else {
      const unsigned entry = kAsciiTable[(peek >> 1) & ((1u << kAsciiPeekBits) - 1)];
      literal = entry & 0xFF;
      used = static_cast<int>(entry >> 8);
    }
    if (kChecked && r.count < used) return Token::kTruncated;
    r.bits >>= used;
    r.count -= used;
    *out++ = static_cast<std::uint8_t>(literal);
    return Token::kDecoded;
  }
  return DecodeCopy<kChecked>(peek, r, out, copies, history_start);
}

// The unchecked binary path, one step per top-up: a copy, a run of literals, or one or two
// literals and the copy after them. Records and machine code mix short runs of literals with
// copies so irregularly that a branch per token mispredicts often; in the third kind of step the
// number of literals comes from where the first copy flag is, without one. `peek` must hold
// kBinaryStepPeekBits: what a step that ends in a run of four literals leaves.
constexpr int kBinaryStepPeekBits = 56 - 4 * 9;
// Enough for a copy's peek and for the flags of the second and third tokens; a copy leaves more.
static_assert(kBinaryStepPeekBits >= kPeekBits && kBinaryStepPeekBits > 18);
static_assert(56 - static_cast<int>(format::kMaxTokenBits) >= kBinaryStepPeekBits);

// The last step of a block begins before its end and may add two literals and a copy, whose
// 16-byte steps write up to 15 bytes past it: all inside the window.
static_assert(ExplodeWorkArea::kHistoryBytes + ExplodeWorkArea::kBlockBytes - 1 + 2 + format::kMaxCopy + 15 <=
              ExplodeWorkArea::kWindowBytes);

inline Token DecodeBinaryStep(std::uint64_t peek, BitReader& r, std::uint8_t*& out, const CopyTable& copies,
                              const std::uint8_t* history_start) {
  if (peek & 1) return DecodeCopy<false>(peek, r, out, copies, history_start);
  constexpr unsigned kSecondAndThirdFlags = 1u << 9 | 1u << 18;
  if ((peek & kSecondAndThirdFlags) == 0) {
    // Three literals or more: long runs, where branches predict well.
    out[0] = static_cast<std::uint8_t>(peek >> 1);
    out[1] = static_cast<std::uint8_t>(peek >> 10);
    out[2] = static_cast<std::uint8_t>(r.bits >> 19);
    out += 3;
    r.bits >>= 27;
    r.count -= 27;
    if ((r.bits & 1) == 0) {
      *out++ = static_cast<std::uint8_t>(r.bits >> 1);
      r.bits >>= 9;
      r.count -= 9;
    }
    return Token::kDecoded;
  }
  // The second literal is written either way; a copy after the first overwrites it.
  const int literal_bits = std::countr_zero(peek & kSecondAndThirdFlags);
  out[0] = static_cast<std::uint8_t>(peek >> 1);
  out[1] = static_cast<std::uint8_t>(peek >> 10);
  out += literal_bits >> 3;  // 9 or 18 bits: one or two literals
  r.bits >>= literal_bits;
  r.count -= literal_bits;
  const std::uint64_t copy_peek = r.bits;
  TopUp(r);
  return DecodeCopy<false>(copy_peek, r, out, copies, history_start);
}

class Decoder {
 public:
  Decoder(ReadFunction read, WriteFunction write, void* context, std::uint8_t* window, std::uint8_t* input)
      : input_(read, context, input), write_(write), context_(context), window_(window) {}

  ExplodeResult Run();
  std::uint64_t stream_bytes() const { return stream_bytes_; }
  std::uint64_t output_bytes() const { return output_bytes_; }

 private:
  template <LiteralMode kMode>
  ExplodeResult DecodeTokens(BitReader& reader, std::uint8_t*& out);

  std::uint8_t* BlockStart() const { return window_ + ExplodeWorkArea::kHistoryBytes; }
  // Hands the block on and keeps the last 4 KB as history; nullptr if write refused.
  std::uint8_t* Flush(std::uint8_t* out);
  // Hands the last block on; false if write refused.
  bool Deliver(std::uint8_t* out);

  Input input_;
  WriteFunction write_;
  void* context_;
  std::uint8_t* window_;
  // Where the output begins inside the window, until a full history has been kept.
  std::uint8_t* history_start_ = window_ + ExplodeWorkArea::kHistoryBytes;
  unsigned dictionary_bits_ = 0;
  std::uint64_t stream_bytes_ = 0;
  std::uint64_t output_bytes_ = 0;
};

bool Decoder::Deliver(std::uint8_t* out) {
  const auto size = static_cast<std::size_t>(out - BlockStart());
  if (size == 0) return true;
  output_bytes_ += size;
  return write_(BlockStart(), size, context_);
}

std::uint8_t* Decoder::Flush(std::uint8_t* out) {
  if (!Deliver(out)) return nullptr;
  std::memmove(window_, out - ExplodeWorkArea::kHistoryBytes, ExplodeWorkArea::kHistoryBytes);
  history_start_ = window_;
  return BlockStart();
}

template <LiteralMode kMode>
ExplodeResult Decoder::DecodeTokens(BitReader& reader, std::uint8_t*& out_ref) {
  BitReader r = reader;
  std::uint8_t* out = out_ref;
  std::uint8_t* const flush_mark = BlockStart() + ExplodeWorkArea::kBlockBytes;
  const CopyTable& copies = kCopyTables[dictionary_bits_ - format::kMinDictionaryCode];
  ExplodeResult result = ExplodeResult::kOk;

  for (;;) {
    r = input_.Refill(r);
    Token token;
    if (r.end - r.next >= kFastInputBytes) {
      // While kFastInputBytes of input are ahead, every token (or binary step) tops the buffer
      // up to 56 bits without a branch and no token can run out of bits. A token takes at most
      // 56 - kPeekBits bits, so the next one can start on the bits at hand: all but a copy's
      // distance need not wait for the top-up's load.
      do {
        const std::uint64_t peek = r.bits;
        TopUp(r);
        if constexpr (kMode == LiteralMode::kBinary) {
          token = DecodeBinaryStep(peek, r, out, copies, history_start_);
        } else {
          token = DecodeToken<kMode, false>(peek, r, out, copies, history_start_);
        }
      } while (token == Token::kDecoded && out < flush_mark && r.end - r.next >= kFastInputBytes);
    } else {
      token = DecodeToken<kMode, true>(r.bits, r, out, copies, history_start_);
    }
    if (token != Token::kDecoded) {
      if (token == Token::kTruncated) result = ExplodeResult::kTruncated;
      if (token == Token::kBadDistance) result = ExplodeResult::kBadDistance;
      break;
    }
    if (out >= flush_mark) {
      out = Flush(out);
      if (out == nullptr) {
        result = ExplodeResult::kWriteRefused;
        break;
      }
    }
  }
  reader = r;
  out_ref = out;
  return result;
}

ExplodeResult Decoder::Run() {
  BitReader r = input_.Refill(BitReader{});
  ExplodeResult result = ExplodeResult::kOk;
  std::uint8_t* out = BlockStart();
  const unsigned mode = static_cast<unsigned>(r.bits & 0xFF);
  const unsigned dictionary_code = static_cast<unsigned>(r.bits >> 8) & 0xFF;
  if (r.count < 8) {
    result = ExplodeResult::kTruncated;
  } else if (mode > static_cast<unsigned>(LiteralMode::kAscii)) {
    result = ExplodeResult::kInvalidMode;
  } else if (r.count < 16) {
    result = ExplodeResult::kTruncated;
  } else if (dictionary_code < format::kMinDictionaryCode || dictionary_code > format::kMaxDictionaryCode) {
    result = ExplodeResult::kInvalidDictionary;
  } else {
    r.bits >>= 16;
    r.count -= 16;
    dictionary_bits_ = dictionary_code;
    result = mode == static_cast<unsigned>(LiteralMode::kBinary) ? DecodeTokens<LiteralMode::kBinary>(r, out)
                                                                 : DecodeTokens<LiteralMode::kAscii>(r, out);
    if (result != ExplodeResult::kWriteRefused && !Deliver(out)) result = ExplodeResult::kWriteRefused;
  }
  stream_bytes_ = input_.Consumed(r);
  return result;
}

}  // namespace

ExplodeResult Explode(ReadFunction read, WriteFunction write, ExplodeWorkArea& work, void* context) {
  Decoder decoder(read, write, context, work.window_, work.input_);
  const ExplodeResult result = decoder.Run();
  work.stream_bytes_ = decoder.stream_bytes();
  work.output_bytes_ = decoder.output_bytes();
  return result;
}

}  // namespace codec
