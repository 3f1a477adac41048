/*
 * Carries the Sources interface over to the free functions for installation sources, handing each
 * call the one Installer it refers to, which must outlive it.
 */
#include "install/payload_sources.h"

#include "install/installer.h"

namespace install {

std::unique_ptr<SourceFile> PayloadSources::Open(std::string_view name) {
  return OpenSource(installer_, name);
}

int PayloadSources::Read(SourceFile& file, std::span<std::uint8_t> buffer) {
  return ReadSource(installer_, file, buffer);
}

std::int32_t PayloadSources::Seek(SourceFile& file, std::int32_t offset, platform::dos::SeekOrigin origin) {
  return SeekSource(installer_, file, offset, origin);
}

std::int32_t PayloadSources::Tell(SourceFile& file) {
  return TellSource(installer_, file);
}

void PayloadSources::Close(std::unique_ptr<SourceFile> file) {
  CloseSource(installer_, std::move(file));
}

void PayloadSources::ClosePayload() {
  // Qualified, because the plain name would find this member function instead of the free one.
  install::ClosePayload(installer_);
}

void PayloadSources::DisablePayload() {
  // Only sets the flag; unlike ClosePayload, it closes nothing.
  installer_.payload.payload_disabled = true;
}

}  // namespace install
