#include "tools/mkdist/script_steps.h"

#include <array>
#include <optional>

#include "platform/dos/host_files.h"

namespace mkdist {

namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',';
}
bool IsKeywordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

std::string_view SkipSeparators(std::string_view text) {
  while (!text.empty() && IsSeparator(text.front())) text.remove_prefix(1);
  return text;
}

struct Split {
  std::string_view keyword;
  std::string_view value;
};

// As the installer splits a line: the keyword's letters and digits, one character after them
// consumed whatever it is, then separators and colons.
Split SplitLine(std::string_view line) {
  line = SkipSeparators(line);
  std::size_t end = 0;
  while (end < line.size() && IsKeywordChar(line[end])) ++end;
  Split split{line.substr(0, end), {}};
  std::size_t value = std::min(end + 1, line.size());
  while (value < line.size() && (IsSeparator(line[value]) || line[value] == ':')) ++value;
  split.value = line.substr(value);
  return split;
}

// A quoted string ("" stands for one quote); none when the text does not start with a quote.
std::optional<std::string> Quoted(std::string_view& text) {
  text = SkipSeparators(text);
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string value;
  std::size_t i = 1;
  for (; i < text.size(); ++i) {
    if (text[i] != '"') {
      value.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == '"') {
      value.push_back('"');
      ++i;
    } else {
      break;
    }
  }
  text = text.substr(std::min(i + 1, text.size()));
  return value;
}

std::string Word(std::string_view& text) {
  text = SkipSeparators(text);
  std::size_t end = 0;
  while (end < text.size() && !IsSeparator(text[end]) && text[end] != '=') ++end;
  std::string word(text.substr(0, end));
  text = text.substr(end);
  return word;
}

ScriptStep FileStep(std::string_view value) {
  ScriptStep step;
  const std::optional<std::string> quoted = Quoted(value);
  const std::string name = quoted ? *quoted : Word(value);
  step.name = platform::dos::host::ToUpperDos(name.substr(name.find_last_of('\\') + 1));
  while (!SkipSeparators(value).empty()) {
    const std::string option = Word(value);
    if (Same(option, "SOURCE")) step.has_source = true;
    if (option.empty()) value.remove_prefix(1);  // the "=" of an option
    Quoted(value);
  }
  return step;
}

ScriptStep DiskStep(std::string_view value) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::kDisk;
  Quoted(value);
  step.label = Quoted(value).value_or(std::string());
  return step;
}

// GROUP and $ASKn$ conditions are decided after the user has answered, when the installer reads
// the block's lines again.
bool IsDeferredCondition(std::string_view condition) {
  std::string compact;
  for (const char c : condition) {
    if (c != ' ' && c != '\t') compact.push_back(Upper(c));
  }
  static constexpr std::array<std::string_view, 6> kDeferred = {"GROUP",  "$ASK1$", "$ASK2$",
                                                                "$ASK3$", "$ASK4$", "$ASK5$"};
  for (const std::string_view name : kDeferred) {
    if (compact.starts_with(name)) return true;
  }
  return false;
}

struct TextBlock {
  std::string_view begin;
  std::string_view end;
};
constexpr std::array<TextBlock, 5> kTextBlocks = {{
    {"BEGINFIRSTSCREEN", "ENDFIRSTSCREEN"},
    {"BEGINLASTSCREEN", "ENDLASTSCREEN"},
    {"BEGINGROUP", "ENDGROUP"},
    {"POPMESSAGE", "ENDPOP"},
    {"EXITMESSAGE", "EXIT"},
}};

}  // namespace

std::vector<ScriptStep> ReadScriptSteps(std::string_view script) {
  std::vector<ScriptStep> steps;
  std::vector<ScriptStep> deferred;
  std::string_view block_end;
  enum class InIf : std::uint8_t { kNo, kConditional, kDeferred } in_if = InIf::kNo;
  unsigned number = 0;
  while (!script.empty()) {
    const std::size_t end = std::min(script.find('\n'), script.size());
    const std::string_view line = script.substr(0, end);
    script = script.substr(std::min(end + 1, script.size()));
    ++number;
    const Split split = SplitLine(line);
    if (!block_end.empty()) {
      // A text block ends at the first line that starts with its end keyword.
      const std::string_view text = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
      if (Same(text.substr(0, block_end.size()), block_end)) block_end = {};
      continue;
    }
    if (Same(split.keyword, "IF")) {
      in_if = IsDeferredCondition(split.value) ? InIf::kDeferred : InIf::kConditional;
      continue;
    }
    if (Same(split.keyword, "ENDIF")) {
      in_if = InIf::kNo;
      continue;
    }
    for (const TextBlock& block : kTextBlocks) {
      if (Same(split.keyword, block.begin)) block_end = block.end;
    }
    const bool file = Same(split.keyword, "FILE");
    if (!file && !Same(split.keyword, "INSERTDISK")) continue;
    ScriptStep step = file ? FileStep(split.value) : DiskStep(split.value);
    step.line = number;
    step.conditional = in_if != InIf::kNo;
    (in_if == InIf::kDeferred ? deferred : steps).push_back(std::move(step));
  }
  steps.insert(steps.end(), deferred.begin(), deferred.end());
  return steps;
}

}  // namespace mkdist
