/*
 * Fits a host disk into 16-bit DOS cluster counts by doubling the cluster size until the total
 * fits, then measuring total and free bytes with that one size, both rounded down.
 */
#include "platform/dos/free_space.h"

#include <algorithm>

namespace platform::dos {

namespace {

constexpr std::uint64_t kBytesPerSector = 512;
constexpr std::uint64_t kMaxSectorsPerCluster = 64;
constexpr std::uint64_t kMaxClusters = 0xFFFF;

}  // namespace

FreeSpace DosFreeSpace(std::uint64_t total_bytes, std::uint64_t free_bytes) {
  free_bytes = std::min(free_bytes, total_bytes);
  std::uint64_t sectors_per_cluster = 1;
  // For 104857600 bytes, 1 and 2 sectors give 204800 and 102400 clusters; 4 gives 51200 and ends
  // the loop.
  while (sectors_per_cluster < kMaxSectorsPerCluster &&
         total_bytes / (kBytesPerSector * sectors_per_cluster) > kMaxClusters) {
    sectors_per_cluster *= 2;
  }
  const std::uint64_t cluster_bytes = kBytesPerSector * sectors_per_cluster;
  FreeSpace space;
  space.bytes_per_sector = static_cast<std::uint16_t>(kBytesPerSector);
  space.sectors_per_cluster = static_cast<std::uint16_t>(sectors_per_cluster);
  space.total_clusters = static_cast<std::uint16_t>(std::min(total_bytes / cluster_bytes, kMaxClusters));
  space.free_clusters = static_cast<std::uint16_t>(std::min(free_bytes / cluster_bytes, kMaxClusters));
  return space;
}

}  // namespace platform::dos
