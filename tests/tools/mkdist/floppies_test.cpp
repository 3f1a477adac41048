// mkdist floppies: the script's FILE and INSERTDISK lines in the installer's order, the layout of
// the disks they give, and the refusals that leave no image behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/mkdist/captured_file.h"
#include "tools/mkdist/cli.h"
#include "tools/mkdist/floppy_set.h"
#include "tools/mkdist/program_stub.h"
#include "tools/mkdist/script_steps.h"
#include "tools/shr/cli.h"

namespace {

using mkdist::ScriptStep;

// Writes the steps as "line:name" joined by spaces, so that one string comparison covers kind,
// line, order and flags together. A disk step reads "2:disk[DISK2]", a file with a SOURCE
// "1:X.DAT+source", and a conditional step ends in "?", as "2:G.TXT?".
std::string Describe(const std::vector<ScriptStep>& steps) {
  std::string text;
  for (const ScriptStep& step : steps) {
    if (!text.empty()) text += " ";
    text += std::to_string(step.line) + ":";
    if (step.kind == ScriptStep::Kind::kDisk) {
      text += "disk[" + step.label + "]";
    } else {
      text += step.name;
      if (step.has_source) text += "+source";
    }
    if (step.conditional) text += "?";
  }
  return text;
}

TEST(ScriptStepsTest, FileAndDiskLinesInTheInstallersOrder) {
  static const struct {
    const char* script;
    const char* expected;
  } kCases[] = {
      {"FILE \"A.SHR\"\nFILE b.txt, GROUP=1\n", "1:A.SHR 2:B.TXT"},
      {"FILE: \"$ASK1$\\DOCS\\LETTER.TXT\", OVERWRITE=YES\n", "1:LETTER.TXT"},
      {"  file \"X.DAT\", SOURCE=\"\\DATA\", ATTRIBUTE=\"R\"\n", "1:X.DAT+source"},
      {"INSERTDISK \"Disk 2\", \"DISK2\", popid=1\nINSERTDISK \"\"\n", "1:disk[DISK2] 2:disk[]"},
      // Text blocks hold text, however it reads.
      {"BEGINFIRSTSCREEN\nFILE \"NO.TXT\"\nENDFIRSTSCREEN\nFILE \"YES.TXT\"\n", "4:YES.TXT"},
      {"POPMESSAGE 1\nINSERTDISK \"x\", \"NO\"\nENDPOP\nEXITMESSAGE\nFILE NO\nEXIT\n", ""},
      // The blocks of GROUP and $ASKn$ conditions are read after every other line.
      {"IF GROUP = 3\nFILE \"G.TXT\"\nENDIF\nFILE \"A.TXT\"\nIF $ASK2$ = \"yes\"\nFILE \"Q.TXT\"\nENDIF\n"
       "FILE \"B.TXT\"\n",
       "4:A.TXT 8:B.TXT 2:G.TXT? 6:Q.TXT?"},
      {"IF VIDEO > 16, 640, 480\nFILE \"V.TXT\"\nELSE\nFILE \"E.TXT\"\nENDIF\nFILE \"Z.TXT\"\n",
       "2:V.TXT? 4:E.TXT? 6:Z.TXT"},
      {"REM FILE \"NO.TXT\"\r\nFILE \"R.TXT\"\r\n", "2:R.TXT"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Describe(mkdist::ReadScriptSteps(c.script)), c.expected) << c.script;
  }
}

TEST(ProgramStubTest, IsAnMzProgramThatPrintsItsName) {
  const std::vector<std::uint8_t> stub = mkdist::ProgramStub("SETUP.EXE");
  // The text is taken from byte 32 on, so a shorter stub has to end the test here, before the
  // iterators below pass its end.
  ASSERT_GT(stub.size(), 32u);
  EXPECT_EQ(stub[0], 'M');
  EXPECT_EQ(stub[1], 'Z');
  // Bytes in the last page and pages, as the loader sizes the program by them.
  EXPECT_EQ(stub[2] + 256 * stub[3], stub.size() % 512);
  // With a count of one page, the whole stub has to lie within 512 bytes. A stub of 200 bytes
  // would have 200 in bytes 2 and 3 and 1 in bytes 4 and 5.
  EXPECT_EQ(stub[4] + 256 * stub[5], 1);
  const std::string text(stub.begin() + 32, stub.end());
  // DOS prints a string up to its dollar sign, so that sign has to follow the line break directly.
  EXPECT_NE(text.find("install --program A:\\SETUP.EXE\r\n$"), std::string::npos);
}

// Bytes that implode cannot shrink, so that an archive of them is as large as they are.
std::string Noise(std::size_t size, unsigned seed) {
  // The generator gives the same sequence for the same seed, so the bytes, and with them the split
  // over disks, are equal in every run.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Gives each test a folder of its own, archives made by the real shr command, and options in which
// the script is the first input. A test passes what Archive and WriteFile return to Options as
// further inputs, then hands the options to CreateFloppies.
class FloppiesTest : public ::testing::Test {
 protected:
  // A shrink archive ARCHIVE of the files (name, bytes).
  std::string Archive(const std::string& archive,
                      const std::vector<std::pair<std::string, std::string>>& files) {
    // The members get a folder named after the archive, apart from the archive itself, so that
    // packing "." takes in just these files.
    const std::string folder = temp_.MakeDir("members-" + archive);
    for (const auto& [name, bytes] : files) temp_.WriteFile("members-" + archive + "/" + name, bytes);
    std::string path = temp_.Join(archive);
    std::ostringstream out, err;
    const std::vector<std::string> args = {"create", path, "-C", folder, "."};
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
    // function that returns a string.
    EXPECT_EQ(shr::RunCommandLine(args, shr::Console{out, err, false}), 0) << err.str();
    return path;
  }

  mkdist::FloppiesOptions Options(const std::string& script, std::vector<std::string> inputs,
                                  std::uint32_t kilobytes = 160) {
    mkdist::FloppiesOptions options;
    // The fixture does not make the folder "disks", so a test can tell from its absence that
    // nothing was written.
    options.output_path = temp_.Join("disks/SETUP.EXE");
    // The default of 160k is 163840 bytes a disk, so that a few hundred kilobytes are enough to
    // need several disks.
    options.kilobytes = kilobytes;
    // The script goes by the name of the output with the ending CFG, which the command looks for
    // among its inputs. Each call writes it anew over the one before.
    options.inputs.push_back({temp_.WriteFile("SETUP.CFG", script), ""});
    for (const std::string& input : inputs) options.inputs.push_back({input, ""});
    return options;
  }

  test_support::TempDir temp_;
};

// Gives the label and the files in directory order, as "DISK3: BIG.S03 LAST.TXT".
std::string Names(const mkdist::FloppyImage& image) {
  std::string names = image.label + ":";
  for (const std::string& name : image.names) names += " " + name;
  return names;
}

TEST_F(FloppiesTest, DisksFollowTheScriptAndAnArchiveFillsEachDiskItContinuesOn) {
  // 307200 bytes of noise against 163840 bytes a disk, so the archive has to continue on other
  // disks.
  const std::string big = Archive("BIG.SHR", {{"NOISE.BIN", Noise(300 * 1024, 1)}});
  const std::string first = temp_.WriteFile("FIRST.TXT", "first");
  const std::string last = temp_.WriteFile("LAST.TXT", "last");
  const std::string picture = temp_.WriteFile("INTRO.PCX", "picture");
  // Two INSERTDISK lines follow the archive's FILE line, one for each volume after the first.
  // LAST.TXT comes after them and so shares the third disk with the last volume. The label "disk2"
  // is in lower case here and has to come out as DISK2.
  const std::string script =
      "FILE \"FIRST.TXT\"\nFILE \"BIG.SHR\"\nINSERTDISK \"Disk 2\", \"disk2\"\nINSERTDISK \"Disk 3\", "
      "\"DISK3\"\nFILE \"LAST.TXT\"\n";
  std::vector<mkdist::FloppyImage> written;
  const tools::Status status = mkdist::CreateFloppies(Options(script, {big, first, last, picture}), written);
  ASSERT_TRUE(status.ok()) << status.error;
  ASSERT_EQ(written.size(), 3u);
  // The script and the picture no FILE line names first; the stub program file before them.
  EXPECT_EQ(Names(written[0]), "DISK1: SETUP.EXE SETUP.CFG INTRO.PCX FIRST.TXT BIG.SHR");
  EXPECT_EQ(Names(written[1]), "DISK2: BIG.S02");
  EXPECT_EQ(Names(written[2]), "DISK3: BIG.S03 LAST.TXT");
  for (int disk = 1; disk <= 3; ++disk) {
    const std::string image = temp_.Join("disks/DISK" + std::to_string(disk) + ".IMG");
    // An image has the size of the whole disk, 163840 bytes, however little its files take up. The
    // images are numbered in the order of the disks.
    EXPECT_EQ(std::filesystem::file_size(image), 160u * 1024) << image;
  }
}

TEST_F(FloppiesTest, RefusalsNameTheProblemAndWriteNothing) {
  const std::string big = Archive("BIG.SHR", {{"NOISE.BIN", Noise(200 * 1024, 2)}});
  // Noise again, but no archive: a plain file cannot continue on a second disk, so 204800 bytes
  // are refused outright.
  const std::string plain = temp_.WriteFile("PLAIN.BIN", Noise(200 * 1024, 3));
  // One file of 102400 bytes fits on a disk, two of them, 204800 bytes, do not.
  const std::string half = temp_.WriteFile("HALF.BIN", Noise(100 * 1024, 4));
  const std::string small = temp_.WriteFile("SMALL.TXT", "small");
  temp_.WriteFile("set/NOISE.BIN", Noise(150 * 1024, 6));
  // 150 KiB of noise in volumes of 100k gives a set of more than one volume, for the case that
  // offers a set already split as an input.
  const std::vector<std::string> pack = {
      "create", temp_.Join("SET.SHR"), "--volume-size", "100k", "-C", temp_.Join("set"), "."};
  std::ostringstream out, err;
  ASSERT_EQ(shr::RunCommandLine(pack, shr::Console{out, err, false}), 0) << err.str();
  // Every input is named by the script: one that is not goes on the first disk.
  const std::vector<std::string> archive = {big, small};
  // Both match the script's use of them in turn: "H*.BIN" puts HALF.BIN on disk 1, and naming it
  // again in full on the second disk is refused.
  const std::vector<std::string> halves = {half, small};
  const struct {
    const char* script;
    std::vector<std::string> inputs;
    const char* message;  // a part of the error
  } kCases[] = {
      {"FILE \"BIG.SHR\"\nFILE \"SMALL.TXT\"\n", archive,
       "line 1 of the script: BIG.SHR continues on 1 more disk(s) after disk 1; the script needs 1 "
       "INSERTDISK "
       "line(s) right after its FILE line, and has 0"},
      // A FILE line between the archive and its disk would be passed over by the installer.
      {"FILE \"BIG.SHR\"\nFILE \"SMALL.TXT\"\nINSERTDISK \"2\", \"TWO\"\n", archive, "and has 0"},
      {"FILE \"PLAIN.BIN\"\n", {plain}, "PLAIN.BIN (204800 bytes) is larger than a 160k disk holds"},
      {"FILE \"HALF.BIN\"\nFILE \"HALF2.BIN\"\n",
       {half},
       "line 2 of the script: FILE names HALF2.BIN, which is not"},
      {"FILE \"SMALL.TXT\"\nFILE \"H*.BIN\"\nINSERTDISK \"2\", \"TWO\"\nFILE HALF.BIN\n", halves,
       "line 4 of the script: HALF.BIN is on disk 1 already"},
      {"INSERTDISK \"Disk 2\"\n", {}, "line 1 of the script: INSERTDISK gives no volume label"},
      {"INSERTDISK \"Disk 2\", \"disk1\"\n", {}, "the label DISK1 is already another disk's"},
      {"INSERTDISK \"2\", \"TWO\"\nINSERTDISK \"3\", \"Two\"\n", {}, "line 2 of the script: the label TWO"},
      {"INSERTDISK \"Disk 2\", \"DISK.2\"\n", {}, "\"DISK.2\" is not a volume label"},
      {"IF VIDEO > 16, 640, 480\nINSERTDISK \"Disk 2\", \"DISK2\"\nENDIF\n",
       {},
       "an INSERTDISK line inside IF"},
      {"FILE \"SMALL.TXT\", SOURCE=\"\\DATA\"\n", {small}, "FILE with SOURCE="},
      {"FILE \"$ASK1$\"\n", {}, "holds a variable"},
      {"FILE \"SET.SHR\"\n", {temp_.Join("SET.SHR")}, "SET.SHR: the first volume of a multi-volume archive"},
      {"FILE \"SMALL.TXT\"\n",
       {plain, small},
       "PLAIN.BIN (204800 bytes), which no FILE line names and so goes on the first disk, does not fit"},
  };
  for (const auto& c : kCases) {
    std::vector<mkdist::FloppyImage> written;
    // Options rewrites SETUP.CFG with the script of this case, while the other inputs stay as they
    // were made above.
    const tools::Status status = mkdist::CreateFloppies(Options(c.script, c.inputs), written);
    EXPECT_FALSE(status.ok()) << c.script;
    EXPECT_NE(status.error.find(c.message), std::string::npos) << c.script << "\n" << status.error;
    // The folder itself must be absent, not just empty, so a refusal has to come before the output
    // folder is made. The cases share one temporary folder, so a folder left by one would fail
    // those after it as well.
    EXPECT_FALSE(std::filesystem::exists(temp_.Join("disks"))) << c.script;
  }
  // Room for the half on the second disk, not on the first beside the other half.
  const std::string two_halves = temp_.WriteFile("HALF2.BIN", Noise(100 * 1024, 5));
  std::vector<mkdist::FloppyImage> written;
  const tools::Status status =
      mkdist::CreateFloppies(Options("FILE \"HALF.BIN\"\nFILE \"HALF2.BIN\"\n", {half, two_halves}), written);
  // The part looked for stops before the room left, which depends on the sizes of the program and
  // the script on that disk.
  EXPECT_NE(
      status.error.find("line 2 of the script: HALF2.BIN (102400 bytes) does not fit on disk 1, which has"),
      std::string::npos)
      << status.error;
  EXPECT_NE(status.error.find("the script needs an INSERTDISK line before this FILE line"),
            std::string::npos);
}

TEST_F(FloppiesTest, ARootDirectoryHoldsSoManyFilesAndAnInsertDiskMakesRoomForMore) {
  // 64 entries on a 160k disk: the label, the program, the script and 61 files.
  std::vector<std::string> files;
  // 62 files, one more than the disk has entries for: 1 label + 2 + 62 = 65. They hold one byte
  // each, so that the entries run out and not the space.
  for (int i = 0; i < 62; ++i) files.push_back(temp_.WriteFile("F" + std::to_string(i) + ".TXT", "f"));
  std::vector<mkdist::FloppyImage> written;
  tools::Status status = mkdist::CreateFloppies(Options("FILE \"F*.TXT\"\n", files), written);
  EXPECT_NE(status.error.find("does not fit on disk 1, which has"), std::string::npos) << status.error;
  EXPECT_NE(status.error.find("and 0 directory entries left"), std::string::npos) << status.error;
  // The first two patterns take F0 to F9 and F10 to F19. "F*.TXT" on the second disk matches these
  // too, but a pattern passes over files already placed, where a full name would be refused.
  status = mkdist::CreateFloppies(
      Options("FILE \"F?.TXT\"\nFILE \"F1?.TXT\"\nINSERTDISK \"2\", \"TWO\"\nFILE \"F*.TXT\"\n", files),
      written);
  ASSERT_TRUE(status.ok()) << status.error;
  // The vector is the one the refused call was given, so a count of two also shows that nothing of
  // that call is left in it.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].names.size(), 22u);  // the program, the script, F0-F9 and F10-F19
  // 62 - 20 = 42 files, F20 to F61; the program and the script are on the first disk only.
  EXPECT_EQ(written[1].names.size(), 42u);
}

TEST_F(FloppiesTest, TheCommandLine) {
  const std::string script = temp_.WriteFile("SETUP.CFG", "FILE \"A.TXT\"\n");
  const std::string file = temp_.WriteFile("A.TXT", "a");
  // A program with no payload, which --image accepts.
  const std::string image = temp_.WriteFile("prog.exe", "MZ the author's program");
  struct Case {
    std::vector<std::string> args;
    // 2 where an option is missing or unknown, 1 where the command is well formed but what it asks
    // for is refused.
    int status;
    const char* text;  // in the output (status 0) or the error
  };
  const std::string output = temp_.Join("out/SETUP.EXE");
  const std::string distribution = temp_.Join("dist.exe");
  mkdist_test::CapturedFile created, warned;
  // Makes a real distribution file, since the case that passes it to --image is refused for the
  // payload in it.
  ASSERT_EQ(mkdist::RunMkdist({"create", "--image", image, distribution, script}, "", created.file(),
                              warned.file()),
            0);
  // Lies in a folder of its own because it too has to be called SETUP.CFG to go with SETUP.EXE.
  // Its label APP collides with "--label app", as labels are compared in upper case.
  const std::string second_disk_app = temp_.WriteFile("app/SETUP.CFG", "INSERTDISK \"Disk 2\", \"APP\"\n");
  // Only the last case succeeds; it also covers the form "--size=720K", with an equals sign and a
  // capital K.
  const Case kCases[] = {
      {{"floppies", "--size", "1000k", output, script}, 1, "--size 1000k is not a floppy format"},
      {{"floppies", output, script}, 2, "floppies needs --size"},
      {{"floppies", "--size", "360k", "--colour", "red", output, script}, 2, "unknown option --colour"},
      {{"floppies", "--size", "360k", temp_.Join("out/OTHER.EXE"), script, file},
       1,
       "no input is named OTHER.CFG"},
      {{"floppies", "--size", "360k", "--label", "a.b", output, script}, 1, "\"a.b\" is not a volume label"},
      {{"floppies", "--size", "360k", "--image", distribution, output, script, file},
       1,
       "dist.exe: a distribution file, with a payload"},
      {{"floppies", "--size", "360k", "--label", "app", output, second_disk_app},
       1,
       "line 1 of the script: the label APP is already another disk's"},
      {{"floppies", "--size=720K", "--image", image, "--label", "app", output, script, file},
       0,
       "/out/DISK1.IMG  APP         SETUP.EXE SETUP.CFG A.TXT\n"},
  };
  for (const Case& c : kCases) {
    mkdist_test::CapturedFile out, err;
    const int status = mkdist::RunMkdist(c.args, "", out.file(), err.file());
    // The third argument names the case in a failure, so a case needs at least three.
    EXPECT_EQ(status, c.status) << c.args[2];
    // The stream is chosen by the status the command gave, not by the one expected.
    EXPECT_NE((status == 0 ? out.Text() : err.Text()).find(c.text), std::string::npos)
        << c.args[2] << "\n"
        << out.Text() << err.Text();
  }
}

}  // namespace
