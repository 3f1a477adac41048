#pragma once

// FileEntry: one record per FILE or INSERTDISK directive, kept in one list in script order, and
// the parsers of the two directives' values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "install/script/compact_text.h"
#include "install/script/settings.h"

namespace install {

struct ScriptRun;

inline constexpr std::size_t kFileEntryGroups = 12;  // GROUP= numbers per FILE line

enum class EntryKind : std::uint16_t { kFile = 0, kDisk = 1 };
enum class EntryCompression : std::uint16_t { kNone = 0, kCompressed = 1, kSelfExtract = 2 };

// Tens of thousands of entries are held at once, so an entry keeps its fields small: a name of up
// to 15 characters lies in the entry itself, and the two texts few entries have lie out of line.
struct FileEntry {
  FileEntry() { groups.fill(-1); }

  // Item ordinals (below 100, one per item number at most); -1 = empty slot.
  std::array<std::int8_t, kFileEntryGroups> groups;
  EntryKind kind = EntryKind::kFile;
  EntryCompression compression = EntryCompression::kNone;
  OverwriteMode overwrite = OverwriteMode::kAsk;
  std::uint16_t attributes = 0;  // DOS attribute bits; 0 = none given
  std::int16_t pop_id = -1;      // pop message shown when the entry is reached
  bool no_display = false;
  // File entry: the name as written (directory part and wildcards allowed). Disk entry: the
  // description shown after the InsertDiskPrompt text.
  CompactText name;
  std::unique_ptr<std::string> label;   // disk entries: the volume label to wait for; none for none
  std::unique_ptr<std::string> source;  // SOURCE= directory, variables substituted at use; none for none
};

// The FILE directive: appends a file entry built from value (the text after the keyword).
// Errors in the value end the program through ScriptError.
void ParseFileDirective(ScriptRun& run, std::optional<std::string_view> value);
// The INSERTDISK directive: appends a disk entry.
void ParseInsertDisk(ScriptRun& run, std::optional<std::string_view> value);

}  // namespace install
