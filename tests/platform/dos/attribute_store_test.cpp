#include "platform/dos/attribute_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace platform::dos {
namespace {

struct stat Looked(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

// A file system without user extended attributes: only the mode can be written.
host::AttributeWrite Unsupported(const std::string& path, mode_t mode, std::uint8_t attributes) {
  host::StoreAttributes(path, mode, attributes & attr::kReadOnly);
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
  EXPECT_EQ(notices.size(), 1u);
  // Kept by inode: a renamed file keeps them.
  ASSERT_EQ(std::rename(a.c_str(), dir.Join("C.TXT").c_str()), 0);
  EXPECT_EQ(store.Read(dir.Join("C.TXT")), attr::kHidden | attr::kSystem);
  EXPECT_EQ(store.Read(dir.Join("MISSING")), std::nullopt);
}

TEST(AttributeStoreTest, FailuresOfTheHostAreAccessDenied) {
  test_support::TempDir dir;
  AttributeStore store([](const std::string&, mode_t, std::uint8_t) { return host::AttributeWrite::kFailed; },
                       [](std::string_view) {});
  const std::string a = dir.WriteFile("A.TXT", "a");
  EXPECT_EQ(store.Write(a, Looked(a), attr::kHidden), Error::kAccessDenied);
}

}  // namespace
}  // namespace platform::dos
