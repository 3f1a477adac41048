// The disk space an installation needs and what the progress display counts to.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "install/installer.h"
#include "install/main_sequence.h"
#include "platform/machine/machine.h"

namespace {

class DiskSpaceTest : public ::testing::Test {
 protected:
  DiskSpaceTest()
      : machine_(platform::MachineConfig{}, platform::time::TimeMode::kVirtual), installer_(machine_) {}

  // Items with these amounts (in ordinal order); the selected ones are marked.
  void Items(const std::vector<std::uint32_t>& amounts, const std::vector<bool>& selected) {
    install::ItemTables& items = installer_.script.items;
    items.count = static_cast<std::uint16_t>(amounts.size());
    for (std::size_t i = 0; i < amounts.size(); ++i) {
      items.amount_by_ordinal[i] = amounts[i];
      items.selected[i] = selected[i] ? 1 : 0;
    }
  }

  platform::Machine machine_;
  install::Installer installer_;
};

TEST_F(DiskSpaceTest, TheGlobalAmountPlusEverySelectedItem) {
  // Three selected items without an amount of their own carry the global 30K each.
  installer_.settings.global_disk_amount = 30000;
  Items({30000, 30000, 30000, 5000}, {true, true, true, false});
  EXPECT_EQ(install::DiskSpaceNeeded(installer_), 120000u);
  Items({30000, 2000000}, {false, true});
  EXPECT_EQ(install::DiskSpaceNeeded(installer_), 2030000u);
}

TEST_F(DiskSpaceTest, AmountsBeyond32BitsDoNotWrap) {
  installer_.settings.global_disk_amount = 4000000000u;
  Items({4000000000u}, {true});
  EXPECT_EQ(install::DiskSpaceNeeded(installer_), 8000000000u);
  EXPECT_EQ(install::ProgressTotal(installer_, 8000000000u), 0xFFFFFFFFu);
}

TEST_F(DiskSpaceTest, ProgressTotal) {
  EXPECT_EQ(install::ProgressTotal(installer_, 120000), 120000u) << "the space needed";
  installer_.settings.progress_amount = 500000;
  EXPECT_EQ(install::ProgressTotal(installer_, 120000), 500000u) << "PROGRESSBAR";
  installer_.files.compressed_present = true;
  EXPECT_EQ(install::ProgressTotal(installer_, 120000), 0u) << "counting files";
}

}  // namespace
