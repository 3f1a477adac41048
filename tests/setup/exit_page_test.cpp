// The exit page and its summary pages, leaving without saving and saving with the restart, in
// headless runs (positions 1-based).

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>

#include "platform/exit.h"
#include "tests/setup/setup_fixture.h"

namespace {

using test_support::HeadlessFrame;

const char kClock[] = "[clock]\nstart = 1994-06-15T10:00:00\n";

setup_test::CmosRun RunWithCmos(const setup_test::Registers& registers, const std::string& keys) {
  return setup_test::RunOnCmos(registers, keys, kClock);
}

TEST(ExitPage, TheSummaryPagesTurnWithPgDnAndPgUp) {
  // 30h/31h: 1024 KB of extended memory; fast boot and shadow BIOS on; drive A 1.44 MB.
  const setup_test::CmosRun result = RunWithCmos({{0x30, 0x00}, {0x31, 0x04}, {0x1B, 0x05}, {0x10, 0x40}},
                                                 "<Esc><PgDn><PgDn><PgDn><PgUp>9<PgUp>8*");
  const auto& frames = result.run.frames;
  ASSERT_EQ(frames.size(), 10u);

  const HeadlessFrame& first = frames[1];
  SCOPED_TRACE(first.Describe());
  EXPECT_EQ(first.At(29, 18), '\xC9');  // column 28, row 17, double line
  EXPECT_EQ(first.At(51, 22), '\xBC');
  EXPECT_EQ(first.Text(30, 19, 21), "   Cambia parametri  ");
  EXPECT_EQ(first.Attribute(30, 19), 0x70);
  EXPECT_EQ(first.Text(30, 20, 21), "  Esce senza salvare ");
  EXPECT_EQ(first.Attribute(30, 20), 0x0F);
  EXPECT_EQ(first.Text(30, 21, 21), " ** ESCE E SALVA **  ");
  EXPECT_EQ(first.Text(5, 4, 42), "Memoria                 Memoria estesa    ");
  EXPECT_EQ(first.Text(58, 4, 7), "1024 Kb");
  EXPECT_EQ(first.Text(58, 5, 6), "640 Kb");
  EXPECT_EQ(first.Text(5, 8, 12), "Tipo display");
  EXPECT_EQ(first.Text(57, 8, 4), " VGA");  // display code 00 on a VGA
  EXPECT_EQ(first.Text(53, 10, 14), "     abilitato");
  EXPECT_EQ(first.Text(5, 12, 43), "Shadow RAM              BIOS               ");
  EXPECT_EQ(first.Text(53, 12, 12), "abilitato   ");
  EXPECT_EQ(first.Text(53, 13, 12), "disabilitato");
  EXPECT_EQ(setup_test::HelpRow(first),
            "\x18 menu precedente, \x19 seleziona opzione, Invio menu precedente");
  EXPECT_EQ(first.Text(1, 25, 22), "PgDn pagina successiva");
  EXPECT_EQ(first.Attribute(1, 25), 0x0F);
  EXPECT_EQ(first.Attribute(6, 25), 0x07);

  const HeadlessFrame& second = frames[2];
  EXPECT_EQ(second.Text(5, 4, 34), "Real-time clock              Ora  ");
  EXPECT_EQ(second.Attribute(5, 4), 0x0F);       // the time was valid at start: no blinking
  EXPECT_EQ(second.Text(53, 4, 8), "10:00:00");  // the live clock at column 52, row 3
  EXPECT_EQ(second.Text(53, 5, 10), "06-15-1994");
  EXPECT_EQ(second.Text(5, 8, 10), "Auto speed");
  EXPECT_EQ(second.Text(53, 8, 12), "disabilitata");
  EXPECT_EQ(second.Text(53, 11, 10), "installato");
  EXPECT_EQ(second.Text(5, 14, 38), "Unit\x85 dischetti              Unit\x85 A: ");
  EXPECT_EQ(second.Text(53, 14, 7), "1.44 MB");
  EXPECT_EQ(second.Text(53, 15, 7), "Nessuna");
  EXPECT_EQ(second.Text(1, 25, 46), "PgUp pagina precedente, PgDn pagina successiva");
  EXPECT_EQ(second.Attribute(25, 25), 0x0F);

  const HeadlessFrame& third = frames[3];
  EXPECT_EQ(third.Text(5, 5, 15), "Hard disk drive");
  EXPECT_EQ(third.At(4, 7), '\xDA');  // the module's drive boxes
  EXPECT_EQ(third.Text(5, 8, 29), "  Unit\x85 1:   Nessuna         ");
  EXPECT_EQ(third.Text(53, 4, 8), std::string(8, ' '));  // no clock
  EXPECT_EQ(third.Text(1, 25, 22), "PgUp pagina precedente");
  EXPECT_EQ(frames[4].Screen(), third.Screen());  // PgDn on the last page: nothing
  EXPECT_EQ(frames[5].Text(53, 4, 8), "10:00:00");
  EXPECT_EQ(frames[6].Text(58, 4, 7), "1024 Kb");  // "9" as PgUp
  EXPECT_EQ(frames[7].Screen(), frames[6].Screen());

  const HeadlessFrame& menu = frames[8];  // "8" on the first choice: back
  EXPECT_EQ(menu.At(29, 3), '\xC9');
  EXPECT_EQ(menu.Attribute(30, 4), 0x70);
  EXPECT_EQ(menu.At(29, 18), ' ');
  EXPECT_EQ(menu.Text(5, 4, 7), std::string(7, ' '));
  EXPECT_EQ(menu.Text(1, 25, 4), "    ");
  EXPECT_EQ(result.after, result.before);
}

TEST(ExitPage, AnInvalidTimeBlinksTheClockAndBringsTheErrorListBack) {
  // Esc closes the error list, Esc opens the exit page; Right means nothing there, it only shows
  // the screen before the wait (a frame shows the screen once the waits before its key passed).
  const setup_test::CmosRun result =
      RunWithCmos({{0x0E, 0x04}}, "<Esc><Esc><PgDn><Right><wait 1100><PgUp><wait 1100>8<Esc>*");
  const auto& frames = result.run.frames;
  ASSERT_EQ(frames.size(), 9u);
  const HeadlessFrame& second = frames[3];
  SCOPED_TRACE(second.Describe());
  EXPECT_EQ(second.Attribute(5, 4), 0x8F);
  EXPECT_EQ(second.Attribute(5, 5), 0x8F);
  EXPECT_EQ(second.Text(53, 4, 8), "10:00:00");
  EXPECT_EQ(frames[4].Text(53, 4, 8), "10:00:01");           // ticking
  EXPECT_EQ(frames[5].Text(53, 4, 5), std::string(5, ' '));  // page 0 a second later: stopped
  EXPECT_EQ(frames[6].Text(19, 8, 18), "\x04 Ora non corretta") << frames[6].Describe();  // back: the list
}

TEST(ExitPage, LeavingWithoutSavingWritesNothingAndSavingWritesTheCommittedPages) {
  // Dischetti: drive B to 720 KB, committed; then out through the exit page.
  const std::string dischetti =
      "<Down><Down><Down><Down><Down><Down><Down><Enter><Down><Enter><Down><Down><Enter><Down><Enter>";
  const setup_test::Registers cmos = {{0x10, 0x40}, {0x14, 0x01}, {0x30, 0x00}, {0x31, 0x02}};

  const setup_test::CmosRun left = RunWithCmos(cmos, dischetti + "<Esc><Down><Enter>");
  EXPECT_EQ(left.run.status, 0);
  EXPECT_EQ(left.after, left.before);

  const setup_test::CmosRun saved = RunWithCmos(cmos, dischetti + "<Esc><Down><Down><Enter>");
  EXPECT_EQ(saved.run.status, platform::kMachineRestart);
  ASSERT_FALSE(saved.run.frames.empty());
  EXPECT_TRUE(saved.run.frames.back().is_exit);
  EXPECT_EQ(saved.run.frames.back().exit_status, platform::kMachineRestart);
  ASSERT_EQ(saved.after.size(), 64u);
  const auto reg = [&](std::size_t index) { return static_cast<std::uint8_t>(saved.after[index]); };
  EXPECT_EQ(reg(0x10), 0x43);         // A 1.44 MB, B 720 KB
  EXPECT_EQ(reg(0x14) & 0xC1, 0x41);  // two drives, diskettes present
  EXPECT_EQ(reg(0x14) & 0x02, 0x02);  // the coprocessor found
  EXPECT_EQ(reg(0x15), 0x80);         // 640 KB
  EXPECT_EQ(reg(0x16), 0x02);
  EXPECT_EQ(reg(0x17), 0x00);  // extended memory as 30h/31h said
  EXPECT_EQ(reg(0x18), 0x02);
  EXPECT_EQ(reg(0x1C) & 0x0F, 0x03);
  const unsigned sum = std::accumulate(saved.after.begin() + 0x10, saved.after.begin() + 0x2E, 0u,
                                       [](unsigned s, char c) { return s + static_cast<std::uint8_t>(c); });
  EXPECT_EQ(reg(0x2E) * 256u + reg(0x2F), sum);

  const test_support::TempDir dir;
  const std::optional<test_support::ChildResult> nvramtool =
      setup_test::NvramtoolReadDiskettes(dir, saved.after);
  if (!nvramtool) GTEST_SKIP() << "nvramtool (coreboot-utils) is not installed";
  EXPECT_EQ(nvramtool->out, "diskettes = 0x43\n") << nvramtool->err;
  EXPECT_EQ(nvramtool->err.find("checksum is bad"), std::string::npos) << nvramtool->err;
}

}  // namespace
