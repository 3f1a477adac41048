/*
 * Builds a complete emulated machine for each test and reads back what the installer drew on it.
 * Keys go into the recording front end's queue through Type and Press before the tested screen
 * runs, and that front end keeps a copy of the screen at each wait for a key. Row and CellAt read
 * the live screen, while FrameRow and FrameAttribute read those copies, with columns and rows
 * counted from 1 in both cases. The machine, the front end and the installer are built in that
 * order because each of the later two takes a reference to the machine.
 */
#include "tests/install/ui/ui_fixture.h"

#include "install/ui/screen.h"
#include "platform/dos/stream.h"
#include "platform/exit.h"

namespace install_test {

platform::keyboard::Key Char(char character) {
  return {static_cast<std::uint8_t>(character), 0};
}

// Extended keys carry their code in the high byte: 0x3B00 becomes {0, 0x3B}, and the zero first
// byte marks the key as extended.
platform::keyboard::Key Extended(std::uint16_t code) {
  return {0, static_cast<std::uint8_t>(code >> 8)};
}

namespace {

platform::MachineConfig TestMachine(const std::string& c_folder, const std::string& d_folder) {
  platform::MachineConfig config;
  config.drives = {{'C', {{c_folder, ""}}, false}, {'D', {{d_folder, ""}}, false}};
  config.current_drive = 'C';
  return config;
}

}  // namespace

UiTest::UiTest()
    : machine_(std::make_unique<platform::Machine>(TestMachine(drive_c_.path(), drive_d_.path()),
                                                   platform::time::TimeMode::kVirtual)),
      front_end_(std::make_unique<test_support::RecordingFrontEnd>(*machine_)),
      installer_(std::make_unique<install::Installer>(*machine_)) {
  machine_->SetFrontEnd(front_end_.get());
  // The screen as the start-up prepares it: bright backgrounds, no wrapping, hidden cursor.
  machine_->video().SetBlink(false);
  machine_->text().SetWrap(false);
  machine_->text().SetCursorShape(install::kCursorHidden);
  installer_->exits.set_interface_active(true);
  installer_->startup.saved_cursor_shape = 0x0607;
}

UiTest::~UiTest() {
  // The front end is destroyed before the machine, as it is declared after it, so it is detached
  // first and the machine keeps no pointer to a dead object.
  machine_->SetFrontEnd(nullptr);
}

void UiTest::Type(const std::string& text) {
  for (const char character : text) front_end_->Add(Char(character));
}

void UiTest::Press(std::uint16_t code) {
  // A zero low byte selects the extended form, so code 0 itself is also sent as an extended key.
  front_end_->Add((code & 0xFF) == 0 ? Extended(code) : Char(static_cast<char>(code)));
}

const platform::video::Cell& UiTest::CellAt(int column, int row) const {
  // The video memory counts from 0, the tests from 1.
  return machine_->video().At(column - 1, row - 1);
}

std::string UiTest::Row(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length; ++c) text += static_cast<char>(CellAt(c, row).character);
  return text;
}

std::string UiTest::FrameRow(std::size_t frame, int row, int column, int length) const {
  // at() throws for a frame that was not recorded, so a missing wait fails the test instead of
  // reading out of bounds.
  const Frame& screen = frames().at(frame);
  std::string text;
  for (int c = column; c < column + length; ++c) {
    // Cells are stored row by row: with 80 columns, row 2, column 1 is index 80. A length running
    // past the last column continues on the next row.
    text += static_cast<char>(
        screen.cells[static_cast<std::size_t>((row - 1) * platform::video::kColumns + c - 1)].character);
  }
  return text;
}

std::uint8_t UiTest::FrameAttribute(std::size_t frame, int column, int row) const {
  return frames()
      .at(frame)
      .cells[static_cast<std::size_t>((row - 1) * platform::video::kColumns + column - 1)]
      .attribute;
}

void UiTest::DrawTitleScreen() {
  // The pattern covers the whole screen, so it has to be painted before the title bar.
  install::PaintBackground(installer_->screen, 1, 1, 80, 25);
  install::DrawTitleBar(installer_->screen);
}

bool UiTest::IsDirectory(const std::string& dos_path) {
  const platform::dos::Result<std::uint8_t> attributes = machine_->dos().GetAttributes(dos_path);
  return attributes.ok() && (attributes.value & platform::dos::attr::kDirectory) != 0;
}

std::optional<std::string> UiTest::ReadDosFile(const std::string& dos_path) {
  std::unique_ptr<platform::dos::Stream> file = platform::dos::Stream::Open(machine_->dos(), dos_path, "rb");
  // An unopened file gives nullopt, which callers can tell from the empty string of an empty file.
  if (!file) return std::nullopt;
  std::string bytes;
  while (const std::optional<std::uint8_t> byte = file->ReadByte()) bytes += static_cast<char>(*byte);
  return bytes;
}

std::uint8_t AttributeOf(int background, int foreground) {
  // Foreground 16 and above sets bit 7: (1, 7) gives 0x17 and (1, 23) gives 0x97. A background of
  // 8 or more sets the same bit.
  return static_cast<std::uint8_t>(background << 4 | (foreground & 16 ? 0x80 : 0) | (foreground & 0x0F));
}

}  // namespace install_test
