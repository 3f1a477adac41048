#pragma once

// The mkdist command line:
//   mkdist create [--image FILE] OUTPUT INPUT...   INPUT is FILE or NAME=FILE
//   mkdist floppies --size SIZE [--image FILE] [--label LABEL] OUTPUT INPUT...
//   mkdist list DISTRIBUTION
//   mkdist extract [--into DIR] DISTRIBUTION [NAME...]
// Returns the exit status: 0 done, 1 failed (message on err), 2 bad command line.

#include <cstdio>
#include <string>
#include <vector>

namespace mkdist {

// default_image: the program image used when --image is not given; empty when none was found.
int RunMkdist(const std::vector<std::string>& args, const std::string& default_image, std::FILE* out,
              std::FILE* err);

}  // namespace mkdist
