#pragma once

// The entry list of FILE and INSERTDISK directives, the position of the installation pass, the
// disk-error record and the console hooks.

namespace install {

struct FileInstallState {};

}  // namespace install
