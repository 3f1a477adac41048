#pragma once

// The program file of a disk set made without a program image: a small DOS program that only
// tells whoever starts it that the set is installed by the host's install with --program.

#include <cstdint>
#include <string_view>
#include <vector>

namespace mkdist {

// An MZ executable that prints one line naming `program` (the file's own DOS name) and ends with
// exit status 1.
std::vector<std::uint8_t> ProgramStub(std::string_view program);

}  // namespace mkdist
