#pragma once

// The README that SHOWREADME names, read for the viewer at the end of the run.

#include <cstdint>
#include <memory>
#include <string>

namespace install {

struct Installer;
struct SourceFile;

inline constexpr std::uint32_t kReadmeBytes = 32768;

// At most the first kReadmeBytes of file; a file shorter than it claims gives fewer bytes, and a
// read error ends the text where it happened. The file is closed here.
std::string ReadReadme(Installer& installer, std::unique_ptr<SourceFile> file);

}  // namespace install
