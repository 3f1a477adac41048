#include "platform/dos/stream.h"

#include <array>
#include <vector>

namespace platform::dos {

namespace {

// The C library's buffer size.
constexpr std::size_t kBufferSize = 512;
constexpr std::uint8_t kCtrlZ = 0x1A;

}  // namespace

struct Stream::State {
  explicit State(Dos& dos) : dos(dos) {}

  Dos& dos;
  Handle handle = -1;
  bool text = true;
  bool readable = false;
  bool writable = false;
  bool append = false;
  std::array<std::uint8_t, kBufferSize> input{};
  std::size_t input_position = 0;
  std::size_t input_end = 0;
  std::vector<std::uint8_t> output;
  bool eof = false;
  bool error = false;
  bool read_failed = false;  // during the current ReadLine
  bool closed = false;

  // The next byte of the file, none at its end or on an error; peek leaves it to be read again.
  std::optional<std::uint8_t> Next(bool peek);
  bool PrepareRead();
  bool PrepareWrite();
};

std::optional<std::uint8_t> Stream::State::Next(bool peek) {
  if (input_position == input_end) {
    const Result<std::uint32_t> count = dos.Read(handle, input);
    input_position = 0;
    input_end = count ? count.value : 0;
    // A failed read is no end of file: the caller may try again, as after a disk error.
    if (!count) error = read_failed = true;
    if (count && input_end == 0) eof = true;
    if (input_end == 0) return std::nullopt;
  }
  const std::uint8_t byte = input[input_position];
  if (!peek) ++input_position;
  return byte;
}

bool Stream::State::PrepareRead() {
  if (!readable || closed) {
    error = true;
    return false;
  }
  return true;
}

bool Stream::State::PrepareWrite() {
  if (!writable || closed) {
    error = true;
    return false;
  }
  // Bytes read ahead are given back, so that the write lands where the reader stands.
  if (input_position != input_end) {
    const auto unread = static_cast<std::int32_t>(input_end - input_position);
    if (!dos.Seek(handle, -unread, SeekOrigin::kCurrent)) {
      error = true;
      return false;
    }
  }
  input_position = input_end = 0;
  return true;
}

std::unique_ptr<Stream> Stream::Open(Dos& dos, std::string_view path, std::string_view mode) {
  if (mode.empty() || mode.find_first_not_of("rwa+tb") != std::string_view::npos ||
      mode.find_first_of("rwa", 1) != std::string_view::npos) {
    return nullptr;
  }
  auto state = std::make_unique<State>(dos);
  const bool update = mode.find('+') != std::string_view::npos;
  state->text = mode.find('b') == std::string_view::npos;
  Result<Handle> handle;
  switch (mode.front()) {
    case 'r':
      state->readable = true;
      state->writable = update;
      handle = dos.Open(path, update ? OpenMode::kReadWrite : OpenMode::kRead);
      break;
    case 'w':
      state->readable = update;
      state->writable = true;
      handle = dos.Create(path);
      break;
    case 'a':
      state->readable = update;
      state->writable = true;
      state->append = true;
      handle = dos.Open(path, update ? OpenMode::kReadWrite : OpenMode::kWrite);
      if (handle.error == Error::kFileNotFound) handle = dos.Create(path);
      break;
    default:
      return nullptr;
  }
  if (!handle) return nullptr;
  state->handle = handle.value;
  return std::unique_ptr<Stream>(new Stream(std::move(state)));
}

Stream::Stream(std::unique_ptr<State> state) : state_(std::move(state)) {}

Stream::~Stream() {
  if (!state_->closed) Close();
}

std::optional<std::uint8_t> Stream::ReadByte() {
  State& s = *state_;
  if (s.eof || !s.PrepareRead() || !Flush()) return std::nullopt;
  std::optional<std::uint8_t> byte = s.Next(false);
  if (byte && s.text) {
    if (*byte == kCtrlZ) {
      // Ctrl-Z ends a text file; it stays unread, so every later read ends there too.
      --s.input_position;
      s.eof = true;
      byte.reset();
    } else if (*byte == '\r' && s.Next(true) == '\n') {
      byte = s.Next(false);
    }
  }
  return byte;
}

std::optional<std::string> Stream::ReadLine(std::size_t size) {
  if (size == 0) return std::nullopt;
  state_->read_failed = false;
  std::string line;
  while (line.size() + 1 < size) {
    const std::optional<std::uint8_t> byte = ReadByte();
    if (!byte) break;
    line += static_cast<char>(*byte);
    if (*byte == '\n') break;
  }
  // As fgets: nothing at the end of the file, and nothing (not a part line) after a read error.
  if ((size > 1 && line.empty()) || state_->read_failed) return std::nullopt;
  return line;
}

bool Stream::Write(std::string_view text) {
  State& s = *state_;
  if (!s.PrepareWrite()) return false;
  for (const char c : text) {
    if (s.text && c == '\n') s.output.push_back('\r');
    s.output.push_back(static_cast<std::uint8_t>(c));
    if (s.output.size() >= kBufferSize && !Flush()) return false;
  }
  return true;
}

bool Stream::Flush() {
  State& s = *state_;
  if (s.output.empty()) return true;
  const bool positioned = !s.append || s.dos.Seek(s.handle, 0, SeekOrigin::kEnd).ok();
  const Result<std::uint32_t> written =
      positioned ? s.dos.Write(s.handle, s.output) : Result<std::uint32_t>{};
  const bool complete = positioned && written && written.value == s.output.size();
  s.output.clear();
  if (!complete) s.error = true;
  return complete;
}

bool Stream::Close() {
  State& s = *state_;
  if (s.closed) return false;
  const bool flushed = Flush();
  s.closed = true;
  return s.dos.Close(s.handle) == Error::kNone && flushed;
}

bool Stream::Eof() const {
  return state_->eof;
}
bool Stream::HasError() const {
  return state_->error;
}
Handle Stream::handle() const {
  return state_->handle;
}

}  // namespace platform::dos
