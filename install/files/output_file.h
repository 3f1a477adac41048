#pragma once

// An installed file being written, an archive member or a plain copy. Its bytes go to a temporary
// file in the destination's folder, which takes the destination's place in one step once it is
// whole: a run stopped at any moment (killed, a fatal error, a quit) leaves under the real name
// the old file or the new one, never a part, and the old file keeps its bytes and attributes
// until then.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/types.h"

namespace install {

struct FilesRun;

// Whether the last name of path is, as DOS reads it, the temporary name of its folder: no file is
// installed under that name, so that writing another file can never overwrite one that is.
bool IsTemporaryName(std::string_view path);

// Removes the temporary file that a stopped run may have left beside path, for a file that is
// kept as it is (no other file may come to take that temporary file over).
void RemoveLeftover(FilesRun& run, std::string_view path);

class OutputFile {
 public:
  // Creates the temporary file beside path (after RetryOnDiskError's chances); none when it cannot
  // be created. Bytes written are gathered in collect and written when it is full (and by Commit);
  // with an empty collect every Write goes to the file at once.
  static std::unique_ptr<OutputFile> Create(FilesRun& run, std::string_view path,
                                            std::span<std::uint8_t> collect = {});
  // One neither committed nor discarded is discarded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // A write DOS still refuses ends the run through FatalExit with "  Writing disk error !!!\n"; a
  // write that takes fewer bytes (the destination disk is full) ends it with " Disk full writing
  // file <path> ". Either way the temporary file is removed first.
  void Write(std::span<const std::uint8_t> bytes);

  // Writes what is gathered, gives the file the stamp, closes it and puts it in the place of path
  // (renamed to a free name; replacing a file there, a read-only one too, with Dos::ReplaceFile),
  // then gives it the attributes. False when it cannot take that place (path is a folder or a host
  // entry DOS does not see, or the disk refuses): the temporary file is removed and what is at
  // path is left as it was.
  bool Commit(platform::dos::PackedDateTime stamp, std::uint8_t attributes);

  // Removes the temporary file and ends the run through FatalExit with message.
  [[noreturn]] void Abandon(std::string_view message);

  // Closes and removes the temporary file; path is left as it was.
  void Discard();

  const std::string& path() const { return path_; }

 private:
  OutputFile(FilesRun& run, std::string_view path, std::string temporary, platform::dos::Handle handle,
             std::span<std::uint8_t> collect);
  void WriteOut(std::span<const std::uint8_t> bytes);
  void Flush();
  void Close();

  FilesRun& run_;
  std::string path_;
  std::string temporary_;
  platform::dos::Handle handle_ = -1;  // -1 once closed
  bool temporary_exists_ = true;
  std::span<std::uint8_t> collect_;
  std::size_t collected_ = 0;
  std::size_t cleanup_ = 0;  // the exits' clean-up that removes the temporary file
};

}  // namespace install
