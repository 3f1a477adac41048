/*
 * Closes a source's own disk handle on destruction; a payload entry has none, so the program file
 * stays open.
 */
#include "install/files/source_file.h"

#include "platform/dos/dos.h"

namespace install {

SourceFile::~SourceFile() {
  if (handle != -1) dos.Close(handle);
}

platform::dos::PackedDateTime SourceDateTime(const SourceFile& file) {
  return {file.date, file.time};
}

std::uint32_t SourceSize(const SourceFile& file) {
  return file.size;
}

}  // namespace install
