#pragma once

// The installation sources of the run: its payload, then the disks (OpenSource and its kin).

#include "install/files/source_file.h"

namespace install {

struct Installer;

class PayloadSources final : public Sources {
 public:
  explicit PayloadSources(Installer& installer) : installer_(installer) {}

  std::unique_ptr<SourceFile> Open(std::string_view name) override;
  int Read(SourceFile& file, std::span<std::uint8_t> buffer) override;
  std::int32_t Seek(SourceFile& file, std::int32_t offset, platform::dos::SeekOrigin origin) override;
  std::int32_t Tell(SourceFile& file) override;
  void Close(std::unique_ptr<SourceFile> file) override;
  void ClosePayload() override;
  void DisablePayload() override;

 private:
  Installer& installer_;
};

}  // namespace install
