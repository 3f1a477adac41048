#pragma once

// Free space as DOS reports it (function 36h) from the host's byte counts: 512-byte sectors, the
// smallest power-of-two cluster (up to 64 sectors) that keeps the cluster count in 16 bits, and
// counts capped so that clusters * sectors * bytes never wraps 32 bits (nor 31, for programs that
// multiply in signed longs).

#include <cstdint>

#include "platform/dos/types.h"

namespace platform::dos {

FreeSpace DosFreeSpace(std::uint64_t total_bytes, std::uint64_t free_bytes);

}  // namespace platform::dos
