/*
 * Runs text and binary streams over files on drive C and compares what they give with the raw
 * bytes in the host folder. c_ reads and writes that folder directly while Stream goes through
 * dos_, so any line-end translation shows as a difference between the two. Written files are
 * compared only after Close or after the stream is destroyed, because a stream buffers what it is
 * given.
 */
#include "platform/dos/stream.h"

#include <gtest/gtest.h>

#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

using testing::DosTest;

// Collects lines until ReadLine gives none, which happens on an error as well as at the end, so a
// caller that cares must ask Eof or HasError. The size must not be 1: ReadLine(1) returns an empty
// line without reading, and the loop would never finish.
std::vector<std::string> Lines(Stream& stream, std::size_t size) {
  std::vector<std::string> lines;
  while (std::optional<std::string> line = stream.ReadLine(size)) lines.push_back(*line);
  return lines;
}

TEST_F(DosTest, TextStreamsTranslateLineEnds) {
  // Only a CR directly before an LF is dropped, so the CR inside the third line stays. The last
  // line has no line end and is returned without one.
  c_.WriteFile("CONFIG.SYS", "FILES=30\r\nBUFFERS=20\r\nlone\rcr\nlast");
  auto stream = Stream::Open(dos_, "C:\\CONFIG.SYS", "r");
  ASSERT_TRUE(stream);
  EXPECT_EQ(Lines(*stream, 160),
            (std::vector<std::string>{"FILES=30\n", "BUFFERS=20\n", "lone\rcr\n", "last"}));
  EXPECT_TRUE(stream->Eof());
  EXPECT_FALSE(stream->HasError());

  auto out = Stream::Open(dos_, "C:\\NEW.BAT", "w");
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->Write("@ECHO OFF\nPATH C:\\DOS\n"));
  EXPECT_TRUE(out->Close());
  EXPECT_EQ(c_.ReadFile("NEW.BAT"), "@ECHO OFF\r\nPATH C:\\DOS\r\n");
}

TEST_F(DosTest, BinaryStreamsAreUntouched) {
  // The literal is split after \x1A because a c right behind it would be read as one more hex
  // digit. The seven bytes hold both a CR LF and a Ctrl-Z, which a text stream would treat
  // specially.
  const std::string bytes = std::string(
      "a\r\nb\x1A"
      "c\n",
      7);
  c_.WriteFile("DATA.BIN", bytes);
  auto stream = Stream::Open(dos_, "DATA.BIN", "rb");
  ASSERT_TRUE(stream);
  std::string read;
  while (std::optional<std::uint8_t> byte = stream->ReadByte()) read += static_cast<char>(*byte);
  EXPECT_EQ(read, bytes);
  auto out = Stream::Open(dos_, "OUT.BIN", "wb");
  EXPECT_TRUE(out->Write("x\ny"));
  out.reset();  // closing flushes
  EXPECT_EQ(c_.ReadFile("OUT.BIN"), "x\ny");
}

TEST_F(DosTest, CtrlZEndsATextRead) {
  c_.WriteFile("AUTOEXEC.BAT", "PROMPT $P$G\r\n\x1Agarbage\r\n");
  auto stream = Stream::Open(dos_, "AUTOEXEC.BAT", "rt");
  ASSERT_TRUE(stream);
  // The bytes after Ctrl-Z are never returned, and the end lasts: the byte read that follows gives
  // nothing either.
  EXPECT_EQ(Lines(*stream, 160), std::vector<std::string>{"PROMPT $P$G\n"});
  EXPECT_EQ(stream->ReadByte(), std::nullopt);
  EXPECT_TRUE(stream->Eof());
}

TEST_F(DosTest, ReadLineKeepsToItsSize) {
  c_.WriteFile("LONG.TXT", "abcdefgh\r\nij\r\n");
  auto stream = Stream::Open(dos_, "LONG.TXT", "r");
  // fgets with room for 4 characters: the line comes in pieces, the line feed with the last.
  EXPECT_EQ(Lines(*stream, 5), (std::vector<std::string>{"abcd", "efgh", "\n", "ij\n"}));
  auto again = Stream::Open(dos_, "LONG.TXT", "r");
  // As with fgets, one place of the size is kept for a terminator: 1 leaves room for no characters
  // and 3 for two. A size of 0 has not even that place and gives no line at all.
  EXPECT_EQ(again->ReadLine(1), "");  // no room: nothing read
  EXPECT_EQ(again->ReadLine(0), std::nullopt);
  EXPECT_EQ(again->ReadLine(3), "ab");
}

TEST_F(DosTest, LinesLongerThanTheBufferAndCrLfAcrossIt) {
  // The CR of a CR LF falls on the last byte of the 512-byte buffer.
  std::string text(511, 'x');
  text += "\r\nend\r\n";
  c_.WriteFile("BIG.TXT", text);
  auto stream = Stream::Open(dos_, "BIG.TXT", "r");
  EXPECT_EQ(Lines(*stream, 1000), (std::vector<std::string>{std::string(511, 'x') + "\n", "end\n"}));
}

TEST_F(DosTest, AppendAndUpdateModes) {
  c_.WriteFile("LOG.TXT", "one\r\n");
  auto append = Stream::Open(dos_, "LOG.TXT", "a");
  ASSERT_TRUE(append);
  EXPECT_TRUE(append->Write("two\n"));
  EXPECT_TRUE(append->Close());
  auto created = Stream::Open(dos_, "NEWLOG.TXT", "a");  // created when missing
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->Write("first\n"));
  created.reset();
  EXPECT_EQ(c_.ReadFile("LOG.TXT"), "one\r\ntwo\r\n");
  EXPECT_EQ(c_.ReadFile("NEWLOG.TXT"), "first\r\n");

  auto update = Stream::Open(dos_, "LOG.TXT", "r+");
  ASSERT_TRUE(update);
  EXPECT_EQ(update->ReadLine(160), "one\n");
  // The line read took 5 bytes ("one", CR, LF), but the buffer may already hold all 10 of the
  // file. The write must go to offset 5, where it replaces "two" and leaves the CR LF behind it.
  EXPECT_TRUE(update->Write("TWO"));  // lands where the reader stands, not at the buffer's end
  EXPECT_TRUE(update->Close());
  EXPECT_EQ(c_.ReadFile("LOG.TXT"), "one\r\nTWO\r\n");
}

TEST_F(DosTest, AFailedReadIsNoEndOfFileAndCanBeRepeated) {
  c_.WriteFile("SETUP.CFG", "TITLE=X\r\nEND\r\n");
  auto stream = Stream::Open(dos_, "SETUP.CFG", "r");
  ASSERT_TRUE(stream);
  // Injected after the open, so that the first read is what meets it. The count of 1 lets the next
  // read succeed, which must start again at the first byte.
  dos_.InjectFault(Fault{'C', FaultKind::kNotReady, 1});  // no handler: the read just fails
  EXPECT_EQ(stream->ReadLine(160), std::nullopt);
  EXPECT_TRUE(stream->HasError());
  EXPECT_FALSE(stream->Eof());
  EXPECT_EQ(stream->ReadLine(160), "TITLE=X\n");
  EXPECT_EQ(stream->ReadLine(160), "END\n");
  EXPECT_EQ(stream->ReadLine(160), std::nullopt);
  EXPECT_TRUE(stream->Eof());
}

TEST_F(DosTest, StreamsRefuseWhatDosRefuses) {
  EXPECT_EQ(Stream::Open(dos_, "MISSING.TXT", "r"), nullptr);
  EXPECT_EQ(Stream::Open(dos_, "X.TXT", "q"), nullptr);
  EXPECT_EQ(Stream::Open(dos_, "X.TXT", "rw"), nullptr);
  c_.WriteFile("R.TXT", "r");
  auto reader = Stream::Open(dos_, "R.TXT", "r");
  // A stream opened for one direction refuses the other and records that as an error, where a
  // refused open gives no stream at all.
  EXPECT_FALSE(reader->Write("x"));
  EXPECT_TRUE(reader->HasError());
  auto writer = Stream::Open(dos_, "W.TXT", "w");
  EXPECT_EQ(writer->ReadByte(), std::nullopt);
  EXPECT_TRUE(writer->HasError());
}

}  // namespace
}  // namespace platform::dos
