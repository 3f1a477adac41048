#pragma once

// Files that are written under a temporary name beside their final place and renamed into it once
// complete, so that no partial file ever carries the final name.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace shr {

// Creates "DIR/.NAME.tmp-XXXXXX" beside `final_path`, with the permissions a new file gets (not
// the private ones of mkstemp). Returns the open descriptor and sets `temporary`; -1 with errno
// set on failure.
int CreateTemporaryBeside(const std::filesystem::path& final_path, std::filesystem::path& temporary);

// Writes all of it, going on after interrupted or partial writes; false with errno set.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size);

}  // namespace shr
