/*
 * Runs AttributeStore on real files in temporary directories. The function that writes to the host
 * is passed in, so a test can count the writes, report them as unsupported or make them fail. When
 * extended attributes are unsupported, the store keeps the values itself, by inode; otherwise they
 * are recorded on the file as user.DOSATTRIB, with read-only held in the file mode. Write takes
 * the file's stat data, so a test calls Looked afresh for each write. The table test needs a
 * temporary directory whose file system supports user extended attributes.
 */
#include "platform/dos/attribute_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace platform::dos {
namespace {

// A failed stat is reported but does not stop the test; the caller then gets a zeroed struct.
struct stat Looked(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

// A file system without user extended attributes: only the mode can be written.
host::AttributeWrite Unsupported(const host::AttributeTarget& file, mode_t mode, std::uint8_t attributes) {
  // Passes on just the read-only bit and drops the result, so the mode can change even though the
  // store is told that the write is unsupported.
  host::StoreAttributes(file, mode, attributes & attr::kReadOnly);
  return host::AttributeWrite::kUnsupported;
}

TEST(AttributeStoreTest, WithoutExtendedAttributesTheRunKeepsThemAndSaysSoOnce) {
  test_support::TempDir dir;
  const std::string a = dir.WriteFile("A.TXT", "a");
  const std::string b = dir.WriteFile("B.TXT", "b");
  std::vector<std::string> notices;
  AttributeStore store(Unsupported, [&](std::string_view text) { notices.emplace_back(text); });

  EXPECT_EQ(store.Write(a, Looked(a), attr::kHidden | attr::kSystem), Error::kNone);
  EXPECT_EQ(store.Write(b, Looked(b), attr::kReadOnly), Error::kNone);
  EXPECT_EQ(store.Read(a), attr::kHidden | attr::kSystem);
  EXPECT_EQ(store.Read(b), attr::kReadOnly);  // archive cleared too
  // Two files fell back to the store's own memory, yet the notice came once.
  EXPECT_EQ(notices.size(), 1u);
  // Kept by inode: a renamed file keeps them.
  ASSERT_EQ(std::rename(a.c_str(), dir.Join("C.TXT").c_str()), 0);
  EXPECT_EQ(store.Read(dir.Join("C.TXT")), attr::kHidden | attr::kSystem);
  // A missing file gives no value at all, which differs from a file with attributes 0.
  EXPECT_EQ(store.Read(dir.Join("MISSING")), std::nullopt);
}

// The recorded value on the host: "" when there is none.
std::string Recorded(const std::string& path) {
  char value[16] = {};
  // getxattr adds no terminator, so the string is built from the returned size. A missing record
  // and one longer than the buffer both return -1 and come out as "".
  const ssize_t size = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
  return size > 0 ? std::string(value, static_cast<std::size_t>(size)) : std::string();
}

TEST(AttributeStoreTest, WhatAFileWithoutRecordedAttributesReadsAsIsWrittenOnlyWhenItDiffers) {
  // An unrecorded file reads as archive and an unrecorded folder as nothing, so writing exactly
  // that must not reach the host. Writing 0 to a file must be recorded as 0x0, or the file would
  // read as archive again. Read-only goes to the mode, so archive with read-only is recorded as
  // plain 0x20.
  static const struct {
    const char* what;
    bool folder;
    const char* recorded_before;  // "" for none
    mode_t mode;
    std::uint8_t written;
    const char* recorded_after;
    bool stored;  // whether the host was asked to write
  } kCases[] = {
      {"archive on a file that has none", false, "", 0644, attr::kArchive, "", false},
      {"nothing on a folder that has none", true, "", 0755, 0, "", false},
      {"archive on a file recorded hidden", false, "0x2", 0644, attr::kArchive, "0x20", true},
      {"archive on a file recorded archive", false, "0x20", 0644, attr::kArchive, "0x20", false},
      {"archive and read-only on a writable file", false, "", 0644, attr::kArchive | attr::kReadOnly, "0x20",
       true},
      {"archive on a read-only file", false, "", 0444, attr::kArchive, "0x20", true},
      {"nothing on a file that has none", false, "", 0644, 0, "0x0", true},
  };
  for (const auto& c : kCases) {
    test_support::TempDir dir;
    const std::string path = c.folder ? dir.MakeDir("D") : dir.WriteFile("F.TXT", "x");
    if (*c.recorded_before != '\0') {
      ASSERT_EQ(
          setxattr(path.c_str(), "user.DOSATTRIB", c.recorded_before, std::strlen(c.recorded_before), 0), 0);
    }
    // Comes after the record is set, because setting a user extended attribute needs write
    // permission on the file, which mode 0444 takes away.
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    int stores = 0;
    AttributeStore store(
        [&](const host::AttributeTarget& file, mode_t mode, std::uint8_t attributes) {
          ++stores;
          return host::StoreAttributes(file, mode, attributes);
        },
        [](std::string_view) {});
    EXPECT_EQ(store.Write(path, Looked(path), c.written), Error::kNone) << c.what;
    EXPECT_EQ(stores > 0, c.stored) << c.what;
    EXPECT_EQ(Recorded(path), c.recorded_after) << c.what;
    // A folder reads back with the directory bit although that bit was never written.
    const std::uint8_t read_back = c.written | (c.folder ? attr::kDirectory : 0);
    EXPECT_EQ(store.Read(path), read_back) << c.what;
  }
}

TEST(AttributeStoreTest, AttributesKeptForTheRunAreNotTakenForNone) {
  test_support::TempDir dir;
  const std::string a = dir.WriteFile("A.TXT", "a");
  AttributeStore store(Unsupported, [](std::string_view) {});
  ASSERT_EQ(store.Write(a, Looked(a), attr::kHidden), Error::kNone);
  // The host holds no record here, so a store that looked only there would take archive for the
  // value already in force, skip the write and leave the file hidden.
  ASSERT_EQ(store.Write(a, Looked(a), attr::kArchive), Error::kNone);
  EXPECT_EQ(store.Read(a), attr::kArchive);
}

TEST(AttributeStoreTest, FailuresOfTheHostAreAccessDenied) {
  test_support::TempDir dir;
  // Unlike kUnsupported, kFailed is not covered by keeping the value for the run: the caller gets
  // an error.
  AttributeStore store(
      [](const host::AttributeTarget&, mode_t, std::uint8_t) { return host::AttributeWrite::kFailed; },
      [](std::string_view) {});
  const std::string a = dir.WriteFile("A.TXT", "a");
  EXPECT_EQ(store.Write(a, Looked(a), attr::kHidden), Error::kAccessDenied);
}

}  // namespace
}  // namespace platform::dos
