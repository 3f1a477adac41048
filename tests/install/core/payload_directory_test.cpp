// PayloadDirectory: thousands of names of every length up to the longest, found in any case with
// their own fields; the names it leaves out.

#include "install/payload_directory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace install {
namespace {

formats::PayloadEntry EntryNamed(std::string name, std::uint32_t index) {
  formats::PayloadEntry entry;
  entry.header_offset = index * 1000;
  entry.size = index;
  entry.attributes = static_cast<std::uint16_t>(index & 0x27);
  entry.time = static_cast<std::uint16_t>(index);
  entry.date = static_cast<std::uint16_t>(index >> 3);
  entry.name = std::move(name);
  return entry;
}

// Every length from 1 to 255 in turn, so that the names fill and pass many blocks.
std::string NameOf(std::uint32_t index) {
  std::string name = "n" + std::to_string(index) + ".";
  name.resize(std::max<std::size_t>(name.size(), index % 255 + 1), 'x');
  return name;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(PayloadDirectoryTest, ThousandsOfNamesOfEveryLengthAreFoundInAnyCase) {
  constexpr std::uint32_t kEntries = 3000;
  PayloadDirectory directory;
  for (std::uint32_t index = 0; index < kEntries; ++index)
    ASSERT_TRUE(directory.Add(EntryNamed(NameOf(index), index)));
  for (std::uint32_t index = 0; index < kEntries; ++index) {
    const std::string name = NameOf(index);
    for (const std::string& key : {name, Upper(name)}) {
      const PayloadDirectory::Entry* found = directory.Find(key);
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(found->data_offset, index * 1000 + formats::kPayloadEntryHeaderBytes) << key;
      EXPECT_EQ(found->size, index) << key;
      EXPECT_EQ(found->attributes, index & 0x27) << key;
      EXPECT_EQ(found->time, static_cast<std::uint16_t>(index)) << key;
      EXPECT_EQ(found->date, static_cast<std::uint16_t>(index >> 3)) << key;
    }
  }
  EXPECT_EQ(directory.Find("n3000."), nullptr);
  EXPECT_EQ(directory.Find(NameOf(7).substr(0, 3)), nullptr);
}

TEST(PayloadDirectoryTest, LeavesOutNamesWithADirectoryAndNamesTakenBefore) {
  PayloadDirectory directory;
  EXPECT_TRUE(directory.Add(EntryNamed("readme.txt", 1)));
  EXPECT_FALSE(directory.Add(EntryNamed("README.TXT", 2)));  // the first in the chain is found
  EXPECT_FALSE(directory.Add(EntryNamed("DOCS\\GUIDE.TXT", 3)));
  EXPECT_FALSE(directory.Add(EntryNamed(std::string(256, 'a'), 4)));
  ASSERT_NE(directory.Find("ReadMe.Txt"), nullptr);
  EXPECT_EQ(directory.Find("ReadMe.Txt")->size, 1u);
  EXPECT_EQ(directory.Find("GUIDE.TXT"), nullptr);
  EXPECT_EQ(directory.Find("DOCS\\GUIDE.TXT"), nullptr);
}

}  // namespace
}  // namespace install
