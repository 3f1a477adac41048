#pragma once

// The install log: its path, the records waiting for the destination, the written flag.

namespace install {

struct InstallLog {};

}  // namespace install
