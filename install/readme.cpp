/*
 * Reads the start of a source file into a string and closes the file, which it owns.
 */
#include "install/readme.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "install/installer.h"

namespace install {

std::string ReadReadme(Installer& installer, std::unique_ptr<SourceFile> file) {
  std::string text(std::min(SourceSize(*file), kReadmeBytes), '\0');
  const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(text.data()), text.size());
  std::size_t filled = 0;
  // A read may bring fewer bytes than asked for, so reading goes on behind what has arrived.
  while (filled < bytes.size()) {
    const int read = ReadSource(installer, *file, bytes.subspan(filled));
    if (read <= 0) break;
    filled += static_cast<std::size_t>(read);
  }
  // Drops the zero bytes that were never filled.
  text.resize(filled);
  CloseSource(installer, std::move(file));
  return text;
}

}  // namespace install
