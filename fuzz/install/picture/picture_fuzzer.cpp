// The PCX reader and the drawing of the introduction picture on an arbitrary file, on the
// adapters whose modes differ: no read outside the file or the line buffer, no write outside
// video memory, whatever the header claims.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "install/checks/intro_picture.h"
#include "install/checks/picture_reader.h"
#include "platform/video/video.h"

namespace {

class MemoryPicture final : public install::PictureSource {
 public:
  explicit MemoryPicture(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Read(std::span<std::uint8_t> buffer) override {
    const std::size_t count = std::min(buffer.size(), bytes_.size() - std::min(position_, bytes_.size()));
    if (count > 0) std::memcpy(buffer.data(), bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  bool Seek(std::uint32_t offset) override {
    position_ = offset;
    return true;  // as DOS, a position past the end reads nothing
  }
  std::optional<std::uint32_t> Size() override { return static_cast<std::uint32_t>(bytes_.size()); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::video::Adapter;
  for (const Adapter adapter : {Adapter::kVga, Adapter::kEga, Adapter::kCga, Adapter::kMcga}) {
    platform::video::Video video(adapter);
    MemoryPicture file({data, size});
    install::DrawPictureFrom(video, file);
    static_cast<void>(video.graphics().Image());
  }
  return 0;
}
