// shr create over real host trees: symbolic links, entries that are no files, names that are no
// DOS names, compared with what a DOS drive over the same folder shows.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/cpu/interrupts.h"
#include "platform/dos/dos.h"
#include "platform/time/clock.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/shr/shr_run.h"

namespace {

namespace fs = std::filesystem;
namespace attr = platform::dos::attr;

using shr_testing::FilesBelow;
using shr_testing::MemberNames;
using shr_testing::Shr;
using shr_testing::ShrRun;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every file that DOS finds on a drive over root, as "SUB\NAME.EXT".
std::set<std::string> DriveFiles(const std::string& root) {
  platform::cpu::InterruptTable interrupts;
  platform::time::Clock clock(interrupts, platform::time::TimeMode::kVirtual, {1994, 6, 15, 10, 30, 0, 0});
  platform::dos::Dos dos(interrupts, clock);
  dos.Mount(platform::dos::DriveConfig{'C', {platform::dos::DiskConfig{root, ""}}, false});
  std::set<std::string> files;
  std::vector<std::string> folders{""};
  while (!folders.empty()) {
    const std::string folder = folders.back();
    folders.pop_back();
    platform::dos::Result<platform::dos::FindData> found =
        dos.FindFirst("C:\\" + folder + "*.*", attr::kDirectory | attr::kHidden | attr::kSystem);
    for (bool more = found.ok(); more; more = dos.FindNext(found.value) == platform::dos::Error::kNone) {
      const std::string& name = found.value.name;
      if (name == "." || name == "..") continue;
      if ((found.value.attributes & attr::kDirectory) != 0) {
        folders.push_back(folder + name + "\\");
      } else {
        files.insert(folder + name);
      }
    }
  }
  return files;
}

class CreateTreeTest : public ::testing::Test {
 protected:
  std::string Tree(const std::string& relative = "") const { return dir_.Join("tree/" + relative); }
  void Link(const std::string& target, const std::string& link) const {
    fs::create_symlink(target, Tree(link));
  }

  test_support::TempDir dir_;
};

TEST_F(CreateTreeTest, LinksInsideAreFollowedAndEachFilePackedOnce) {
  dir_.WriteFile("tree/Z.TXT", "zed");
  dir_.WriteFile("tree/SUB/A.TXT", "a");
  dir_.WriteFile("tree/OTHER/B.TXT", "b");
  Link("Z.TXT", "LINK.TXT");
  Link("SUB", "LSUB");   // a folder link to a folder packed directly
  Link("..", "SUB/UP");  // back to the folder it lies in
  Link(Tree("OTHER/B.TXT"), "SUB/TOB.TXT");

  // The whole tree: every file once, under its own name; the links that add nothing are told.
  const ShrRun all = Shr({"create", "-C", Tree(), dir_.Join("ALL.SHR"), "."});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(MemberNames(dir_.Join("ALL.SHR")),
            (std::vector<std::string>{"OTHER\\B.TXT", "SUB\\A.TXT", "Z.TXT"}));
  EXPECT_TRUE(Has(all.err, "tree/LINK.TXT' leads to a file packed already, as Z.TXT")) << all.err;
  EXPECT_TRUE(Has(all.err, "tree/SUB/TOB.TXT' leads to a file packed already, as OTHER\\B.TXT")) << all.err;
  EXPECT_TRUE(Has(all.err, "tree/LSUB' leads to the folder '" + Tree("SUB") + "', packed already"))
      << all.err;
  EXPECT_TRUE(Has(all.err, "tree/SUB/UP' leads to '" + Tree() + "', a folder it lies in: a loop")) << all.err;

  // Reached only through links, files are members under the links' names, with the targets' bytes.
  const ShrRun some = Shr({"create", "-C", Tree(), dir_.Join("SOME.SHR"), "LINK.TXT", "LSUB"});
  ASSERT_EQ(some.status, 0) << some.err;
  EXPECT_EQ(MemberNames(dir_.Join("SOME.SHR")),
            (std::vector<std::string>{"LINK.TXT", "LSUB\\A.TXT", "LSUB\\TOB.TXT"}));
  ASSERT_EQ(Shr({"extract", "-d", dir_.Join("out"), dir_.Join("SOME.SHR")}).status, 0);
  EXPECT_EQ(dir_.ReadFile("out/LINK.TXT"), "zed");
  EXPECT_EQ(dir_.ReadFile("out/LSUB/TOB.TXT"), "b");
  EXPECT_FALSE(fs::is_symlink(dir_.Join("out/LINK.TXT")));

  // A folder link that is the only way to its folder, and a loop below it, still end.
  fs::remove(Tree("LSUB"));
  fs::rename(Tree("SUB"), dir_.Join("tree/OTHER/SUB"));
  Link("OTHER/SUB", "LSUB");
  const ShrRun through = Shr({"create", "-C", Tree(), dir_.Join("LINKED.SHR"), "LSUB"});
  ASSERT_EQ(through.status, 0) << through.err;
  EXPECT_EQ(MemberNames(dir_.Join("LINKED.SHR")), (std::vector<std::string>{"LSUB\\A.TXT", "LSUB\\TOB.TXT"}));
}

TEST_F(CreateTreeTest, WhatCannotBePackedIsListedByItsOwnNameAndRefusesTheCreate) {
  dir_.WriteFile("tree/GOOD.TXT", "good");
  dir_.WriteFile("outside/SECRET.TXT", "secret");
  Link("../outside/SECRET.TXT", "OUT.TXT");
  Link("../outside", "OUTDIR");
  Link("NOWHERE.TXT", "DANGLING.TXT");
  ASSERT_EQ(::mkfifo(Tree("PIPE").c_str(), 0600), 0);
  Link("PIPE", "TOPIPE");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = Tree("SOCKET");
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(sock);
  dir_.WriteFile("tree/Long Name.txt", "long");
  dir_.WriteFile("tree/SUB/another long name.text", "long");
  dir_.WriteFile("tree/README.TXT", "upper");
  dir_.WriteFile("tree/readme.txt", "lower");
  dir_.WriteFile("tree/\x1B[2J.TXT", "hostile");

  const ShrRun create = Shr({"create", "-C", Tree(), dir_.Join("OUT.SHR"), "."});
  EXPECT_EQ(create.status, 1);
  const std::string tree = Tree();
  for (const std::string& message : {
           "shr: '" + tree + "OUT.TXT' is a symbolic link that leads out of '" + tree + "', to '" +
               dir_.Join("outside/SECRET.TXT") + "'",
           "shr: '" + tree + "OUTDIR' is a symbolic link that leads out of '" + tree + "', to '" +
               dir_.Join("outside") + "'",
           "shr: '" + tree + "DANGLING.TXT' is a symbolic link that leads to nothing",
           "shr: '" + tree + "PIPE' is a FIFO, which an archive cannot hold",
           "shr: '" + tree + "TOPIPE' leads to a FIFO, which an archive cannot hold",
           "shr: '" + tree + "SOCKET' is a socket, which an archive cannot hold",
           "shr: '" + tree + "Long Name.txt' is no DOS name (8.3); --short-names names it LONGNA~1.TXT",
           "shr: '" + tree +
               "SUB/another long name.text' is no DOS name (8.3); --short-names names it ANOTHE~1.TEX",
           "shr: '" + tree +
               "readme.txt' has the DOS name of another entry of its folder; --short-names names it "
               "README~1.TXT",
           "shr: '" + tree + "\\x1B[2J.TXT' is no DOS name (8.3); --short-names names it __2J~1.TXT",
           std::string("shr: no archive was written"),
       }) {
    EXPECT_TRUE(Has(create.err, message + "\n")) << message << "\nnot in:\n" << create.err;
  }
  EXPECT_FALSE(Has(create.err, "\x1B"));
  EXPECT_FALSE(fs::exists(dir_.Join("OUT.SHR")));

  // Short names mend the names only: what is no file still refuses the create.
  const ShrRun renamed = Shr({"create", "--short-names", "-C", Tree(), dir_.Join("OUT.SHR"), "."});
  EXPECT_EQ(renamed.status, 1);
  EXPECT_TRUE(Has(renamed.err, "PIPE' is a FIFO")) << renamed.err;
  EXPECT_FALSE(Has(renamed.err, "DOS name")) << renamed.err;
  EXPECT_FALSE(fs::exists(dir_.Join("OUT.SHR")));

  // Named alone, the good files need none of the others.
  const ShrRun good = Shr({"create", "-C", Tree(), dir_.Join("OUT.SHR"), "GOOD.TXT", "README.TXT"});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(MemberNames(dir_.Join("OUT.SHR")), (std::vector<std::string>{"GOOD.TXT", "README.TXT"}));
}

TEST_F(CreateTreeTest, ShortNamesAreTheNamesADriveShows) {
  for (const char* file : {
           "Release Notes.html",
           "Release Notes.txt",
           "Long File Name.html",
           "Long File Other.html",
           "README.TXT",
           "ReadMe.Txt",
           "readme.txt",
           "archive.tar.gz",
           ".profile",
           "caf\xC3\xA9.txt",
           "LONGFI~1.HTM",
           "Program Files/Setup Program.exe",
           "Program Files/SETUP.EXE",
           "Program Files/setup.exe",
           "Program Data/Setup Program.exe",
           "SUB/short.txt",
           "\x1B]0;x\x07.txt",
           "\u00C9clair au chocolat.txt",
       }) {
    dir_.WriteFile("tree/" + std::string(file), file);
  }
  Link("Program Files/Setup Program.exe", "Shortcut to Setup.exe");
  const ShrRun create = Shr({"create", "--short-names", "-C", Tree(), dir_.Join("NAMES.SHR"), "."});
  ASSERT_EQ(create.status, 0) << create.err;

  const std::vector<std::string> members = MemberNames(dir_.Join("NAMES.SHR"));
  std::set<std::string> drive = DriveFiles(Tree());
  // The drive shows the link's own name too; the archive packs its file once.
  EXPECT_EQ(drive.erase("SHORTC~1.EXE"), 1u);
  EXPECT_EQ(std::set<std::string>(members.begin(), members.end()), drive);
  EXPECT_EQ(members.size(), drive.size());

  // The mapping, for every member whose name was made.
  for (const char* line : {
           "Release Notes.html -> RELEAS~1.HTM\n",
           "Release Notes.txt -> RELEAS~1.TXT\n",
           "Long File Name.html -> LONGFI~2.HTM\n",
           "Long File Other.html -> LONGFI~3.HTM\n",
           "ReadMe.Txt -> README~1.TXT\n",
           "readme.txt -> README~2.TXT\n",
           "archive.tar.gz -> ARCHIV~1.GZ\n",
           ".profile -> PROFIL~1\n",
           "Program Files/Setup Program.exe -> PROGRA~2\\SETUPP~1.EXE\n",
           "Program Files/SETUP.EXE -> PROGRA~2\\SETUP.EXE\n",
           "Program Files/setup.exe -> PROGRA~2\\SETUP~1.EXE\n",
           "Program Data/Setup Program.exe -> PROGRA~1\\SETUPP~1.EXE\n",
           // Host names printed escaped, member names as the drive shows them on the host.
           "\\x1B]0;x\\x07.txt -> __0_X_~1.TXT\n",
           "\u00C9clair au chocolat.txt -> \u00C9CLAIR~1.TXT\n",
       }) {
    EXPECT_TRUE(Has(create.out, line)) << line << "not in:\n" << create.out;
  }
  for (const char* kept : {"README.TXT ->", "LONGFI~1.HTM ->", "SUB/short.txt ->", "caf"}) {
    EXPECT_FALSE(Has(create.out, kept)) << kept << " is its own DOS name:\n" << create.out;
  }
  EXPECT_FALSE(Has(create.out, "\x1B"));
  EXPECT_TRUE(std::find(members.begin(), members.end(), "CAF\x90.TXT") != members.end());
  EXPECT_TRUE(Has(Shr({"list", dir_.Join("NAMES.SHR")}).out, "  CAF\xC3\x89.TXT\n"));

  // Extracted, the members get the host names that show as those DOS names.
  ASSERT_EQ(Shr({"extract", "-d", dir_.Join("out"), dir_.Join("NAMES.SHR")}).status, 0);
  EXPECT_EQ(dir_.ReadFile("out/CAF\xC3\x89.TXT"), "caf\xC3\xA9.txt");
  EXPECT_EQ(dir_.ReadFile("out/PROGRA~2/SETUPP~1.EXE"), "Program Files/Setup Program.exe");
  EXPECT_EQ(DriveFiles(dir_.Join("out")), std::set<std::string>(members.begin(), members.end()));

  // Without --short-names every name that needs one is listed, and nothing is written.
  const ShrRun refused = Shr({"create", "-C", Tree(), dir_.Join("REFUSED.SHR"), "."});
  EXPECT_EQ(refused.status, 1);
  std::size_t listed = 0;
  for (std::size_t at = 0; (at = refused.err.find("--short-names names it", at)) != std::string::npos; ++at)
    ++listed;
  // Each name made once (a folder's too), none for the link whose file is packed already.
  EXPECT_EQ(listed, 15u) << refused.err;
  EXPECT_FALSE(fs::exists(dir_.Join("REFUSED.SHR")));
}

}  // namespace
