/*
 * Turns the TOML text of a machine profile, with the --set options laid over it, into a
 * MachineProfile or one error message. ParseProfile parses the text into a tree, lets ApplySet
 * write each option into that same tree, and then has ProfileReader walk it, so options and
 * profile pass the same checks. The reader is driven by maps from key names to functions; each
 * function converts and checks one value and writes it straight into the configuration. The first
 * failure stops the walk and leaves its message in the reader. Plain --set values stay texts in
 * the tree, which is why the number, flag and date readers also accept text.
 */
#include "platform/machine/profile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

// Both macros must come before the include to take effect. Without exceptions toml::parse returns
// a result that is tested for failure, which ParseToml relies on.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "platform/dos/code_page.h"
#include "platform/frontend/text_words.h"
#include "platform/text/cp437.h"

namespace platform::machine {

namespace {

// The source name for values that come from the command line. Fail prints it without a line
// number, and HostPath does not take such values as coming from the profile file.
constexpr std::string_view kSetSource = "--set";

using frontend::AsciiLower;
using frontend::AsciiUpper;
using frontend::ParseDriveLetter;

// One row of a list that Choice searches. The name must be in lower case, because Choice lowers
// what the user wrote and then compares exactly.
template <typename Enum>
struct NamedValue {
  const char* name;
  Enum value;
};

constexpr std::array<NamedValue<video::Adapter>, 6> kAdapters = {{
    {"mda", video::Adapter::kMda},
    {"hercules", video::Adapter::kHercules},
    {"cga", video::Adapter::kCga},
    {"ega", video::Adapter::kEga},
    {"vga", video::Adapter::kVga},
    {"mcga", video::Adapter::kMcga},
}};
// A name made of digits may also stand in the profile as a number: processor = 386 reaches Choice
// as an integer and is compared as the text "386".
constexpr std::array<NamedValue<hardware::Processor>, 4> kProcessors = {{
    {"8086", hardware::Processor::k8086},
    {"286", hardware::Processor::k286},
    {"386", hardware::Processor::k386},
    {"486", hardware::Processor::k486},
}};
constexpr std::array<NamedValue<std::uint16_t>, 3> kDateFormats = {{{"mdy", 0}, {"dmy", 1}, {"ymd", 2}}};
constexpr std::array<NamedValue<dos::FaultKind>, 4> kFaultKinds = {{
    {"not-ready", dos::FaultKind::kNotReady},
    {"write-protected", dos::FaultKind::kWriteProtected},
    {"data-error", dos::FaultKind::kDataError},
    {"general-failure", dos::FaultKind::kGeneralFailure},
}};

constexpr std::array<NamedValue<hardware::CpuMode>, 3> kCpuModes = {{
    {"real", hardware::CpuMode::kReal},
    {"protected", hardware::CpuMode::kProtected},
    {"v86", hardware::CpuMode::kVirtual8086},
}};
constexpr std::array<NamedValue<disk::DisketteType>, 5> kDisketteTypes = {{
    {"none", disk::DisketteType::kNone},
    {"360k", disk::DisketteType::k360K},
    {"720k", disk::DisketteType::k720K},
    {"1.2m", disk::DisketteType::k1200K},
    {"1.44m", disk::DisketteType::k1440K},
}};
// The one fault a hard disk has: its sector writes fail.
constexpr std::array<NamedValue<int>, 1> kHardDiskFaultKinds = {{{"sector-write", 0}}};

// The month must be 1 to 12, as it indexes the array directly; DateTime tests the month before it
// calls this. 2000 is a leap year through the rule of 400, while 2100 would not be.
int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// toml++ 3.3 reaches __builtin_unreachable when it asks whether some characters of U+00A0 to
// U+FEFF are blanks, which it does wherever such a character follows a value, even a faulty one.
// So no character of the Basic Multilingual Plane beyond ASCII reaches it: each moves to the same
// place in plane 15 (which the library's question passes by), and texts read from the tree move
// back. Characters of plane 15 itself, private to their users, cannot be told apart and move too.
constexpr char32_t kShieldBase = 0xF0000;

// Moves U+0080 to U+FFFF up by kShieldBase, so that U+00E9 becomes U+F00E9. ASCII stays as it is,
// and with it the syntax of TOML; code points above U+FFFF pass unchanged. A moved character takes
// four bytes instead of two or three, so the reserved size is only an estimate.
std::string Shield(std::string_view text) {
  std::string shielded;
  shielded.reserve(text.size() + text.size() / 2);
  while (!text.empty()) {
    const std::optional<platform::text::Utf8Sequence> sequence = platform::text::DecodeUtf8(text);
    if (!sequence || sequence->length == 0) {  // not UTF-8: the library refuses it on its own
      shielded += text.front();
      text.remove_prefix(1);
      continue;
    }
    const char32_t c = sequence->code_point;
    platform::text::AppendUtf8(shielded, c >= 0x80 && c <= 0xFFFF ? kShieldBase + c : c);
    text.remove_prefix(sequence->length);
  }
  return shielded;
}

// The way back from Shield: U+F00E9 becomes U+00E9 again. It must be applied to keys and texts of
// the tree before they are shown, stored or compared with anything beyond ASCII. Text without
// plane 15 characters comes out unchanged, so values that were never shielded may pass through it
// too.
std::string Unshield(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  while (!text.empty()) {
    const std::optional<platform::text::Utf8Sequence> sequence = platform::text::DecodeUtf8(text);
    // A byte that does not decode is copied alone, so each round shortens the text by at least one
    // byte and the loop ends.
    if (!sequence || sequence->length == 0) {
      plain += text.front();
      text.remove_prefix(1);
      continue;
    }
    const char32_t c = sequence->code_point;
    platform::text::AppendUtf8(plain,
                               c >= kShieldBase + 0x80 && c <= kShieldBase + 0xFFFF ? c - kShieldBase : c);
    text.remove_prefix(sequence->length);
  }
  return plain;
}

// The table is empty when error is set; DateTime relies on this when it looks up a key without
// testing the error.
struct ParsedToml {
  toml::table table;
  std::string error;  // "SOURCE:LINE: what"
};

// The source name goes into the nodes of the tree, where Fail reads it for messages and HostPath
// to decide what a relative path is relative to. The tree owns its texts, so the shielded copy may
// die with the call.
ParsedToml ParseToml(std::string_view text, std::string_view source) {
  ParsedToml parsed;
  toml::parse_result result = toml::parse(Shield(text), source);
  if (!result) {
    // The library's description may quote the shielded input, so it is turned back before the user
    // sees it.
    parsed.error = std::string(source) + ":" + std::to_string(result.error().source().begin.line) + ": " +
                   Unshield(result.error().description());
    return parsed;
  }
  parsed.table = std::move(result).table();
  return parsed;
}

// Reads the checked TOML tree into the profile; stops at the first fault.
class ProfileReader {
 public:
  // Keeps a reference, not a copy: the string must outlive the reader.
  explicit ProfileReader(const std::string& profile_file) : profile_file_(profile_file) {}

  // Keys that are absent leave the values that the profile already has. The fields write directly
  // into it, so after a false return it may be partly changed and error() tells why.
  bool Read(const toml::table& root, MachineProfile& profile) {
    MachineConfig& config = profile.config;
    // Drives are gathered by letter first, which lets Drives notice a letter given twice and puts
    // the final list in letter order.
    std::map<char, dos::DriveConfig> drives;
    // The names here and in the nested maps must be in lower case, because TableFields lowers the
    // user's key before the lookup. The functions hold references to locals of Read and to the
    // profile, so they must not be kept after Read returns.
    const Fields fields = {
        {"current_drive", [&](const toml::node& node,
                              const std::string& key) { return Letter(node, key, config.current_drive); }},
        {"video",
         [&](const toml::node& node, const std::string& key) {
           return Table(node, key, {{"adapter", Choice(kAdapters, config.adapter)}});
         }},
        {"cpu",
         [&](const toml::node& node, const std::string& key) {
           return Table(node, key,
                        {{"processor", Choice(kProcessors, config.processor)},
                         {"coprocessor", Flag(config.coprocessor)},
                         {"mode", Choice(kCpuModes, config.cpu_mode)}});
         }},
        {"memory",
         [&](const toml::node& node, const std::string& key) {
           hardware::MemoryConfig& memory = config.memory;
           return Table(node, key,
                        {{"conventional_kb", Number(memory.conventional_kb, 0, 640)},
                         {"extended_kb", Number(memory.extended_kb, 0, 65535)},
                         {"xms", Flag(memory.xms_present)},
                         {"xms_free_kb", Number(memory.xms_free_kb, 0, 65535)},
                         {"ems", Flag(memory.ems_present)},
                         {"ems_free_pages", Number(memory.ems_free_pages, 0, 65535)}});
         }},
        {"dos",
         [&](const toml::node& node, const std::string& key) {
           return Table(node, key, {{"version", [&](const toml::node& value, const std::string& value_key) {
                                       return Version(value, value_key, config.dos_version);
                                     }}});
         }},
        {"country",
         [&](const toml::node& node, const std::string& key) {
           dos::CountryInfo& country = config.country;
           return Table(node, key,
                        {{"date_format", Choice(kDateFormats, country.date_format)},
                         {"date_separator", Character(country.date_separator)},
                         {"time_separator", Character(country.time_separator)},
                         {"thousands_separator", Character(country.thousands_separator)},
                         {"decimal_separator", Character(country.decimal_separator)},
                         {"currency", [&](const toml::node& value, const std::string& value_key) {
                            return TextOfLength(value, value_key, 1, 4, country.currency);
                          }}});
         }},
        {"clock",
         [&](const toml::node& node, const std::string& key) {
           return Table(node, key, {{"start", [&](const toml::node& value, const std::string& value_key) {
                                       return DateTime(value, value_key, config.start_time);
                                     }}});
         }},
        {"environment", [&](const toml::node& node,
                            const std::string& key) { return Environment(node, key, config.environment); }},
        {"drives", [&](const toml::node& node,
                       const std::string& key) { return Drives(node, key, drives, profile.created_drives); }},
        {"programs", [&](const toml::node& node,
                         const std::string& key) { return Programs(node, key, config.programs); }},
        {"faults",
         [&](const toml::node& node, const std::string& key) {
           return Faults(node, key, config.faults, config.disks.faults);
         }},
        {"cmos",
         [&](const toml::node& node, const std::string& key) {
           return Table(node, key, {{"image", [&](const toml::node& value, const std::string& value_key) {
                                       return HostPath(value, value_key, "file", config.cmos_image);
                                     }}});
         }},
        {"rom", [&](const toml::node& node, const std::string& key) { return Rom(node, key, config.rom); }},
        {"bios",
         [&](const toml::node& node, const std::string& key) {
           return Table(node, key,
                        {{"hard_disk_count", [&](const toml::node& value, const std::string& value_key) {
                            // The range check comes before the cast, so the count surely fits the
                            // eight bits it is stored in.
                            const auto count = Integer(value, value_key, 0, 2);
                            if (count) config.disks.hard_disk_count = static_cast<std::uint8_t>(*count);
                            return count.has_value();
                          }}});
         }},
        {"floppy",
         [&](const toml::node& node, const std::string& key) {
           return Table(node, key,
                        {{"a", Choice(kDisketteTypes, config.disks.diskette_a)},
                         {"b", Choice(kDisketteTypes, config.disks.diskette_b)}});
         }},
        {"hard_disks",
         [&](const toml::node& node, const std::string& key) { return HardDisks(node, key, config.disks); }},
    };
    // The empty prefix makes the top-level keys appear as "video" and not ".video" in messages.
    if (!TableFields(root, "", fields)) return false;
    // Reached only after the whole tree was read without a fault. The drives of the tree replace
    // the earlier list instead of being merged into it, so a profile without a drives table ends
    // with none.
    config.drives.clear();
    for (auto& [letter, drive] : drives) config.drives.push_back(std::move(drive));
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  using Field = std::function<bool(const toml::node& node, const std::string& key)>;
  using Fields = std::map<std::string, Field>;

  // Stores the message and returns false, so that a bool reader can end with return Fail(...);
  // readers that return an optional ignore the result. A fault in a file reads like "game.toml:12:
  // memory.xms: must be true or false". The key is expected as it stands in the tree, still
  // shielded.
  bool Fail(const toml::node& node, const std::string& key, const std::string& message) {
    const toml::source_region& source = node.source();
    std::string where(kSetSource);
    // Nodes that ApplySet makes from plain values have no source path, so a null path means --set
    // as well.
    if (source.path && *source.path != kSetSource) {
      where = *source.path + ":" + std::to_string(source.begin.line);
    }
    error_ = where + ": " + Unshield(key) + ": " + message;
    return false;
  }

  // Each entry of a table goes to the field of its name (ignoring case).
  bool TableFields(const toml::table& table, const std::string& prefix, const Fields& fields) {
    // The key in messages keeps the user's spelling, while the lookup uses the lowered one. An
    // unknown name is an error, so a misspelt key does not silently leave a default in force.
    for (auto&& [name, value] : table) {
      const std::string key =
          prefix.empty() ? std::string(name.str()) : prefix + "." + std::string(name.str());
      const auto field = fields.find(AsciiLower(Unshield(name.str())));
      if (field == fields.end()) return Fail(value, key, "unknown key");
      if (!field->second(value, key)) return false;
    }
    return true;
  }

  bool Table(const toml::node& node, const std::string& key, const Fields& fields) {
    const toml::table* table = node.as_table();
    if (table == nullptr) return Fail(node, key, "must be a table");
    return TableFields(*table, key, fields);
  }

  // On a node of another type the message is already stored when the empty optional returns, so
  // callers just pass the failure on.
  std::optional<std::string> Text(const toml::node& node, const std::string& key) {
    if (const auto* text = node.as_string()) return Unshield(text->get());
    Fail(node, key, "must be a text");
    return std::nullopt;
  }

  // A text that DOS will see: in CP437, as the profile's UTF-8 says it.
  std::optional<std::string> DosText(const toml::node& node, const std::string& key) {
    // The result has one byte per character, so its size is the length that DOS sees; Label counts
    // on that.
    const auto text = Text(node, key);
    if (!text) return std::nullopt;
    std::optional<std::string> cp437 = dos::Utf8ToCp437(*text);
    if (!cp437) Fail(node, key, "has a character that code page 437 lacks");
    return cp437;
  }

  // Takes a TOML integer or a text that is wholly a decimal number, since --set
  // memory.extended_kb=4096 arrives as the text "4096". Both limits are inclusive.
  std::optional<std::int64_t> Integer(const toml::node& node, const std::string& key, std::int64_t min,
                                      std::int64_t max) {
    std::optional<std::int64_t> value;
    if (const auto* integer = node.as_integer()) {
      value = integer->get();
    } else if (const auto* text = node.as_string()) {
      std::int64_t parsed = 0;
      const std::string& digits = text->get();
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
      // The number must reach the end of the text: "64k" stops at the k and is refused. A value
      // too large for 64 bits gives an error code and leaves value empty, so it gets the same
      // message as one out of range.
      if (error == std::errc() && end == digits.data() + digits.size()) value = parsed;
    }
    if (!value || *value < min || *value > max) {
      Fail(node, key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
      return std::nullopt;
    }
    return value;
  }

  // The text forms serve --set, where memory.xms=TRUE arrives as a text. Only ASCII words can
  // match, so the text need not be unshielded.
  std::optional<bool> Boolean(const toml::node& node, const std::string& key) {
    if (const auto* flag = node.as_boolean()) return flag->get();
    if (const auto* text = node.as_string()) {
      if (AsciiLower(text->get()) == "true") return true;
      if (AsciiLower(text->get()) == "false") return false;
    }
    Fail(node, key, "must be true or false");
    return std::nullopt;
  }

  // Makes a field that writes to target when it is called later, so target must live as long as
  // the field. The caller must choose limits that fit the type Value, because the cast itself does
  // not check.
  template <typename Value>
  Field Number(Value& target, std::int64_t min, std::int64_t max) {
    return [this, &target, min, max](const toml::node& node, const std::string& key) {
      const auto value = Integer(node, key, min, max);
      if (value) target = static_cast<Value>(*value);
      return value.has_value();
    };
  }

  Field Flag(bool& target) {
    return [this, &target](const toml::node& node, const std::string& key) {
      const auto value = Boolean(node, key);
      if (value) target = *value;
      return value.has_value();
    };
  }

  // The length is counted in bytes of UTF-8, so a single character beyond ASCII has more than one
  // and is refused.
  Field Character(char& target) {
    return [this, &target](const toml::node& node, const std::string& key) {
      std::string text;
      if (!TextOfLength(node, key, 1, 1, text)) return false;
      target = text[0];
      return true;
    };
  }

  // A name from a fixed list (ignoring case); integers are accepted in their decimal spelling.
  template <typename Enum, std::size_t kCount>
  Field Choice(const std::array<NamedValue<Enum>, kCount>& choices, Enum& target) {
    // The list is held by reference, which works because the lists are constants of this file that
    // outlive each field. A node that is neither text nor integer leaves name empty; an empty
    // optional equals no name, so it ends in the message with the permitted names.
    return [this, &choices, &target](const toml::node& node, const std::string& key) {
      std::optional<std::string> name;
      if (const auto* text = node.as_string()) name = AsciiLower(text->get());
      if (const auto* integer = node.as_integer()) name = std::to_string(integer->get());
      for (const auto& choice : choices) {
        if (name == choice.name) {
          target = choice.value;
          return true;
        }
      }
      std::string names;
      for (const auto& choice : choices) names += (names.empty() ? "" : ", ") + std::string(choice.name);
      return Fail(node, key, "must be one of " + names);
    };
  }

  // Sizes are bytes of the UTF-8 text, and both limits are inclusive. The target changes only on
  // success.
  bool TextOfLength(const toml::node& node, const std::string& key, std::size_t min, std::size_t max,
                    std::string& target) {
    const auto text = Text(node, key);
    if (!text) return false;
    if (text->size() < min || text->size() > max) {
      return Fail(node, key,
                  min == max
                      ? "must be " + std::to_string(min) + " character"
                      : "must have " + std::to_string(min) + " to " + std::to_string(max) + " characters");
    }
    target = *text;
    return true;
  }

  bool Letter(const toml::node& node, const std::string& key, char& target) {
    const auto text = Text(node, key);
    if (!text) return false;
    const auto letter = ParseDriveLetter(*text);
    if (!letter) return Fail(node, key, "must be a drive letter");
    target = *letter;
    return true;
  }

  // "6.22"; a TOML number 6.2 means 6.20, as DOS versions have two-digit minor numbers.
  bool Version(const toml::node& node, const std::string& key, dos::Version& target) {
    std::string text;
    if (const auto* number = node.as_floating_point()) {
      // The range is tested before rounding, so that huge values, infinities and NaN never reach
      // the conversion to int. They leave text empty and fail below for want of a dot.
      const double value = number->get();
      if (value >= 2 && value < 100) {
        // Rounding repairs binary fractions such as 6.22, which may come out just under 622 when
        // multiplied. 6.2 gives 620 and so the text "6.20"; 99.999 gives "100.00", which the limit
        // on major refuses.
        const auto hundredths = static_cast<int>(std::lround(value * 100));
        text = std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100 / 10) +
               std::to_string(hundredths % 10);
      }
    } else if (const auto* string = node.as_string()) {
      text = string->get();
    }
    // A plain integer such as 6 has left text empty, so it is refused like any text without a dot.
    const std::size_t dot = text.find('.');
    int major = 0;
    int minor = 0;
    // There must be something before the dot and one or two characters after it, and both numbers
    // must use up their whole part: "6.2x" and "6.222" fail. The test for a missing dot comes
    // first, as the later ones calculate with its position.
    const bool parsed = dot != std::string::npos && dot > 0 && dot + 1 < text.size() &&
                        text.size() - dot - 1 <= 2 &&
                        std::from_chars(text.data(), text.data() + dot, major).ptr == text.data() + dot &&
                        std::from_chars(text.data() + dot + 1, text.data() + text.size(), minor).ptr ==
                            text.data() + text.size();
    if (!parsed || major < 2 || major > 99) return Fail(node, key, "must be a DOS version such as \"6.22\"");
    // One digit after the dot counts tens: "6.2" becomes minor 20, the same as the number 6.2,
    // while "6.02" stays 2 and "6.22" stays 22.
    if (text.size() - dot - 1 == 1) minor *= 10;
    target.major = static_cast<std::uint8_t>(major);
    target.minor = static_cast<std::uint8_t>(minor);
    return true;
  }

  // A TOML date-time (local), a date alone, or the same written as text.
  bool DateTime(const toml::node& node, const std::string& key, time::LocalDateTime& target) {
    std::optional<toml::date> date;
    std::optional<toml::time> time_of_day;
    // Declared out here because value may point into its table until the end of the method.
    ParsedToml reparsed;
    const toml::node* value = &node;
    if (const auto* text = node.as_string()) {
      // The text is parsed as the value of a small TOML document, so the library's own date syntax
      // applies to it. If that fails the table is empty, value still points to the text node,
      // neither type below matches, and the message about dates follows.
      reparsed = ParseToml("v = " + text->get(), kSetSource);
      if (const toml::node* v = reparsed.table.get("v")) value = v;
    }
    if (const auto* date_time = value->as_date_time()) {
      date = date_time->get().date;
      time_of_day = date_time->get().time;
    } else if (const auto* date_only = value->as_date()) {
      date = date_only->get();
      // A date alone means midnight.
      time_of_day = toml::time{};
    }
    // The order matters: a missing date is caught first, and wherever date is set time_of_day is
    // set too, so the later parts may read both. The month is checked before DaysInMonth uses it
    // as an index. 1995-02-29 is refused here, 1996-02-29 passes.
    if (!date || date->year < 1980 || date->year > 2099 || date->month < 1 || date->month > 12 ||
        date->day < 1 || date->day > DaysInMonth(date->year, date->month) || time_of_day->hour > 23 ||
        time_of_day->minute > 59 || time_of_day->second > 59) {
      return Fail(node, key, "must be a date and time from 1980 to 2099, such as 1994-06-15T10:00:00");
    }
    // The last member is hundredths of a second: a fraction of .25 is 250,000,000 nanoseconds and
    // gives 25.
    target = {date->year,
              date->month,
              date->day,
              time_of_day->hour,
              time_of_day->minute,
              time_of_day->second,
              static_cast<int>(time_of_day->nanosecond / 10'000'000)};
    return true;
  }

  // Each key sets that variable (upper-cased, as DOS keeps names); an empty value removes it.
  bool Environment(const toml::node& node, const std::string& key,
                   std::vector<std::pair<std::string, std::string>>& environment) {
    const toml::table* table = node.as_table();
    if (table == nullptr) return Fail(node, key, "must be a table");
    for (auto&& [name, value] : *table) {
      const std::string variable_key = key + "." + std::string(name.str());
      // The value must be a text, so a number in the profile needs quotes. With --set
      // environment.X=5 it is a text already.
      const auto text = DosText(value, variable_key);
      if (!text) return false;
      const std::optional<std::string> variable = dos::Utf8ToCp437(AsciiUpper(Unshield(name.str())));
      if (!variable) return Fail(value, variable_key, "has a character that code page 437 lacks");
      // The list may already hold variables. A changed one keeps its place, a new one goes to the
      // end, and removing one that is not there is no error, so --set environment.X= works either
      // way.
      const auto existing = std::find_if(environment.begin(), environment.end(),
                                         [&variable](const auto& entry) { return entry.first == *variable; });
      if (text->empty()) {
        if (existing != environment.end()) environment.erase(existing);
      } else if (existing != environment.end()) {
        existing->second = *text;
      } else {
        environment.emplace_back(*variable, *text);
      }
    }
    return true;
  }

  // A host folder; relative ones in the profile file are taken from the file's folder.
  bool Folder(const toml::node& node, const std::string& key, std::string& target) {
    return HostPath(node, key, "folder", target);
  }

  // A host path of a folder or file (what); relative ones as for folders.
  bool HostPath(const toml::node& node, const std::string& key, const std::string& what,
                std::string& target) {
    const auto text = Text(node, key);
    if (!text) return false;
    // An empty path is refused here because, joined to the profile's folder below, it would name
    // that folder itself.
    if (text->empty()) return Fail(node, key, "must name a host " + what);
    std::filesystem::path folder(*text);
    const toml::source_region& source = node.source();
    // Only a path whose node came from the profile file itself is joined to its folder; one from
    // --set stays relative as written. The test compares names, so the source given to
    // ParseProfile must be spelt exactly like profile_file.
    if (folder.is_relative() && !profile_file_.empty() && source.path && *source.path == profile_file_) {
      folder = std::filesystem::path(profile_file_).parent_path() / folder;
    }
    // Normalising works on the text alone and does not look at the disk: "c/../d" in games/p.toml
    // becomes "games/d". Whether the path exists is not checked here.
    target = folder.lexically_normal().string();
    return true;
  }

  // An empty label is accepted. The limit applies to the CP437 text, so an accented character that
  // the code page has counts as one.
  bool Label(const toml::node& node, const std::string& key, std::string& target) {
    const auto label = DosText(node, key);
    if (!label) return false;
    if (label->size() > kMaxLabelLength) return Fail(node, key, "must have 0 to 11 characters");
    target = *label;
    return true;
  }

  // Which keys of a disk were given.
  struct DiskFields {
    // These flags tell a key that was given from one left at its default, which the values in
    // DiskConfig alone could not show.
    bool path = false, image = false, label = false, partition = false;
  };

  // The keys of one disk: a folder (`path`) or an image file (`image`, with `partition`), and
  // its label.
  std::map<std::string, Field> DiskKeys(dos::DiskConfig& disk, DiskFields& fields) {
    // Wraps a field so that it also notes that its key occurred. The flag is held by reference and
    // the field by value; therefore disk and fields must outlive the returned map, while the local
    // functions here need not.
    const auto seen = [](bool& flag, Field field) {
      return [&flag, field](const toml::node& node, const std::string& key) {
        flag = true;
        return field(node, key);
      };
    };
    const auto path = [this, &disk](const toml::node& node, const std::string& key) {
      return Folder(node, key, disk.host_directory);
    };
    // path and image share one reader and both end up in host_directory, so only the flags show
    // which key was used. Giving both would let one overwrite the other, which CheckDiskFields
    // prevents.
    return {{"path", seen(fields.path, path)},
            {"image", seen(fields.image, path)},
            {"label", seen(fields.label,
                           [this, &disk](const toml::node& node, const std::string& key) {
                             return Label(node, key, disk.label);
                           })},
            {"partition", seen(fields.partition, Number(disk.partition, 1, 4))}};
  }

  // To be called after the whole table was read, since the keys can come in any order.
  bool CheckDiskFields(const toml::node& node, const std::string& key, const DiskFields& fields) {
    if (fields.path && fields.image) return Fail(node, key, "give path or image, not both");
    if (fields.partition && !fields.image) return Fail(node, key, "partition belongs to image");
    return true;
  }

  bool Drives(const toml::node& node, const std::string& key, std::map<char, dos::DriveConfig>& drives,
              std::vector<char>& created) {
    const toml::table* table = node.as_table();
    if (table == nullptr) return Fail(node, key, "must be a table");
    for (auto&& [name, value] : *table) {
      const std::string drive_key = key + "." + std::string(name.str());
      const auto letter = ParseDriveLetter(name.str());
      if (!letter) return Fail(value, drive_key, "is not a drive letter");
      // TOML tells [drives.c] and [drives.C] apart as two keys, so the same drive can turn up
      // twice without a syntax error.
      if (drives.count(*letter) != 0) return Fail(value, drive_key, "drive given twice");
      dos::DriveConfig drive;
      drive.letter = *letter;
      // The short form with the disk's keys directly under the drive is read into single, which
      // then becomes the drive's one disk. The long form fills drive.disks through Disks.
      dos::DiskConfig single;
      DiskFields fields;
      bool create = false;
      std::map<std::string, Field> keys = DiskKeys(single, fields);
      keys.emplace("read_only", Flag(drive.read_only));
      keys.emplace("create", Flag(create));
      keys.emplace("disks", [&](const toml::node& item, const std::string& item_key) {
        return Disks(item, item_key, drive.disks);
      });
      if (!Table(value, drive_key, keys)) return false;
      // Which keys go together can be judged only now that all of them are read. Disks refuses an
      // empty list, so a filled drive.disks means that the disks key was given.
      const bool has_path = fields.path || fields.image;
      if (has_path && !drive.disks.empty()) return Fail(value, drive_key, "give path or disks, not both");
      if ((fields.label || fields.partition) && !has_path)
        return Fail(value, drive_key, "label belongs to path; disks name their own");
      if (!CheckDiskFields(value, drive_key, fields)) return false;
      if (create && fields.image) return Fail(value, drive_key, "create makes folders, not images");
      // Must follow the test for path together with disks, which takes any entry in the list as
      // coming from the disks key.
      if (has_path) drive.disks.push_back(single);
      if (drive.disks.empty()) return Fail(value, drive_key, "needs a path or disks");
      // Noted only after all the checks of this drive have passed. The letter goes to the caller's
      // list; no folder is made here.
      if (create) created.push_back(*letter);
      drives[*letter] = std::move(drive);
    }
    return true;
  }

  // Says whether a list may be empty. A drive needs at least one disk, whereas an empty faults
  // list is useful: --set faults=[] replaces the faults of the profile by none.
  enum class EmptyList : std::uint8_t { kAllowed, kRefused };

  // Each table of a list, as read(table, "key[N]").
  bool Items(const toml::node& node, const std::string& key, const std::string& what, EmptyList empty,
             const std::function<bool(const toml::node& item, const std::string& item_key)>& read) {
    const toml::array* array = node.as_array();
    if (array == nullptr || (empty == EmptyList::kRefused && array->empty())) {
      return Fail(node, key, "must be a list of " + what);
    }
    // Entries are counted from 1 in messages, so the first fault is faults[1].
    for (std::size_t i = 0; i < array->size(); ++i) {
      if (!read(*array->get(i), key + "[" + std::to_string(i + 1) + "]")) return false;
    }
    return true;
  }

  bool Disks(const toml::node& node, const std::string& key, std::vector<dos::DiskConfig>& disks) {
    return Items(node, key, "disks", EmptyList::kRefused,
                 [&](const toml::node& item, const std::string& disk_key) {
                   dos::DiskConfig disk;
                   DiskFields fields;
                   // The field map lives until Table returns, and disk and fields outlive it, as
                   // DiskKeys requires.
                   if (!Table(item, disk_key, DiskKeys(disk, fields))) return false;
                   if (!fields.path && !fields.image) return Fail(item, disk_key, "needs a path");
                   if (!CheckDiskFields(item, disk_key, fields)) return false;
                   disks.push_back(disk);
                   return true;
                 });
  }

  std::optional<std::vector<std::string>> TextList(const toml::node& node, const std::string& key) {
    const toml::array* array = node.as_array();
    if (array == nullptr) {
      Fail(node, key, "must be a list of texts");
      return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const toml::node& item : *array) {
      // The message for a wrong entry names the list, not the position in it.
      const auto text = Text(item, key);
      if (!text) return std::nullopt;
      texts.push_back(*text);
    }
    return texts;
  }

  bool Programs(const toml::node& node, const std::string& key,
                std::map<std::string, shell::HostProgram>& programs) {
    const toml::table* table = node.as_table();
    if (table == nullptr) return Fail(node, key, "must be a table");
    for (auto&& [name, value] : *table) {
      const std::string program_key = key + "." + std::string(name.str());
      shell::HostProgram program;
      const bool read = Table(value, program_key,
                              {{"executable",
                                [&](const toml::node& item, const std::string& item_key) {
                                  return TextOfLength(item, item_key, 1, 4096, program.executable);
                                }},
                               {"args",
                                [&](const toml::node& item, const std::string& item_key) {
                                  auto args = TextList(item, item_key);
                                  if (args) program.leading_args = std::move(*args);
                                  return args.has_value();
                                }},
                               {"options", [&](const toml::node& item, const std::string& item_key) {
                                  const toml::table* options = item.as_table();
                                  if (options == nullptr)
                                    return Fail(item, item_key, "must be a table of texts");
                                  // Unlike program names, the option words keep their case. A
                                  // replacement may be an empty text.
                                  for (auto&& [word, replacement] : *options) {
                                    const auto text =
                                        Text(replacement, item_key + "." + std::string(word.str()));
                                    if (!text) return false;
                                    program.option_map[Unshield(word.str())] = *text;
                                  }
                                  return true;
                                }}});
      if (!read) return false;
      // The field refuses an empty text, so an empty executable here means that the key was not
      // given.
      if (program.executable.empty()) return Fail(value, program_key, "needs an executable");
      // Stored under the upper-cased name, replacing as a whole an entry that programs already
      // had; its arguments and options are not merged.
      programs[AsciiUpper(Unshield(name.str()))] = std::move(program);
    }
    return true;
  }

  // A fault of a DOS drive (drive = LETTER) or of a hard disk (hard_disk = 0 or 1).
  bool Faults(const toml::node& node, const std::string& key, std::vector<dos::Fault>& faults,
              std::vector<disk::HardDiskFault>& disk_faults) {
    return Items(node, key, "faults", EmptyList::kAllowed,
                 [&](const toml::node& item, const std::string& fault_key) {
                   const toml::table* table = item.as_table();
                   // The hard_disk key decides which set of keys applies, so a fault that names
                   // both a drive and a hard disk fails with drive as an unknown key. An entry
                   // that is not a table goes on to the second half, where Table reports it.
                   if (table != nullptr && table->contains("hard_disk")) {
                     disk::HardDiskFault fault;
                     // The kind has to be given and be a known name, but with a single kind in the
                     // list its value is not stored.
                     int kind = 0;
                     bool has_kind = false;
                     const bool read = Table(item, fault_key,
                                             {{"hard_disk", Number(fault.hard_disk, 0, 1)},
                                              {"kind",
                                               [&](const toml::node& field, const std::string& field_key) {
                                                 has_kind = true;
                                                 // Builds the field and calls it at once, so that
                                                 // has_kind can be set around an ordinary Choice.
                                                 return Choice(kHardDiskFaultKinds, kind)(field, field_key);
                                               }},
                                              {"calls", Number(fault.calls, -1, 1'000'000)}});
                     if (!read) return false;
                     if (!has_kind) return Fail(item, fault_key, "needs a kind");
                     disk_faults.push_back(fault);
                     return true;
                   }
                   dos::Fault fault;
                   // The drive has to be given, and this flag shows whether it was. Without a kind
                   // the fault keeps the one that dos::Fault starts with.
                   bool has_drive = false;
                   const bool read = Table(item, fault_key,
                                           {{"drive",
                                             [&](const toml::node& field, const std::string& field_key) {
                                               has_drive = true;
                                               return Letter(field, field_key, fault.drive);
                                             }},
                                            {"kind", Choice(kFaultKinds, fault.kind)},
                                            {"calls", Number(fault.calls, -1, 1'000'000)}});
                   if (!read) return false;
                   if (!has_drive) return Fail(item, fault_key, "needs a drive or a hard_disk");
                   faults.push_back(fault);
                   return true;
                 });
  }

  bool Rom(const toml::node& node, const std::string& key, rom::RomConfig& rom) {
    return Table(node, key,
                 {{"image",
                   [&](const toml::node& value, const std::string& value_key) {
                     return HostPath(value, value_key, "file", rom.image_path);
                   }},
                  {"id_word",
                   [&](const toml::node& value, const std::string& value_key) {
                     // The profile may use TOML's hexadecimal form, 0xFC for 252. From --set the
                     // value comes as a text, which Integer reads as decimal only, so there it
                     // must be 252.
                     const auto word = Integer(value, value_key, 0, 0xFFFF);
                     if (word) rom.id_word = static_cast<std::uint16_t>(*word);
                     return word.has_value();
                   }},
                  {"version", [&](const toml::node& value, const std::string& value_key) {
                     std::string version;
                     // The text must have exactly this many bytes; a shorter one is not padded.
                     if (!TextOfLength(value, value_key, rom::kVersionLength, rom::kVersionLength, version))
                       return false;
                     rom.version = version;
                     return true;
                   }}});
  }

  // [hard_disks.0] for drive 80h and [hard_disks.1] for 81h.
  bool HardDisks(const toml::node& node, const std::string& key, disk::DiskConfig& disks) {
    const toml::table* table = node.as_table();
    if (table == nullptr) return Fail(node, key, "must be a table");
    for (auto&& [name, value] : *table) {
      const std::string disk_key = key + "." + std::string(name.str());
      // TOML keys are texts even when they are digits, so the names are compared as such; "00" is
      // refused.
      if (name.str() != "0" && name.str() != "1") return Fail(value, disk_key, "must be 0 or 1");
      // Each table starts from a fresh value, so a disk takes nothing over from an earlier entry
      // for the same drive.
      disk::HardDiskConfig hard_disk;
      const bool read = Table(value, disk_key,
                              {{"image",
                                [&](const toml::node& field, const std::string& field_key) {
                                  return HostPath(field, field_key, "file", hard_disk.image);
                                }},
                               {"cylinders", Number(hard_disk.cylinders, 1, 1024)},
                               {"heads", Number(hard_disk.heads, 1, 16)},
                               {"sectors", Number(hard_disk.sectors, 1, 63)}});
      if (!read) return false;
      // Number refuses 0 for these three keys, so a 0 found here was not written by the user but
      // is what the value started with.
      if (hard_disk.image.empty() || hard_disk.cylinders == 0 || hard_disk.heads == 0 ||
          hard_disk.sectors == 0)
        return Fail(value, disk_key, "needs image, cylinders, heads and sectors");
      disks.hard_disks[name.str() == "0" ? 0 : 1] = hard_disk;
    }
    return true;
  }

  const std::string& profile_file_;
  std::string error_;
};

// The key of table that equals name ignoring case, so that --set drives.c meets [drives.C].
toml::node* FindIgnoringCase(toml::table& table, std::string_view name, std::string& actual_name) {
  // actual_name is set in both cases: to the spelling in the table when there is a match, and
  // otherwise to name as given. A caller can thus insert under it and replace the old entry
  // instead of adding a second one that differs in case.
  for (auto&& [key, value] : table) {
    if (AsciiLower(key.str()) == AsciiLower(name)) {
      actual_name = std::string(key.str());
      return &value;
    }
  }
  actual_name = std::string(name);
  return nullptr;
}

// Writes one option into the tree and returns an empty text, or the error with the whole option in
// front. It checks only the form of the key and value; whether the key exists and the value fits
// is left to ProfileReader.
std::string ApplySet(toml::table& root, const std::string& key, const std::string& value) {
  const std::string option = "--set " + key + "=" + value;
  std::vector<std::string> segments;
  // Splits at the dots: "drives.c.path" gives drives, c and path. An empty part, as in
  // "drives..path" or an empty key, is refused. Quotes have no meaning here, so a name that itself
  // contains a dot cannot be reached.
  for (std::size_t start = 0;;) {
    const std::size_t dot = key.find('.', start);
    segments.push_back(key.substr(start, dot - start));
    if (segments.back().empty()) return option + ": not a key";
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  toml::table* table = &root;
  // Walks down through all parts but the last, making tables that are missing, so --set can add a
  // drive that the profile does not mention. A part that holds a plain value stops it:
  // video.adapter.x fails with "adapter is not a table" when adapter is a text.
  for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
    std::string name;
    toml::node* node = FindIgnoringCase(*table, segments[i], name);
    if (node == nullptr) node = &table->insert_or_assign(name, toml::table{}).first->second;
    table = node->as_table();
    if (table == nullptr) return option + ": " + segments[i] + " is not a table";
  }
  std::string name;
  // Only the spelling is wanted, so the returned node is ignored.
  FindIgnoringCase(*table, segments.back(), name);
  // Only a value that begins like a list, an inline table or a quoted text is parsed as TOML.
  // Others stay texts as written, so a path with backslashes needs no quotes or escapes.
  if (!value.empty() && (value[0] == '[' || value[0] == '{' || value[0] == '"' || value[0] == '\'')) {
    ParsedToml parsed = ParseToml("v = " + value, kSetSource);
    // ParseToml's message begins with "--set:1: "; that part is cut off, as the option itself is
    // already in front.
    if (!parsed.error.empty()) return option + ": " + parsed.error.substr(parsed.error.find(": ") + 2);
    // The visit hands over the node in its real type, so a list is inserted as a list and a text
    // as a text. The key v exists because the parse succeeded.
    parsed.table.get("v")->visit([&](auto&& node) { table->insert_or_assign(name, std::move(node)); });
  } else {
    // Stored without Shield: the parser does not see this value, and Unshield leaves ordinary
    // characters alone. DateTime, which does parse such a text, goes through ParseToml and so
    // shields it there.
    table->insert_or_assign(name, value);
  }
  return {};
}

}  // namespace

// The source names the text in messages and must equal profile_file if relative paths are to start
// from that file's folder. The error is empty on success; otherwise the profile in the result may
// be only partly filled and should not be used.
ProfileResult ParseProfile(std::string_view text, std::string_view source, const std::string& profile_file,
                           const std::vector<std::pair<std::string, std::string>>& sets) {
  ProfileResult result;
  ParsedToml parsed = ParseToml(text, source);
  if (!parsed.error.empty()) {
    result.error = parsed.error;
    return result;
  }
  toml::table& root = parsed.table;
  // Options apply in the order given, each to the tree the earlier ones left, so the last one for
  // a key wins. The first bad option ends the work.
  for (const auto& [key, value] : sets) {
    result.error = ApplySet(root, key, value);
    if (!result.error.empty()) return result;
  }
  // Reading starts only after all options are in the tree, so a value that an option replaces is
  // not checked, and a drive may get some of its keys from the profile and others from --set.
  ProfileReader reader(profile_file);
  if (!reader.Read(root, result.profile)) result.error = reader.error();
  return result;
}

}  // namespace platform::machine
