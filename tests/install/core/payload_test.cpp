// SourceFile over payload entries of a distribution written by mkdist, and over disk files.

#include "install/payload.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "tests/install/core/payload_fixture.h"

namespace {

using install::ReadSourceLine;
using install::SeekSource;
using install::TellSource;
using install_test::Pattern;
using platform::dos::SeekOrigin;

// Drives one SourceFile interface over two backings, payload entries inside A:\SETUP.EXE and plain
// disk files, and expects the same reading, seeking and line splitting from both. A handle of -1
// marks a payload entry; its position counts from the entry's own first byte and its reads go
// through the program file, so they fail once the payload is closed. The tests write the
// distribution first, because that also sets the program path the lookups use, and then open names
// and compare the bytes with the text they put in.
class PayloadTest : public install_test::PayloadFixture {
 protected:
  // The next line of at most 160 characters, none at the end; one string serves every read, as
  // the script reader's does, so that a line left over from the read before would show.
  std::optional<std::string> ReadLine(install::SourceFile& file) {
    // The limit passed is one more than the characters a line may have: 161 gives pieces of up to
    // 160.
    if (!ReadSourceLine(*installer_, file, 161, line_)) return std::nullopt;
    return line_;
  }

 private:
  // Not empty at the start, so that even the first read has to replace old text.
  std::string line_ = "left over from before";
};

TEST_F(PayloadTest, FindsAnEntryByBaseNameIgnoringCase) {
  WriteDistribution({Entry("README.TXT", "first"), Entry("SETUP.CFG", "TITLE \"x\"\n")});
  // Drive and folders are dropped before the comparison, so paths that exist on no drive still
  // find the entry, also "A:setup.cfg" with no backslash after the colon.
  static const char* const kNames[] = {"SETUP.CFG",           "setup.cfg",   "Setup.Cfg",
                                       "C:\\TEMP\\SETUP.CFG", "A:setup.cfg", "\\SUB\\DIR\\SETUP.CFG"};
  for (const char* name : kNames) {
    const auto file = Open(name);
    ASSERT_NE(file, nullptr) << name;
    EXPECT_EQ(file->handle, -1) << name << ": a payload entry";
    EXPECT_EQ(ReadAll(*file), "TITLE \"x\"\n") << name;
  }
}

TEST_F(PayloadTest, EntryReportsItsHeader) {
  WriteDistribution(
      {Entry("SETUP.CFG", "0123456789", platform::dos::attr::kArchive | platform::dos::attr::kReadOnly,
             {0x1CCF, 0x5000})});
  const auto file = Open("SETUP.CFG");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(install::SourceSize(*file), 10u);
  EXPECT_EQ(install::SourceDateTime(*file), (platform::dos::PackedDateTime{0x1CCF, 0x5000}));
  // Archive (0x20) and read-only (0x01) together.
  EXPECT_EQ(file->attributes, 0x21);
  // The position is relative to the entry, although its data lies behind the image and the header
  // in the program file.
  EXPECT_EQ(TellSource(*installer_, *file), 0);
}

TEST_F(PayloadTest, ANameNotInThePayloadIsOpenedOnDisk) {
  WriteDistribution({Entry("SETUP.CFG", "payload")});
  temp_.WriteFile("a/NOTES.TXT", "on disk");
  const auto file = Open("A:\\NOTES.TXT");
  ASSERT_NE(file, nullptr);
  EXPECT_NE(file->handle, -1);
  EXPECT_EQ(install::SourceSize(*file), 7u);
  EXPECT_EQ(ReadAll(*file), "on disk");
  EXPECT_EQ(Open("A:\\MISSING.TXT"), nullptr);
}

// A lookup keeps only the base name and extension, so an entry stored with a directory part, or
// with no name, is never what a name stands for: not even for a name that ends in "\".
TEST_F(PayloadTest, EntriesWhoseNamesAreNoPlainFileNameAreNeverFound) {
  WriteDistribution(
      {Entry("", "nameless"), Entry("SUB\\SETUP.CFG", "with a folder"), Entry("SETUP.CFG", "plain")});
  EXPECT_EQ(Open("A:\\"), nullptr);
  // The lookup is reduced to SETUP.CFG, so it passes over the second entry, whose stored name is
  // the very path asked for, and finds the third.
  const auto found = Open("A:\\SUB\\SETUP.CFG");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(ReadAll(*found), "plain");
}

TEST_F(PayloadTest, TheFirstOfTwoEqualNamesWins) {
  WriteDistribution({Entry("SAME.TXT", "first"), Entry("same.txt", "second")});
  const auto file = Open("Same.Txt");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(*file), "first");
}

TEST_F(PayloadTest, TheFirstOfTwoEqualNamesWinsAfterALookupWalkedPastBoth) {
  WriteDistribution({Entry("SAME.TXT", "first"), Entry("same.txt", "second"), Entry("LAST.TXT", "last")});
  // LAST.TXT is behind both equal names, so this lookup passes the second one too. The next lookup
  // must still give the first: a later equal name may not replace an earlier one.
  ASSERT_NE(Open("LAST.TXT"), nullptr);
  const auto file = Open("same.TXT");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(*file), "first");
}

TEST_F(PayloadTest, EveryOneOfManyEntriesIsFoundUnderItsOwnName) {
  std::vector<mkdist::PlannedEntry> entries;
  // Adding 1000 keeps the numbers at four digits, F1000 to F1299, so F1300 is the first name that
  // does not exist.
  const auto name = [](int index) { return "F" + std::to_string(1000 + index) + ".DAT"; };
  for (int index = 0; index < 300; ++index) entries.push_back(Entry(name(index), "data " + name(index)));
  WriteDistribution(std::move(entries));
  for (int index = 0; index < 300; index += 37) {
    std::string lower = name(index);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto file = Open("C:\\APP\\" + lower);
    ASSERT_NE(file, nullptr) << lower;
    EXPECT_EQ(ReadAll(*file), "data " + name(index)) << lower;
  }
  EXPECT_EQ(Open("F1300.DAT"), nullptr) << "one past the last";
}

TEST_F(PayloadTest, ReadsAreClippedAtTheEntrysEnd) {
  const std::string data = Pattern(1000);
  WriteDistribution({Entry("DATA.BIN", data), Entry("NEXT.BIN", "must not show")});
  const auto file = Open("DATA.BIN");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(SeekSource(*installer_, *file, 990, SeekOrigin::kStart), 990);
  // Only 10 of the 100 bytes asked for are left. A read that was not clipped would run on into the
  // header of NEXT.BIN.
  EXPECT_EQ(Read(*file, 100), data.substr(990));
  EXPECT_EQ(Read(*file, 100), "");
  EXPECT_EQ(TellSource(*installer_, *file), 1000);
}

TEST_F(PayloadTest, SeeksAreClampedToTheEntry) {
  struct Case {
    std::int32_t start;
    std::int32_t offset;
    SeekOrigin origin;
    std::int32_t expected;
  };
  // The target is worked out first and then clamped to 0..100: 40 + 70 = 110 becomes 100, 40 - 50
  // = -10 becomes 0, and 100 - 10 = 90 stays.
  static const Case kCases[] = {
      {0, -5, SeekOrigin::kStart, 0},      {0, 105, SeekOrigin::kStart, 100},
      {40, 10, SeekOrigin::kCurrent, 50},  {40, -50, SeekOrigin::kCurrent, 0},
      {40, 70, SeekOrigin::kCurrent, 100}, {0, -10, SeekOrigin::kEnd, 90},
      {0, 5, SeekOrigin::kEnd, 100},       {0, -200, SeekOrigin::kEnd, 0},
  };
  const std::string data = Pattern(100);
  WriteDistribution({Entry("DATA.BIN", data)});
  const auto file = Open("DATA.BIN");
  ASSERT_NE(file, nullptr);
  for (const Case& c : kCases) {
    // Sets the position that the kCurrent rows count from; without it they would start where the
    // row before stopped reading.
    SeekSource(*installer_, *file, c.start, SeekOrigin::kStart);
    const std::string row = std::to_string(c.start) + " then " + std::to_string(c.offset) + " from " +
                            std::to_string(static_cast<int>(c.origin));
    EXPECT_EQ(SeekSource(*installer_, *file, c.offset, c.origin), c.expected) << row;
    EXPECT_EQ(TellSource(*installer_, *file), c.expected) << row;
    // At position 100 substr yields an empty string and does not throw, since the index equals the
    // size; that matches a read at the entry's end.
    EXPECT_EQ(Read(*file, 3), data.substr(static_cast<std::size_t>(c.expected), 3)) << row;
  }
}

TEST_F(PayloadTest, ReadsOfTwoEntriesInterleave) {
  // The two seeds make the patterns differ at every position, so bytes taken from the wrong entry
  // show.
  const std::string first = Pattern(30000, 1);
  const std::string second = Pattern(20000, 2);
  WriteDistribution({Entry("FIRST.BIN", first), Entry("SECOND.BIN", second)});
  const auto a = Open("FIRST.BIN");
  const auto b = Open("SECOND.BIN");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::string got_a, got_b;
  // Small pieces (served by the read-ahead) and large ones (read directly) in turn.
  static const std::size_t kPieces[] = {1, 3, 9000, 7, 12000, 1, 4096};
  // Both entries are read through the one program file handle, so each read has to start from its
  // own entry's position and not from where the other left the handle.
  for (const std::size_t piece : kPieces) {
    got_a += Read(*a, piece);
    got_b += Read(*b, piece);
  }
  EXPECT_EQ(got_a, first.substr(0, got_a.size()));
  EXPECT_EQ(got_b, second.substr(0, got_b.size()));
  // The pieces add up to 25108, less than the 30000 of the first entry. The second has given 9011
  // bytes before the piece of 12000, gets only 10989 of that, and nothing after it.
  EXPECT_EQ(got_a.size(), 25108u);
  EXPECT_EQ(got_b.size(), 20000u) << "clipped at its end";
  SeekSource(*installer_, *a, 5, SeekOrigin::kStart);
  EXPECT_EQ(Read(*b, 10), "");
  EXPECT_EQ(Read(*a, 4), first.substr(5, 4)) << "a seek back is served correctly";
}

TEST_F(PayloadTest, ALongLineComesInPiecesOf160Characters) {
  const std::string long_line = Pattern(300, 3);
  std::string text;
  // A line feed in the pattern would split the line and a carriage return would be dropped, so
  // both are replaced to keep it at 300 characters.
  for (char c : long_line) text.push_back(c == '\n' || c == '\r' || c == '\0' ? 'x' : c);
  WriteDistribution({Entry("SETUP.CFG", text + "\nnext\n")});
  const auto file = Open("SETUP.CFG");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadLine(*file), text.substr(0, 160));
  // The remaining 140 characters come with their line feed; the piece before has none, which is
  // how a caller can tell that the line goes on.
  EXPECT_EQ(ReadLine(*file), text.substr(160) + "\n");
  EXPECT_EQ(ReadLine(*file), "next\n");
  EXPECT_EQ(ReadLine(*file), std::nullopt);
}

TEST_F(PayloadTest, LineEndings) {
  // Carriage returns are dropped wherever they stand, not only before a line feed: "two" has two
  // of them, and the one inside "three\rfour" joins the halves. The last line has no line feed and
  // is still returned.
  WriteDistribution({Entry("SETUP.CFG", "one\r\ntwo\r\r\n\r\nthree\rfour")});
  const auto file = Open("SETUP.CFG");
  ASSERT_NE(file, nullptr);
  static const char* const kLines[] = {"one\n", "two\n", "\n", "threefour"};
  for (const char* line : kLines) EXPECT_EQ(ReadLine(*file), line);
  EXPECT_EQ(ReadLine(*file), std::nullopt) << "the end of the data";
}

// The lines of text as read one byte at a time: CR dropped, LF kept, pieces of limit characters.
std::vector<std::string> ExpectedLines(const std::string& text, std::size_t limit) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    // Skipped before the length is checked, so a carriage return uses up none of the limit.
    if (c == '\r') continue;
    line.push_back(c);
    // A line of exactly limit characters is cut before its line feed is seen, and the line feed
    // then forms a line of its own.
    if (c == '\n' || line.size() == limit) {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST_F(PayloadTest, LinesAcrossTheReadAheadAreThoseOfByteWiseReading) {
  std::string text;
  for (int i = 0; i < 900; ++i) {
    // 37 and 230 have no common factor, so the lengths run through all values from 0 to 229. That
    // includes runs over the limit and one of exactly 160, at i = 110.
    text += std::string(static_cast<std::size_t>(i * 37 % 230), static_cast<char>('a' + i % 26));
    if (i % 7 == 0) text += "\rstray\r";
    text += i % 3 == 0 ? "\n" : "\r\n";
  }
  text += "tail";
  temp_.WriteFile("c/DISK.CFG", text);
  WriteDistribution({Entry("SETUP.CFG", text)});
  for (const char* name : {"SETUP.CFG", "C:\\DISK.CFG"}) {
    const auto file = Open(name);
    ASSERT_NE(file, nullptr) << name;
    const std::vector<std::string> expected = ExpectedLines(text, 160);
    std::size_t index = 0;
    while (const auto line = ReadLine(*file)) {
      ASSERT_LT(index, expected.size()) << name;
      ASSERT_EQ(*line, expected[index]) << name << ", line " << index;
      ++index;
    }
    // Catches a reader that stops early, which the checks inside the loop cannot see.
    EXPECT_EQ(index, expected.size()) << name;
  }
}

TEST_F(PayloadTest, ReadsAfterLinesGoOnWhereTheLinesEnded) {
  const std::string text = "first\r\nsecond\n" + Pattern(10000, 5);
  WriteDistribution({Entry("SETUP.CFG", text)});
  const auto file = Open("SETUP.CFG");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadLine(*file), "first\n");
  EXPECT_EQ(ReadLine(*file), "second\n");
  // 14 counts the carriage return that the first line left out: 5 + 2 + 6 + 1. It is also the
  // reader's position, not that of any data read ahead.
  EXPECT_EQ(TellSource(*installer_, *file), 14);
  // Larger than the read-ahead serves, so this read has to begin at byte 14 and not where the
  // read-ahead stopped.
  EXPECT_EQ(Read(*file, 9000), text.substr(14, 9000));
}

TEST_F(PayloadTest, AWildcardNameNotInThePayloadIsRefusedWithoutTouchingTheDisk) {
  WriteDistribution({Entry("SETUP.CFG", "x")});
  temp_.WriteFile("c/FOUND.CFG", "matches the pattern");
  int critical_errors = 0;
  // Interrupt 24h is the DOS critical error handler. Answering "fail" makes the call on the faulty
  // drive return an error, and the count shows whether the drive was asked at all.
  machine_->interrupts().Set(0x24, [&](platform::cpu::Registers& regs) {
    ++critical_errors;
    regs.set_al(platform::dos::critical::kFail);
  });
  ASSERT_NE(Open("SETUP.CFG"), nullptr) << "the program file is open before the fault";
  machine_->dos().InjectFault({'C', platform::dos::FaultKind::kNotReady, -1});

  EXPECT_EQ(Open("C:\\*.CFG"), nullptr);
  EXPECT_EQ(Open("C:\\FOUND.?FG"), nullptr);
  EXPECT_EQ(critical_errors, 0) << "drive C: was not asked";
  // The counterpart to the zero above: it shows that the injected fault does fire, without which
  // that count would prove nothing.
  EXPECT_EQ(Open("C:\\FOUND.CFG"), nullptr);
  EXPECT_GT(critical_errors, 0) << "an ordinary name does reach the drive";
}

TEST_F(PayloadTest, AfterClosingThePayloadNamesAreLookedForOnDisk) {
  WriteDistribution({Entry("SETUP.CFG", "from the payload")});
  temp_.WriteFile("a/SETUP.CFG", "from the disk");
  const auto early = Open("A:\\SETUP.CFG");
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(Read(*early, 4), "from");

  install::ClosePayload(*installer_);
  EXPECT_EQ(installer_->payload.program_path, "");
  std::uint8_t byte = 0;
  // An entry opened before the close stays a valid object, but its calls now return -1.
  EXPECT_EQ(install::ReadSource(*installer_, *early, std::span(&byte, 1)), -1);
  EXPECT_EQ(SeekSource(*installer_, *early, 0, SeekOrigin::kStart), -1);
  EXPECT_EQ(TellSource(*installer_, *early), -1);

  const auto late = Open("A:\\SETUP.CFG");
  ASSERT_NE(late, nullptr);
  EXPECT_NE(late->handle, -1);
  EXPECT_EQ(ReadAll(*late), "from the disk");
  install::ClosePayload(*installer_);  // a second close does nothing
  EXPECT_EQ(ReadAll(*Open("A:\\SETUP.CFG")), "from the disk") << "the program file is never reopened";
}

TEST_F(PayloadTest, TheDisabledFlagSkipsThePayload) {
  WriteDistribution({Entry("SETUP.CFG", "from the payload")});
  temp_.WriteFile("a/SETUP.CFG", "from the disk");
  // The path is set and the payload is sound, so the flag alone sends the lookup to the disk.
  installer_->payload.payload_disabled = true;
  const auto file = Open("A:\\SETUP.CFG");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(*file), "from the disk");
}

TEST_F(PayloadTest, DiskFilePositionsFollowTheReader) {
  const std::string data = Pattern(20000, 4);
  temp_.WriteFile("c/DATA.BIN", data);
  WriteDistribution({Entry("SETUP.CFG", "x")});
  const auto file = Open("C:\\DATA.BIN");
  ASSERT_NE(file, nullptr);
  ASSERT_NE(file->handle, -1);
  EXPECT_EQ(Read(*file, 5), data.substr(0, 5));
  EXPECT_EQ(TellSource(*installer_, *file), 5);
  // Counts from the 5 bytes the caller has read, 5 + 3 = 8, even if reading ahead has moved the
  // DOS file position further.
  EXPECT_EQ(SeekSource(*installer_, *file, 3, SeekOrigin::kCurrent), 8);
  EXPECT_EQ(Read(*file, 1), data.substr(8, 1));
  EXPECT_EQ(Read(*file, 12000), data.substr(9, 12000));
  // 8 + 1 + 12000; the small and the large read both move the position by what they returned.
  EXPECT_EQ(TellSource(*installer_, *file), 12009);
  EXPECT_EQ(SeekSource(*installer_, *file, -2, SeekOrigin::kEnd), 19998);
  EXPECT_EQ(Read(*file, 10), data.substr(19998));
  EXPECT_EQ(Read(*file, 10), "");
  EXPECT_EQ(ReadLine(*file), std::nullopt);
}

TEST_F(PayloadTest, CloseSourceAcceptsNone) {
  WriteDistribution({Entry("SETUP.CFG", "x")});
  install::CloseSource(*installer_, nullptr);
  install::CloseSource(*installer_, Open("SETUP.CFG"));
  temp_.WriteFile("c/DISK.TXT", "x");
  // A handle lost per round would soon exhaust the table of a DOS process, which has 20 entries by
  // default.
  for (int i = 0; i < 100; ++i) install::CloseSource(*installer_, Open("C:\\DISK.TXT"));
  EXPECT_NE(Open("C:\\DISK.TXT"), nullptr) << "closing gave the handles back";
}

}  // namespace
