#pragma once

// What shr create packs: the files that its paths name below the base folder, found and named as a
// DOS drive over the base folder shows them (tools/shr/host_tree.h).
//
// Folders are walked in name order. A symbolic link whose target lies inside the base folder is
// followed, to a file or a folder; each file is packed once: under its own name when it is reached
// so, else under the first link's name that reaches it. A link to a folder already packed (one it
// lies in, a loop, included) is not followed again. Everything that would leave out less than
// asked is a problem and refuses the create, all of them listed: a link that leads out of the base
// folder or to nothing, a FIFO, socket or device, a name that is no DOS name (unless short names
// are asked for), a file too large, a path that is missing or leaves the base folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/shr/commands.h"

namespace shr {

struct Input {
  // Where the bytes are read: the file itself, links resolved.
  std::filesystem::path host_path;
  // The path it was reached by, below the base folder, as the user knows it.
  std::filesystem::path shown_path;
  std::string member_name;
  std::uint64_t size = 0;
  // Whether a part of the member name was generated.
  bool renamed = false;
};

struct Inputs {
  // In the order of the paths given, each path's files in name order.
  std::vector<Input> files;
  // Each one refuses the create.
  std::vector<std::string> problems;
  // Told to the user; the create goes on (a file reached twice, a link not followed again).
  std::vector<std::string> notes;
};

Inputs CollectInputs(const std::filesystem::path& base, const std::vector<std::filesystem::path>& paths,
                     NameChoice names);

}  // namespace shr
