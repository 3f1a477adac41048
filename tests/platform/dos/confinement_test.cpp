/*
 * Checks that DOS paths on C: stay inside the mounted host folder when they use "..", symbolic
 * links or special host files. The fixture places known files beside that folder, so a read that
 * got out would return "secret" and a write that got out would change or create a host file there.
 * Tests act through dos_ and ReadDosFile, then look at the host side through outer_.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

using testing::DosTest;

// C: is the folder "drive" inside a temporary folder that also holds "outside".
class ConfinementTest : public DosTest {
 protected:
  ConfinementTest() {
    outer_.WriteFile("drive/INSIDE.TXT", "in");
    outer_.WriteFile("drive/SUB/DEEP.TXT", "deep");
    outer_.WriteFile("outside/SECRET.TXT", "secret");
    outer_.WriteFile("OUTSIDE.TXT", "secret");
    // Only the inner folder is mounted, so outer_ itself lies one level above the root of the
    // drive.
    dos_.Mount(DriveConfig{'C', {DiskConfig{outer_.Join("drive"), ""}}, false});
  }

  // The target is stored in the link as given, so a relative one is resolved from the folder that
  // holds the link. The link's own path is relative to outer_. A failed assertion leaves this
  // helper, not the calling test.
  void Link(const std::string& target, const std::string& link) {
    ASSERT_EQ(symlink(target.c_str(), outer_.Join(link).c_str()), 0) << link;
  }

  test_support::TempDir outer_;
};

TEST_F(ConfinementTest, DotDotStopsAtTheRoot) {
  // The surplus ".." is dropped, so this looks for OUTSIDE.TXT in the root of the drive, where
  // there is none. The next line shows that such a path still works for a file that is there.
  EXPECT_EQ(ReadDosFile("C:\\..\\OUTSIDE.TXT"), "<error 2>");
  EXPECT_EQ(ReadDosFile("..\\..\\INSIDE.TXT"), "in");
  ASSERT_EQ(dos_.ChangeDirectory("SUB"), Error::kNone);
  // From SUB the first ".." is real and the other two are surplus.
  EXPECT_EQ(ReadDosFile("..\\..\\..\\OUTSIDE.TXT"), "<error 2>");
  EXPECT_EQ(ReadDosFile("..\\..\\..\\INSIDE.TXT"), "in");
  ASSERT_EQ(dos_.ChangeDirectory("..\\..\\.."), Error::kNone);
  EXPECT_EQ(dos_.GetCurrentDirectory().value, "");
  const Result<Handle> escape = dos_.Create("..\\ESCAPE.TXT");  // lands at the root
  ASSERT_TRUE(escape);
  dos_.Close(escape.value);
  // Looks for the file on the host, since a successful Create alone does not tell where it landed.
  EXPECT_EQ(access(outer_.Join("ESCAPE.TXT").c_str(), F_OK), -1);
  EXPECT_EQ(access(outer_.Join("drive/ESCAPE.TXT").c_str(), F_OK), 0);
}

TEST_F(ConfinementTest, SymlinksOutOfTheDriveAreNotFollowed) {
  Link(outer_.Join("outside"), "drive/OUTDIR");
  Link(outer_.Join("OUTSIDE.TXT"), "drive/OUTFILE.TXT");
  Link("../OUTSIDE.TXT", "drive/RELATIVE.TXT");
  Link("/", "drive/ROOT");
  // Points inside the drive but at nothing; the listing below must leave it out too.
  Link(outer_.Join("drive/nowhere"), "drive/DANGLING.TXT");
  EXPECT_EQ(ReadDosFile("OUTFILE.TXT"), "<error 2>");
  EXPECT_EQ(ReadDosFile("RELATIVE.TXT"), "<error 2>");
  // A refused link as the last part of a path is a missing file (error 2); as a folder on the way
  // it is a missing path (error 3).
  EXPECT_EQ(ReadDosFile("OUTDIR\\SECRET.TXT"), "<error 3>");
  EXPECT_EQ(ReadDosFile("ROOT\\ETC\\PASSWD"), "<error 3>");
  EXPECT_EQ(dos_.ChangeDirectory("OUTDIR"), Error::kPathNotFound);
  EXPECT_EQ(dos_.GetAttributes("OUTFILE.TXT").error, Error::kFileNotFound);
  EXPECT_EQ(dos_.Create("OUTDIR\\NEW.TXT").error, Error::kPathNotFound);
  EXPECT_EQ(dos_.MakeDirectory("OUTDIR\\NEW"), Error::kPathNotFound);
  // Not listed either.
  EXPECT_EQ(FindNames("*.*", 0x16), "INSIDE.TXT SUB");
  // Creating over the link's name must not write through it.
  EXPECT_FALSE(dos_.Create("OUTFILE.TXT").ok());
  // The content is compared as well, because a call that returns an error could still have emptied
  // the target first.
  EXPECT_EQ(outer_.ReadFile("OUTSIDE.TXT"), "secret");
  // The name is taken by the link, so the rename is refused, and both the source and the link's
  // target must be intact afterwards.
  EXPECT_EQ(dos_.Rename("INSIDE.TXT", "OUTFILE.TXT"), Error::kAccessDenied);
  EXPECT_EQ(outer_.ReadFile("OUTSIDE.TXT"), "secret");
  EXPECT_EQ(outer_.ReadFile("drive/INSIDE.TXT"), "in");
}

TEST_F(ConfinementTest, SymlinksInsideTheDriveWork) {
  Link("SUB", "drive/ALIAS");
  Link("SUB/DEEP.TXT", "drive/LINK.TXT");
  EXPECT_EQ(ReadDosFile("ALIAS\\DEEP.TXT"), "deep");
  EXPECT_EQ(ReadDosFile("LINK.TXT"), "deep");
  // Deleting the link leaves its target.
  EXPECT_EQ(dos_.Delete("LINK.TXT"), Error::kNone);
  EXPECT_EQ(ReadDosFile("SUB\\DEEP.TXT"), "deep");
}

TEST_F(ConfinementTest, SpecialHostFilesAreInvisible) {
  ASSERT_EQ(mkfifo(outer_.Join("drive/PIPE").c_str(), 0666), 0);
  EXPECT_EQ(ReadDosFile("PIPE"), "<error 2>");  // opening it would block
  EXPECT_EQ(dos_.FindFirst("PIPE", 0x16).error, Error::kNoMoreFiles);
}

TEST_F(ConfinementTest, SpecialHostFilesAreNotWrittenOver) {
  ASSERT_EQ(mkfifo(outer_.Join("drive/PIPE").c_str(), 0666), 0);
  const Result<Handle> created = dos_.Create("PIPE");
  // Closes the handle in case Create succeeded, so that the check below fails without leaving it
  // open.
  if (created) dos_.Close(created.value);
  EXPECT_EQ(created.error, Error::kAccessDenied);
  struct stat info {};
  // lstat on the name itself shows that the pipe is still there and was not replaced by an
  // ordinary file.
  ASSERT_EQ(lstat(outer_.Join("drive/PIPE").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(ReadDosFile("PIPE"), "<error 2>");
}

}  // namespace
}  // namespace platform::dos
