#pragma once

// The names a distribution is made of, and whether install will find its script by them: install
// looks for the script under its own base name with ".CFG", and sees itself under a DOS name.

#include <string>
#include <vector>

#include "tools/mkdist/distribution_writer.h"

namespace mkdist {

// The entry name an input asks for, as given (the host file's own name unless NAME=FILE).
std::string GivenEntryName(const InputFile& input);

// What would keep install from finding its script: an output name that is not a DOS 8.3 name, or
// no entry named after the output. Empty when none; never a reason to refuse the distribution (a
// DOS image given with --image may find its script another way).
std::vector<std::string> NamingWarnings(const CreateOptions& options);

}  // namespace mkdist
