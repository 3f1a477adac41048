/*
 * Builds the sample inputs from seeded pseudo-random draws. A generator makes its own Random from
 * the seed, appends whole pieces (a sentence, a line, an instruction, a record, a run) until the
 * vector holds at least the size asked for, and lets Trimmed cut off the surplus, so a sample may
 * end in the middle of a piece. The bytes depend on the sequence of draws: adding, removing or
 * moving a call on the Random changes what is generated after it. SampleCorpus runs the six
 * generators with fixed seeds and puts two tiny edge cases in front.
 */
#include "tests/codec/sample_corpus.h"

#include <array>
#include <string_view>

namespace codec_samples {

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The bound must not be 0. The result lies in 0 to bound - 1, and the modulo bias is negligible
  // for bounds this small against 64 bits.
  unsigned Below(unsigned bound) { return static_cast<unsigned>(Next() % bound); }
  // Skewed towards small values, as word and symbol frequencies are.
  unsigned Skewed(unsigned bound) {
    // Draws an upper limit first, then a value from 0 up to it. With bound 4, 0 comes up with a
    // chance of (1 + 1/2 + 1/3 + 1/4) / 4, about 52%, and 3 with 1/16.
    const unsigned a = Below(bound);
    return Below(a + 1);
  }

 private:
  std::uint64_t state_;
};

// The order matters: Skewed favours low indices, so "the" is drawn about 5% of the time, five
// times its even share. ProseText needs non-empty words that start with a lower-case letter, and
// RecordTable needs at most 12 characters to keep a name whole.
constexpr std::array<std::string_view, 96> kWords = {
    "the",     "of",      "and",     "to",      "a",       "in",     "is",        "that",    "for",
    "it",      "as",      "was",     "with",    "be",      "by",     "on",        "not",     "he",
    "this",    "are",     "or",      "his",     "from",    "at",     "which",     "but",     "have",
    "an",      "had",     "they",    "you",     "were",    "their",  "one",       "all",     "we",
    "can",     "her",     "has",     "there",   "been",    "if",     "more",      "when",    "will",
    "would",   "who",     "so",      "no",      "disk",    "file",   "directory", "install", "program",
    "drive",   "memory",  "screen",  "press",   "any",     "key",    "continue",  "setup",   "system",
    "copy",    "version", "select",  "options", "default", "error",  "please",    "insert",  "into",
    "archive", "display", "printer", "sound",   "card",    "mouse",  "driver",    "path",    "config",
    "enter",   "name",    "number",  "space",   "free",    "bytes",  "total",     "while",   "before",
    "after",   "only",    "each",    "other",   "may",     "should",
};

// ProgramText takes its identifiers from indices 16 to 23, so the eight names have to stay
// together at the end.
constexpr std::array<std::string_view, 24> kKeywords = {
    "int",    "unsigned", "char",  "return", "if",     "else",   "while", "for",
    "static", "const",    "void",  "struct", "switch", "case",   "break", "sizeof",
    "count",  "buffer",   "limit", "index",  "result", "handle", "error", "offset",
};

// A view made from a string literal stops at the first zero byte, so zeros have to be pushed
// separately.
void Append(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// Writes the low byte first and drops what lies above the given width: 0x1234 in 2 bytes becomes
// 34 12. At most 8 bytes, as a shift by 64 is undefined.
void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The callers have looped until size_bytes was reached, so this only shortens; a shorter vector
// would be filled up with zeros. They move their vector in, which spares a copy.
std::vector<std::uint8_t> Trimmed(std::vector<std::uint8_t> bytes, std::size_t size_bytes) {
  bytes.resize(size_bytes);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> ProseText(std::size_t size_bytes, std::uint64_t seed) {
  Random random(seed);
  std::vector<std::uint8_t> out;
  // Characters since the last line break. It lives outside the loop because lines run on from one
  // sentence to the next.
  std::size_t line_length = 0;
  while (out.size() < size_bytes) {
    const unsigned words = 5 + random.Below(16);
    for (unsigned w = 0; w < words; ++w) {
      std::string word(kWords[random.Skewed(kWords.size())]);
      if (w == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
      if (w + 1 == words) {
        word += random.Below(8) == 0 ? "?" : ".";
      } else if (random.Below(9) == 0) {
        word += ",";
      }
      // The word already has its punctuation here, and the 1 is for the blank before it. After 66
      // characters a word of 5 still fits (72), while one of 6 starts a new line, where the blank
      // is left out.
      if (line_length + word.size() + 1 > 72) {
        Append(out, "\r\n");
        line_length = 0;
      } else if (line_length != 0) {
        Append(out, " ");
        ++line_length;
      }
      Append(out, word);
      line_length += word.size();
    }
    if (random.Below(6) == 0) {
      Append(out, "\r\n\r\n");
      // Without the reset the new paragraph would begin with a blank and wrap too early.
      line_length = 0;
    }
  }
  return Trimmed(std::move(out), size_bytes);
}

std::vector<std::uint8_t> ProgramText(std::size_t size_bytes, std::uint64_t seed) {
  Random random(seed);
  std::vector<std::uint8_t> out;
  int depth = 0;
  while (out.size() < size_bytes) {
    const std::string indent(static_cast<std::size_t>(depth) * 4, ' ');
    const std::string_view a = kKeywords[16 + random.Below(8)];
    const std::string_view b = kKeywords[16 + random.Below(8)];
    const std::string number = std::to_string(random.Skewed(4096));
    std::string line;
    // Outside a function only the first two cases can be drawn, a function head or a comment. The
    // default case therefore runs with depth at least 1, and depth never goes negative, which
    // would turn into a huge indent size.
    switch (random.Below(depth == 0 ? 2 : 7)) {
      case 0:
        line = "static int " + std::string(a) + "_" + std::string(b) + "(unsigned " + std::string(a) + ") {";
        depth = 1;
        break;
      case 1:
        line = "/* " + std::string(kWords[random.Skewed(kWords.size())]) + " " +
               std::string(kWords[random.Skewed(kWords.size())]) + " */";
        break;
      case 2:
        line = indent + "if (" + std::string(a) + " > " + number + ") {";
        ++depth;
        break;
      case 3:
        line = indent + std::string(a) + " = " + std::string(b) + " + " + number + ";";
        break;
      case 4:
        line = indent + "return " + std::string(a) + ";";
        break;
      case 5:
        line = indent + std::string(b) + "[" + std::string(a) + "] = sizeof(" + std::string(a) + ");";
        break;
      default:
        --depth;
        // The indent made above belongs to the old depth; a closing brace stands one level further
        // out.
        line = std::string(static_cast<std::size_t>(depth) * 4, ' ') + "}";
        break;
    }
    Append(out, line);
    Append(out, "\r\n");
  }
  return Trimmed(std::move(out), size_bytes);
}

std::vector<std::uint8_t> MachineCode(std::size_t size_bytes, std::uint64_t seed) {
  Random random(seed);
  std::vector<std::uint8_t> out;
  while (out.size() < size_bytes) {
    switch (random.Below(12)) {
      case 0:  // prologue
        Append(out, "\x55\x8B\xEC\x83\xEC");
        out.push_back(static_cast<std::uint8_t>(2 * random.Below(16)));
        break;
      case 1:  // epilogue
        Append(out, "\x8B\xE5\x5D\xC3");
        break;
      case 2:  // near call
        out.push_back(0xE8);
        AppendLittleEndian(out, random.Skewed(0x4000), 2);
        break;
      case 3:  // mov reg, imm16
        out.push_back(static_cast<std::uint8_t>(0xB8 + random.Below(8)));
        AppendLittleEndian(out, random.Skewed(0x2000), 2);
        break;
      case 4:  // mov reg, [bp+disp]
        out.push_back(0x8B);
        // The ModRM byte for [bp+disp8], with the register in bits 3 to 5: register 2 gives 0x56.
        out.push_back(static_cast<std::uint8_t>(0x46 + 8 * random.Below(8)));
        // An even negative displacement as a signed byte, from 0xFE (-2) down to 0xE0 (-32), where
        // local variables lie below bp.
        out.push_back(static_cast<std::uint8_t>(0x100 - 2 * (1 + random.Below(16))));
        break;
      case 5:  // DOS call
        out.push_back(0xB4);
        out.push_back(static_cast<std::uint8_t>(random.Below(0x60)));
        Append(out, "\xCD\x21");
        break;
      case 6:  // conditional jump
        out.push_back(static_cast<std::uint8_t>(0x72 + random.Below(8)));
        out.push_back(static_cast<std::uint8_t>(random.Below(0x40)));
        break;
      case 7:  // push/pop
        out.push_back(static_cast<std::uint8_t>(0x50 + random.Below(16)));
        break;
      case 8: {  // a message
        Append(out, kWords[random.Skewed(kWords.size())]);
        Append(out, " ");
        Append(out, kWords[random.Skewed(kWords.size())]);
        // DOS's print-string function ends its text at '$', C strings end at zero; both occur
        // here.
        out.push_back(random.Below(2) == 0 ? '$' : 0);
        break;
      }
      case 9:  // alignment
        out.insert(out.end(), 1 + random.Below(15), 0);
        break;
      case 10:  // a table of words
        for (unsigned i = 0, n = 2 + random.Below(8); i < n; ++i)
          AppendLittleEndian(out, random.Skewed(0x8000), 2);
        break;
      default:  // arithmetic
        // Steps through the eight opcodes 0x01, 0x09 to 0x39 (add, or, adc, sbb, and, sub, xor,
        // cmp). The ModRM byte that follows is 0xC0 or above, so both operands are registers.
        out.push_back(static_cast<std::uint8_t>(0x01 + 8 * random.Below(8)));
        out.push_back(static_cast<std::uint8_t>(0xC0 + random.Below(64)));
        break;
    }
  }
  return Trimmed(std::move(out), size_bytes);
}

// A record takes 32 bytes (4 + 12 + 2 + 4 + 2 + 2 + 1 + 1 + 4), so equal fields recur at multiples
// of 32. A change to one field's width shifts that period.
std::vector<std::uint8_t> RecordTable(std::size_t size_bytes, std::uint64_t seed) {
  Random random(seed);
  std::vector<std::uint8_t> out;
  std::uint32_t id = 1000;
  while (out.size() < size_bytes) {
    // Rises by 1 to 3, so ids are unique and their upper bytes seldom change.
    id += 1 + random.Skewed(3);
    AppendLittleEndian(out, id, 4);
    std::string name(kWords[random.Skewed(kWords.size())]);
    name.resize(12, '\0');
    Append(out, name);
    AppendLittleEndian(out, random.Skewed(100), 2);
    // Zero in a third of the records, otherwise at most 24 bits, which leaves the top byte zero in
    // both cases.
    AppendLittleEndian(out, random.Below(3) == 0 ? 0 : random.Next() & 0xFFFFFF, 4);
    AppendLittleEndian(out, 0, 2);
    AppendLittleEndian(out, 1900 + random.Below(100), 2);
    out.push_back(static_cast<std::uint8_t>(1 + random.Below(12)));
    // Stopping at 28 gives a day that exists in any month.
    out.push_back(static_cast<std::uint8_t>(1 + random.Below(28)));
    AppendLittleEndian(out, 0, 4);
  }
  return Trimmed(std::move(out), size_bytes);
}

std::vector<std::uint8_t> Repetitive(std::size_t size_bytes, std::uint64_t seed) {
  Random random(seed);
  std::vector<std::uint8_t> out;
  while (out.size() < size_bytes) {
    switch (random.Below(4)) {
      case 0:  // a long run of one byte
        // 200 to 3199 bytes, all 0x00 or all 0xFF.
        out.insert(out.end(), 200 + random.Below(3000), static_cast<std::uint8_t>(random.Below(2) * 0xFF));
        break;
      case 1: {  // a short pattern repeated
        const std::string_view pattern = kWords[random.Below(kWords.size())];
        for (unsigned i = 0, n = 20 + random.Below(400); i < n; ++i) Append(out, pattern);
        break;
      }
      case 2:  // the same line again and again, numbered
        for (unsigned i = 0, n = 5 + random.Below(60); i < n; ++i) {
          Append(out, "DEVICE=C:\\DOS\\HIMEM.SYS /TESTMEM:OFF  REM line ");
          Append(out, std::to_string(i));
          Append(out, "\r\n");
        }
        break;
      default:  // a ramp
        // The cast wraps after 255, so a ramp holds all 256 byte values at least once and then
        // repeats at a distance of 256.
        for (unsigned i = 0, n = 256 + random.Below(1024); i < n; ++i)
          out.push_back(static_cast<std::uint8_t>(i));
        break;
    }
  }
  return Trimmed(std::move(out), size_bytes);
}

std::vector<std::uint8_t> RandomBytes(std::size_t size_bytes, std::uint64_t seed) {
  Random random(seed);
  std::vector<std::uint8_t> out;
  // Eight bytes at a time overshoot by at most 7, so the vector never has to grow: for 100 bytes
  // the loop makes 13 draws, 104 bytes.
  out.reserve(size_bytes + 8);
  while (out.size() < size_bytes) AppendLittleEndian(out, random.Next(), 8);
  return Trimmed(std::move(out), size_bytes);
}

// The names show up in test failure messages. The seeds differ so that no two generators work from
// the same draws.
std::vector<Sample> SampleCorpus(std::size_t size_bytes) {
  return {
      {"empty", {}},
      {"one-byte", {0x41}},
      {"prose", ProseText(size_bytes, 1)},
      {"program", ProgramText(size_bytes, 2)},
      {"machine-code", MachineCode(size_bytes, 3)},
      {"records", RecordTable(size_bytes, 4)},
      {"repetitive", Repetitive(size_bytes, 5)},
      {"random", RandomBytes(size_bytes, 6)},
  };
}

}  // namespace codec_samples
