#pragma once

// The DOS C library's streams (fopen, fgets, fputs, fprintf, fclose) over DOS handles. A text
// stream turns CR LF into LF when read and LF into CR LF when written, and stops at Ctrl-Z on read;
// a binary stream is untouched.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace platform::dos {

class Stream {
 public:
  // mode as fopen takes it: "r", "w", "a", "r+", "w+", "a+", each with an optional "t" or "b"
  // (text is the default). None when DOS refuses the open.
  static std::unique_ptr<Stream> Open(Dos& dos, std::string_view path, std::string_view mode);
  ~Stream();  // closes (flushing) when not closed yet
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // fgets: at most size - 1 characters, up to and including a line feed; none at end of file
  // before any character or when a read fails (the call can be made again after a disk error:
  // a failed read is not the end of the file).
  std::optional<std::string> ReadLine(std::size_t size);
  // fgetc: the next byte, or none at end of file or on an error.
  std::optional<std::uint8_t> ReadByte();
  // fputs / fwrite: false when DOS did not take every byte.
  bool Write(std::string_view text);
  bool Flush();
  // fclose: false when the final flush or the close failed.
  bool Close();
  bool Eof() const;
  bool HasError() const;
  Handle handle() const;

 private:
  struct State;
  explicit Stream(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace platform::dos
