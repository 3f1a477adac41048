// The introduction picture: the mode chosen for each PCX layout, what lands in video memory and
// the palette, the refusals of pictures that cannot or must not be shown, the wait, and the text
// screen given back exactly.

#include "install/checks/intro_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/exit.h"
#include "platform/frontend/headless_front_end.h"
#include "platform/frontend/key_script.h"
#include "platform/machine/machine.h"
#include "tests/support/temp_dir.h"
#include "tools/pcx/pcx_writer.h"

namespace install_test {
namespace {

namespace video = platform::video;

// A picture of width x height whose pixel (x, y) of each plane gets the byte pattern(x, y, plane):
// the lines are the bytes of the file (bytes per line per plane), not pixels.
pcx::Picture Layout(std::uint8_t bits, std::uint8_t planes, int width, int height) {
  pcx::Picture picture;
  picture.bits_per_pixel = bits;
  picture.planes = planes;
  picture.width = static_cast<std::uint16_t>(width);
  picture.height = static_cast<std::uint16_t>(height);
  const std::size_t line = static_cast<std::size_t>(planes) * picture.line_bytes();
  for (int y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < line; ++i)
      picture.lines.push_back(static_cast<std::uint8_t>(y * 16 + i * 7 + 1));
  }
  for (std::size_t i = 0; i < picture.header_palette.size(); ++i) {
    picture.header_palette[i] = static_cast<std::uint8_t>(i * 5);
  }
  return picture;
}

// The bytes run from 255 down to 0 three times. Colour n starts at byte 3n: colour 100 at byte
// 300, which holds 255 - 44 = 211.
std::vector<std::uint8_t> FullPalette() {
  std::vector<std::uint8_t> palette(768);
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(255 - i % 256);
  return palette;
}

std::uint8_t FileByte(const pcx::Picture& picture, int line, int plane, int at) {
  return picture.lines[static_cast<std::size_t>(line * picture.planes + plane) * picture.line_bytes() + at];
}

class IntroPictureTest : public ::testing::Test {
 protected:
  explicit IntroPictureTest(video::Adapter adapter = video::Adapter::kVga) { MakeMachine(adapter); }

  // Replaces the whole machine, so screen, keyboard and clock start anew, while files already
  // written to drive C stay because the directory belongs to the fixture. Time is virtual, so a
  // wait of 20 seconds does not hold up the test.
  void MakeMachine(video::Adapter adapter) {
    platform::MachineConfig config;
    config.drives = {{'C', {{drive_c_.path(), ""}}, false}};
    config.adapter = adapter;
    machine_ = std::make_unique<platform::Machine>(config, platform::time::TimeMode::kVirtual);
  }

  // Returns the DOS path that Draw and Show expect. Calls without a name share one file, so a test
  // can change its picture and write it again.
  std::string Write(const pcx::Picture& picture, const std::string& name = "PICTURE.PCX") {
    const std::vector<std::uint8_t> bytes = pcx::Encode(picture);
    return WriteBytes(std::string(bytes.begin(), bytes.end()), name);
  }
  // Takes raw bytes, for files that are cut short or extended after encoding.
  std::string WriteBytes(const std::string& bytes, const std::string& name = "PICTURE.PCX") {
    drive_c_.WriteFile(name, bytes);
    return "C:\\" + name;
  }

  // Draws without going back to text mode, which lets a test look at the mode, video memory and
  // colours afterwards. Show is the one that takes the full path with the wait and the restored
  // screen.
  bool Draw(const std::string& path) {
    return install::DrawPicture(machine_->video(), machine_->dos(), path);
  }

  std::vector<std::uint8_t> Memory(std::uint16_t segment, std::uint16_t offset, int count) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(machine_->video().ReadMemory(segment, offset + i));
    return bytes;
  }
  // In the planar modes the four planes share the same addresses. Register 4 of the graphics
  // controller selects the plane that reads return, and it stays selected after this call.
  std::vector<std::uint8_t> Plane(int plane, std::uint16_t offset, int count) {
    machine_->video().OutPort(video::kGraphicsIndexPort, 4);
    machine_->video().OutPort(video::kGraphicsDataPort, static_cast<std::uint8_t>(plane));
    return Memory(video::kEgaSegment, offset, count);
  }

  // Runs the picture with a headless key script; the frames go nowhere.
  void Show(const std::string& path, std::int16_t seconds, const std::string& keys) {
    std::ostringstream warnings;
    platform::frontend::HeadlessFrontEnd front_end(*machine_, platform::frontend::ParseKeyScript(keys).items,
                                                   nullptr, platform::frontend::FrameAttributes::kWithout,
                                                   warnings);
    machine_->SetFrontEnd(&front_end);
    // The last member is called while the picture waits. It lets the machine run, so that scripted
    // keys arrive and the virtual clock moves on.
    const install::PictureDevices devices{machine_->video(), machine_->dos(), machine_->keyboard(),
                                          machine_->clock(), [this] { machine_->Idle(); }};
    // The front end is a local object, so the machine must drop its pointer on both ways out. A
    // run that ends during the wait leaves by an exception, which is passed on for the test to
    // see.
    try {
      install::ShowIntroPicture(devices, path, seconds);
    } catch (...) {
      machine_->SetFrontEnd(nullptr);
      throw;
    }
    machine_->SetFrontEnd(nullptr);
  }

  // Declared before the machine, so it is destroyed after it and the directory outlasts the
  // machine that uses it.
  test_support::TempDir drive_c_;
  std::unique_ptr<platform::Machine> machine_;
};

// The mode follows from bits and planes first, then from the size: a single plane of 1 bit fits
// mode 6 up to 640 x 200, mode 15 up to 350 lines, and goes to mode 17 beyond that. A picture
// larger than the last mode of its layout still gets that mode. 0 means that no mode suits the
// layout.
TEST(ChoosePictureModeTest, ByLayoutAndSize) {
  static const struct {
    std::uint8_t bits, planes;
    int width, height;
    std::uint8_t mode;
  } kCases[] = {
      {1, 1, 640, 200, 6},  {1, 1, 640, 201, 15},   {1, 1, 640, 350, 15}, {1, 1, 640, 351, 17},
      {1, 1, 641, 10, 17},  {2, 1, 320, 200, 4},    {2, 1, 800, 600, 4},  {1, 4, 320, 200, 13},
      {1, 4, 321, 200, 14}, {1, 4, 640, 201, 16},   {1, 4, 640, 351, 18}, {1, 4, 1024, 768, 18},
      {8, 1, 320, 200, 19}, {8, 1, 1000, 1000, 19}, {8, 3, 320, 200, 0},  {4, 1, 320, 200, 0},
      {1, 2, 320, 200, 0},  {8, 4, 10, 10, 0},
  };
  for (const auto& c : kCases) {
    pcx::Picture picture = Layout(c.bits, c.planes, c.width, c.height);
    // The picture goes through the encoder and the header parser, so the choice is made from
    // header bytes as they stand in a file.
    const std::vector<std::uint8_t> file = pcx::Encode(picture);
    const install::PcxHeader header = install::ParsePcxHeader(std::span(file).first<128>());
    EXPECT_EQ(install::ChoosePictureMode(header), c.mode)
        << int{c.bits} << "+" << int{c.planes} << " " << c.width << "x" << c.height;
  }
}

// The corners are inclusive: 0 to 99 is 100 pixels, which at 8 bits needs 100 bytes, so 99 is
// refused and 108 passes as padding. In the last case 0 to 65535 is 65536 pixels, one more than
// the 16-bit line length can state.
TEST(ChoosePictureModeTest, HeadersThatDoNotMatchTheirDataAreRefused) {
  static const struct {
    const char* name;
    std::uint16_t xmin, xmax, ymin, ymax, bytes_per_line;
    std::uint8_t mode;
  } kCases[] = {
      {"fits", 0, 99, 0, 9, 100, 19},
      {"padded a little", 0, 99, 0, 9, 108, 19},
      {"bytes per line 0", 0, 99, 0, 9, 0, 0},
      {"shorter than the width", 0, 99, 0, 9, 99, 0},
      {"far beyond the width", 0, 99, 0, 9, 60000, 0},
      {"corners the wrong way round", 50, 10, 0, 9, 100, 0},
      {"rows the wrong way round", 0, 99, 9, 0, 100, 0},
      {"huge, with a line the width cannot have", 0, 65535, 0, 65535, 65535, 0},
  };
  for (const auto& c : kCases) {
    std::array<std::uint8_t, 128> bytes{};
    // First byte 10, run-length encoding, 8 bits and 1 plane: a valid 256-colour layout, so that
    // only the sizes decide between mode 19 and 0.
    bytes[0] = 10;
    bytes[2] = 1;
    bytes[3] = 8;
    bytes[65] = 1;
    const auto put = [&](int at, std::uint16_t v) {
      bytes[at] = static_cast<std::uint8_t>(v);
      bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    // The file order is both minimums, then both maximums, unlike the order in the table.
    put(4, c.xmin);
    put(6, c.ymin);
    put(8, c.xmax);
    put(10, c.ymax);
    put(66, c.bytes_per_line);
    EXPECT_EQ(install::ChoosePictureMode(install::ParsePcxHeader(bytes)), c.mode) << c.name;
  }
}

TEST_F(IntroPictureTest, TwoHundredFiftySixColoursWithTheirOwnPalette) {
  pcx::Picture picture = Layout(8, 1, 5, 3);
  // A line of 5 pixels is stored in 6 bytes, so each line ends in a padding byte. The lines are
  // built again below to match that length.
  picture.bytes_per_line = 6;
  picture.lines = {};
  for (int y = 0; y < 3; ++y) {
    // Bytes from 0xC0 up look like run counts in PCX data, so they have to be stored as runs even
    // when they occur once. This tests that path of the decoder.
    for (int x = 0; x < 6; ++x) picture.lines.push_back(static_cast<std::uint8_t>(0xC0 + y * 10 + x));
  }
  picture.full_palette = FullPalette();
  ASSERT_TRUE(Draw(Write(picture)));
  EXPECT_EQ(machine_->video().Mode(), 19);
  // The sixth byte of the line, 0xC5, is padding and must not reach the screen, so pixel 5 stays
  // 0.
  EXPECT_EQ(Memory(video::kEgaSegment, 0, 6), (std::vector<std::uint8_t>{0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0}));
  EXPECT_EQ(Memory(video::kEgaSegment, 320, 5), (std::vector<std::uint8_t>{0xCA, 0xCB, 0xCC, 0xCD, 0xCE}));
  EXPECT_EQ(Memory(video::kEgaSegment, 640, 1), (std::vector<std::uint8_t>{0xD4}));
  const video::Graphics& graphics = machine_->video().graphics();
  EXPECT_EQ(graphics.dac(0), (video::Dac6{63, 63, 63}));  // 255, 254, 253 divided by 4
  // The last colour is 2, 1, 0, and each of these becomes 0 when divided by 4.
  EXPECT_EQ(graphics.dac(255), (video::Dac6{0, 0, 0}));
  EXPECT_EQ(graphics.dac(100), (video::Dac6{52, 52, 52}));  // 211, 210, 209
}

TEST_F(IntroPictureTest, Mode19WithoutThePaletteMarkerKeepsItsOwnColours) {
  pcx::Picture picture = Layout(8, 1, 320, 3);
  std::vector<std::uint8_t> file = pcx::Encode(picture);
  // 769 bytes are the marker and 768 palette bytes. The file is therefore long enough, and only
  // the missing marker shows that it has no palette.
  file.insert(file.end(), 769, 0);  // room for a palette, but no marker 12 before it
  const video::Dac6 before = video::Video(video::Adapter::kVga).graphics().dac(40);
  ASSERT_TRUE(Draw(WriteBytes(std::string(file.begin(), file.end()))));
  machine_->video().SetMode(19);
  EXPECT_EQ(machine_->video().graphics().dac(40), before);
}

TEST_F(IntroPictureTest, SixteenColoursGoPlaneByPlaneAndThroughTheDac) {
  pcx::Picture picture = Layout(1, 4, 10, 2);  // 2 bytes a plane; 10 pixels leave 2 bits of the second
  ASSERT_TRUE(Draw(Write(picture)));
  EXPECT_EQ(machine_->video().Mode(), 13);
  for (int plane = 0; plane < 4; ++plane) {
    for (int line = 0; line < 2; ++line) {
      // At 320 pixels a line takes 40 bytes in each plane. The mask 0xC0 keeps pixels 8 and 9, the
      // last two of the picture, and the byte after them must stay untouched.
      EXPECT_EQ(
          Plane(plane, static_cast<std::uint16_t>(line * 40), 3),
          (std::vector<std::uint8_t>{FileByte(picture, line, plane, 0),
                                     static_cast<std::uint8_t>(FileByte(picture, line, plane, 1) & 0xC0), 0}))
          << "plane " << plane << " line " << line;
    }
  }
  // Drawing selects one plane at a time, so all four must be enabled again at the end; otherwise
  // later writes would reach only the last plane.
  EXPECT_EQ(machine_->video().graphics().map_mask(), 0x0F);
  const video::Graphics& graphics = machine_->video().graphics();
  for (int i = 0; i < 16; ++i) {
    // Each colour must lead to the DAC entry of the same number. With the mode's own setting
    // colour 6 would lead to entry 0x14, and the palette written to entries 0 to 15 would not
    // show.
    EXPECT_EQ(graphics.palette_register(i), i);
    const auto component = [&](int k) {
      // The DAC takes 6 bits, so the low two are dropped. Colour 1 is 15, 20, 25 in the file and
      // 3, 5, 6 in the DAC.
      return static_cast<std::uint8_t>(picture.header_palette[3 * i + k] >> 2);
    };
    EXPECT_EQ(graphics.dac(i), (video::Dac6{component(0), component(1), component(2)})) << i;
  }
}

TEST_F(IntroPictureTest, SixteenColoursOnAnEgaSetThePaletteRegisters) {
  MakeMachine(video::Adapter::kEga);
  pcx::Picture picture = Layout(1, 4, 640, 480);
  picture.header_palette = {};
  picture.header_palette[3] = 0x80;  // colour 1: red's bit 7
  picture.header_palette[7] = 0x40;  // colour 2: green's bit 6
  picture.header_palette[9] = 0xFF;  // colour 3: white
  picture.header_palette[10] = 0xC0;
  picture.header_palette[11] = 0x7F;
  EXPECT_FALSE(Draw(Write(picture)));  // 640 x 480 needs mode 18, which an EGA lacks
  EXPECT_EQ(machine_->video().Mode(), 3);

  picture.height = 350;
  // Keeps the first 350 lines of 4 planes with 640 / 8 = 80 bytes each, so the data agrees with
  // the new height.
  picture.lines.resize(static_cast<std::size_t>(350) * 4 * 80);
  ASSERT_TRUE(Draw(Write(picture)));
  EXPECT_EQ(machine_->video().Mode(), 16);
  const video::Graphics& graphics = machine_->video().graphics();
  // An EGA register has two bits for each component. Bit 7 of the file's byte sets the strong one
  // (red 4, green 2, blue 1) and bit 6 the weak one (red 0x20, green 0x10, blue 8). Colour 3 adds
  // up to 0x24 for red, 0x12 for green and 8 for blue, which is 0x3E.
  EXPECT_EQ(graphics.palette_register(1), 0x04);
  EXPECT_EQ(graphics.palette_register(2), 0x10);
  EXPECT_EQ(graphics.palette_register(3), 0x3E);
  EXPECT_EQ(graphics.overscan(), 0);
  // Looks at the last line, 349, to show that drawing reached the bottom of the screen.
  EXPECT_EQ(Plane(2, 80 * 349, 2),
            (std::vector<std::uint8_t>{FileByte(picture, 349, 2, 0), FileByte(picture, 349, 2, 1)}));
}

TEST_F(IntroPictureTest, VersionThreeHasNoPaletteInformation) {
  pcx::Picture picture = Layout(1, 4, 16, 1);
  // Layout still fills in the header palette, but with this version it has to be ignored. If it
  // were used, register 6 would no longer hold the mode's value.
  picture.version = 3;
  ASSERT_TRUE(Draw(Write(picture)));
  EXPECT_EQ(machine_->video().Mode(), 13);
  EXPECT_EQ(machine_->video().graphics().palette_register(6), 0x14);  // the mode's own
}

TEST_F(IntroPictureTest, FourColoursInterleaveAndSetTheCgaColours) {
  MakeMachine(video::Adapter::kCga);
  pcx::Picture picture = Layout(2, 1, 6, 3);  // 2 bytes a line; the second keeps 2 pixels
  picture.header_palette[0] = 0x50;           // background 5
  picture.header_palette[3] = 0x20;           // palette 1
  ASSERT_TRUE(Draw(Write(picture)));
  EXPECT_EQ(machine_->video().Mode(), 4);
  EXPECT_EQ(Memory(video::kCgaSegment, 0, 3),
            (std::vector<std::uint8_t>{FileByte(picture, 0, 0, 0),
                                       static_cast<std::uint8_t>(FileByte(picture, 0, 0, 1) & 0xF0), 0}));
  EXPECT_EQ(Memory(video::kCgaSegment, 8192, 1), (std::vector<std::uint8_t>{FileByte(picture, 1, 0, 0)}));
  EXPECT_EQ(Memory(video::kCgaSegment, 80, 1), (std::vector<std::uint8_t>{FileByte(picture, 2, 0, 0)}));
  // The high four bits of 0x50 give background 5, and the top three bits of 0x20 give palette 1,
  // which is bit 0x20 of the register: together 0x25.
  EXPECT_EQ(machine_->video().graphics().cga_colour_register() & 0x3F, 0x25);

  picture.header_palette[3] = 0x40;  // bit 6 alone: palette 2, that is palette 0 of the BIOS call
  ASSERT_TRUE(Draw(Write(picture)));
  EXPECT_EQ(machine_->video().graphics().cga_colour_register() & 0x3F, 0x05);
}

TEST_F(IntroPictureTest, TwoColoursInMode6) {
  pcx::Picture picture = Layout(1, 1, 12, 2);
  // The high four bits of the first palette byte are the colour number, here 15, which ends up in
  // the low four bits of the colour register.
  picture.header_palette[0] = 0xF0;
  ASSERT_TRUE(Draw(Write(picture)));
  EXPECT_EQ(machine_->video().Mode(), 6);
  EXPECT_EQ(Memory(video::kCgaSegment, 8192, 2),
            (std::vector<std::uint8_t>{FileByte(picture, 1, 0, 0),
                                       static_cast<std::uint8_t>(FileByte(picture, 1, 0, 1) & 0xF0)}));
  EXPECT_EQ(machine_->video().graphics().cga_colour_register() & 0x0F, 0x0F);
}

TEST_F(IntroPictureTest, APictureLargerThanItsModeIsCut) {
  pcx::Picture picture = Layout(8, 1, 400, 250);
  ASSERT_TRUE(Draw(Write(picture)));
  EXPECT_EQ(machine_->video().Mode(), 19);
  EXPECT_EQ(Memory(video::kEgaSegment, 318, 3),
            (std::vector<std::uint8_t>{FileByte(picture, 0, 0, 318), FileByte(picture, 0, 0, 319),
                                       FileByte(picture, 1, 0, 0)}));
  EXPECT_EQ(Memory(video::kEgaSegment, 199 * 320, 1),
            (std::vector<std::uint8_t>{FileByte(picture, 199, 0, 0)}));
}

TEST_F(IntroPictureTest, PicturesThatCannotBeShown) {
  pcx::Picture true_colour = Layout(8, 3, 8, 2);
  pcx::Picture not_pcx = Layout(8, 1, 8, 2);
  not_pcx.manufacturer = 11;
  pcx::Picture not_run_length = Layout(8, 1, 8, 2);
  not_run_length.encoding = 0;
  // A 256-colour file needs at least 128 header bytes and 769 for marker and palette, which makes
  // 897. The mode is chosen from the header alone, so this failure comes after it was set.
  pcx::Picture too_short_for_its_palette = Layout(8, 1, 8, 2);  // version 5, mode 19, under 897 bytes
  std::vector<std::uint8_t> truncated = pcx::Encode(Layout(1, 4, 64, 100));
  // Half the file still has the complete header, so the mode is set and the data then runs out.
  truncated.resize(truncated.size() / 2);
  pcx::Picture huge = Layout(8, 1, 8, 1);
  // The header promises 65000 x 65000 bytes, over 4 billion, but the data is one line of 8. The
  // picture must fail when its data ends, without the stated size being relied on.
  huge.width = 65000;
  huge.height = 65000;
  huge.bytes_per_line = 65000;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    bool mode_set;  // drawing failed after the mode was set
  };
  const Case cases[] = {
      {"24 bits", pcx::Encode(true_colour), false},
      {"first byte not 10", pcx::Encode(not_pcx), false},
      {"not run-length encoded", pcx::Encode(not_run_length), false},
      {"shorter than the header", std::vector<std::uint8_t>(100, 10), false},
      {"empty", {}, false},
      {"no room for the palette after the header", pcx::Encode(too_short_for_its_palette), true},
      {"truncated data", truncated, true},
      {"huge, with one short line", pcx::Encode(huge), true},
  };
  for (const Case& c : cases) {
    // Each case starts in text mode; a graphics mode left by the case before would hide whether
    // this one set it.
    machine_->video().SetMode(3);
    EXPECT_FALSE(Draw(WriteBytes(std::string(c.file.begin(), c.file.end())))) << c.name;
    EXPECT_EQ(machine_->video().InGraphicsMode(), c.mode_set) << c.name;
  }
  EXPECT_FALSE(Draw("C:\\NONE.PCX"));
}

TEST_F(IntroPictureTest, AnAdapterWithoutTheModeShowsNothing) {
  MakeMachine(video::Adapter::kEga);
  // The layout would suit mode 19, but an EGA does not have it. The refusal must come before any
  // mode change, so text mode stays.
  EXPECT_FALSE(Draw(Write(Layout(8, 1, 320, 200))));
  EXPECT_EQ(machine_->video().Mode(), 3);
}

// The screen as the start-up leaves it before the picture: bright backgrounds, hidden cursor.
void PrepareTextScreen(video::Video& screen) {
  for (int row = 0; row < video::kRows; ++row) {
    for (int column = 0; column < video::kColumns; ++column) {
      // Neighbouring cells differ, and each row has its own attribute from 0x90 to 0xA8, so a
      // shifted or partly restored screen cannot pass as equal.
      screen.Put(
          column, row,
          {static_cast<std::uint8_t>('A' + (row + column) % 26), static_cast<std::uint8_t>(0x90 + row)});
    }
  }
  // The position, the hidden shape and the blink setting are part of the state that has to survive
  // the picture.
  screen.SetCursorPosition(12, 7);
  screen.SetCursorShape(video::kCursorHidden);
  // With blinking off, bit 7 of an attribute means a bright background. If it came back on, the
  // cells would compare equal but look different.
  screen.SetBlink(false);
}

TEST_F(IntroPictureTest, TheTextScreenComesBackExactly) {
  pcx::Picture picture = Layout(8, 1, 320, 200);
  picture.full_palette = FullPalette();
  const std::string shown = Write(picture);
  const std::string refused = Write(Layout(8, 3, 320, 200), "TRUE.PCX");
  std::vector<std::uint8_t> cut = pcx::Encode(picture);
  // 2000 bytes keep the header and some of the data, so this file fails while the picture is being
  // drawn.
  cut.resize(2000);
  const std::string truncated = WriteBytes(std::string(cut.begin(), cut.end()), "CUT.PCX");
  // Three ways out are covered: a picture that is shown, one refused before the mode changes, and
  // one that fails after it. The text screen must come back after each.
  for (const std::string& path : {shown, refused, truncated}) {
    video::Video& screen = machine_->video();
    PrepareTextScreen(screen);
    // Cells are gathered row by row: i % kColumns is the column and i / kColumns the row.
    std::vector<video::Cell> before;
    for (int i = 0; i < video::kColumns * video::kRows; ++i)
      before.push_back(screen.At(i % video::kColumns, i / video::kColumns));
    Show(path, 3, "x");
    EXPECT_EQ(screen.Mode(), 3) << path;
    std::vector<video::Cell> after;
    for (int i = 0; i < video::kColumns * video::kRows; ++i)
      after.push_back(screen.At(i % video::kColumns, i / video::kColumns));
    EXPECT_EQ(after, before) << path;
    EXPECT_EQ(screen.CursorColumn(), 12) << path;
    EXPECT_EQ(screen.CursorRow(), 7) << path;
    EXPECT_EQ(screen.CursorShape(), video::kCursorHidden) << path;
    EXPECT_FALSE(screen.Blink()) << path;
  }
}

TEST_F(IntroPictureTest, TheWaitEndsAfterTheSecondsOrAtAKey) {
  pcx::Picture picture = Layout(8, 1, 16, 16);
  picture.full_palette = FullPalette();
  const std::string path = Write(picture);
  struct Case {
    const char* name;
    std::int16_t seconds;
    const char* keys;
    // The upper limit leaves 200 ms for drawing and for the steps of the wait, or 100 ms where no
    // wait is expected.
    std::uint64_t elapsed_ms_at_least, elapsed_ms_below;
  };
  const Case cases[] = {
      {"the seconds pass", 5, "<wait 9000>x", 5000, 5200},
      {"a key first", 5, "<wait 2000>x", 2000, 2200},
      {"an extended key is taken whole", 5, "<wait 1000><F1>", 1000, 1200},
      {"0 waits for the key alone", 0, "<wait 20000><Enter>", 20000, 20200},
      {"negative seconds do not wait", -3, "<wait 5000>x", 0, 100},
  };
  for (const Case& c : cases) {
    // A new machine for each case, so that no key from the last script is left in the keyboard.
    MakeMachine(video::Adapter::kVga);
    const std::uint64_t start = machine_->clock().ElapsedMs();
    Show(path, c.seconds, c.keys);
    const std::uint64_t elapsed = machine_->clock().ElapsedMs() - start;
    EXPECT_GE(elapsed, c.elapsed_ms_at_least) << c.name;
    EXPECT_LT(elapsed, c.elapsed_ms_below) << c.name;
    // The key that ends the wait must be used up. An extended key such as F1 arrives as two
    // characters, and if only the first were taken, the second would answer the next question.
    // With negative seconds the wait is skipped long before the scripted key is due.
    EXPECT_TRUE(machine_->keyboard().Empty()) << c.name;
    EXPECT_FALSE(machine_->keyboard().CharAvailable()) << c.name;
    EXPECT_EQ(machine_->video().Mode(), 3) << c.name;
  }
}

TEST_F(IntroPictureTest, ARunEndingDuringTheWaitLeavesTheTextScreen) {
  pcx::Picture picture = Layout(8, 1, 16, 16);
  picture.full_palette = FullPalette();
  const std::string path = Write(picture);
  PrepareTextScreen(machine_->video());
  // With 0 seconds only a key can end the wait, and the empty script has none. The program exit is
  // thrown from inside the wait, and the text screen must be restored on that way out as well.
  EXPECT_THROW(Show(path, 0, ""), platform::ProgramExit);  // the key script runs out
  EXPECT_EQ(machine_->video().Mode(), 3);
  // The top left cell as PrepareTextScreen filled it: row 0 and column 0 give A with attribute
  // 0x90.
  EXPECT_EQ(machine_->video().At(0, 0), (video::Cell{'A', 0x90}));
}

}  // namespace
}  // namespace install_test
