/*
 * Checks the decoder that turns terminal bytes into BIOS key codes. Bytes go in through Feed with
 * the time they arrived, and TakeKeys, given the current time, hands out the keys that are certain
 * by then. An Esc byte may be a key or the start of a sequence, so it is held back until more
 * bytes or the timeout settle it. One table of sequences is decoded singly, joined together and
 * split byte by byte, and the remaining tests cover timing and broken input.
 */
#include "platform/frontend/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::frontend {
namespace {

// Reduces keys to their 16-bit codes so that a failed comparison prints numbers.
std::vector<std::uint16_t> Codes(const std::vector<keyboard::Key>& keys) {
  std::vector<std::uint16_t> codes;
  for (const keyboard::Key& key : keys) codes.push_back(key.code());
  return codes;
}

// Feeds bytes at time 0 and reads the keys once the Esc timeout is over.
std::vector<std::uint16_t> DecodeAll(const std::string& bytes) {
  // A fresh decoder for each call keeps leftover bytes of one case out of the next. Reading at
  // exactly the timeout is late enough to release a lone Esc.
  KeyDecoder decoder;
  decoder.Feed(bytes, 0);
  return Codes(decoder.TakeKeys(KeyDecoder::kEscTimeoutMs));
}

struct Case {
  // Used only as the label of a failure. Several rows may expect the same code, since terminals
  // differ in what they send for one key.
  const char* terminal_and_key;
  std::string bytes;
  std::uint16_t code;
};

// What xterm (normal and application cursor mode), tmux (TERM=screen or tmux), rxvt and the
// Linux console send for each key.
const Case kSequences[] = {
    {"xterm Up", "\x1b[A", 0x4800},
    {"xterm Down", "\x1b[B", 0x5000},
    {"xterm Right", "\x1b[C", 0x4D00},
    {"xterm Left", "\x1b[D", 0x4B00},
    {"xterm app Up", "\x1bOA", 0x4800},
    {"xterm app Down", "\x1bOB", 0x5000},
    {"xterm app Right", "\x1bOC", 0x4D00},
    {"xterm app Left", "\x1bOD", 0x4B00},
    {"xterm Home", "\x1b[H", 0x4700},
    {"xterm End", "\x1b[F", 0x4F00},
    {"xterm app Home", "\x1bOH", 0x4700},
    {"xterm app End", "\x1bOF", 0x4F00},
    {"tmux Home", "\x1b[1~", 0x4700},
    {"tmux End", "\x1b[4~", 0x4F00},
    {"rxvt Home", "\x1b[7~", 0x4700},
    {"rxvt End", "\x1b[8~", 0x4F00},
    {"Ins", "\x1b[2~", 0x5200},
    {"Del", "\x1b[3~", 0x5300},
    {"PgUp", "\x1b[5~", 0x4900},
    {"PgDn", "\x1b[6~", 0x5100},
    {"xterm F1", "\x1bOP", 0x3B00},
    {"xterm F2", "\x1bOQ", 0x3C00},
    {"xterm F3", "\x1bOR", 0x3D00},
    {"xterm F4", "\x1bOS", 0x3E00},
    {"vt220 F1", "\x1b[11~", 0x3B00},
    {"vt220 F4", "\x1b[14~", 0x3E00},
    {"linux F1", "\x1b[[A", 0x3B00},
    {"linux F5", "\x1b[[E", 0x3F00},
    {"F5", "\x1b[15~", 0x3F00},
    {"F6", "\x1b[17~", 0x4000},
    {"F7", "\x1b[18~", 0x4100},
    {"F8", "\x1b[19~", 0x4200},
    {"F9", "\x1b[20~", 0x4300},
    {"F10", "\x1b[21~", 0x4400},
    {"F11", "\x1b[23~", 0x8500},
    {"F12", "\x1b[24~", 0x8600},
    {"Shift-Tab", "\x1b[Z", 0x0F00},
    {"Esc", "\x1b", 0x011B},
    {"Enter", "\r", 0x1C0D},
    {"keypad Enter", "\x1bOM", 0x1C0D},
    {"Ctrl-J", "\n", 0x1C0A},
    {"Backspace (DEL)", "\x7f", 0x0E08},
    {"Backspace (BS)", "\x08", 0x0E08},
    {"Tab", "\t", 0x0F09},
    {"Space", " ", 0x3920},
    {"letter", "a", 0x1E61},
    {"capital", "Q", 0x1051},
    {"digit", "7", 0x0837},
    {"Ctrl-C", "\x03", 0x2E03},
    {"Alt-x", "\x1bx", 0x2D00},
    {"Alt-1",
     "\x1b"
     "1",
     0x7800},
    {"xterm Shift-Up", "\x1b[1;2A", 0x4800},
    {"xterm Ctrl-Left", "\x1b[1;5D", 0x7300},
    {"xterm Ctrl-Right", "\x1b[1;5C", 0x7400},
    {"xterm Ctrl-Up", "\x1b[1;5A", 0x8D00},
    {"xterm Alt-Down", "\x1b[1;3B", 0xA000},
    {"xterm Ctrl-Home", "\x1b[1;5H", 0x7700},
    {"xterm Ctrl-End", "\x1b[1;5F", 0x7500},
    {"xterm Ctrl-PgUp", "\x1b[5;5~", 0x8400},
    {"xterm Ctrl-PgDn", "\x1b[6;5~", 0x7600},
    {"xterm Shift-F1", "\x1b[1;2P", 0x5400},
    {"xterm Ctrl-F4", "\x1b[1;5S", 0x6100},
    {"xterm Alt-F4", "\x1b[1;3S", 0x6B00},
    {"xterm Ctrl-F5", "\x1b[15;5~", 0x6200},
    {"xterm Shift-F12", "\x1b[24;2~", 0x8800},
    {"xterm Ctrl-Alt-Del", "\x1b[3;7~", 0xA300},
    {"old xterm Ctrl-F1", "\x1bO5P", 0x5E00},
    {"UTF-8 e acute", "\xC3\xA9", 0x0082},
    {"UTF-8 box corner", "\xE2\x95\x94", 0x00C9},
};

TEST(KeyDecoder, TerminalSequencesBecomeBiosKeys) {
  for (const Case& c : kSequences) {
    // Comparing with a list of one code also catches extra keys, such as an Esc followed by the
    // rest of the sequence as letters.
    EXPECT_EQ(DecodeAll(c.bytes), std::vector<std::uint16_t>{c.code}) << c.terminal_and_key;
  }
}

TEST(KeyDecoder, SequencesFollowEachOtherInOneRead) {
  std::string all;
  std::vector<std::uint16_t> expected;
  for (const Case& c : kSequences) {
    if (c.bytes == "\x1b") continue;  // a lone Esc would swallow the next byte as Alt
    all += c.bytes;
    expected.push_back(c.code);
  }
  // Fed in a single call, so the decoder must find the end of each sequence by itself, with no
  // pause to mark it.
  EXPECT_EQ(DecodeAll(all), expected);
}

TEST(KeyDecoder, SequencesSplitAcrossReadsStillDecode) {
  for (const Case& c : kSequences) {
    KeyDecoder decoder;
    std::vector<keyboard::Key> keys;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
      // One byte arrives per millisecond, and keys are taken after each, so an unfinished sequence
      // must survive a TakeKeys call that returns nothing.
      decoder.Feed(c.bytes.substr(i, 1), i);
      const auto some = decoder.TakeKeys(i);
      keys.insert(keys.end(), some.begin(), some.end());
    }
    // The last byte came at size - 1, so by now the timeout has passed. Only the lone Esc needs
    // this; the other rows are complete with their last byte.
    const auto rest = decoder.TakeKeys(c.bytes.size() + KeyDecoder::kEscTimeoutMs);
    keys.insert(keys.end(), rest.begin(), rest.end());
    EXPECT_EQ(Codes(keys), std::vector<std::uint16_t>{c.code}) << c.terminal_and_key;
  }
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 1000);
  // The limit is inclusive: one millisecond before it nothing comes out, and at exactly the
  // timeout the Esc does.
  EXPECT_TRUE(decoder.TakeKeys(1000 + KeyDecoder::kEscTimeoutMs - 1).empty());
  EXPECT_EQ(decoder.MsUntilTimeout(1010), KeyDecoder::kEscTimeoutMs - 10);
  EXPECT_EQ(Codes(decoder.TakeKeys(1000 + KeyDecoder::kEscTimeoutMs)), std::vector<std::uint16_t>{0x011B});
  // With no bytes pending there is nothing to time out, so there is no value at all rather than 0.
  EXPECT_EQ(decoder.MsUntilTimeout(2000), std::nullopt);
}

TEST(KeyDecoder, TimeoutRestartsWithEachByteOfASequence) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 0);
  decoder.Feed("[", 40);
  EXPECT_TRUE(decoder.TakeKeys(60).empty());  // 20 ms after the last byte
  // The last byte comes 80 ms after the Esc but 40 ms after the bracket. It completes the
  // sequence, so the key can be taken at the same moment.
  decoder.Feed("A", 80);
  EXPECT_EQ(Codes(decoder.TakeKeys(80)), std::vector<std::uint16_t>{0x4800});
}

TEST(KeyDecoder, CutSequencesAndNoiseAfterTheTimeout) {
  // A cut sequence comes out as the separate keys that were typed, while a complete but unknown
  // one vanishes and the letter after it must still decode. Several literals are split because a
  // hex escape takes in any hex digits that follow: "\x80a" would be read as one escape.
  static const struct {
    const char* name;
    std::string bytes;
    std::vector<std::uint16_t> codes;
  } kCases[] = {
      {"Esc then [", "\x1b[", {0x011B, 0x1A5B}},
      {"Esc then O", "\x1bO", {0x011B, 0x184F}},
      {"two Esc", "\x1b\x1b", {0x011B, 0x011B}},
      {"Esc then Enter", "\x1b\r", {0x011B, 0x1C0D}},
      {"cut UTF-8", "\xE2\x95", {}},
      {"stray continuation byte",
       "\x80"
       "a",
       {0x1E61}},
      {"device attributes reply",
       "\x1b[?1;2c"
       "a",
       {0x1E61}},
      {"mouse report",
       "\x1b[<0;10;5M"
       "b",
       {0x3062}},
      {"unknown tilde code",
       "\x1b[99~"
       "c",
       {0x2E63}},
      {"unknown final",
       "\x1b[5y"
       "d",
       {0x2064}},
      {"character outside CP437",
       "\xE2\x82\xAC"
       "e",
       {0x1265}},
      {"control byte inside CSI", "\x1b[1\r", {0x1C0D}},
  };
  // The row with Enter inside a sequence shows that a control byte abandons the sequence but is
  // itself kept as a key.
  for (const auto& c : kCases) EXPECT_EQ(DecodeAll(c.bytes), c.codes) << c.name;
}

TEST(KeyDecoder, OverlongSequenceIsDropped) {
  const std::string noise = "\x1b[" + std::string(100, '1') + "~x";
  // Looks only at the last key: after a hundred digits and the closing tilde, 'x' must still
  // decode as a plain letter.
  EXPECT_EQ(DecodeAll(noise).back(), 0x2D78);
}

}  // namespace
}  // namespace platform::frontend
