/*
 * Runs DOS command lines through the interpreter and checks the exit status, the bytes written to
 * handles 1 and 2 and the emulated screen. ECHO, CLS and TYPE are carried out by the interpreter,
 * while other names must have been mapped to a host program with MapProgram, or they are bad
 * commands. Output of host programs comes back through DOS, so the fixture's hook on interrupt 21h
 * sees it like that of the built-in commands. The tests of mapped programs start real host tools
 * such as /bin/echo and /bin/sh.
 */
#include "platform/shell/command_interpreter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/cpu/interrupts.h"
#include "platform/dos/dos.h"
#include "platform/time/clock.h"
#include "platform/video/video.h"
#include "tests/support/temp_dir.h"

namespace platform::shell {
namespace {

// A machine as far as the command interpreter needs it, with a hook on interrupt 21h that
// records what is written to handles 1 and 2 (and passes everything on), as the installer's
// console hooks would see it.
class CommandInterpreterTest : public ::testing::Test {
 protected:
  CommandInterpreterTest() {
    interrupts.Set(0x10, [this](cpu::Registers& regs) { video.Int10(regs); });
    dos.Mount(dos::DriveConfig{'C', {dos::DiskConfig{drive_c.path(), ""}}, false});
    // Drives count from 0 for A:, so 2 is C:.
    dos.SetCurrentDrive(2);
    const cpu::InterruptHandler old_dos = interrupts.Get(0x21);
    // The hook keeps its own copy of the previous handler. It records writes (AH = 40h) to handles
    // 1 and 2 and then passes the call on, without which the text would not reach the screen.
    interrupts.Set(0x21, [this, old_dos](cpu::Registers& regs) {
      if (regs.ah() == 0x40 && (regs.bx == 1 || regs.bx == 2)) {
        (regs.bx == 1 ? out : err).append(regs.buffer.begin(), regs.buffer.end());
      }
      if (old_dos) old_dos(regs);
    });
  }

  std::string ScreenRow(int row) const {
    std::string text;
    for (int column = 0; column < video::kColumns; ++column)
      text += static_cast<char>(video.At(column, row).character);
    // Trailing blanks are cut. For a blank row find_last_not_of gives npos, and npos + 1 wraps to
    // 0, which yields an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  // The order of these members counts: each is built from ones above it, and destruction runs the
  // other way round.
  test_support::TempDir drive_c;
  cpu::InterruptTable interrupts;
  time::Clock clock{interrupts, time::TimeMode::kVirtual, time::LocalDateTime{}};
  video::Video video{video::Adapter::kVga};
  dos::Dos dos{interrupts, clock};
  CommandInterpreter shell{dos, interrupts};
  std::string out, err;
};

TEST_F(CommandInterpreterTest, EchoForms) {
  struct Case {
    const char* line;
    const char* output;
  };
  // One separator after the name is dropped, either a blank or the dot of "echo.", and further
  // blanks before the text are kept. Blanks before the command and at the end of the line do not
  // appear in the output.
  static const Case kCases[] = {
      {"echo hello world", "hello world\r\n"},
      {"ECHO Hello", "Hello\r\n"},
      {"echo  two  blanks", " two  blanks\r\n"},
      {"echo.", "\r\n"},
      {"echo.text", "text\r\n"},
      {"echo", "ECHO is on\r\n"},
      {"echo off", ""},
      {"  echo indented  ", "indented\r\n"},
  };
  for (const Case& c : kCases) {
    out.clear();
    EXPECT_EQ(shell.Run(c.line), 0) << c.line;
    EXPECT_EQ(out, c.output) << c.line;
  }
  EXPECT_EQ(err, "");
}

TEST_F(CommandInterpreterTest, ClsClearsWithTheVideoBiosAndHomesTheCursor) {
  for (int row = 0; row < video::kRows; ++row) video.Put(5, row, video::Cell{'x', 0x1F});
  video.SetCursorPosition(40, 12);
  std::vector<std::uint16_t> video_calls;
  const cpu::InterruptHandler bios = interrupts.Get(0x10);
  interrupts.Set(0x10, [&](cpu::Registers& regs) {
    // AL is masked out so that only the function number is compared: 06h scrolls the window clear,
    // 02h sets the cursor.
    video_calls.push_back(regs.ax & 0xFF00);
    bios(regs);
  });
  EXPECT_EQ(shell.Run("CLS"), 0);
  for (int row = 0; row < video::kRows; ++row) {
    ASSERT_EQ(video.At(5, row), (video::Cell{' ', 0x07})) << "row " << row;
  }
  EXPECT_EQ(video.CursorColumn(), 0);
  EXPECT_EQ(video.CursorRow(), 0);
  EXPECT_EQ(video_calls, (std::vector<std::uint16_t>{0x0600, 0x0200}));
}

TEST_F(CommandInterpreterTest, TypePrintsTheFileThroughStandardOutputUpToCtrlZ) {
  // The literal is split after \x1A because the "a" of "after" is a hex digit and would otherwise
  // become part of the escape.
  drive_c.WriteFile("DOCS/README.TXT",
                    "Line one\r\nLine two\r\n\x1A"
                    "after the end");
  EXPECT_EQ(shell.Run("type C:\\DOCS\\README.TXT"), 0);
  EXPECT_EQ(out, "Line one\r\nLine two\r\n");

  out.clear();
  EXPECT_EQ(shell.Run("type \\docs\\missing.txt"), 1);
  // The name is reported in upper case, and the message goes to standard output, not to handle 2.
  EXPECT_EQ(out, "File not found - \\DOCS\\MISSING.TXT\r\n");
  out.clear();
  EXPECT_EQ(shell.Run("type"), 1);
  EXPECT_EQ(out, "Required parameter missing\r\n");
}

TEST_F(CommandInterpreterTest, AnUnmappedNameIsABadCommandOnTheScreen) {
  // A host path such as /bin/echo is no way around the mapping: it fails like an unknown name.
  static const char* const kLines[] = {"format c: /u", "pkunzip -o X.ZIP", "/bin/echo hello",
                                       "C:\\COMMAND.COM"};
  for (const char* line : kLines) {
    out.clear();
    EXPECT_NE(shell.Run(line), 0) << line;
    EXPECT_EQ(out, "Bad command or file name\r\n") << line;
  }
  EXPECT_EQ(ScreenRow(0), "Bad command or file name") << "DOS output reaches the emulated screen";
}

TEST_F(CommandInterpreterTest, AMappedProgramRunsWithoutAShell) {
  shell.MapProgram("pkunzip", HostProgram{"/bin/echo", {}, {}});
  // The program is found by its bare name, without folder, extension or regard to case. No shell
  // sees the arguments, so ";", "$( )", ">" and "|" arrive as plain text.
  EXPECT_EQ(shell.Run("C:\\UTIL\\PKUNZIP.EXE a;b $(id) `id` x>y | more *"), 0);
  EXPECT_EQ(out, "a;b $(id) `id` x>y | more *\r\n") << "every word is passed literally";
  EXPECT_EQ(err, "");
}

TEST_F(CommandInterpreterTest, BothOutputStreamsComeThroughDosWithTheStatus) {
  shell.MapProgram("lha",
                   HostProgram{"/bin/sh", {"-c", "printf 'one\\ntwo\\n'; printf 'oops\\n' >&2; exit 7"}, {}});
  // The host program's exit status, 7, is returned unchanged.
  EXPECT_EQ(shell.Run("lha"), 7);
  EXPECT_EQ(out, "one\r\ntwo\r\n") << "LF becomes CR LF for the DOS console";
  EXPECT_EQ(err, "oops\r\n");
}

TEST_F(CommandInterpreterTest, DosPathsAndOptionWordsAreTranslated) {
  drive_c.WriteFile("DATA/FILE.ZIP", "zip");
  const std::optional<std::string> archive = dos.HostPath("C:\\DATA\\FILE.ZIP");
  const std::optional<std::string> target = dos.HostPath("C:\\APP");
  ASSERT_TRUE(archive && target);
  // The fixed argument "lead" comes before the translated words. The option "-O" matches "-o"
  // without regard to case and becomes "-x", and "-d" maps to an empty text, which drops the word.
  shell.MapProgram("unzip", HostProgram{"/bin/echo", {"lead"}, {{"-o", "-x"}, {"-d", ""}}});
  EXPECT_EQ(shell.Run("unzip -O -d C:\\DATA\\FILE.ZIP C:\\APP plain"), 0);
  // C:\APP is translated although no such folder was made, while "plain" has no drive and names no
  // file, so it stays as typed.
  EXPECT_EQ(out, "lead -x " + *archive + " " + *target + " plain\r\n");

  // A word naming an existing file of the current directory is a path too.
  ASSERT_EQ(dos.ChangeDirectory("C:\\DATA"), dos::Error::kNone);
  out.clear();
  EXPECT_EQ(shell.Run("unzip file.zip"), 0);
  EXPECT_EQ(out, "lead " + *archive + "\r\n");
}

TEST_F(CommandInterpreterTest, AMappedProgramRunsInTheCurrentDosDirectory) {
  drive_c.MakeDir("WORK");
  ASSERT_EQ(dos.ChangeDirectory("C:\\WORK"), dos::Error::kNone);
  shell.MapProgram("where", HostProgram{"/bin/pwd", {}, {}});
  EXPECT_EQ(shell.Run("where"), 0);
  EXPECT_EQ(out, *dos.HostPath("C:\\WORK") + "\r\n");
}

// A host program does not obey DOS's write protection, so it never gets a place to write on a
// write-protected drive: only existing files there are translated, and it works in a scratch
// folder while that drive is current.
TEST_F(CommandInterpreterTest, AMappedProgramCannotWriteToAWriteProtectedDrive) {
  test_support::TempDir drive_a;
  drive_a.WriteFile("APP.ZIP", "zip");
  drive_a.MakeDir("SUB");
  // The last field, true, makes A: write-protected.
  dos.Mount(dos::DriveConfig{'A', {dos::DiskConfig{drive_a.path(), ""}}, true});
  const std::optional<std::string> archive = dos.HostPath("A:\\APP.ZIP");
  const std::optional<std::string> target = dos.HostPath("C:\\APP");
  ASSERT_TRUE(archive && target);

  shell.MapProgram("unzip", HostProgram{"/bin/echo", {}, {}});
  EXPECT_EQ(shell.Run("unzip A:\\APP.ZIP A:\\SUB A:\\NEW.TXT C:\\APP"), 0);
  // Only the existing file on A: becomes a host path. The folder and the new name stay as DOS
  // text, so the program gets no host location there, while C:\APP is translated as usual.
  EXPECT_EQ(out, *archive + " A:\\SUB A:\\NEW.TXT " + *target + "\r\n");

  // With A: current the child runs elsewhere, and what it writes there does not reach A:.
  dos.SetCurrentDrive(0);
  // The program prints its working folder and then leaves a file in it, so both the place and the
  // effect of the write can be checked.
  shell.MapProgram("writer", HostProgram{"/bin/sh", {"-c", "pwd; echo data > LEFT.TXT"}, {}});
  out.clear();
  EXPECT_EQ(shell.Run("writer"), 0);
  EXPECT_NE(out, *dos.HostPath("A:\\") + "\r\n");
  EXPECT_FALSE(dos.GetAttributes("A:\\LEFT.TXT").ok());
  EXPECT_FALSE(std::filesystem::exists(drive_a.Join("LEFT.TXT")));
  // The last two characters of the output are CR LF; without them it is the path the program
  // printed.
  EXPECT_FALSE(std::filesystem::exists(out.substr(0, out.size() - 2)));  // the scratch folder is gone
}

TEST_F(CommandInterpreterTest, AMappedProgramThatCannotStartIsABadCommand) {
  // The name is mapped, but its host program does not exist, so the failure shows only when it is
  // started. The result has to be the same message as for an unmapped name.
  shell.MapProgram("gone", HostProgram{drive_c.Join("no-such-program"), {}, {}});
  EXPECT_EQ(shell.Run("gone"), 1);
  EXPECT_EQ(out, "Bad command or file name\r\n");
}

}  // namespace
}  // namespace platform::shell
