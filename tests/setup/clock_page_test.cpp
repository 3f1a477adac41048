// The time and date entries on a machine (the clock, DOS and the flags they set, the bell through
// the video BIOS), and the clock page and live clock in headless runs (positions 1-based).

#include "setup/pages/clock_page.h"

#include <gtest/gtest.h>

#include <string>

#include "setup/cmos_access.h"
#include "setup/pages/date_time_entry.h"
#include "tests/setup/setup_fixture.h"
#include "tests/support/recording_front_end.h"

namespace {

using test_support::HeadlessFrame;

TEST(DateTimeChecks, DatesAndTimes) {
  // Years run from 1980 to 2099. Within that range each year divisible by 4 is a leap year, 2000
  // included, so 29 February passes in 1992 and fails in 1993.
  static const struct {
    unsigned month, day, year;
    bool valid;
  } kDates[] = {
      {12, 31, 1992, true}, {2, 29, 1992, true}, {2, 29, 1993, false}, {2, 30, 1992, false},
      {4, 31, 1992, false}, {4, 30, 1992, true}, {1, 1, 1979, false},  {1, 1, 1980, true},
      {12, 31, 2099, true}, {1, 1, 2100, false}, {2, 29, 2000, true},  {0, 1, 1990, false},
      {13, 1, 1990, false}, {1, 0, 1990, false}, {1, 32, 1990, false}, {11, 31, 1990, false},
  };
  for (const auto& d : kDates) {
    EXPECT_EQ(setup::pages::DateValid(d.month, d.day, d.year), d.valid)
        << d.day << "/" << d.month << "/" << d.year;
  }
  EXPECT_TRUE(setup::pages::TimeValid(23, 59, 59));
  EXPECT_FALSE(setup::pages::TimeValid(24, 0, 0));
  EXPECT_FALSE(setup::pages::TimeValid(0, 60, 0));
  EXPECT_FALSE(setup::pages::TimeValid(0, 0, 60));
}

TEST(DateTimeChecks, TheTypedTextGivesThreeNumbersInBothForms) {
  const auto numbers = setup::pages::ScanEntry("31/12/1992");
  ASSERT_TRUE(numbers.has_value());
  // The same digits are read twice: 31 gives 31h in BCD, the form of the clock registers, and 31
  // in decimal, the form of DOS dates.
  EXPECT_EQ(numbers->bcd, (std::array<std::uint64_t, 3>{0x31, 0x12, 0x1992}));
  EXPECT_EQ(numbers->decimal, (std::array<std::uint64_t, 3>{31, 12, 1992}));
  EXPECT_TRUE(setup::pages::ScanEntry("1:2:3").has_value());
  for (const char* text : {"31/12", "", "3a/12/1992", "31 12 1992", "31/12/19x"}) {
    EXPECT_FALSE(setup::pages::ScanEntry(text).has_value()) << text;
  }
}

// Calls DateEntry and TimeEntry directly, with no page around them, on a machine whose front end
// supplies the keys and records the screen at each key wait. Register 32h, the century in BCD,
// starts as 19h.
class ClockEntryTest : public ::testing::Test {
 protected:
  ClockEntryTest()
      : machine_(setup_test::MakeMachine(setup_test::ConfigWithCmos({{0x32, 0x19}}))),
        front_end_(*machine_),
        screen_(machine_->interrupts()) {
    machine_->SetFrontEnd(&front_end_);
    // The bell reaches the BIOS teletype as character 7.
    platform::cpu::InterruptTable& interrupts = machine_->interrupts();
    // The old handler is copied into the new one before it is replaced, and each call is passed on
    // to it, so the video BIOS keeps working. AH 0Eh with AL 7 is looked at first, as the old
    // handler may change the registers.
    interrupts.Set(0x10, [this, video = interrupts.Get(0x10)](platform::cpu::Registers& regs) {
      if (regs.ah() == 0x0E && regs.al() == 7) ++bells_;
      video(regs);
    });
    image_.time_invalid_time = -1;
    image_.time_invalid_date = -1;
  }
  // front_end_ is destroyed before machine_, so the machine must drop its pointer first.
  ~ClockEntryTest() override { machine_->SetFrontEnd(nullptr); }

  // Date format 0 puts the month first, 1 the day and 2 the year, as the cases below show.
  setup::pages::EntryServices Services(std::uint16_t date_format, char date_separator) {
    platform::dos::CountryInfo format;
    format.date_format = date_format;
    format.date_separator = date_separator;
    format.time_separator = ':';
    return {
        screen_, machine_->keyboard(), machine_->interrupts(), machine_->hardware(), machine_->dos(), format,
        false};
  }
  // The typed text stands one row below the template. Row and substr count from 0, as do the 57
  // and 15 passed to the entries; ten columns hold a full date.
  std::string EditorRow(const test_support::Frame& frame) const { return frame.Row(16).substr(57, 10); }

  // Declared first, since front_end_ and screen_ are built from it.
  std::unique_ptr<platform::Machine> machine_;
  test_support::RecordingFrontEnd front_end_;
  setup::Screen screen_;
  setup::CmosImage image_;
  int bells_ = 0;
};

TEST_F(ClockEntryTest, ADateIsSetInTheClockAndDosAtOnceOrRingsTheBell) {
  // The keys hold no separators: the entry adds them, so 31121992 shows as 31/12/1992. A letter is
  // taken while typing and refused at Enter, and Enter on an empty row leaves without a bell.
  static const struct {
    std::uint16_t format;
    char separator;
    const char* keys;
    const char* shown;  // the editor row before Enter
    int bells;
    // A day of 0 marks a case that must change nothing, as no valid date has it.
    std::uint8_t century, year, month, day;  // BCD, when set
  } kCases[] = {
      {1, '/', "31121992<Enter>", "31/12/1992", 0, 0x19, 0x92, 0x12, 0x31},
      {0, '-', "12311992<Enter>", "12-31-1992", 0, 0x19, 0x92, 0x12, 0x31},
      {2, '.', "20990228<Enter>", "2099.02.28", 0, 0x20, 0x99, 0x02, 0x28},
      {1, '/', "29021992<Enter>", "29/02/1992", 0, 0x19, 0x92, 0x02, 0x29},
      {1, '/', "01011980<Enter>", "01/01/1980", 0, 0x19, 0x80, 0x01, 0x01},
      {1, '/', "31<Backspace>1121992<Enter>", "31/12/1992", 0, 0x19, 0x92, 0x12, 0x31},
      {1, '/', "29021993<Enter>", "29/02/1993", 1, 0, 0, 0, 0},
      {1, '/', "31041992<Enter>", "31/04/1992", 1, 0, 0, 0, 0},
      {1, '/', "01011979<Enter>", "01/01/1979", 1, 0, 0, 0, 0},
      {1, '/', "01012100<Enter>", "01/01/2100", 1, 0, 0, 0, 0},
      {1, '/', "3a121992<Enter>", "3a/12/1992", 1, 0, 0, 0, 0},
      {1, '/', "3112<Enter>", "31/12/    ", 1, 0, 0, 0, 0},  // fewer than three numbers
      {1, '/', "3112<Esc>", "31/12/    ", 0, 0, 0, 0, 0},
      {1, '/', "<Enter>", "          ", 0, 0, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.keys);
    // The cases share one machine, so the bell count and flag are reset, and an unchanged date
    // means the one that the last accepted case set.
    bells_ = 0;
    image_.time_invalid_date = -1;
    const setup::ClockSnapshot before = setup::ReadClock(machine_->hardware());
    const platform::dos::Date dos_before = machine_->dos().GetDate();
    front_end_.SetKeys(c.keys);
    // key_frames grows over all cases, so this is the index of the screen at the first key wait of
    // this one.
    const std::size_t waits = front_end_.key_frames().size();
    setup::pages::DateEntry(Services(c.format, c.separator), image_, 57, 15);
    EXPECT_EQ(front_end_.pending(), 0u);
    // The last recorded wait is the one that took Enter or Esc, so it shows the text as it stood
    // before that key.
    EXPECT_EQ(EditorRow(front_end_.key_frames().back()), c.shown);
    EXPECT_EQ(front_end_.key_frames()[waits].Row(15).substr(57, 10),
              setup::pages::DateTemplate(c.format, c.separator));
    EXPECT_EQ(bells_, c.bells);
    const setup::ClockSnapshot after = setup::ReadClock(machine_->hardware());
    if (c.day != 0) {
      // ReadClock gives seconds, minutes, hours, weekday, day, month and year in that order; the
      // century has its own register, 32h.
      EXPECT_EQ(after[6], c.year);
      EXPECT_EQ(after[5], c.month);
      EXPECT_EQ(after[4], c.day);
      EXPECT_EQ(setup::CmosRead(machine_->hardware(), 0x32), c.century);
      EXPECT_EQ(setup::CmosRead(machine_->hardware(), 0x0A), 0x26);
      const platform::dos::Date date = machine_->dos().GetDate();
      // DOS holds plain numbers where the clock holds BCD: 31h gives 3 * 10 + 1 = 31.
      EXPECT_EQ(date.day, (c.day >> 4) * 10 + (c.day & 15));
      EXPECT_EQ(date.month, (c.month >> 4) * 10 + (c.month & 15));
      EXPECT_EQ(image_.time_invalid_date, 0);
      EXPECT_EQ(front_end_.Screen().Row(16).substr(57, 10), std::string(10, ' '));  // both rows blank
      EXPECT_EQ(front_end_.Screen().Row(15).substr(57, 10), std::string(10, ' '));
    } else {
      EXPECT_EQ(after[4], before[4]);
      EXPECT_EQ(after[5], before[5]);
      EXPECT_EQ(after[6], before[6]);
      EXPECT_EQ(machine_->dos().GetDate().day, dos_before.day);
      EXPECT_EQ(image_.time_invalid_date, -1);
    }
    EXPECT_EQ(image_.time_invalid_time, -1);  // the date's flag only
  }
}

TEST_F(ClockEntryTest, BackspaceOverAnAutomaticSeparatorTakesTheDigitBeforeIt) {
  front_end_.SetKeys("31<Backspace><Backspace>x<Esc>");
  setup::pages::DateEntry(Services(1, '/'), image_, 57, 15);
  const auto& frames = front_end_.key_frames();
  // One frame for each of the six keys, taken before the key acts, so frames[2] shows the result
  // of typing 31.
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_EQ(EditorRow(frames[2]), "31/       ");
  // 57 plus three characters is column 60 counted from 0, so 61 here; after Backspace one
  // character is left, which gives 59.
  EXPECT_EQ(frames[2].cursor_column, 61);  // 1-based
  EXPECT_EQ(EditorRow(frames[3]), "3         ");
  EXPECT_EQ(frames[3].cursor_column, 59);
  EXPECT_EQ(EditorRow(frames[4]), "          ");  // and on with Backspace
  EXPECT_EQ(EditorRow(frames[5]), "x         ");
  EXPECT_EQ(front_end_.Screen().Row(15).substr(57, 10), std::string(10, ' '));  // Esc: the template goes
}

TEST_F(ClockEntryTest, ATimeIsSetInTheClockAndDosOrRingsTheBell) {
  static const struct {
    const char* keys;
    int bells;
    // Hour 0 is midnight and could be set, so the marker is FFh, which is no BCD number.
    std::uint8_t hours, minutes, seconds;  // BCD; hours 0xFF when nothing is set
  } kCases[] = {
      {"235959<Enter>", 0, 0x23, 0x59, 0x59},
      {"080502<Enter>", 0, 0x08, 0x05, 0x02},
      {"240000<Enter>", 1, 0xFF, 0, 0},
      {"2360<Enter>", 1, 0xFF, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.keys);
    bells_ = 0;
    image_.time_invalid_time = -1;
    front_end_.SetKeys(c.keys);
    setup::pages::TimeEntry(Services(0, '-'), image_, 57, 15);
    EXPECT_EQ(bells_, c.bells);
    const setup::ClockSnapshot now = setup::ReadClock(machine_->hardware());
    if (c.hours != 0xFF) {
      EXPECT_EQ(now[2], c.hours);
      EXPECT_EQ(now[1], c.minutes);
      EXPECT_EQ(now[0], c.seconds);
      EXPECT_EQ(machine_->dos().GetTime().hour, (c.hours >> 4) * 10 + (c.hours & 15));
      EXPECT_EQ(image_.time_invalid_time, 0);
    } else {
      EXPECT_EQ(image_.time_invalid_time, -1);
    }
    EXPECT_EQ(image_.time_invalid_date, -1);
  }
}

// Runs the setup with a fixed date, day-first order and a clock that starts at 10:00:00, so the
// texts expected on screen are known to the second.
setup_test::SetupRun RunClock(const std::string& keys) {
  return setup_test::RunOnCmos({{0x32, 0x19}}, keys,
                               "[country]\ndate_format = \"dmy\"\ndate_separator = \"/\"\n"
                               "[clock]\nstart = 1994-06-15T10:00:00\n")
      .run;
}

TEST(ClockPage, ThePreviewTicksWithTheVirtualClockAndStopsWhenLeft) {
  // Right does nothing in the main menu: it only shows the screen after a second.
  const setup_test::SetupRun run = RunClock(
      "<Down><Down><Down><Down><Down><wait 1000><Right><wait 1000><Down><wait 1000><Right><wait 1000><Up>*");
  // Nine keys and the closing * give ten waits, frames 0 to 9, and one more frame follows. The
  // fifth Down reaches the clock entry of the menu, so its preview is in frames[5].
  ASSERT_EQ(run.frames.size(), 11u);
  const HeadlessFrame& preview = run.frames[5];
  SCOPED_TRACE(preview.Describe());
  EXPECT_EQ(preview.At(29, 15), '\xDA');  // column 28, row 14, single line
  EXPECT_EQ(preview.At(51, 18), '\xD9');
  EXPECT_EQ(preview.Text(30, 16, 20), "  Ora    10:00:00   ");
  EXPECT_EQ(preview.Text(30, 17, 20), "  Data   15/06/1994 ");
  EXPECT_EQ(run.frames[6].Text(39, 16, 8), "10:00:01");
  // Moved away to the hard disk: its information box in the preview's place, and a second later
  // no clock drawn over it.
  for (const int i : {7, 8}) {
    EXPECT_EQ(run.frames[i].Text(26, 16, 29), "  Unit\x85 1:   Nessuna         ") << run.frames[i].Describe();
    EXPECT_EQ(run.frames[i].Text(26, 17, 29), "  Unit\x85 2:   Nessuna         ");
  }
  // Four waits of 1000 ms have passed, two of them while the preview was away, so 10:00:00 has
  // become 10:00:04.
  EXPECT_EQ(run.frames[9].Text(39, 16, 8), "10:00:04");  // back: shown at once
}

TEST(ClockPage, TheLiveDateInEachNationalOrder) {
  static const struct {
    const char* format;
    const char* separator;
    const char* shown;
  } kCases[] = {{"mdy", "-", "06-15-1994"}, {"dmy", "/", "15/06/1994"}, {"ymd", ".", "1994.06.15"}};
  for (const auto& c : kCases) {
    const std::string country = std::string("[country]\ndate_format = \"") + c.format +
                                "\"\ndate_separator = \"" + c.separator +
                                "\"\n[clock]\nstart = 1994-06-15T10:00:00\n";
    const setup_test::SetupRun run =
        setup_test::RunOnCmos({{0x32, 0x19}}, "<Down><Down><Down><Down><Down>*", country).run;
    ASSERT_EQ(run.frames.size(), 7u);
    EXPECT_EQ(run.frames[5].Text(39, 17, 10), c.shown) << c.format;
  }
}

TEST(ClockPage, ThePageOpensTheDateEntryAndShowsTheNewDate) {
  const setup_test::SetupRun run =
      RunClock("<Down><Down><Down><Down><Down><Enter><Down><Enter>31121992<Enter><Esc>*");
  // frames[5] follows the fifth Down, 6 shows the page opened, 7 the move to the date and 8 its
  // entry. The eight digits give 9 to 16, Enter 17 and Esc 18, and the last frame comes after the
  // *.
  ASSERT_EQ(run.frames.size(), 20u);
  const HeadlessFrame& page = run.frames[6];
  SCOPED_TRACE(page.Describe());
  // C9h is a double-line corner and DAh a single one. The double border marks the box that takes
  // the keys, and it moves from menu to page to entry and back again.
  EXPECT_EQ(page.At(29, 15), '\xC9');
  EXPECT_EQ(page.At(29, 3), '\xDA');        // the menu box single
  EXPECT_EQ(page.At(30, 9), '\x1A');        // entry 5 marked
  EXPECT_EQ(page.Attribute(30, 16), 0x70);  // "  Ora " selected over 8 columns, the clock beside it
  EXPECT_EQ(page.Attribute(37, 16), 0x70);
  EXPECT_NE(page.Attribute(38, 16), 0x70);
  EXPECT_EQ(setup_test::HelpRow(page), "\x18 menu precedente, \x19 seleziona opzione, Invio configura l'ora");
  const HeadlessFrame& moved = run.frames[7];
  EXPECT_EQ(moved.Attribute(30, 17), 0x70);
  EXPECT_EQ(setup_test::HelpRow(moved), "\x18  seleziona opzione, Invio configura la data");
  const HeadlessFrame& entry = run.frames[8];
  EXPECT_EQ(entry.At(29, 15), '\xDA');
  EXPECT_EQ(entry.At(30, 17), '\x1A');
  EXPECT_EQ(entry.Attribute(30, 17), 0x0F);
  EXPECT_EQ(entry.At(56, 15), '\xC9');  // the entry box, column 55, row 14, width 12
  // Twelve columns inside and a border on each side make 14, so the box that starts at column 56
  // ends at 69.
  EXPECT_EQ(entry.At(69, 18), '\xBC');
  EXPECT_EQ(entry.Text(58, 16, 10), "gg/mm/aaaa");
  EXPECT_EQ(entry.cursor_column, 58);
  EXPECT_EQ(entry.cursor_row, 17);
  EXPECT_EQ(entry.cursor_shape, 0x0607);
  EXPECT_EQ(setup_test::HelpRow(entry), "   Introdurre la data, e premere Invio menu precedente");
  // Three blanks and the 30 characters before "Invio" put its first letter at column 34.
  EXPECT_EQ(entry.Attribute(34, 24), 0x0F);  // "Invio" bright
  EXPECT_EQ(run.frames[16].Text(58, 17, 10), "31/12/1992");
  const HeadlessFrame& after = run.frames[17];
  EXPECT_EQ(after.At(56, 15), ' ');  // the entry box cleared
  EXPECT_EQ(after.At(29, 15), '\xC9');
  EXPECT_EQ(after.Text(39, 17, 10), "31/12/1992");
  EXPECT_EQ(after.Attribute(30, 17), 0x70);
  EXPECT_EQ(after.cursor_shape & 0x2000, 0x2000);  // hidden again
  const HeadlessFrame& menu = run.frames[18];      // back in the menu: the preview with the new date
  EXPECT_EQ(menu.At(29, 15), '\xDA');
  EXPECT_EQ(menu.Text(39, 17, 10), "31/12/1992");
  EXPECT_EQ(menu.At(29, 3), '\xC9');
  EXPECT_EQ(menu.Attribute(30, 9), 0x70);
}

}  // namespace
