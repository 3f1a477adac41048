#pragma once

// State of the start-up: source directory and drive, destination drive, system texts, DOS
// version, saved cursor shape, interface-active flag.

namespace install {

struct StartupState {};

}  // namespace install
