/*
 * Checks the graphics side of Video: which modes each adapter accepts, how bytes written to video
 * memory become pixels, and how palette settings become colours. Tests set a mode, write through
 * WriteMemory, OutPort or Int10, and then take an Image, whose pixels are palette indexes and
 * whose palette holds the RGB values. Mode setting comes first because the layout of memory
 * depends on it. The port tests also rely on state that persists between calls: the selected
 * register index, the plane mask and the latches loaded by a read.
 */
#include "platform/video/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/video/video.h"
#include "tests/platform/devices/video_bios.h"

namespace platform::video {
namespace {

// Function 00h takes the mode in AL, so the bare mode number is the whole AX value. Asking with
// 0Fh afterwards reports the mode really in force, which is the earlier one if the request was
// refused.
std::uint8_t ModeAfterSetting(Video& video, std::uint8_t mode) {
  Int10(video, mode);
  return Int10(video, 0x0F00).al();
}

// Rows are stored one after another without padding. The caller must keep x and y inside the
// image, since the index is not checked.
std::uint8_t Pixel(const GraphicsImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y * image.width + x)];
}

TEST(GraphicsModes, EachAdapterRefusesTheModesItLacks) {
  struct Case {
    Adapter adapter;
    std::vector<int> modes;  // the graphics modes it has
  };
  const Case cases[] = {
      {Adapter::kMda, {}},
      {Adapter::kHercules, {}},
      {Adapter::kCga, {4, 6}},
      {Adapter::kEga, {4, 6, 13, 14, 15, 16}},
      {Adapter::kMcga, {4, 6, 17, 19}},
      {Adapter::kVga, {4, 6, 13, 14, 15, 16, 17, 18, 19}},
  };
  for (const Case& c : cases) {
    for (const int mode : {4, 6, 13, 14, 15, 16, 17, 18, 19}) {
      // A fresh adapter for each mode, so that before is the starting mode and not one left by the
      // previous step.
      Video video(c.adapter);
      const std::uint8_t before = video.Mode();
      const bool has = std::find(c.modes.begin(), c.modes.end(), mode) != c.modes.end();
      const std::uint8_t after = ModeAfterSetting(video, static_cast<std::uint8_t>(mode));
      EXPECT_EQ(after, has ? mode : before) << "adapter " << static_cast<int>(c.adapter) << " mode " << mode;
      EXPECT_EQ(video.InGraphicsMode(), has) << "adapter " << static_cast<int>(c.adapter) << " mode " << mode;
    }
  }
}

TEST(GraphicsModes, ARefusedModeLeavesTheTextScreenAlone) {
  Video video(Adapter::kCga);
  video.Put(3, 4, Cell{'X', 0x1E});
  video.SetCursorPosition(10, 5);
  video.SetMode(19);
  EXPECT_EQ(video.At(3, 4), (Cell{'X', 0x1E}));
  EXPECT_EQ(video.CursorColumn(), 10);
  // A text mode yields an image without pixels, which confirms that the refused call did not enter
  // graphics.
  EXPECT_TRUE(video.graphics().Image().pixels.empty());
}

TEST(GraphicsMemory, CgaModesInterleaveTheRowsAtB800) {
  Video video(Adapter::kCga);
  video.SetMode(4);
  // Mode 4 packs four pixels of two bits each into a byte, leftmost in the high bits: 1Bh is 00 01
  // 10 11 and C0h is 11 00 00 00.
  const std::array<std::uint8_t, 2> row0 = {0x1B, 0xC0};  // pixels 0 1 2 3, 3 0 0 0
  const std::array<std::uint8_t, 1> row1 = {0x80};        // pixel 2
  const std::array<std::uint8_t, 1> row2 = {0x40};        // pixel 1
  video.WriteMemory(kCgaSegment, 0, row0);
  // Odd rows live in a second bank at 2000h and even rows in the first, 80 bytes apart. Offset 80
  // is therefore row 2, not row 1.
  video.WriteMemory(kCgaSegment, 0x2000, row1);
  video.WriteMemory(kCgaSegment, 80, row2);
  video.WriteMemory(kCgaSegment, 0x3FFF, row0);  // the last byte only; the next is past the 16 KB
  video.WriteMemory(kEgaSegment, 0, row0);       // not this mode's memory
  const GraphicsImage image = video.graphics().Image();
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ((std::vector<int>{Pixel(image, 0, 0), Pixel(image, 1, 0), Pixel(image, 2, 0), Pixel(image, 3, 0),
                              Pixel(image, 4, 0), Pixel(image, 5, 0)}),
            (std::vector<int>{0, 1, 2, 3, 3, 0}));
  EXPECT_EQ(Pixel(image, 0, 1), 2);
  EXPECT_EQ(Pixel(image, 0, 2), 1);
  EXPECT_EQ(video.ReadMemory(kCgaSegment, 0x3FFF), 0x1B);
  EXPECT_EQ(video.ReadMemory(kCgaSegment, 0x4000), 0xFF);

  video.SetMode(6);
  // Mode 6 has one bit per pixel, so A0h, 1010 0000, lights pixels 0 and 2. Offset 2000h is again
  // row 1.
  const std::array<std::uint8_t, 1> bits = {0xA0};
  video.WriteMemory(kCgaSegment, 0x2000, bits);
  const GraphicsImage high = video.graphics().Image();
  EXPECT_EQ(high.width, 640);
  EXPECT_EQ((std::vector<int>{Pixel(high, 0, 1), Pixel(high, 1, 1), Pixel(high, 2, 1), Pixel(high, 0, 0)}),
            (std::vector<int>{1, 0, 1, 0}));
}

TEST(GraphicsMemory, TheMapMaskChoosesThePlanesOfAWrite) {
  Video video(Adapter::kEga);
  video.SetMode(16);
  const std::array<std::uint8_t, 1> left_pixel = {0x80};
  video.OutPort(kGraphicsIndexPort, 5);
  video.OutPort(kGraphicsDataPort, 0);  // write mode 0
  // The index port selects a register and the data port then reaches it. Index 2 stays selected,
  // so the later data writes change the map mask without selecting it again.
  video.OutPort(kSequencerIndexPort, 2);
  video.OutPort(kSequencerDataPort, 0x01);
  video.WriteMemory(kEgaSegment, 0, left_pixel);
  video.OutPort(kSequencerDataPort, 0x04);
  // Plane 2 is added while plane 0 keeps its bit from the write before: 1 + 4 = 5.
  video.WriteMemory(kEgaSegment, 0, left_pixel);  // pixel 0: planes 0 and 2, colour 5
  video.OutPort(kSequencerDataPort, 0x0F);
  // A row is 640 / 8 = 80 bytes in each plane, so this offset starts row 1.
  video.WriteMemory(kEgaSegment, 80, left_pixel);  // pixel (0, 1): all planes, colour 15
  EXPECT_EQ(video.InPort(kSequencerDataPort), 0x0F);
  const GraphicsImage image = video.graphics().Image();
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 350);
  EXPECT_EQ(Pixel(image, 0, 0), 5);
  EXPECT_EQ(Pixel(image, 1, 0), 0);
  EXPECT_EQ(Pixel(image, 0, 1), 15);
  // Reads come from the plane of the read map select.
  video.OutPort(kGraphicsIndexPort, 4);
  // Plane 1 was masked off in both writes to offset 0 and reads as zero, while plane 2 returns the
  // byte written.
  video.OutPort(kGraphicsDataPort, 1);
  EXPECT_EQ(video.ReadMemory(kEgaSegment, 0), 0x00);
  video.OutPort(kGraphicsDataPort, 2);
  EXPECT_EQ(video.ReadMemory(kEgaSegment, 0), 0x80);
}

TEST(GraphicsMemory, WriteModeTwoAndTheBitMaskKeepTheLatchedPixels) {
  Video video(Adapter::kVga);
  video.SetMode(18);
  const std::array<std::uint8_t, 1> all = {0xFF};
  video.WriteMemory(kEgaSegment, 0, all);  // colour 15 across the byte
  // The call is made for its side effect, so its result is dropped. The latches must hold colour
  // 15 before the masked write, because the pixels outside the bit mask are taken from them.
  video.ReadMemory(kEgaSegment, 0);        // loads the latches
  video.OutPort(kGraphicsIndexPort, 5);
  // In write mode 2 the low four bits of the byte are a colour rather than a pixel pattern, so 03h
  // sets planes 0 and 1 and clears planes 2 and 3.
  video.OutPort(kGraphicsDataPort, 2);
  video.OutPort(kGraphicsIndexPort, 8);
  video.OutPort(kGraphicsDataPort, 0x40);  // only the second pixel
  const std::array<std::uint8_t, 1> colour = {0x03};
  video.WriteMemory(kEgaSegment, 0, colour);
  const GraphicsImage image = video.graphics().Image();
  EXPECT_EQ(Pixel(image, 0, 0), 15);
  EXPECT_EQ(Pixel(image, 1, 0), 3);
  EXPECT_EQ(Pixel(image, 2, 0), 15);
}

TEST(GraphicsMemory, Mode19IsLinear) {
  Video video(Adapter::kMcga);
  video.SetMode(19);
  const std::array<std::uint8_t, 3> bytes = {7, 200, 255};
  // One byte per pixel and 320 per row, so offset 650 is column 10 of row 2.
  video.WriteMemory(kEgaSegment, 320 * 2 + 10, bytes);
  video.WriteMemory(kEgaSegment, 0xFFFE, bytes);  // past FFFFh nothing is written
  const GraphicsImage image = video.graphics().Image();
  ASSERT_EQ(image.palette.size(), 256u);
  EXPECT_EQ(Pixel(image, 10, 2), 7);
  EXPECT_EQ(Pixel(image, 11, 2), 200);
  EXPECT_EQ(Pixel(image, 12, 2), 255);
}

TEST(GraphicsMemory, SettingAModeClearsItUnlessBitSevenIsSet) {
  Video video(Adapter::kVga);
  video.SetMode(19);
  const std::array<std::uint8_t, 1> byte = {9};
  video.WriteMemory(kEgaSegment, 0, byte);
  // Bit 7 is a request to keep memory and not part of the mode number, so this sets mode 19 again
  // with the 9 still in place.
  video.SetMode(0x80 | 19);
  EXPECT_EQ(Pixel(video.graphics().Image(), 0, 0), 9);
  video.SetMode(19);
  EXPECT_EQ(Pixel(video.graphics().Image(), 0, 0), 0);
}

TEST(GraphicsMemory, TextModesHaveNoneAndTheFirstGraphicsModeFindsItClear) {
  Video video(Adapter::kVga);
  const std::array<std::uint8_t, 1> byte = {9};
  for (const std::uint16_t segment : {kEgaSegment, kCgaSegment}) {
    video.WriteMemory(segment, 0, byte);
    // In text mode neither segment keeps the byte, and both read as FFh.
    EXPECT_EQ(video.ReadMemory(segment, 0), 0xFF) << segment;
  }
  video.SetMode(0x80 | 19);  // nothing to keep yet
  const GraphicsImage cleared = video.graphics().Image();
  // All 64000 pixels are zero, so the writes made in text mode did not land and the keep bit did
  // not expose stale content.
  EXPECT_EQ(std::count(cleared.pixels.begin(), cleared.pixels.end(), 0), 320 * 200);
  video.WriteMemory(kEgaSegment, 0, byte);
  // Passing through text mode 3 with the keep bit on both changes must preserve the graphics
  // memory.
  video.SetMode(0x80 | 3);
  video.SetMode(0x80 | 19);
  EXPECT_EQ(Pixel(video.graphics().Image(), 0, 0), 9);
}

TEST(GraphicsPalette, TheFunctionalityQueryAnswersOnVgaAndMcgaOnly) {
  for (const auto& [adapter, answers] :
       {std::pair{Adapter::kVga, true}, std::pair{Adapter::kMcga, true}, std::pair{Adapter::kEga, false},
        std::pair{Adapter::kCga, false}, std::pair{Adapter::kMda, false}}) {
    Video video(adapter);
    // AL equal to the function number is the BIOS sign that the function is supported.
    EXPECT_EQ(Int10(video, 0x1B00).al() == 0x1B, answers) << static_cast<int>(adapter);
  }
}

TEST(GraphicsPalette, DacRegistersShowIn6BitsScaledTo8) {
  Video video(Adapter::kVga);
  video.SetMode(19);
  const std::array<std::uint8_t, 6> rgb = {63, 0, 32, 1, 2, 3};
  // BX is the first register and CX the number of registers, with three bytes for each, so this
  // sets 254 and 255.
  Int10(video, 0x1012, 254, 2, 0, rgb);
  Int10(video, 0x1012, 255, 2, 0, rgb);  // the second register would be 256: not set
  EXPECT_EQ(video.graphics().dac(254), (Dac6{63, 0, 32}));
  // The first call had put 1, 2, 3 here. The second call starts at 255, replaces that with the
  // first triple, and drops its second triple.
  EXPECT_EQ(video.graphics().dac(255), (Dac6{63, 0, 32}));
  const GraphicsImage image = video.graphics().Image();
  // The scaling reaches both ends of the range: 63 becomes 255. For 32, shifting left by two gives
  // 128, and adding the top two bits gives 130.
  EXPECT_EQ(image.palette[254], (Rgb{255, 0, 130}));
  EXPECT_EQ(ToRgb(Dac6{1, 2, 3}), (Rgb{4, 8, 12}));

  Video ega(Adapter::kEga);
  ega.SetMode(13);
  Int10(ega, 0x1012, 0, 2, 0, rgb);
  // The EGA has no DAC, so the same call must leave the register at its default.
  EXPECT_EQ(ega.graphics().dac(0), (Dac6{}));
}

TEST(GraphicsPalette, PaletteRegistersMapPixelsOnEgaAndThroughTheDacOnVga) {
  // Sixteen palette registers followed by the overscan colour at index 16.
  std::array<std::uint8_t, 17> registers{};
  registers[1] = 0x3F;  // white
  registers[2] = 0x04;  // red, two thirds
  registers[16] = 0x01;
  for (const Adapter adapter : {Adapter::kEga, Adapter::kVga}) {
    Video video(adapter);
    video.SetMode(13);
    Int10(video, 0x1002, 0, 0, 0, registers);
    EXPECT_EQ(video.graphics().palette_register(1), 0x3F);
    EXPECT_EQ(video.graphics().overscan(), 0x01);
    const GraphicsImage image = video.graphics().Image();
    ASSERT_EQ(image.palette.size(), 16u);
    EXPECT_EQ(image.palette[1], (Rgb{255, 255, 255})) << static_cast<int>(adapter);
    // The EGA decodes the register value as a colour directly, while the VGA uses it as a DAC
    // register number. Both agree here because the DAC registers start out with the matching
    // colours.
    EXPECT_EQ(image.palette[2], (Rgb{170, 0, 0})) << static_cast<int>(adapter);
  }
  Video vga(Adapter::kVga);
  vga.SetMode(13);
  Int10(vga, 0x1002, 0, 0, 0, registers);
  const std::array<std::uint8_t, 3> green = {0, 63, 0};
  // Palette register 1 still points at DAC register 3Fh, so changing that DAC entry alone turns
  // pixel value 1 green.
  Int10(vga, 0x1012, 0x3F, 1, 0, green);
  EXPECT_EQ(vga.graphics().Image().palette[1], (Rgb{0, 255, 0}));
}

TEST(GraphicsPalette, CgaBackgroundAndPaletteSelect) {
  Video video(Adapter::kCga);
  video.SetMode(4);
  // BH chooses what is set and BL is the value: BH 0 is the background colour and BH 1 the
  // palette.
  Int10(video, 0x0B00, 0x0001);  // blue background
  Int10(video, 0x0B00, 0x0101);  // palette 1: cyan, magenta, white
  GraphicsImage image = video.graphics().Image();
  ASSERT_EQ(image.palette.size(), 4u);
  EXPECT_EQ(image.palette[0], (Rgb{0, 0, 170}));
  EXPECT_EQ(image.palette[1], (Rgb{0, 170, 170}));
  EXPECT_EQ(image.palette[3], (Rgb{170, 170, 170}));
  Int10(video, 0x0B00, 0x0100);  // palette 0: green, red, brown
  image = video.graphics().Image();
  EXPECT_EQ(image.palette[1], (Rgb{0, 170, 0}));
  EXPECT_EQ(image.palette[3], (Rgb{170, 85, 0}));
}

}  // namespace
}  // namespace platform::video
