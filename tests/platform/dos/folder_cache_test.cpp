#include "platform/dos/folder_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace platform::dos {
namespace {

using Kind = FolderListing::Kind;

TEST(FolderListingTest, OwnersOfADosNameStaySortedAndSingle) {
  FolderListing listing;
  listing.Insert("readme.txt", Kind::kVisible);
  listing.Insert("ReadMe.txt", Kind::kUnknown);
  listing.Insert("README.TXT", Kind::kLink);
  listing.Insert("Long Name.txt", Kind::kVisible);  // no name of its own
  EXPECT_EQ(listing.Owners("README.TXT"),
            (std::vector<std::string>{"README.TXT", "ReadMe.txt", "readme.txt"}));
  EXPECT_TRUE(listing.Owners("LONGNAME.TXT").empty());
  // Replacing an entry (a notice of a file moved over it) changes its kind, not the owners.
  const std::uint64_t before = listing.generation();
  listing.Insert("readme.txt", Kind::kUnknown);
  EXPECT_GT(listing.generation(), before);
  EXPECT_EQ(listing.Owners("README.TXT").size(), 3u);
  EXPECT_EQ(listing.unclassified(), (std::set<std::string>{"ReadMe.txt", "readme.txt"}));
  listing.Classify("readme.txt", Kind::kLink);
  EXPECT_EQ(listing.links(), (std::set<std::string>{"README.TXT", "readme.txt"}));
  listing.Erase("README.TXT");
  listing.Erase("missing.txt");
  EXPECT_EQ(listing.Owners("README.TXT"), (std::vector<std::string>{"ReadMe.txt", "readme.txt"}));
  EXPECT_EQ(listing.links(), (std::set<std::string>{"readme.txt"}));
  EXPECT_EQ(listing.size(), 3u);
}

class FolderCacheTest : public ::testing::Test {
 protected:
  FolderListing* Current(FolderCache& cache) {
    cache.TakeNotices();
    struct stat info {};
    EXPECT_EQ(stat(dir_.path().c_str(), &info), 0);
    return cache.Current(dir_.path(), info);
  }

  // Marks a listing, so that a reading afresh shows as the mark gone.
  static void Mark(FolderListing* listing) {
    listing->generated = FolderListing::GeneratedNames{};
    listing->generated->generation = 4242;
  }
  static bool IsMarked(const FolderListing* listing) {
    return listing->generated && listing->generated->generation == 4242;
  }

  test_support::TempDir dir_;
};

TEST_F(FolderCacheTest, StampsKeepASettledListingUntilTheFolderChanges) {
  // No margin: any listing is trusted as long as the folder's stamps stay.
  FolderCache cache(ChangeNotices::kIgnore, std::chrono::nanoseconds(0));
  dir_.WriteFile("one.txt", "1");
  FolderListing* listing = Current(cache);
  ASSERT_NE(listing, nullptr);
  Mark(listing);
  EXPECT_TRUE(IsMarked(Current(cache)));
  // Later than a clock tick, so that the stamps differ however coarse the host's clock.
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  dir_.WriteFile("two.txt", "2");
  listing = Current(cache);
  EXPECT_FALSE(IsMarked(listing));
  EXPECT_EQ(listing->KindOf("two.txt"), Kind::kVisible);
}

TEST_F(FolderCacheTest, StampsDoNotVouchForAListingReadRightAfterAChange) {
  // A change within the same tick as the last one would leave the stamps as they are.
  FolderCache cache(ChangeNotices::kIgnore);
  dir_.WriteFile("one.txt", "1");
  Mark(Current(cache));
  EXPECT_FALSE(IsMarked(Current(cache)));
}

TEST_F(FolderCacheTest, NoticesKeepTheListingWithoutReadingItAgain) {
  FolderCache cache(ChangeNotices::kUse);
  FolderListing* listing = Current(cache);
  ASSERT_NE(listing, nullptr);
  Mark(listing);
  dir_.WriteFile("new.txt", "1");
  ASSERT_EQ(mkdir(dir_.Join("Folder").c_str(), 0777), 0);
  listing = Current(cache);
  EXPECT_TRUE(IsMarked(listing)) << "read again";
  EXPECT_EQ(listing->KindOf("new.txt"), Kind::kUnknown);  // a file, a link or a FIFO: looked at when needed
  EXPECT_EQ(listing->KindOf("Folder"), Kind::kVisible);
  ASSERT_EQ(rename(dir_.Join("new.txt").c_str(), dir_.Join("renamed.txt").c_str()), 0);
  ASSERT_EQ(rmdir(dir_.Join("Folder").c_str()), 0);
  listing = Current(cache);
  EXPECT_EQ(listing->size(), 1u);
  EXPECT_EQ(listing->KindOf("renamed.txt"), Kind::kUnknown);
}

TEST_F(FolderCacheTest, BeyondTheEntriesHeldTheListingsUsedLeastRecentlyGo) {
  for (const char* file : {"a/1", "a/2", "b/1", "b/2", "c/1", "c/2"}) dir_.WriteFile(file, "x");
  for (const ChangeNotices notices : {ChangeNotices::kUse, ChangeNotices::kIgnore}) {
    FolderCache cache(notices, std::chrono::nanoseconds(0), 4);
    const auto current = [&](const char* folder) {
      cache.TakeNotices();
      const std::string path = dir_.Join(folder);
      struct stat info {};
      EXPECT_EQ(stat(path.c_str(), &info), 0);
      return cache.Current(path, info);
    };
    Mark(current("a"));
    Mark(current("b"));
    EXPECT_TRUE(IsMarked(current("a")));  // four entries held: none goes
    Mark(current("c"));                   // six: b, used least recently, goes
    EXPECT_TRUE(IsMarked(current("a")));
    EXPECT_TRUE(IsMarked(current("c")));
    dir_.WriteFile("b/3", "x");  // while no listing of b is held
    const FolderListing* b = current("b");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(IsMarked(b));
    EXPECT_EQ(b->size(), 3u);
    EXPECT_EQ(b->KindOf("3"), Kind::kVisible);
    std::remove(dir_.Join("b/3").c_str());
  }
}

TEST(FolderListingTest, ManyEntriesComeAndGo) {
  // Enough to grow the table several times and to pack away what was erased.
  FolderListing listing;
  for (int i = 0; i < 3000; ++i) listing.Insert("file" + std::to_string(i) + ".txt", Kind::kVisible);
  for (int i = 0; i < 3000; i += 2) listing.Erase("file" + std::to_string(i) + ".txt");
  for (int i = 0; i < 1000; ++i) listing.Insert("Other" + std::to_string(i), Kind::kLink);
  EXPECT_EQ(listing.size(), 2500u);
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "file" + std::to_string(i) + ".txt";
    EXPECT_EQ(listing.KindOf(name), i % 2 == 0 ? Kind::kInvisible : Kind::kVisible) << name;
  }
  EXPECT_EQ(listing.Owners("FILE1.TXT"), (std::vector<std::string>{"file1.txt"}));
  EXPECT_TRUE(listing.Owners("FILE2.TXT").empty());
  EXPECT_EQ(listing.links().size(), 1000u);
  std::size_t visited = 0;
  listing.ForEachEntry([&](std::string_view, Kind) { ++visited; });
  EXPECT_EQ(visited, 2500u);
}

TEST(FolderListingTest, FilesMadeThroughATemporaryNameKeepTheirNames) {
  // Each file is created under one temporary name and renamed, which erases the newest entry; a
  // link made and removed at once, and an older entry erased now and then, are among them.
  FolderListing listing;
  listing.Insert("keep.txt", Kind::kVisible);
  for (int i = 0; i < 2000; ++i) {
    listing.Insert("INSTALL.$$$", Kind::kUnknown);
    listing.Erase("INSTALL.$$$");
    listing.Insert("F" + std::to_string(i) + ".DAT", Kind::kUnknown);
    if (i % 100 == 0) {
      listing.Insert("brief.lnk", Kind::kLink);
      listing.Erase("brief.lnk");
    }
    if (i % 7 == 3) listing.Erase("F" + std::to_string(i - 1) + ".DAT");
  }
  EXPECT_EQ(listing.KindOf("INSTALL.$$$"), Kind::kInvisible);
  EXPECT_EQ(listing.KindOf("keep.txt"), Kind::kVisible);
  EXPECT_TRUE(listing.links().empty());
  std::set<std::string> expected = {"keep.txt"};
  for (int i = 0; i < 2000; ++i) {
    if (i % 7 != 2) expected.insert("F" + std::to_string(i) + ".DAT");
  }
  EXPECT_EQ(listing.unclassified().size(), expected.size() - 1);
  std::set<std::string> visited;
  listing.ForEachEntry([&](std::string_view name, Kind) { visited.emplace(name); });
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(listing.size(), expected.size());
  EXPECT_EQ(listing.Owners("F1999.DAT"), (std::vector<std::string>{"F1999.DAT"}));
}

TEST_F(FolderCacheTest, LostNoticesDropEveryListing) {
  std::ifstream limit_file("/proc/sys/fs/inotify/max_queued_events");
  int limit = 0;
  if (!(limit_file >> limit) || limit > 20000)
    GTEST_SKIP() << "the notice queue is too long to overflow quickly";
  FolderCache cache(ChangeNotices::kUse);
  dir_.WriteFile("a", "");
  ASSERT_NE(Current(cache), nullptr);
  // Each rename is two notices; an odd number of renames past the queue's length leaves "b",
  // where the notices that fit in the queue alone would leave "a".
  int renames = limit / 2 + 1;
  if (renames % 2 == 0) ++renames;
  for (int i = 0; i < renames; ++i) {
    const bool forth = i % 2 == 0;
    ASSERT_EQ(rename(dir_.Join(forth ? "a" : "b").c_str(), dir_.Join(forth ? "b" : "a").c_str()), 0);
  }
  const FolderListing* listing = Current(cache);
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->size(), 1u);
  EXPECT_NE(listing->KindOf("b"), Kind::kInvisible);
}

}  // namespace
}  // namespace platform::dos
