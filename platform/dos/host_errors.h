#pragma once

// Host failures in DOS terms: the host refusing a write is a write-protected disk, an I/O error a
// general failure or a data error, as DOS would have met them on real media.

#include <cstdint>
#include <optional>

#include "platform/dos/types.h"

namespace platform::dos {

enum class Access : std::uint8_t { kRead, kWrite };
enum class Transfer : std::uint8_t { kMetadata, kData };

// err: an errno value; not_found: what ENOENT means for this call (file or path not found).
Error ErrorFromHost(int err, Access access, Transfer transfer = Transfer::kMetadata,
                    Error not_found = Error::kFileNotFound);

// The critical-error code (interrupt 24h, DI) of a hardware-kind error; none for the others, which
// just fail the call.
std::optional<std::uint8_t> CriticalErrorCode(Error error);

}  // namespace platform::dos
