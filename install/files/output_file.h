#pragma once

// An installed file being written, an archive member or a plain copy. Its bytes go to a file
// without a name in the destination's folder (or, where the drive cannot hold one, to a temporary
// file there), which takes the destination's place in one step once it is whole: a run stopped at
// any moment (killed, a fatal error, a quit) leaves under the real name the old file or the new
// one, never a part, and the old file keeps its bytes and attributes until then.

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
  // Creates the file in path's folder (after RetryOnDiskError's chances); none when it cannot be
  // created. Bytes written are gathered in collect and written when it is full (and by Commit);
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

  // Writes what is gathered, gives the file the stamp and puts it in the place of path: a free
  // name it takes with its attributes; a file there, a read-only one too, it replaces by way of
  // the temporary name (Dos::ReplaceFile) and then gets the attributes. False when it cannot take
  // that place (path is a folder or a host entry DOS does not see, or the disk refuses): the new
  // file is removed and what is at path is left as it was.
  bool Commit(platform::dos::PackedDateTime stamp, std::uint8_t attributes);

  // Removes the new file and ends the run through FatalExit with message.
  [[noreturn]] void Abandon(std::string_view message);

  // Closes and removes the new file; path is left as it was.
  void Discard();

  const std::string& path() const { return path_; }

 private:
  OutputFile(FilesRun& run, std::string_view path, std::string temporary, platform::dos::Handle handle,
             bool unnamed, std::span<std::uint8_t> collect);
  void WriteOut(std::span<const std::uint8_t> bytes);
  void Flush();
  void Close();
  // Names a file without a name: path when it is free (true, done), else the temporary name so that
  // it can replace what is at path (false, temporary_exists_). Abandons the run when the bytes were
  // lost at the close; discards the file when neither name can be had.
  bool NameUnnamed(std::uint8_t attributes);
  // Puts the closed temporary file in the place of path; the error that remains.
  platform::dos::Error PlaceTemporary();

  FilesRun& run_;
  std::string path_;
  std::string temporary_;
  platform::dos::Handle handle_ = -1;  // -1 once closed
  bool unnamed_ = false;               // a file without a name (Dos::CreateUnnamed), until named
  bool temporary_exists_ = false;      // the file, or what is left of it, has the temporary name
  std::span<std::uint8_t> collect_;
  std::size_t collected_ = 0;
  std::size_t cleanup_ = 0;  // the exits' clean-up that removes the temporary file
};

}  // namespace install
