#include "platform/shell/command_interpreter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/cpu/interrupts.h"
#include "platform/dos/dos.h"
#include "platform/shell/host_process.h"

namespace platform::shell {

namespace {

constexpr std::string_view kBadCommand = "Bad command or file name\r\n";
constexpr std::string_view kRequiredParameterMissing = "Required parameter missing\r\n";
constexpr std::string_view kFileNotFound = "File not found - ";
constexpr std::string_view kEchoIsOn = "ECHO is on\r\n";
constexpr std::string_view kNewLine = "\r\n";
constexpr std::uint8_t kEndOfFile = 0x1A;  // TYPE stops at Ctrl-Z, as DOS's does
constexpr std::uint8_t kBlankAttribute = 0x07;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// The words of a command tail as the C start-up code splits them: blanks separate words, and a
// double-quoted part keeps its blanks (the quotes themselves are dropped).
std::vector<std::string> SplitWords(std::string_view tail) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (const char c : tail) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (IsBlank(c) && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

// "C:\UTIL\PKUNZIP.EXE" -> "PKUNZIP": a mapped command is known by its bare name.
std::string CommandName(std::string_view word) {
  const std::size_t separator = word.find_last_of("\\/:");
  if (separator != std::string_view::npos) word.remove_prefix(separator + 1);
  const std::size_t dot = word.find('.');
  if (dot != std::string_view::npos) word = word.substr(0, dot);
  return Upper(word);
}

bool HasDrivePrefix(std::string_view word) {
  return word.size() >= 2 && word[1] == ':' && std::isalpha(static_cast<unsigned char>(word[0]));
}

// An empty host folder for one child program, removed with what the child left in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dos-child-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  // Empty when no folder could be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const std::string* FindOption(const std::map<std::string, std::string>& options, std::string_view word) {
  const std::string upper = Upper(word);
  for (const auto& [option, replacement] : options) {
    if (Upper(option) == upper) return &replacement;
  }
  return nullptr;
}

}  // namespace

CommandInterpreter::CommandInterpreter(dos::Dos& dos, cpu::InterruptTable& interrupts)
    : dos_(dos), interrupts_(interrupts) {}

void CommandInterpreter::MapProgram(std::string dos_name, HostProgram program) {
  programs_[CommandName(dos_name)] = std::move(program);
}

int CommandInterpreter::Run(std::string_view line) {
  line = TrimRight(TrimLeft(line));
  if (line.empty()) return 0;
  const std::size_t end = std::min(line.size(), line.find_first_of(" \t"));
  const std::string_view command = line.substr(0, end);
  std::string_view tail = line.substr(end);
  const std::string upper = Upper(command);

  if (upper == "CLS") return Cls();
  if (upper == "TYPE") return Type(TrimLeft(tail));
  // "echo." prints an empty line; "echo.text" prints the text.
  if (upper.starts_with("ECHO.")) return Echo(line.substr(5), EchoForm::kDot);
  if (upper == "ECHO") return Echo(tail, EchoForm::kWord);

  const auto program = programs_.find(CommandName(command));
  if (program == programs_.end()) {
    Print(kBadCommand);
    return 1;
  }
  return RunMapped(program->second, tail);
}

void CommandInterpreter::Print(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  dos_.Write(dos::kStdOut, std::span<const std::uint8_t>(bytes, text.size()));
}

int CommandInterpreter::Cls() {
  cpu::Registers scroll;
  scroll.ax = 0x0600;  // scroll up, 0 lines: clear
  scroll.bx = static_cast<std::uint16_t>(kBlankAttribute << 8);
  scroll.cx = 0x0000;
  scroll.dx = 0x184F;  // row 24, column 79
  interrupts_.Call(0x10, scroll);
  cpu::Registers home;
  home.ax = 0x0200;
  home.bx = 0x0000;
  home.dx = 0x0000;
  interrupts_.Call(0x10, home);
  return 0;
}

int CommandInterpreter::Type(std::string_view argument) {
  const std::vector<std::string> words = SplitWords(argument);
  if (words.empty()) {
    Print(kRequiredParameterMissing);
    return 1;
  }
  const dos::Result<dos::Handle> file = dos_.Open(words.front(), dos::OpenMode::kRead);
  if (!file) {
    Print(kFileNotFound);
    Print(Upper(words.front()));
    Print(kNewLine);
    return 1;
  }
  std::array<std::uint8_t, 512> buffer{};
  for (;;) {
    const dos::Result<std::uint32_t> read = dos_.Read(file.value, buffer);
    if (!read || read.value == 0) break;
    const auto* stop = std::find(buffer.begin(), buffer.begin() + read.value, kEndOfFile);
    const std::size_t count = static_cast<std::size_t>(stop - buffer.begin());
    dos_.Write(dos::kStdOut, std::span<const std::uint8_t>(buffer.data(), count));
    if (count < read.value) break;
  }
  dos_.Close(file.value);
  return 0;
}

int CommandInterpreter::Echo(std::string_view text, EchoForm form) {
  if (form == EchoForm::kWord) {
    // The one blank after the word separates; any further ones belong to the text.
    if (text.empty()) {
      Print(kEchoIsOn);
      return 0;
    }
    text.remove_prefix(1);
    const std::string state = Upper(TrimLeft(text));
    if (state == "ON" || state == "OFF") return 0;
    if (TrimLeft(text).empty()) {
      Print(kEchoIsOn);
      return 0;
    }
  }
  Print(text);
  Print(kNewLine);
  return 0;
}

char CommandInterpreter::DriveOf(std::string_view word) const {
  if (HasDrivePrefix(word)) return static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
  return static_cast<char>('A' + dos_.GetCurrentDrive());
}

std::string CommandInterpreter::TranslateArgument(const std::string& word) const {
  const bool written_as_path = HasDrivePrefix(word) || word.find('\\') != std::string::npos;
  const bool looks_like_option = word.starts_with('-') || word.starts_with('/');
  if (!written_as_path && looks_like_option) return word;
  // Only words that need it are looked up: an option is never a path, and a lookup on a drive
  // that is not ready raises the critical error.
  const bool write_protected = dos_.IsWriteProtected(DriveOf(word));
  std::optional<dos::Result<std::uint8_t>> attributes;
  if (!written_as_path || write_protected) attributes = dos_.GetAttributes(word);
  // A bare word is a path only when it names something in the current directory.
  if (!written_as_path && !attributes->ok()) return word;
  // A host program is not bound by DOS's write protection, so on a write-protected drive it only
  // gets the host paths of existing files to read: a folder or a new name there stays DOS text,
  // which it cannot write through.
  if (write_protected && (!attributes->ok() || (attributes->value & dos::attr::kDirectory) != 0)) {
    return word;
  }
  return dos_.HostPath(word).value_or(word);
}

int CommandInterpreter::RunMapped(const HostProgram& program, std::string_view tail) {
  HostCommand command;
  command.argv.push_back(program.executable);
  command.argv.insert(command.argv.end(), program.leading_args.begin(), program.leading_args.end());
  for (const std::string& word : SplitWords(tail)) {
    if (const std::string* replacement = FindOption(program.option_map, word)) {
      if (!replacement->empty()) command.argv.push_back(*replacement);
      continue;
    }
    command.argv.push_back(TranslateArgument(word));
  }
  // Relative names in the child resolve as they would in DOS's current directory; on a
  // write-protected drive the child works in a scratch folder instead, so that nothing it writes
  // lands on that drive.
  std::optional<ScratchFolder> scratch;
  if (dos_.IsWriteProtected(DriveOf(""))) {
    scratch.emplace();
    if (scratch->path().empty()) {
      Print(kBadCommand);
      return 1;
    }
    command.working_directory = scratch->path();
  } else {
    command.working_directory = dos_.HostPath(".").value_or("");
  }

  // A host program ends its lines with LF alone; the DOS console needs CR LF.
  std::array<bool, 2> after_cr{false, false};
  const auto sink = [&](OutputStream stream, std::span<const std::uint8_t> bytes) {
    const dos::Handle handle = stream == OutputStream::kStdOut ? dos::kStdOut : dos::kStdErr;
    bool& last_was_cr = after_cr[stream == OutputStream::kStdOut ? 0 : 1];
    std::vector<std::uint8_t> text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const std::uint8_t byte : bytes) {
      if (byte == '\n' && !last_was_cr) text.push_back('\r');
      text.push_back(byte);
      last_was_cr = byte == '\r';
    }
    dos_.Write(handle, text);
  };
  const std::optional<int> status = RunHostCommand(command, sink);
  if (!status) {
    Print(kBadCommand);
    return 1;
  }
  return *status;
}

}  // namespace platform::shell
