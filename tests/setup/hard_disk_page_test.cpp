// The hard-disk page through whole headless runs: the type choice over the built-in ROM's gaps,
// the user-defined geometry, a commit written at save and a cancel that changes nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exit.h"
#include "setup/pages/drive_info_sector.h"
#include "setup/pages/hard_disk_parameter_editor.h"
#include "tests/setup/setup_fixture.h"

namespace {

using test_support::HeadlessFrame;

// Six steps down from the first menu entry and Enter: seven keys.
const std::string kToPage = "<Down><Down><Down><Down><Down><Down><Enter>";
// Option 1, drive 1, then the kind loop.
const std::string kToKinds = kToPage + "<Enter><Enter>";
// Frame n is the screen after n keys, with frame 0 before the first. Seven keys open the page and
// two more Enters open the kind loop, hence 9. The other frame numbers in these tests are counted
// the same way, and adding a key to a script shifts those after it.
constexpr int kKindsFrame = 9;

// One directory with two disk images and a CMOS file for a whole run of the program. image1 and
// image2 keep the starting contents, so a test can compare them with the files afterwards.
struct Disks {
  test_support::TempDir dir;
  std::string image1, image2;

  Disks() {
    image1 = setup_test::DiskImageBytes(20, 4, 17);
    image2 = setup_test::DiskImageBytes(20, 4, 17);
    // Sectors that agree with CMOS (no drives): no error list before the menu.
    setup_test::PutSector(image1, 2, setup_test::InfoSector(0, std::string(16, '\0')));
    setup_test::PutSector(image2, 2, setup_test::InfoSector(0, std::string(16, '\0')));
    dir.WriteFile("c.img", image1);
    dir.WriteFile("d.img", image2);
    dir.WriteFile("cmos.bin", Cmos());
  }
  // Builds the starting contents afresh on each call, so a test can still ask for them after the
  // run has rewritten cmos.bin.
  static std::string Cmos() {
    const std::vector<std::uint8_t> bytes = setup_test::CmosContents({{0x12, 0x00}}, true);
    return {bytes.begin(), bytes.end()};
  }
  std::string Image(const char* name) const { return dir.ReadFile(name); }
  std::string CmosAfter() const { return dir.ReadFile("cmos.bin"); }
  // The image names in the profile are relative to the directory, and the geometry must match the
  // one the images were built with.
  setup_test::SetupRun Run(const std::string& keys) const {
    return setup_test::RunSetupHeadless(
        dir,
        setup_test::CmosProfile(
            "[hard_disks.0]\nimage = \"c.img\"\ncylinders = 20\nheads = 4\nsectors = 17\n"
            "[hard_disks.1]\nimage = \"d.img\"\ncylinders = 20\nheads = 4\nsectors = 17\n"),
        keys);
  }
};

TEST(HardDiskPage, ThePageItsBoxesAndHelpLines) {
  Disks disks;
  const setup_test::SetupRun run = disks.Run(kToKinds + "<Esc><Esc><Esc>*");
  ASSERT_GE(run.frames.size(), 12u);
  const HeadlessFrame& page = run.frames[7];
  SCOPED_TRACE(page.Describe());
  EXPECT_EQ(page.At(10, 3), '\xC9');  // option box double
  EXPECT_EQ(page.Text(11, 4, 21), "   Cambia parametri  ");
  EXPECT_EQ(page.Attribute(11, 4), 0x70);
  // Columns 11 to 31 are the 21 characters of the option line; checking both ends shows that the
  // bar covers the full width.
  EXPECT_EQ(page.Attribute(31, 4), 0x70);
  EXPECT_EQ(page.Text(11, 5, 21), " ** SALVA MODIFICA **");
  EXPECT_EQ(page.Attribute(11, 5), 0x07);
  EXPECT_EQ(page.At(4, 7), '\xDA');  // drive boxes single
  EXPECT_EQ(page.Text(5, 8, 29), "  Unit\x85 1:   Nessuna         ");
  EXPECT_EQ(page.Text(43, 8, 29), "  Unit\x85 2:   Nessuna         ");
  EXPECT_EQ(setup_test::HelpRow(page),
            "\x18 ritorna al menu, \x19 seleziona opzione, Invio cambia parametri");
  // In the help row the key names are bright and the words around them normal, so the checks sit
  // on both sides of each change: column 20 is the down arrow and columns 41 to 45 are "Invio".
  EXPECT_EQ(page.Attribute(1, 24), 0x0F);
  EXPECT_EQ(page.Attribute(2, 24), 0x07);
  EXPECT_EQ(page.Attribute(20, 24), 0x0F);  // the down arrow
  EXPECT_EQ(page.Attribute(41, 24), 0x0F);  // "Invio"
  EXPECT_EQ(page.Attribute(45, 24), 0x0F);
  EXPECT_EQ(page.Attribute(46, 24), 0x07);
  const HeadlessFrame& drive = run.frames[8];
  // The double border marks the box that has the keys. In the drive loop the option box falls back
  // to a single line and the drive box gets the double one.
  EXPECT_EQ(drive.At(10, 3), '\xDA');
  EXPECT_EQ(drive.At(11, 4), '\x1A');
  EXPECT_EQ(drive.Attribute(11, 4), 0x0F);
  EXPECT_EQ(drive.At(32, 4), '\xB3');  // the marked line leaves the box's border
  EXPECT_EQ(drive.At(4, 7), '\xC9');
  EXPECT_EQ(drive.Attribute(5, 8), 0x70);
  // Columns 5 to 38 are the 34 characters inside the drive box.
  EXPECT_EQ(drive.Attribute(38, 8), 0x70);
  EXPECT_EQ(setup_test::HelpRow(drive),
            "\x18 ritorna al menu, \x1A seleziona unit\x85, Invio cambia lo stato dell'unit\x85 1");
  const HeadlessFrame& kinds = run.frames[kKindsFrame];
  EXPECT_EQ(kinds.At(11, 17), '\xC9');
  EXPECT_EQ(kinds.Text(12, 18, 18), "  Nessuna         ");
  EXPECT_EQ(kinds.Attribute(12, 18), 0x70);
  EXPECT_EQ(kinds.Text(12, 19, 18), "  Tipo  ***       ");
  EXPECT_EQ(kinds.Text(12, 20, 18), "  HDD non standard");
  EXPECT_EQ(kinds.At(5, 8), '\x1A');
  const HeadlessFrame& back = run.frames[10];
  EXPECT_EQ(back.At(11, 17), ' ');  // the kind box gone
  EXPECT_EQ(back.At(4, 7), '\xC9');
}

TEST(HardDiskPage, TheTypeChoiceSkipsTheRomsGaps) {
  // Types 1-23 are the AT table but for 15; above them every multiple of 5 is missing.
  static const struct {
    // The steps run in order in one session, each starting from the type the step before left.
    // From 20, PgDn aims at 30, which is missing, and goes on to 31; from 26, Up passes over 25 to
    // 24. PgDn from 253 stops at 254, the last type. A typed number counts only at Enter: 25 and
    // 15 are missing, so the field returns to 14, as it does on Esc. The last entry, 27, is left
    // for the Enter after the table.
    const char* key;
    const char* shown;  // the type's number on the line after the key
  } kSteps[] = {
      {"<Down>", "2  "},        {"<End>", "254"},   {"<Up>", "253"},   {"<PgUp>", "243"},  {"<PgDn>", "253"},
      {"<PgDn>", "254"},        {"<Down>", "254"},  {"<Home>", "1  "}, {"<PgDn>", "11 "},  {"<Up>", "10 "},
      {"<PgDn>", "20 "},        {"<PgDn>", "31 "},  {"<PgUp>", "21 "}, {"<Down>", "22 "},  {"<Down>", "23 "},
      {"<Down>", "24 "},        {"<Down>", "26 "},  {"<Up>", "24 "},   {"<PgUp>", "14 "},  {"<Down>", "16 "},
      {"<Up>", "14 "},          {"2", "2    "},     {"5", "25   "},    {"<Enter>", "14 "}, {"1", "1    "},
      {"5", "15   "},           {"<Enter>", "14 "}, {"9", "9    "},    {"<Esc>", "14 "},   {"3", "3    "},
      {"<Backspace>", "     "}, {"2", "2    "},     {"7", "27   "},
  };
  std::string keys = kToKinds + "<Down><Enter>";
  for (const auto& step : kSteps) keys += step.key;
  Disks disks;
  const setup_test::SetupRun run = disks.Run(keys + "<Enter><Esc><Esc>*");
  // Down and Enter after the kind loop open the type box, two keys later than kKindsFrame. The
  // screen after step i is therefore first + 1 + i.
  const std::size_t first = kKindsFrame + 2;
  ASSERT_GE(run.frames.size(), first + std::size(kSteps) + 2);
  const HeadlessFrame& start = run.frames[first];
  SCOPED_TRACE(start.Describe());
  EXPECT_EQ(start.At(33, 18), '\xC9');
  EXPECT_EQ(start.Text(34, 19, 19), "  Tipo  1          ");
  EXPECT_EQ(start.Attribute(34, 19), 0x70);
  EXPECT_EQ(start.Attribute(52, 19), 0x70);
  // The number starts 8 characters into the line at column 34, so the cursor stands on column 42,
  // where the steps below are read as well.
  EXPECT_EQ(start.cursor_column, 42);
  EXPECT_EQ(start.cursor_row, 19);
  EXPECT_EQ(start.cursor_shape, 0x0607);
  // The drive box follows the type under the bar before it is accepted.
  EXPECT_EQ(start.Text(5, 10, 34), "  Numero dei cilindri     306     ");  // type 1's parameters
  EXPECT_EQ(setup_test::HelpRow(start),
            "\x18 ritorna al menu, \x19 seleziona opzione, Invio cambia il tipo dell'unit\x85");
  for (std::size_t i = 0; i < std::size(kSteps); ++i) {
    const HeadlessFrame& frame = run.frames[first + 1 + i];
    // Just the width of the expected text is compared. A chosen number is given with three
    // characters and a typed one with five, so leftovers of an earlier entry would show.
    EXPECT_EQ(frame.Text(42, 19, std::string(kSteps[i].shown).size()), kSteps[i].shown)
        << "after step " << i << " " << kSteps[i].key << "\n"
        << frame.Describe();
  }
  // The help line depends on the position: at type 1 the up arrow leads back to the menu, at 254
  // the down arrow is dropped, and in between both arrows select.
  EXPECT_EQ(setup_test::HelpRow(run.frames[first + 2]),
            "\x18 seleziona opzione, Invio cambia il tipo dell'unit\x85");  // at 254
  EXPECT_EQ(setup_test::HelpRow(run.frames[first + 3]),
            "\x18\x19 seleziona opzione, Invio cambia il tipo dell'unit\x85");
  const HeadlessFrame& accepted = run.frames[first + 1 + std::size(kSteps)];
  EXPECT_EQ(accepted.At(33, 18), ' ');  // the type box gone, back in the drive loop
  EXPECT_EQ(accepted.Text(5, 8, 29), "  Unit\x85 1:   Tipo  27        ");
  EXPECT_EQ(accepted.At(4, 7), '\xC9');
}

// Drive 1 user-defined field by field, drive 2 the first table type, committed and saved.
TEST(HardDiskPage, ACommittedPageIsWrittenAtSave) {
  const std::string editor = kToKinds + "<Down><Down><Enter>";
  // The five fields in the order of the editor: cylinders, heads, sectors, precompensation,
  // landing zone. They take 19 keys, and the last Enter also accepts the drive.
  const std::string fields = "615<Enter>4<Enter>17<Enter>nullo<Enter>615<Enter>";
  // Right goes to drive 2; its type box opens on type 1, which the last Enter accepts.
  const std::string drive2 = "<Right><Enter><Down><Enter><Enter>";
  // Esc returns to the option box, where the second line commits the page.
  const std::string commit = "<Esc><Down><Enter>";
  Disks disks;
  const setup_test::SetupRun run = disks.Run(editor + fields + drive2 + commit + "<Esc><Down><Down><Enter>");
  EXPECT_EQ(run.status, platform::kMachineRestart);
  const std::size_t first = kKindsFrame + 3;
  // 12 keys lead to the editor; then come 19 for the fields, 5 for drive 2, 3 for the commit and 4
  // for the exit page. With the frame before the first key that makes first + 32.
  ASSERT_EQ(run.frames.size(), first + 32);
  const HeadlessFrame& editing = run.frames[first];
  SCOPED_TRACE(editing.Describe());
  EXPECT_EQ(editing.At(33, 19), '\xC9');
  EXPECT_EQ(editing.Text(34, 20, 34), "  Numero dei cilindri     0       ");
  EXPECT_EQ(editing.Attribute(34, 20), 0x70);
  // The field being edited is marked in the parameter box and in the drive box at once.
  EXPECT_EQ(editing.Attribute(5, 10), 0x70);  // the same line in the drive box
  EXPECT_EQ(editing.cursor_column, 60);
  EXPECT_EQ(setup_test::HelpRow(editing),
            "\x18 retorna al menu, \x19 seleziona opzione, Invio numero dei cilindri");
  const HeadlessFrame& typing = run.frames[first + 2];  // "61"
  EXPECT_EQ(typing.Text(60, 20, 5), "61   ");
  EXPECT_EQ(typing.Attribute(64, 20), 0x70);
  const HeadlessFrame& heads = run.frames[first + 4];
  EXPECT_EQ(heads.Text(5, 10, 34), "  Numero dei cilindri     615     ");
  EXPECT_EQ(heads.Attribute(5, 10), 0x07);
  EXPECT_EQ(heads.Attribute(5, 11), 0x70);
  EXPECT_EQ(setup_test::HelpRow(heads), "\x18\x19 seleziona opzione, Invio numero di testine");
  const HeadlessFrame& precompensation = run.frames[first + 9];
  // The capacity can be worked out once cylinders, heads and sectors are stored: 615 x 4 x 17 x 10
  // / 2048 is 204 tenths of a megabyte, shown as 20.4.
  EXPECT_EQ(precompensation.Text(5, 15, 34), "  Capacit\x85 totale (MB)    20.4    ");
  EXPECT_EQ(precompensation.Text(34, 20, 34), "  Cilindro di precomp.    0       ");
  const HeadlessFrame& accepted = run.frames[first + 19];
  EXPECT_EQ(accepted.Text(5, 8, 29), "  Unit\x85 1:   HDD non standard");
  EXPECT_EQ(accepted.Text(5, 13, 34), "  Cilindro di precomp.    Nullo   ");
  EXPECT_EQ(accepted.At(33, 19), ' ');
  const HeadlessFrame& menu = run.frames[first + 19 + 5 + 3];
  EXPECT_EQ(menu.Text(26, 16, 29), "  Unit\x85 1:   HDD non standard") << menu.Describe();
  EXPECT_EQ(menu.Text(26, 17, 29), "  Unit\x85 2:   Tipo  1         ");
  // Row 10 is the seventh menu entry, so the menu comes back with the bar on the page just left.
  EXPECT_EQ(menu.Attribute(30, 10), 0x70);

  const std::string cmos = disks.CmosAfter();
  // The high half Fh sends the reader to register 19h for drive 1, where 255 stands for the
  // user-defined type. Type 1 of drive 2 fits in the low half and is put in 1Ah as well.
  EXPECT_EQ(static_cast<std::uint8_t>(cmos[0x12]), 0xF1);  // drive 1 in the extended register
  EXPECT_EQ(static_cast<std::uint8_t>(cmos[0x19]), 255);
  EXPECT_EQ(static_cast<std::uint8_t>(cmos[0x1A]), 1);
  for (const char* name : {"c.img", "d.img"}) {
    const std::string image = disks.Image(name);
    const std::string before = std::string(name) == "c.img" ? disks.image1 : disks.image2;
    const std::string sector = setup_test::SectorOf(image, 2);
    // Around sector 2, bytes 512 to 1023, the image has to be the same as before the save.
    EXPECT_EQ(image.substr(0, 512), before.substr(0, 512)) << name;
    EXPECT_EQ(image.substr(1024), before.substr(1024)) << name;
    setup::pages::SectorImage bytes{};
    std::copy(sector.begin(), sector.end(), bytes.begin());
    EXPECT_EQ(setup::pages::ValidateDriveInfoSector(bytes), 0) << name;
  }
  setup::pages::SectorImage sector1{};
  const std::string written1 = setup_test::SectorOf(disks.Image("c.img"), 2);
  std::copy(written1.begin(), written1.end(), sector1.begin());
  EXPECT_EQ(written1.substr(2, 22), "MIRDA DRIVE TYPE 255  ");
  const setup::pages::DiskParameterTable table = setup::pages::SectorParameterTable(sector1);
  EXPECT_EQ(table.cylinders, 615);
  EXPECT_EQ(table.heads, 4);
  EXPECT_EQ(table.sectors, 17);
  // The typed "nullo" is stored as FFFFh, which the page shows as "Nullo".
  EXPECT_EQ(table.precompensation, 0xFFFF);
  EXPECT_EQ(table.landing_zone, 615);
  EXPECT_EQ(setup_test::SectorOf(disks.Image("d.img"), 2).substr(2, 22), "MIRDA DRIVE TYPE 001  ");
}

// Types chosen for both drives, then the page left with Esc and the configuration saved: the
// preview shows no drives, the CMOS drive types stay and both disks keep every byte.
TEST(HardDiskPage, ACancelledPageChangesNothing) {
  // Drive 1 takes type 254 with End. Drive 2 becomes user-defined with 100 cylinders, and the four
  // bare Enters leave its other fields as they are.
  const std::string chosen = kToKinds + "<Down><Enter><End><Enter><Right><Enter><Down><Down><Enter>" +
                             "100<Enter><Enter><Enter><Enter><Enter>";
  Disks disks;
  const setup_test::SetupRun run = disks.Run(chosen + "<Esc><Esc><Esc><Down><Down><Enter>");
  EXPECT_EQ(run.status, platform::kMachineRestart);
  ASSERT_GE(run.frames.size(), 4u);
  // The last four keys work the exit page and one more frame follows them, so the fifth frame from
  // the end is the menu just after the page was left.
  const HeadlessFrame& menu = run.frames[run.frames.size() - 5];
  SCOPED_TRACE(menu.Describe());
  EXPECT_EQ(menu.Text(26, 16, 29), "  Unit\x85 1:   Nessuna         ");
  EXPECT_EQ(menu.Text(26, 17, 29), "  Unit\x85 2:   Nessuna         ");
  // (The save rewrites the memory sizes whatever the pages did.)
  for (const int reg : {0x12, 0x19, 0x1A}) EXPECT_EQ(disks.CmosAfter()[reg], Disks::Cmos()[reg]) << reg;
  // The committed types are still 0, and a drive of type 0 is not written at save, so the whole
  // image can be compared.
  EXPECT_EQ(disks.Image("c.img"), disks.image1);
  EXPECT_EQ(disks.Image("d.img"), disks.image2);
}

// A drive committed as user-defined, then its cylinders edited on the page again and the page
// cancelled: the save writes the committed geometry, not the abandoned one.
TEST(HardDiskPage, ACancelledEditOfAUserDefinedDriveIsNotWritten) {
  const std::string editor = kToKinds + "<Down><Down><Enter>";
  // The two bare Enters keep precompensation and landing zone as they are; the last three keys
  // commit the page and return to the menu.
  const std::string commit = editor + "615<Enter>4<Enter>17<Enter><Enter><Enter><Esc><Down><Enter>";
  // Back on the page: the kind loop starts on "HDD non standard".
  const std::string abandoned = "<Enter><Enter><Enter><Enter>999<Enter><Esc><Esc><Esc><Esc>";
  Disks disks;
  const setup_test::SetupRun run = disks.Run(commit + abandoned + "<Esc><Down><Down><Enter>");
  EXPECT_EQ(run.status, platform::kMachineRestart);
  // 26 keys commit the page, four more reopen the editor, and "999" with Enter makes 34. This
  // frame proves that the edit was really made before it was given up.
  const std::size_t edited = 34;  // after "999<Enter>": the heads selected
  ASSERT_GT(run.frames.size(), edited);
  EXPECT_EQ(run.frames[edited].Text(5, 10, 34), "  Numero dei cilindri     999     ")
      << run.frames[edited].Describe();
  setup::pages::SectorImage sector{};
  const std::string written = setup_test::SectorOf(disks.Image("c.img"), 2);
  std::copy(written.begin(), written.end(), sector.begin());
  EXPECT_EQ(setup::pages::SectorDriveType(sector), 255);
  // The sector has the committed 615; 999 here would mean that the save took the working table of
  // the cancelled page.
  EXPECT_EQ(setup::pages::SectorParameterTable(sector).cylinders, 615);
  EXPECT_EQ(setup::pages::SectorParameterTable(sector).heads, 4);
}

// Esc in the editor keeps the fields stored so far but not the type; "-" then 1 is no
// precompensation.
TEST(HardDiskPage, TheEditorCancelledAndTheNegativeSign) {
  const std::string editor = kToKinds + "<Down><Down><Enter>";
  Disks disks;
  const setup_test::SetupRun run =
      disks.Run(editor + "615<Enter><Esc><Enter><Down><Down><Down>-1<Enter><Esc><Esc><Esc><Esc>*");
  // 12 keys open the editor, "615" and Enter are four more and Esc is the fifth.
  const std::size_t cancelled = 12 + 5;
  ASSERT_EQ(run.frames.size(), cancelled + 13);
  EXPECT_EQ(run.status, 0);
  const HeadlessFrame& kinds = run.frames[cancelled];
  SCOPED_TRACE(kinds.Describe());
  EXPECT_EQ(kinds.Text(5, 8, 29), "\x1A Unit\x85 1:   Nessuna         ");
  // The box shows the table of the type still in force, none, and so 0 cylinders. The stored 615
  // comes back when the editor is opened again.
  EXPECT_EQ(kinds.Text(5, 10, 34), "  Numero dei cilindri     0       ");
  EXPECT_EQ(kinds.At(33, 19), ' ');          // the parameter box gone
  EXPECT_EQ(kinds.Attribute(12, 20), 0x70);  // still on "HDD non standard"
  const HeadlessFrame& again = run.frames[cancelled + 1];
  EXPECT_EQ(again.Text(5, 10, 34), "  Numero dei cilindri     615     ");
  const HeadlessFrame& minus = run.frames[cancelled + 5];
  EXPECT_EQ(minus.Text(34, 20, 34), "  Cilindro di precomp.    -       ");
  // The sign takes the first place of the field at column 60 and moves the cursor on by one.
  EXPECT_EQ(minus.cursor_column, 61);
  EXPECT_EQ(setup_test::HelpRow(minus), "\x18\x19 seleziona opzione, Invio cilindro di precompensazione");
  const HeadlessFrame& stored = run.frames[cancelled + 7];
  // Minus 1 in 16 bits is 65535, or FFFFh, the value for no precompensation.
  EXPECT_EQ(stored.Text(5, 13, 34), "  Cilindro di precomp.    Nullo   ");
  EXPECT_EQ(stored.Attribute(5, 14), 0x70);  // on to the landing zone
}

TEST(HardDiskPage, StoredFields) {
  static const struct {
    // Fields count from 0 in the order of the editor's lines, so 3 is the precompensation.
    int field;
    const char* typed;
    bool negative;
    // What the table must hold afterwards. An empty entry keeps the old 100 cylinders; 70000 does
    // not fit in 16 bits and gives 0, not the wrapped 4464. 300 heads become 255, the most a byte
    // holds. "nullo" is taken in upper or lower case, but the shorter "null" is no number and
    // gives 0.
    std::uint16_t cylinders, heads, precompensation;
  } kCases[] = {
      {0, "615", false, 615, 4, 300},      {0, "", false, 100, 4, 300},
      {0, "70000", false, 0, 4, 300},      {0, "1", true, 65535, 4, 300},
      {1, "300", false, 100, 255, 300},    {1, "255", false, 100, 255, 300},
      {1, "1", true, 100, 255, 300},       {3, "nullo", false, 100, 4, 0xFFFF},
      {3, "NuLLo", false, 100, 4, 0xFFFF}, {3, "null", false, 100, 4, 0},
      {3, "1", true, 100, 4, 0xFFFF},      {3, "128", false, 100, 4, 128},
  };
  for (const auto& c : kCases) {
    // A new table with the same values for each case, so a field that should stay untouched is
    // checked too.
    setup::pages::DiskParameterTable table;
    table.cylinders = 100;
    table.heads = 4;
    table.precompensation = 300;
    setup::pages::StoreField(table, c.field, c.typed, c.negative);
    EXPECT_EQ(table.cylinders, c.cylinders) << c.field << " " << c.typed;
    EXPECT_EQ(table.heads, c.heads) << c.field << " " << c.typed;
    EXPECT_EQ(table.precompensation, c.precompensation) << c.field << " " << c.typed;
  }
}

}  // namespace
