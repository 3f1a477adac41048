#pragma once

// The payload appended to the program file, and SourceFile, the one way to read installation
// sources: a name is looked up among the payload entries first and opened on disk second, so a
// script works the same from a single distribution file and from a set of floppy disks.
// The layout of the distribution file is formats/payload.h.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/payload.h"
#include "install/chain_blocks.h"
#include "install/files/source_file.h"
#include "install/payload_directory.h"
#include "platform/dos/types.h"

namespace platform::dos {
class Dos;
}

namespace install {

struct Installer;

inline constexpr std::size_t kProgramPathSize = 256;  // with the terminating zero
inline constexpr std::size_t kSourcePathSize = 100;   // SourcePath and DestPath results, with the zero

struct PayloadState {
  std::string program_path;  // empty once the program file cannot be opened or has been closed
  platform::dos::Handle program_handle = -1;  // shared by every payload entry
  std::uint32_t program_size = 0;             // length of the open program file
  std::uint32_t first_entry_offset = 0;       // 0 = no payload
  std::uint32_t second_offset = 0;            // from the trailer; kept, never used
  bool payload_disabled = false;              // set at the first disk prompt: lookups skip the payload
  // The entry chain as far as lookups have needed it. A lookup walks on from where the last one
  // stopped until it finds its name, so the first screen waits for the script's entry, not for a
  // chain of thousands; no header is read twice. The walk and its block exist from the first lookup
  // on, the block until the chain has ended.
  PayloadDirectory directory;
  std::optional<formats::PayloadChainWalker> chain;
  std::optional<ChainBlocks> blocks;
};

// Stores the program's own path (the first element of the argument vector); opens nothing.
void RememberProgramPath(Installer& installer, std::string_view path);

// Looks name (bare or a full path) up in the payload by base name and extension, case ignored,
// then on disk. None when it is in neither place, when a name not in the payload holds "*" or "?",
// or when the disk open fails. A damaged entry chain (a loop, an offset outside the file) ends the
// lookup in the payload.
std::unique_ptr<SourceFile> OpenSource(Installer& installer, std::string_view name);

// Reads up to count bytes (at most 65535 per call) into buffer: the number read, 0 at the end of
// the data, -1 on a DOS error or for a payload entry once the payload is closed.
int ReadSource(Installer& installer, SourceFile& file, std::span<std::uint8_t> buffer);

// One line of at most size - 1 characters into line (its old contents replaced): carriage returns
// are dropped, a line feed is kept and ends the line; a longer line comes in pieces. False at the
// end of the data before any character, or on a read error.
bool ReadSourceLine(Installer& installer, SourceFile& file, std::size_t size, std::string& line);

// The new position, or -1. A payload entry's position is clamped to 0..size.
std::int32_t SeekSource(Installer& installer, SourceFile& file, std::int32_t offset,
                        platform::dos::SeekOrigin origin);
std::int32_t TellSource(Installer& installer, SourceFile& file);

// Closes the disk handle (if any) and frees the record; accepts none.
void CloseSource(Installer& installer, std::unique_ptr<SourceFile> file);

// Closes the program file for good when a payload is known: the program path is emptied, so it is
// never reopened, and payload entries still open fail their reads with -1.
void ClosePayload(Installer& installer);

// The full path of a script-relative name: unchanged when its second character is ":"; the source
// drive, ":" and the name when it starts with "\"; otherwise the source directory, "\" and the
// name. At most kSourcePathSize - 1 characters.
std::string SourcePath(const Installer& installer, std::string_view name);
// DEFAULTDIR, "\" and name; at most kSourcePathSize - 1 characters.
std::string DestPath(const Installer& installer, std::string_view name);

}  // namespace install
