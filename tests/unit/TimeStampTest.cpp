/*
 * Pins the text form of a day count from 30 December 1899, first from calendar fields and then
 * from a ready double, so that rounding is tested apart from the date arithmetic.
 */
#include <gtest/gtest.h>

#include "common/SummaryLine.h"

namespace {

TEST(TimeStamp, DayCountAndFormatOfLocalTimes) {
  struct Case {
    platform::LocalTime time;
    const char* stamp;
  };
  const Case cases[] = {
      // 46371 days and 15823125 ms of 86400000.
      {{2026, 12, 15, 4, 23, 43, 125}, " 4.63711831380208E+0004"},
      {{1899, 12, 30, 0, 0, 0, 0}, " 0.00000000000000E+0000"},
      {{1899, 12, 30, 6, 0, 0, 0}, " 2.50000000000000E-0001"},
      {{1900, 1, 1, 12, 0, 0, 0}, " 2.50000000000000E+0000"},
      // 1900 is no leap year, 2000 is one.
      {{2000, 3, 1, 0, 0, 0, 0}, " 3.65860000000000E+0004"},
      // 45351.0000000115760...: the 16th digit rounds the 15th up.
      {{2024, 2, 29, 0, 0, 0, 1}, " 4.53510000000116E+0004"},
      // 46371.9999999884239...: and here it stays.
      {{2026, 12, 15, 23, 59, 59, 999}, " 4.63719999999884E+0004"},
      {{9999, 12, 31, 23, 59, 59, 999}, " 2.95846599999999E+0006"},
      {{1899, 12, 29, 0, 0, 0, 0}, "-1.00000000000000E+0000"},
  };
  for (const Case& c : cases) {
    const std::string stamp = common::TimeStamp(c.time);
    EXPECT_EQ(stamp, c.stamp) << c.time.year << "-" << c.time.month << "-" << c.time.day;
    // A blank or minus, one digit, the point, 14 digits, E, the exponent's sign and its 4 digits
    // make 23.
    EXPECT_EQ(stamp.size(), 23u);
  }
}

TEST(TimeStamp, RoundingCarriesIntoTheExponent) {
  // The double holds 15 nines and then an 8, so rounding to 15 digits gives 10.0 and the exponent
  // goes from 4 to 5.
  EXPECT_EQ(common::FormatTimeStamp(99999.99999999999), " 1.00000000000000E+0005");
  EXPECT_EQ(common::FormatTimeStamp(9.9999999999999996), " 1.00000000000000E+0001");
}

}  // namespace
