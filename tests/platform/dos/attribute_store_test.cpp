#include "platform/dos/attribute_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace platform::dos {
namespace {

// A file system without user extended attributes: only the mode can be written.
host::AttributeWrite Unsupported(const std::string& path, std::uint8_t attributes) {
  host::StoreAttributes(path, attributes & attr::kReadOnly);
  return host::AttributeWrite::kUnsupported;
}

TEST(AttributeStoreTest, WithoutExtendedAttributesTheRunKeepsThemAndSaysSoOnce) {
  test_support::TempDir dir;
  const std::string a = dir.WriteFile("A.TXT", "a");
  const std::string b = dir.WriteFile("B.TXT", "b");
  std::vector<std::string> notices;
  AttributeStore store(Unsupported, [&](std::string_view text) { notices.emplace_back(text); });

  EXPECT_EQ(store.Write(a, attr::kHidden | attr::kSystem), Error::kNone);
  EXPECT_EQ(store.Write(b, attr::kReadOnly), Error::kNone);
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
  AttributeStore store([](const std::string&, std::uint8_t) { return host::AttributeWrite::kFailed; },
                       [](std::string_view) {});
  EXPECT_EQ(store.Write(dir.WriteFile("A.TXT", "a"), attr::kHidden), Error::kAccessDenied);
}

}  // namespace
}  // namespace platform::dos
