// A program file without a sound payload: a missing or damaged trailer, and entry chains that loop
// or point outside the file. The lookup never hangs or reads outside the file: it ends, and the
// name is looked for on disk. A sound chain may also link its headers out of file order.

#include <gtest/gtest.h>

#include <string>

#include "install/payload.h"
#include "tests/install/core/payload_fixture.h"

namespace {

// Patches a freshly written distribution and checks where the text of a name then comes from. Two
// of the names have different contents on disk, so the text Content returns tells a payload hit
// from the fall back to disk. The offsets hold only for a 100-byte image and data of 3, 3 and 5
// bytes: a header takes 276 bytes, so 100 + 276 + 3 = 379, 379 + 276 + 3 = 658 and 658 + 276 + 5 =
// 939. Patches go in after the file is written and before the first lookup.
class PayloadDamageTest : public install_test::PayloadFixture {
 protected:
  // Image 100 bytes; ONE.TXT header at 100 (data 3), TWO.TXT at 379 (data 3), THREE.TXT at 658
  // (data 5); the trailer at 939.
  static constexpr std::size_t kFirst = 100, kSecond = 379, kThird = 658, kTrailer = 939;

  void WriteThree() {
    WriteDistribution({Entry("ONE.TXT", "one"), Entry("TWO.TXT", "two"), Entry("THREE.TXT", "three")});
    // ONE.TXT gets no disk copy, so it reads as "(none)" when the payload cannot supply it.
    temp_.WriteFile("a/THREE.TXT", "disk three");
    temp_.WriteFile("a/TWO.TXT", "disk two");
  }

  std::string Content(const std::string& name) {
    const auto file = Open(name);
    return file ? ReadAll(*file) : "(none)";
  }
};

TEST_F(PayloadDamageTest, SoundFileForComparison) {
  WriteThree();
  EXPECT_EQ(Content("A:\\ONE.TXT"), "one");
  EXPECT_EQ(Content("A:\\TWO.TXT"), "two");
  EXPECT_EQ(Content("A:\\THREE.TXT"), "three");
}

TEST_F(PayloadDamageTest, ADamagedTrailerMeansNoPayload) {
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  };
  static const Case kCases[] = {
      {"magic changed", kTrailer, 0x30322F5B /* "[/20" */},
      {"magic without its zero", kTrailer + 4, 0x415D3032 /* "20]A" */},
      {"first offset 0", kTrailer + 8, 0},
  };
  for (const Case& c : kCases) {
    // Writing the file anew undoes the patch of the row before and sets the program path again,
    // which a failed magic check clears.
    WriteThree();
    PatchProgram(c.at, c.value);
    EXPECT_EQ(Content("A:\\TWO.TXT"), "disk two") << c.what;
    EXPECT_EQ(Content("A:\\ONE.TXT"), "(none)") << c.what;
  }
}

TEST_F(PayloadDamageTest, AMagicMismatchForgetsTheProgramFile) {
  WriteThree();
  PatchProgram(kTrailer, 0);
  EXPECT_EQ(Content("A:\\TWO.TXT"), "disk two");
  EXPECT_EQ(installer_->payload.program_path, "") << "never tried again";
  EXPECT_EQ(installer_->payload.program_handle, -1);
}

TEST_F(PayloadDamageTest, AProgramFileShorterThanATrailer) {
  temp_.WriteFile("a/SETUP.EXE", "MZ");
  temp_.WriteFile("a/TWO.TXT", "disk two");
  // No distribution is written here, so the test has to set the path itself.
  install::RememberProgramPath(*installer_, "A:\\SETUP.EXE");
  EXPECT_EQ(Content("A:\\TWO.TXT"), "disk two");
  EXPECT_EQ(installer_->payload.program_path, "");
}

TEST_F(PayloadDamageTest, AMissingProgramFile) {
  temp_.WriteFile("a/TWO.TXT", "disk two");
  install::RememberProgramPath(*installer_, "A:\\NONE.EXE");
  EXPECT_EQ(Content("A:\\TWO.TXT"), "disk two");
  EXPECT_EQ(installer_->payload.program_path, "");
}

TEST_F(PayloadDamageTest, DamagedChainsEndTheWalk) {
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    const char* one;    // what ONE.TXT reads as
    const char* three;  // what THREE.TXT reads as
  };
  // A header begins with the link to the next one and has its size at offset 16. In the first row
  // the walk has passed the third header before it returns to 100, so THREE.TXT is still found;
  // damage to the second header cuts the third off, and the disk copy is read.
  static const Case kCases[] = {
      {"a loop from the third header to the first", kThird, kFirst, "one", "three"},
      {"a loop from the second header to itself", kSecond, kSecond, "one", "disk three"},
      {"a loop from the second header to the first", kSecond, kFirst, "one", "disk three"},
      {"a next offset past the end", kSecond, 100000, "one", "disk three"},
      {"a next offset into the trailer", kSecond, kTrailer + 4, "one", "disk three"},
      {"a next offset of 0xFFFFFFFF", kSecond, 0xFFFFFFFFu, "one", "disk three"},
      {"a size past the end", kSecond + 16, 0xFFFFFF00u, "one", "disk three"},
      {"a first offset past the end", kTrailer + 8, 0x7FFFFFFF, "(none)", "disk three"},
      {"a first offset inside the trailer", kTrailer + 8, kTrailer, "(none)", "disk three"},
  };
  for (const Case& c : kCases) {
    WriteThree();
    PatchProgram(c.at, c.value);
    EXPECT_EQ(Content("A:\\ONE.TXT"), c.one) << c.what;
    EXPECT_EQ(Content("A:\\THREE.TXT"), c.three) << c.what;
    // A name found nowhere forces the walk to the chain's end, so an unnoticed loop would hang
    // here.
    EXPECT_EQ(Content("A:\\MISSING.TXT"), "(none)") << c.what << ": the walk ends";
  }
}

TEST_F(PayloadDamageTest, OfEqualNamesTheFirstInChainOrderWins) {
  struct Case {
    const char* what;
    std::uint32_t first, after_first, after_second, after_third;  // the chain's links
    const char* same;                                             // what Same.Txt reads as
  };
  // The second row walks 658, 100, 379, so the last entry in the file is met first; the third
  // walks 379, 658 and never meets the header at 100.
  static const Case kCases[] = {
      {"file order", kFirst, kSecond, kThird, 0, "one"},
      {"the third header linked first", kThird, kSecond, 0, kFirst, "three"},
      {"the first header unlinked", kSecond, 0, kThird, 0, "three"},
  };
  for (const Case& c : kCases) {
    WriteDistribution({Entry("SAME.TXT", "one"), Entry("TWO.TXT", "two"), Entry("same.txt", "three")});
    PatchProgram(kTrailer + 8, c.first);
    PatchProgram(kFirst, c.after_first);
    PatchProgram(kSecond, c.after_second);
    PatchProgram(kThird, c.after_third);
    EXPECT_EQ(Content("A:\\Same.Txt"), c.same) << c.what;
    EXPECT_EQ(Content("A:\\two.txt"), "two") << c.what;
  }
}

}  // namespace
