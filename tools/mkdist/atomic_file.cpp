/*
 * Buffers writes in a stdio stream over a temporary file, which Commit turns into the final file.
 * Commit uses up the stream, so writing, Flush and changes to the temporary's date come before it.
 * The destructor closes a stream that is still open and unlinks the temporary unless the rename
 * went through.
 */
#include "tools/mkdist/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mkdist {

namespace {

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Reason() {
  return std::strerror(errno);
}

}  // namespace

std::unique_ptr<AtomicFile> AtomicFile::Create(const std::string& final_path, Status& status) {
  std::string pattern = final_path + ".XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    status = Status::Fail("cannot create a file beside " + final_path + ": " + Reason());
    return nullptr;
  }
  std::FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    // The message is built first because close and unlink may change errno.
    status = Status::Fail("cannot write " + pattern + ": " + Reason());
    close(fd);
    unlink(pattern.c_str());
    return nullptr;
  }
  return std::unique_ptr<AtomicFile>(new AtomicFile(final_path, pattern, stream));
}

AtomicFile::AtomicFile(std::string final_path, std::string temporary_path, std::FILE* stream)
    : final_path_(std::move(final_path)), temporary_path_(std::move(temporary_path)), stream_(stream) {}

AtomicFile::~AtomicFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!committed_) unlink(temporary_path_.c_str());
}

bool AtomicFile::Write(const void* bytes, std::size_t count) {
  // A count of 0 succeeds without touching bytes or the stream.
  return count == 0 || std::fwrite(bytes, 1, count, stream_) == count;
}

bool AtomicFile::Flush() {
  return std::fflush(stream_) == 0;
}

Status AtomicFile::Commit(mode_t mode) {
  // The stream's buffer has to reach the descriptor before fsync can sync it; the chain stops at
  // the first failure, whose errno is read below.
  const bool written =
      std::fflush(stream_) == 0 && fsync(fileno(stream_)) == 0 && fchmod(fileno(stream_), mode) == 0;
  const std::string reason = written ? std::string() : Reason();
  const bool closed = std::fclose(stream_) == 0;
  // fclose releases the stream even when it fails, so the destructor must not see it again.
  stream_ = nullptr;
  if (!written || !closed) {
    return Status::Fail("cannot write " + final_path_ + ": " + (written ? Reason() : reason));
  }
  if (rename(temporary_path_.c_str(), final_path_.c_str()) != 0) {
    return Status::Fail("cannot rename the new file to " + final_path_ + ": " + Reason());
  }
  committed_ = true;
  const int directory = open(DirectoryOf(final_path_).c_str(), O_RDONLY | O_DIRECTORY);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
  return {};
}

}  // namespace mkdist
