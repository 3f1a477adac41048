#include "platform/dos/free_space.h"

#include <gtest/gtest.h>

namespace platform::dos {
namespace {

TEST(FreeSpaceTest, ClusterSizesAndTheCap) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  static const struct {
    std::uint64_t total_bytes;
    std::uint64_t free_bytes;
    FreeSpace expected;  // sectors per cluster, free clusters, bytes per sector, total clusters
  } kCases[] = {
      {1474560, 1024, {1, 2, 512, 2880}},                         // a 1.44 MB floppy
      {100 * kMiB, 50 * kMiB, {4, 25600, 512, 51200}},            // small disk, small clusters
      {2048 * kMiB, 2048 * kMiB, {64, 65535, 512, 65535}},        // 2 GB: the largest FAT16 view
      {4000000 * kMiB, 3000000 * kMiB, {64, 65535, 512, 65535}},  // huge host disk: capped
      {100 * kMiB, 200 * kMiB, {4, 51200, 512, 51200}},           // free never above total
  };
  for (const auto& c : kCases) {
    const FreeSpace space = DosFreeSpace(c.total_bytes, c.free_bytes);
    EXPECT_EQ(space.sectors_per_cluster, c.expected.sectors_per_cluster) << c.total_bytes;
    EXPECT_EQ(space.free_clusters, c.expected.free_clusters) << c.total_bytes;
    EXPECT_EQ(space.bytes_per_sector, c.expected.bytes_per_sector) << c.total_bytes;
    EXPECT_EQ(space.total_clusters, c.expected.total_clusters) << c.total_bytes;
    // Even signed 32-bit products do not wrap.
    EXPECT_LE(std::uint64_t{space.sectors_per_cluster} * space.free_clusters * space.bytes_per_sector,
              0x7FFFFFFFu);
  }
}

}  // namespace
}  // namespace platform::dos
