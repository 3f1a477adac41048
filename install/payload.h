#pragma once

// The payload appended to the program file, and SourceFile, the one way to read installation
// sources from the payload or from disk.

namespace install {

struct PayloadState {};

}  // namespace install
