/*
 * Checks common::ParseInteger against a table of texts and common::IntegerOr against a caller's
 * fallback. ParseInteger returns an optional, so a text that is no integer compares equal to
 * nullopt and cannot be mistaken for a number.
 */
#include <gtest/gtest.h>

#include <optional>

#include "common/IntegerRule.h"

namespace {

struct Case {
  const char* text;
  std::optional<std::int32_t> value;
};

TEST(IntegerRule, ReadsDecimalAndHexadecimalTextsAndRejectsTheRest) {
  // Hexadecimal digits may fill all 32 bits, so $FFFFFFFF reads as -1, while decimals must fit the
  // signed range: 2147483648 is refused. Leading spaces pass, but a leading tab or a trailing
  // space does not.
  const Case cases[] = {
      {"1000", 1000},
      {"  42", 42},
      {"+7", 7},
      {"-5", -5},
      {"0100", 100},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"0x100", 256},
      {"0X1f", 31},
      {"$100", 256},
      {"x10", 16},
      {"X10", 16},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"-$10", -16},
      {"2147483648", std::nullopt},
      {"9999999999", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"12 ", std::nullopt},
      {"12a", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"+", std::nullopt},
      {"--1", std::nullopt},
      {"1.5", std::nullopt},
      {"\t1", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(common::ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(IntegerRule, FallbackAppliesOnlyToTextsThatAreNotIntegers) {
  EXPECT_EQ(common::IntegerOr("letters", 3000), 3000);
  EXPECT_EQ(common::IntegerOr("", 50000000), 50000000);
  // Zero is a valid result, not a sign of failure.
  EXPECT_EQ(common::IntegerOr("0", 3000), 0);
  EXPECT_EQ(common::IntegerOr("3000000000", 50000000), 50000000);
}

}  // namespace
