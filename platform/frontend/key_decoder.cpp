#include "platform/frontend/key_decoder.h"

#include "platform/frontend/bios_keys.h"
#include "platform/text/cp437.h"

namespace platform::frontend {

namespace {

constexpr char kEsc = '\x1B';
// Longer than any sequence a terminal sends for a key; a longer run is noise.
constexpr std::size_t kMaxSequenceLength = 32;

// What the bytes at the front of the input are.
struct Match {
  enum Kind : std::uint8_t { kKey, kDropped, kIncomplete } kind = kIncomplete;
  std::size_t length = 0;
  keyboard::Key key;
};

Match KeyMatch(keyboard::Key key, std::size_t length) {
  return {Match::kKey, length, key};
}
Match Dropped(std::size_t length) {
  return {Match::kDropped, length, {}};
}
constexpr Match kIncomplete{};

// xterm's modifier parameter: 1 + (1 Shift | 2 Alt | 4 Ctrl | 8 Meta).
Modifier ModifierOf(int parameter) {
  const int bits = parameter > 0 ? parameter - 1 : 0;
  if ((bits & (2 | 8)) != 0) return Modifier::kAlt;
  if ((bits & 4) != 0) return Modifier::kCtrl;
  if ((bits & 1) != 0) return Modifier::kShift;
  return Modifier::kNone;
}

// The key of a final letter shared by the CSI and SS3 forms (cursor keys, Home, End, F1-F4).
std::optional<ExtendedKey> KeyOfFinal(char final_byte) {
  switch (final_byte) {
    case 'A':
      return ExtendedKey::kUp;
    case 'B':
      return ExtendedKey::kDown;
    case 'C':
      return ExtendedKey::kRight;
    case 'D':
      return ExtendedKey::kLeft;
    case 'H':
      return ExtendedKey::kHome;
    case 'F':
      return ExtendedKey::kEnd;
    case 'P':
      return ExtendedKey::kF1;
    case 'Q':
      return ExtendedKey::kF2;
    case 'R':
      return ExtendedKey::kF3;
    case 'S':
      return ExtendedKey::kF4;
    default:
      return std::nullopt;
  }
}

// The key of "CSI number ~" (vt220 style, as xterm and tmux send the editing and function keys).
std::optional<ExtendedKey> KeyOfTildeCode(int code) {
  switch (code) {
    case 1:
    case 7:
      return ExtendedKey::kHome;
    case 2:
      return ExtendedKey::kIns;
    case 3:
      return ExtendedKey::kDel;
    case 4:
    case 8:
      return ExtendedKey::kEnd;
    case 5:
      return ExtendedKey::kPgUp;
    case 6:
      return ExtendedKey::kPgDn;
    case 11:
      return ExtendedKey::kF1;
    case 12:
      return ExtendedKey::kF2;
    case 13:
      return ExtendedKey::kF3;
    case 14:
      return ExtendedKey::kF4;
    case 15:
      return ExtendedKey::kF5;
    case 17:
      return ExtendedKey::kF6;
    case 18:
      return ExtendedKey::kF7;
    case 19:
      return ExtendedKey::kF8;
    case 20:
      return ExtendedKey::kF9;
    case 21:
      return ExtendedKey::kF10;
    case 23:
      return ExtendedKey::kF11;
    case 24:
      return ExtendedKey::kF12;
    default:
      return std::nullopt;
  }
}

// Numeric parameters separated by ';' (an empty one is 0); none when other bytes are among them.
std::optional<std::vector<int>> ParseParameters(std::string_view text) {
  std::vector<int> parameters(1, 0);
  for (const char c : text) {
    if (c == ';') {
      parameters.push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& value = parameters.back();
      if (value < 10000) value = value * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

// ESC [ parameters intermediates final, or the Linux console's ESC [ [ letter for F1-F5.
Match MatchCsi(std::string_view input) {
  if (input.size() < 3) return kIncomplete;
  if (input[2] == '[') {
    if (input.size() < 4) return kIncomplete;
    if (input[3] >= 'A' && input[3] <= 'E') {
      const auto key = static_cast<ExtendedKey>(static_cast<int>(ExtendedKey::kF1) + (input[3] - 'A'));
      return KeyMatch(ExtendedKeyCode(key, Modifier::kNone), 4);
    }
    return Dropped(4);
  }
  std::size_t end = 2;
  while (end < input.size() && input[end] >= 0x20 && input[end] <= 0x3F) ++end;
  if (end >= kMaxSequenceLength) return Dropped(end);
  if (end == input.size()) return kIncomplete;
  const char final_byte = input[end];
  if (final_byte < 0x40 || final_byte > 0x7E) return Dropped(end);  // cut short by a control byte
  const std::size_t length = end + 1;
  const std::optional<std::vector<int>> parameters = ParseParameters(input.substr(2, end - 2));
  if (!parameters) return Dropped(length);  // private or intermediate bytes: not a key
  const Modifier modifier = parameters->size() > 1 ? ModifierOf((*parameters)[1]) : Modifier::kNone;
  if (final_byte == 'Z') return KeyMatch(kBackTabKey, length);
  if (final_byte == '~') {
    if (const auto key = KeyOfTildeCode(parameters->front())) {
      return KeyMatch(ExtendedKeyCode(*key, modifier), length);
    }
    return Dropped(length);
  }
  if (const auto key = KeyOfFinal(final_byte)) return KeyMatch(ExtendedKeyCode(*key, modifier), length);
  return Dropped(length);
}

// ESC O final, optionally with a modifier digit before the final as some terminals send it.
Match MatchSs3(std::string_view input) {
  std::size_t end = 2;
  while (end < input.size() && ((input[end] >= '0' && input[end] <= '9') || input[end] == ';')) ++end;
  if (end >= kMaxSequenceLength) return Dropped(end);
  if (end == input.size()) return kIncomplete;
  const char final_byte = input[end];
  const std::size_t length = end + 1;
  if (final_byte < 0x40 || final_byte > 0x7E) return Dropped(end);
  if (final_byte == 'M') return KeyMatch(kEnterKey, length);  // keypad Enter
  const std::optional<std::vector<int>> parameters = ParseParameters(input.substr(2, end - 2));
  const Modifier modifier = parameters ? ModifierOf(parameters->back()) : Modifier::kNone;
  if (const auto key = KeyOfFinal(final_byte)) return KeyMatch(ExtendedKeyCode(*key, modifier), length);
  return Dropped(length);
}

Match MatchFront(std::string_view input) {
  const auto first = static_cast<std::uint8_t>(input[0]);
  if (first == kEsc) {
    if (input.size() < 2) return kIncomplete;
    if (input[1] == '[') return MatchCsi(input);
    if (input[1] == 'O') return MatchSs3(input);
    if (const auto alt = AltKeyForCharacter(static_cast<std::uint8_t>(input[1]))) return KeyMatch(*alt, 2);
    return KeyMatch(kEscKey, 1);  // the next byte is a key of its own
  }
  if (first < 0x80) return KeyMatch(KeyForCharacter(first), 1);
  const std::optional<text::Utf8Sequence> sequence = text::DecodeUtf8(input);
  if (!sequence) return Dropped(1);
  if (sequence->length == 0) return kIncomplete;
  if (const auto byte = text::UnicodeToCp437(sequence->code_point)) {
    return KeyMatch(KeyForCharacter(*byte), sequence->length);
  }
  return Dropped(sequence->length);  // no CP437 character: nothing a DOS program could read
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::uint64_t now_ms) {
  pending_.append(bytes);
  last_input_ms_ = now_ms;
}

std::vector<keyboard::Key> KeyDecoder::TakeKeys(std::uint64_t now_ms) {
  std::vector<keyboard::Key> keys;
  while (!pending_.empty()) {
    Match match = MatchFront(pending_);
    if (match.kind == Match::kIncomplete) {
      if (now_ms - last_input_ms_ < kEscTimeoutMs) break;
      // Nothing more came: a held ESC was the Esc key, and a cut UTF-8 sequence is noise.
      match = pending_[0] == kEsc ? KeyMatch(kEscKey, 1) : Dropped(1);
    }
    if (match.kind == Match::kKey) keys.push_back(match.key);
    pending_.erase(0, match.length);
  }
  return keys;
}

std::optional<std::uint32_t> KeyDecoder::MsUntilTimeout(std::uint64_t now_ms) const {
  if (pending_.empty()) return std::nullopt;
  const std::uint64_t waited = now_ms - last_input_ms_;
  return waited >= kEscTimeoutMs ? 0 : static_cast<std::uint32_t>(kEscTimeoutMs - waited);
}

}  // namespace platform::frontend
