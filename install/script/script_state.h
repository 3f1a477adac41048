#pragma once

// What the passes over the script collect and the state they keep while reading: text blocks,
// groups with their item tables, deferred IF blocks, the LOCATE cache and the results of the
// conditions that set variables, the IF state and the line being read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "install/ui/text_block.h"

namespace install {

inline constexpr std::size_t kScriptLineChars = 160;  // longer lines come in pieces
inline constexpr std::size_t kBlockLines = 25;        // lines per text block or group
inline constexpr std::size_t kPopMessageCount = 16;
inline constexpr std::size_t kGroupCount = 16;
inline constexpr std::size_t kGroupItems = 16;    // items per group
inline constexpr std::size_t kItemNumbers = 100;  // item numbers 0-99
inline constexpr std::size_t kDeferredBlockCount = 50;
inline constexpr std::size_t kDeferredBlockLines = 50;  // lines per deferred block, IF and ENDIF included

enum class IfState : std::uint16_t {
  kCarryOut = 0,     // lines are carried out
  kSkipToElse = 1,   // the condition was false: skip to ELSE or ENDIF
  kSkipToEndif = 2,  // a true branch reached ELSE, or a deferred block in the directive pass
  kRecording = 3,    // scan pass: the lines go into the last deferred block
};

enum class ScriptPass : std::uint8_t { kScan, kDirective, kDeferred };

// Item tables of all groups together. Ordinals are given in script order from 0.
struct ItemTables {
  ItemTables() { ordinal_by_number.fill(-1); }

  std::array<std::int16_t, kItemNumbers> ordinal_by_number;  // -1: no item with that number
  std::uint16_t count = 0;                                   // ordinals given so far
  std::array<std::uint8_t, kItemNumbers> selected{};         // by ordinal; set by the group selection
  std::array<std::optional<std::uint32_t>, kItemNumbers> amount_by_number;  // MINDISKSPACE per item
  std::array<std::uint32_t, kItemNumbers> amount_by_ordinal{};              // after the directive pass
};

// An IF block whose condition depends on later choices, recorded by the scan pass and replayed
// after the group selection and the ASK questions.
struct DeferredBlock {
  std::uint32_t line_number = 0;   // of the IF line
  std::vector<std::string> lines;  // "IF " + condition, then the lines as read up to ENDIF
};

struct LocateCacheEntry {
  std::string name;       // as given, compared ignoring case
  std::string directory;  // where it was found; empty when not found
};

// Variables left by the conditions ($LOCATEDIR$, $LOCATEDRIVE$, $LEFT$, $RIGHT$, $SEARCH$).
struct ConditionResults {
  std::string locate_dir;
  std::string locate_drive;
  std::string search_left;
  std::string search_right;
  std::string search_line;
};

// Which text block ExecuteDirective is storing lines into.
enum class OpenBlock : std::uint8_t { kNone, kFirstScreen, kLastScreen, kGroup, kPopMessage, kExitMessage };

struct ScriptState {
  TextBlock first_screen;
  TextBlock last_screen;
  TextBlock exit_message;
  std::array<TextBlock, kPopMessageCount> pop_messages;
  std::size_t pop_count = 0;  // complete pop messages
  std::array<GroupEntry, kGroupCount> groups;
  std::size_t group_count = 0;  // complete groups
  ItemTables items;
  std::vector<DeferredBlock> deferred_blocks;  // at most kDeferredBlockCount
  std::vector<LocateCacheEntry> locate_cache;
  ConditionResults results;

  // Pass state.
  ScriptPass pass = ScriptPass::kScan;
  IfState if_state = IfState::kCarryOut;
  OpenBlock open_block = OpenBlock::kNone;  // a block's end keyword is pending
  std::uint32_t line_number = 0;            // shown by ScriptError
  std::string current_line;                 // shown by ScriptError
  std::uint32_t file_entry_count = 0;       // FILE and INSERTDISK lines counted by the scan pass
};

// The pop messages read to their end, in script order.
inline std::span<const TextBlock> CompletePopMessages(const ScriptState& script) {
  return std::span<const TextBlock>(script.pop_messages).first(script.pop_count);
}

}  // namespace install
