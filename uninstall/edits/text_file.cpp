/*
 * Reads whole files through DOS handles and replaces contents by way of a temporary file beside
 * the target. ReplaceContents carries one error value through its steps: after the first failure
 * the later steps are skipped and the cleanup runs.
 */
#include "uninstall/edits/text_file.h"

#include <array>
#include <cstdint>
#include <span>

namespace uninstall {

using platform::dos::Error;

namespace {

constexpr std::string_view kTemporaryExtension = "$$$";

Error WriteAll(platform::dos::Dos& dos, platform::dos::Handle handle, std::string_view bytes) {
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const auto written = dos.Write(handle, data);
  if (!written) return written.error;
  // DOS reports a full disk as a short count without an error, so the count has to be compared
  // too.
  return written.value == data.size() ? Error::kNone : Error::kGeneralFailure;
}

}  // namespace

std::optional<std::string> ReadWholeFile(platform::dos::Dos& dos, std::string_view path) {
  const auto handle = dos.Open(path, platform::dos::OpenMode::kRead);
  if (!handle) return std::nullopt;
  std::string bytes;
  std::array<std::uint8_t, 4096> buffer{};
  for (;;) {
    const auto read = dos.Read(handle.value, buffer);
    if (!read) {
      dos.Close(handle.value);
      return std::nullopt;
    }
    // A read of zero bytes marks the end of the file; a short read alone does not end the loop.
    if (read.value == 0) break;
    bytes.append(reinterpret_cast<const char*>(buffer.data()), read.value);
  }
  dos.Close(handle.value);
  return bytes;
}

Error ReplaceContents(platform::dos::Dos& dos, std::string_view path, std::string_view bytes,
                      std::optional<platform::dos::PackedDateTime> stamp) {
  const auto found = dos.GetAttributes(path);
  // Only a missing file may go on, with attributes 0; any other error returns before anything is
  // created.
  if (!found && found.error != Error::kFileNotFound) return found.error;
  const std::uint8_t attributes = found ? found.value : 0;
  const std::string temporary = WithExtension(path, kTemporaryExtension);
  const auto handle = dos.Create(temporary);
  if (!handle) return handle.error;
  Error error = WriteAll(dos, handle.value, bytes);
  // Set after the writing, which would otherwise leave its own time on the file.
  if (error == Error::kNone && stamp) error = dos.SetFileDateTime(handle.value, *stamp);
  // The handle is closed on failure too, but a close error counts only when nothing failed
  // earlier.
  const Error closed = dos.Close(handle.value);
  if (error == Error::kNone) error = closed;
  // The new file has the old one's attributes before it takes its place; only read-only waits,
  // since DOS replaces no read-only file.
  const bool read_only = (attributes & platform::dos::attr::kReadOnly) != 0;
  const auto without_read_only = static_cast<std::uint8_t>(attributes & ~platform::dos::attr::kReadOnly);
  if (error == Error::kNone) error = dos.SetAttributes(temporary, without_read_only);
  if (error == Error::kNone && read_only) error = dos.SetAttributes(path, without_read_only);
  if (error == Error::kNone) error = dos.ReplaceFile(temporary, path);
  if (error != Error::kNone) {
    dos.Delete(temporary);
    // Puts back the read-only bit that may have been cleared from the target above.
    if (found) dos.SetAttributes(path, attributes);
    return error;
  }
  return read_only ? dos.SetAttributes(path, attributes) : Error::kNone;
}

std::string WithExtension(std::string_view path, std::string_view extension) {
  const std::size_t folder_end = path.rfind('\\');
  const std::size_t name_start = folder_end == std::string_view::npos ? 0 : folder_end + 1;
  // The search starts after the last backslash, so a dot in a folder name is not taken for the
  // extension: "C:\A.B\README" with "BAK" gives "C:\A.B\README.BAK". Without a dot the whole path
  // is kept.
  const std::size_t dot = path.find('.', name_start);
  return std::string(path.substr(0, dot)) + "." + std::string(extension);
}

}  // namespace uninstall
