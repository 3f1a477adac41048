/*
 * Reads the value of a FILE or INSERTDISK line from left to right into one FileEntry and appends
 * it to the run's entry list at the end. The option readers consume their part and hand back the
 * unread rest. Malformed options go to ScriptError, which ends the program, so the code behind
 * each check relies on the check having passed. GROUP numbers are looked up in the item tables
 * while the line is read, so the items must be known before a FILE line names them.
 */
#include "install/script/file_entry.h"

#include "install/script/script_error.h"
#include "install/script/script_run.h"
#include "install/script/tokens.h"
#include "install/script/value_readers.h"
#include "platform/dos/dos.h"

namespace install {

namespace {

// Expects an upper-case letter; 0 marks a letter that stands for no attribute.
std::uint16_t AttributeBit(char letter) {
  switch (letter) {
    case 'A':
      return platform::dos::attr::kArchive;
    case 'H':
      return platform::dos::attr::kHidden;
    case 'R':
      return platform::dos::attr::kReadOnly;
    case 'S':
      return platform::dos::attr::kSystem;
    default:
      return 0;
  }
}

// A distribution of 30,000 files holds as many entries.
static_assert(sizeof(FileEntry) <= 56);

// Ordinals are given once per item number, so they fit a group slot.
static_assert(kItemNumbers <= 128);

// GROUP=: the item numbers that follow, each turned into its item's ordinal.
std::string_view ReadGroups(ScriptRun& run, FileEntry& entry, std::string_view rest) {
  const ItemTables& items = run.script.items;
  std::size_t count = 0;
  // The test looks past blanks and commas without moving rest. In "1,2 NODISPLAY" it stops at the
  // N, and the caller reads that word as the next option.
  while (StartsWithDigit(rest.substr(std::min(rest.find_first_not_of(" \t\n\r,"), rest.size())))) {
    std::string word;
    rest = NextWord(word, rest);
    const std::int32_t number = ParseWholeNumber(word);
    // The first test keeps the table index in range, the second keeps a thirteenth number from
    // being written past the twelve slots.
    if (number >= static_cast<std::int32_t>(kItemNumbers) || count == kFileEntryGroups) ScriptError(run);
    const std::int16_t ordinal = items.ordinal_by_number[static_cast<std::size_t>(number)];
    // A negative ordinal means that no item carries this number.
    if (ordinal < 0) ScriptError(run);
    entry.groups[count++] = static_cast<std::int8_t>(ordinal);
  }
  return rest;
}

std::string_view ReadAttributes(ScriptRun& run, FileEntry& entry, std::string_view rest) {
  std::string letters;
  rest = ReadQuoted(letters, rest);
  for (char letter : ToUpper(letters)) {
    const std::uint16_t bit = AttributeBit(letter);
    // Blanks and commas between the letters are errors as well, since they map to no bit.
    if (bit == 0) ScriptError(run);
    // Bits add up, so "rh" sets read-only and hidden, and a repeated letter changes nothing.
    entry.attributes |= bit;
  }
  return rest;
}

// The number is the return value, so rest is moved on through the reference.
std::int16_t ReadPopId(ScriptRun& run, std::string_view& rest) {
  std::string word;
  rest = NextWord(word, ExpectEquals(run, rest));
  // A sign is refused, so a script cannot write the -1 that stands for no message.
  if (!StartsWithDigit(word)) ScriptError(run);
  // Larger numbers are held at 32767, as a plain cast could turn them negative.
  return static_cast<std::int16_t>(std::min(ParseWholeNumber(word), std::int32_t{INT16_MAX}));
}

}  // namespace

void ParseFileDirective(ScriptRun& run, std::optional<std::string_view> value) {
  FileEntry entry;
  entry.kind = EntryKind::kFile;
  // The mode in force at this line is copied, so a later change of the setting leaves this entry
  // alone; an OVERWRITE option below replaces the copy.
  entry.overwrite = run.settings.overwrite_mode;
  std::string name;
  std::string_view rest = ReadQuotedOrWord(name, value.value_or(std::string_view()));
  entry.name = FitField(name, kNameBytes);
  while (!rest.empty()) {
    std::string option;
    rest = NextWord(option, rest);
    if (EqualsIgnoringCase(option, "COMPRESSED")) {
      entry.compression = EntryCompression::kCompressed;
      // One such entry is enough to set this for the whole run. If a line names both kinds of
      // compression, the later word decides the entry's kind.
      run.compressed_present = true;
    } else if (EqualsIgnoringCase(option, "SELF-EXTRACT")) {
      entry.compression = EntryCompression::kSelfExtract;
      run.compressed_present = true;
    } else if (EqualsIgnoringCase(option, "NODISPLAY")) {
      entry.no_display = true;
    } else if (EqualsIgnoringCase(option, "OVERWRITE")) {
      std::string word;
      rest = NextWord(word, ExpectEquals(run, rest));
      const std::optional<OverwriteMode> mode = OverwriteWord(word);
      if (!mode) ScriptError(run);
      entry.overwrite = *mode;
    } else if (EqualsIgnoringCase(option, "GROUP")) {
      rest = ReadGroups(run, entry, ExpectEquals(run, rest));
    } else if (EqualsIgnoringCase(option, "ATTRIBUTE")) {
      rest = ReadAttributes(run, entry, ExpectEquals(run, rest));
    } else if (EqualsIgnoringCase(option, "SOURCE")) {
      std::string source;
      rest = ReadQuoted(source, ExpectEquals(run, rest));
      entry.source = std::make_unique<std::string>(FitField(source, kNameBytes));
    } else if (EqualsIgnoringCase(option, "popid")) {
      entry.pop_id = ReadPopId(run, rest);
    } else {
      // Ending on an unknown or empty word also keeps the loop from repeating without progress.
      ScriptError(run);
    }
  }
  // The entry owns its out-of-line texts through unique_ptr, so it can be moved but not copied.
  run.entries.push_back(std::move(entry));
}

void ParseInsertDisk(ScriptRun& run, std::optional<std::string_view> value) {
  FileEntry entry;
  entry.kind = EntryKind::kDisk;
  entry.pop_id = -1;
  std::string description, label;
  std::string_view rest = ReadQuoted(description, value.value_or(std::string_view()));
  entry.name = description.empty() ? std::string("the next disk") : FitField(description, kNameBytes);
  rest = ReadQuoted(label, rest);
  // Without a label the pointer stays null, which is how an entry says that none was given.
  if (!label.empty()) entry.label = std::make_unique<std::string>(FitField(label, kNameBytes));
  std::string word;
  rest = NextWord(word, rest);
  // The popid word is optional; another word here is passed over without an error.
  if (EqualsIgnoringCase(word, "popid")) entry.pop_id = ReadPopId(run, rest);
  run.entries.push_back(std::move(entry));
}

}  // namespace install
