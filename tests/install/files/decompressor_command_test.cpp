/*
 * Checks the command line built to unpack an archive. It starts with the decompressor's name, or
 * with the archive itself when that extracts itself, and then come the switches for the overwrite
 * mode and the destination.
 */
#include <gtest/gtest.h>

#include "install/files/external_decompressor.h"

namespace install {
namespace {

TEST(DecompressorCommandLine, BothCompressionSettingsAndEveryPolicy) {
  // For pkunzip, kYes gives -o and kNew gives -n, while kNo and kAsk add no switch. For lha only
  // kYes adds one, /c1, and a self-extracting LHA archive gets none even then.
  static const struct {
    Compression compression;
    EntryCompression kind;
    OverwriteMode overwrite;
    const char* line;
  } kCases[] = {
      {Compression::kPkware, EntryCompression::kCompressed, OverwriteMode::kYes,
       "pkunzip A:\\DATA.ZIP -d -o C:\\APP\\"},
      {Compression::kPkware, EntryCompression::kCompressed, OverwriteMode::kNew,
       "pkunzip A:\\DATA.ZIP -d -n C:\\APP\\"},
      {Compression::kPkware, EntryCompression::kCompressed, OverwriteMode::kNo,
       "pkunzip A:\\DATA.ZIP -d C:\\APP\\"},
      {Compression::kPkware, EntryCompression::kCompressed, OverwriteMode::kAsk,
       "pkunzip A:\\DATA.ZIP -d C:\\APP\\"},
      {Compression::kPkware, EntryCompression::kSelfExtract, OverwriteMode::kYes,
       "A:\\DATA.ZIP -d -o C:\\APP\\"},
      {Compression::kPkware, EntryCompression::kSelfExtract, OverwriteMode::kAsk,
       "A:\\DATA.ZIP -d C:\\APP\\"},
      {Compression::kLha, EntryCompression::kCompressed, OverwriteMode::kYes,
       "lha x /c1 A:\\DATA.ZIP C:\\APP\\"},
      {Compression::kLha, EntryCompression::kCompressed, OverwriteMode::kNew, "lha x A:\\DATA.ZIP C:\\APP\\"},
      {Compression::kLha, EntryCompression::kCompressed, OverwriteMode::kNo, "lha x A:\\DATA.ZIP C:\\APP\\"},
      {Compression::kLha, EntryCompression::kSelfExtract, OverwriteMode::kYes, "A:\\DATA.ZIP C:\\APP\\"},
  };
  for (const auto& row : kCases) {
    // The destination goes in as C:\APP and has to come out as C:\APP\, so the function adds the
    // backslash.
    EXPECT_EQ(DecompressorCommandLine(row.compression, row.kind, row.overwrite, "A:\\DATA.ZIP", "C:\\APP"),
              row.line)
        << "compression " << static_cast<int>(row.compression) << ", kind " << static_cast<int>(row.kind)
        << ", overwrite " << static_cast<int>(row.overwrite);
  }
}

}  // namespace
}  // namespace install
