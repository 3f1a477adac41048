/*
 * Checks the environment, version, country and clock services by setting values through dos_ and
 * reading them back. A setter and its getter are thus checked as a pair, and refused values are
 * followed by a read that shows the old one still in place. The clock test also compares the
 * host's time before and after.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

using testing::DosTest;

TEST_F(DosTest, EnvironmentNamesIgnoreCase) {
  dos_.SetEnvironment("comspec", "C:\\COMMAND.COM");
  dos_.SetEnvironment("PATH", "C:\\DOS");
  EXPECT_EQ(dos_.GetEnvironment("COMSPEC"), "C:\\COMMAND.COM");
  EXPECT_EQ(dos_.GetEnvironment("Path"), "C:\\DOS");
  dos_.SetEnvironment("path", "C:\\DOS;C:\\APP");
  EXPECT_EQ(dos_.GetEnvironment("PATH"), "C:\\DOS;C:\\APP");
  // PATH was set under two spellings, yet there are two entries and not three: the second set
  // replaced the value of the first. The name given as comspec is listed in upper case.
  ASSERT_EQ(dos_.Environment().size(), 2u);
  EXPECT_EQ(dos_.Environment()[0].first, "COMSPEC");
  dos_.SetEnvironment("PATH", "");  // as SET PATH= does
  EXPECT_EQ(dos_.GetEnvironment("PATH"), std::nullopt);
  EXPECT_EQ(dos_.Environment().size(), 1u);
}

TEST_F(DosTest, VersionAndCountry) {
  EXPECT_EQ(dos_.GetVersion().major, 6);
  EXPECT_EQ(dos_.GetVersion().minor, 22);
  dos_.SetVersion(Version{5, 0});
  EXPECT_EQ(dos_.GetVersion().major, 5);
  CountryInfo italy;
  italy.date_format = 1;
  italy.date_separator = '/';
  italy.time_separator = '.';
  dos_.SetCountryInfo(italy);
  EXPECT_EQ(dos_.GetCountryInfo().date_format, 1);
  EXPECT_EQ(dos_.GetCountryInfo().date_separator, '/');
  EXPECT_EQ(dos_.GetCountryInfo().time_separator, '.');
}

TEST_F(DosTest, DateAndTimeComeFromTheMachineClock) {
  const Date date = dos_.GetDate();
  EXPECT_EQ(date.year, 1994);
  EXPECT_EQ(date.month, 6);
  EXPECT_EQ(date.day, 15);
  EXPECT_EQ(date.weekday, 3);  // a Wednesday
  EXPECT_EQ(dos_.GetTime().hour, 10);
  EXPECT_EQ(dos_.GetTime().minute, 30);

  const std::time_t host_before = std::time(nullptr);
  // No weekday is given here. The one read back is worked out from the date, with Sunday as 0.
  EXPECT_TRUE(dos_.SetDate(Date{2001, 2, 3}));
  EXPECT_TRUE(dos_.SetTime(Time{4, 5, 6, 0}));
  EXPECT_EQ(dos_.GetDate().year, 2001);
  EXPECT_EQ(dos_.GetDate().weekday, 6);  // a Saturday
  EXPECT_EQ(dos_.GetTime().minute, 5);
  EXPECT_LE(std::time(nullptr) - host_before, 5);  // the host clock did not move
  // A refused date or time leaves the clock alone, so the day read at the end is still the 3rd.
  // DOS dates begin with 1980, which rules out the last day of 1979.
  EXPECT_FALSE(dos_.SetDate(Date{2001, 2, 30}));
  EXPECT_FALSE(dos_.SetDate(Date{1979, 12, 31}));
  EXPECT_FALSE(dos_.SetTime(Time{24, 0, 0, 0}));
  EXPECT_EQ(dos_.GetDate().day, 3);
}

}  // namespace
}  // namespace platform::dos
