/*
 * Reads a text file whole, cuts text into lines, and replaces a file by way of a temporary in the
 * same folder. A reader gets the complete text or none, and the old file is touched only in the
 * last step, once the new text has been written and closed without error.
 */
#include "install/edits/text_file.h"

#include <memory>

#include "platform/dos/stream.h"

namespace install {

namespace {

constexpr std::size_t kReadPieceBytes = 4096;

}  // namespace

std::optional<std::string> ReadTextFile(platform::dos::Dos& dos, std::string_view path) {
  const std::unique_ptr<platform::dos::Stream> file = platform::dos::Stream::Open(dos, path, "r");
  if (!file) return std::nullopt;
  std::string text;
  while (std::optional<std::string> piece = file->ReadLine(kReadPieceBytes)) text += *piece;
  // A failed read looks like the end of the file: what came before it is not the whole file.
  if (file->HasError()) return std::nullopt;
  return text;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    // "a\nb" gives "a\n" and "b": without a line feed find returns npos, which min cuts to the
    // last index before 1 is added.
    const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return lines;
}

void EndWithNewline(std::string& text) {
  if (!text.empty() && !text.ends_with('\n')) text += '\n';
}

std::string TemporaryBeside(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
  return std::string(folder) + "~0000.tmp";
}

bool ReplaceTextFile(platform::dos::Dos& dos, std::string_view path, std::string_view text) {
  const std::string temporary = TemporaryBeside(path);
  dos.Delete(temporary);
  std::unique_ptr<platform::dos::Stream> file = platform::dos::Stream::Open(dos, temporary, "w");
  if (!file) return false;
  // Close counts too, as buffered text may fail to reach the disk only then.
  const bool written = file->Write(text) && file->Close();
  file.reset();
  if (written && dos.ReplaceFile(temporary, path) == platform::dos::Error::kNone) return true;
  dos.Delete(temporary);
  return false;
}

}  // namespace install
