#pragma once

// The graphics side of the display adapters: video memory of the graphics modes, the EGA/VGA
// sequencer and graphics controller (ports 3C4h/3C5h and 3CEh/3CFh), the CGA colour select
// register, the EGA/VGA palette registers and the VGA/MCGA DAC, and the picture they make.
//   - Modes 4 (320 x 200, 4 colours) and 6 (640 x 200, 2 colours): segment B800h, 16 KB, even
//     rows at offset 0 and odd rows at 2000h, 80 bytes a row, the leftmost pixel in the high bits.
//   - Modes 13-18 (0Dh-12h): four planes of 64 KB at segment A000h, one bit per pixel in each;
//     writes go to the planes enabled by the map mask (sequencer register 2) through the write
//     mode of the graphics controller (register 5); reads come from the plane of the read map
//     select (register 4) and load the latches.
//   - Mode 19 (13h): 320 x 200, one byte per pixel, linear at segment A000h.
// Which adapter has which mode is AdapterHasMode's; Video refuses the others.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/video/adapter.h"

namespace platform::video {

// A colour as the DAC holds it: 6 bits per component (0-63).
struct Dac6 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Dac6&, const Dac6&) = default;
};

// 8 bits per component.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 6-bit DAC value on the 8-bit scale: 0 stays 0, 63 becomes 255.
Rgb ToRgb(Dac6 colour);

// What a graphics screen shows: one colour index per pixel, row after row, in the mode's own
// resolution, and the colour of every index the mode can show (4, 2, 16 or 256 entries).
struct GraphicsImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<Rgb> palette;
  friend bool operator==(const GraphicsImage&, const GraphicsImage&) = default;
};

struct ModeGeometry {
  int width = 0;
  int height = 0;
};

bool IsGraphicsMode(std::uint8_t mode);
// Graphics modes: CGA has 4 and 6; EGA also 13-16; MCGA 4, 6, 17 and 19; VGA all of them; MDA and
// Hercules none. Text modes are always accepted.
bool AdapterHasMode(Adapter adapter, std::uint8_t mode);
// The resolution of a graphics mode; {0, 0} for any other mode.
ModeGeometry GeometryOf(std::uint8_t mode);

// BIOS numbers of the graphics modes with a layout of their own.
inline constexpr std::uint8_t kCga4ColourMode = 4;
inline constexpr std::uint8_t kCga2ColourMode = 6;
inline constexpr std::uint8_t kMonochrome350Mode = 15;
inline constexpr std::uint8_t kTwoColour480Mode = 17;
inline constexpr std::uint8_t k256ColourMode = 19;

// Modes 4 and 6 keep the odd rows 8 KB after the even ones; a row takes 80 bytes.
inline constexpr std::uint16_t kCgaOddRowsOffset = 0x2000;
inline constexpr int kCgaRowBytes = 80;

// Register indexes of the sequencer (map mask) and the graphics controller.
inline constexpr std::uint8_t kMapMaskRegister = 2;
inline constexpr std::uint8_t kReadMapSelectRegister = 4;
inline constexpr std::uint8_t kGraphicsModeRegister = 5;

inline constexpr std::uint16_t kCgaSegment = 0xB800;
inline constexpr std::uint16_t kEgaSegment = 0xA000;
inline constexpr std::uint16_t kSequencerIndexPort = 0x3C4;
inline constexpr std::uint16_t kSequencerDataPort = 0x3C5;
inline constexpr std::uint16_t kGraphicsIndexPort = 0x3CE;
inline constexpr std::uint16_t kGraphicsDataPort = 0x3CF;
inline constexpr int kPaletteRegisters = 16;
inline constexpr int kDacRegisters = 256;

class Graphics {
 public:
  explicit Graphics(Adapter adapter);

  // A mode was set: registers, palettes and DAC as the BIOS leaves them for that mode, and the
  // video memory cleared unless keep_memory.
  void Reset(std::uint8_t mode, bool keep_memory);

  // Sequencer and graphics controller, index then data; ports of adapters without them (CGA,
  // MCGA) are ignored and read FFh, as are unknown ports.
  void OutPort(std::uint16_t port, std::uint8_t value);
  std::uint8_t InPort(std::uint16_t port) const;

  // A processor access to video memory at segment:offset. Outside the memory of the current mode
  // (another segment, past the 16 KB of B800h, no graphics mode set): the write does nothing and
  // the read gives FFh.
  void Write(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
  std::uint8_t Read(std::uint16_t segment, std::uint16_t offset);

  // Video BIOS function 0Bh: BH = 0 sets the background (mode 4) or foreground (mode 6) colour
  // and the intensity from BL bits 0-4; BH = 1 selects palette 0 or 1 of mode 4 from BL bit 0.
  void SetCgaColour(std::uint8_t bh, std::uint8_t bl);
  std::uint8_t cga_colour_register() const { return cga_colour_; }
  // Function 1002h: 16 palette registers and the overscan register (6 bits each).
  void SetPaletteRegisters(std::span<const std::uint8_t, kPaletteRegisters + 1> values);
  std::uint8_t palette_register(int index) const { return palette_[index]; }
  std::uint8_t overscan() const { return overscan_; }
  // Function 1012h: count DAC registers from first, three 6-bit components each from rgb; the
  // registers past 255 and the components past the end of rgb are not set.
  void SetDacRegisters(int first, int count, std::span<const std::uint8_t> rgb);
  Dac6 dac(int index) const { return dac_[index]; }

  std::uint8_t map_mask() const { return sequencer_[kMapMaskRegister]; }

  // What the screen shows in the current graphics mode; empty in a text mode.
  GraphicsImage Image() const;

 private:
  static constexpr int kPlaneBytes = 0x10000;
  static constexpr int kCgaBytes = 0x4000;
  static constexpr int kSetReset = 0;
  static constexpr int kEnableSetReset = 1;
  static constexpr int kDataRotate = 3;
  static constexpr int kBitMask = 8;

  bool Planar() const;
  void WritePlanes(std::uint16_t offset, std::uint8_t value);
  std::vector<Rgb> PlanarPalette() const;
  std::vector<Rgb> CgaPalette() const;

  Adapter adapter_;
  std::uint8_t mode_ = 3;
  // Plane 0 also holds the memory of modes 4, 6 and 19. Empty until a graphics mode is first set.
  std::array<std::vector<std::uint8_t>, 4> planes_;
  std::array<std::uint8_t, 4> latches_{};
  std::array<std::uint8_t, 5> sequencer_{};
  std::array<std::uint8_t, 9> graphics_controller_{};
  std::uint8_t sequencer_index_ = 0;
  std::uint8_t graphics_index_ = 0;
  std::uint8_t cga_colour_ = 0x30;
  std::array<std::uint8_t, kPaletteRegisters> palette_{};
  std::uint8_t overscan_ = 0;
  std::array<Dac6, kDacRegisters> dac_{};
};

}  // namespace platform::video
