/*
 * Checks that the text of a rate is read into an exact decimal figure of sign, digits and
 * exponent, and that such figures are ordered by value. The first test fixes which texts are
 * numbers and the one form each value takes. The second feeds parsed figures to Compare, so it
 * depends on the parser accepting its texts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "checker/RateNumber.h"

namespace {

using checker::DecimalFigure;

// 0.digits x 10^exponent.
DecimalFigure F(const char* digits, std::int64_t exponent, bool negative = false) {
  // For example F("125", 2) is 0.125 x 10^2, or 12.5.
  return {negative, digits, exponent};
}

TEST(RateNumber, ReadsTheFigureWithAPointOrTheLocaleSeparator) {
  struct Case {
    std::string text;
    char separator;
    std::optional<DecimalFigure> value;
  };
  // Digits carry no zeros at either end, so "10" is F("1", 2) and "007" is F("7", 1). Zero is the
  // default figure whatever its sign or exponent. An exponent too long for 64 bits is held near
  // 10^17 and does not wrap round. Spaces around a number are dropped, but a tab or CR makes the
  // text no number.
  const Case cases[] = {
      {"12.5", '.', F("125", 2)},
      {"   12.5   ", '.', F("125", 2)},
      {"10", '.', F("1", 2)},
      {"10.01", '.', F("1001", 2)},
      {"+3", '.', F("3", 1)},
      {"-3", '.', F("3", 1, true)},
      {"5.", '.', F("5", 1)},
      {".5", '.', F("5", 0)},
      {"0.05", '.', F("5", -1)},
      {".", '.', DecimalFigure{}},  // a separator alone is enough
      {"-.", '.', DecimalFigure{}},
      {"-0", '.', DecimalFigure{}},
      {".e5", '.', DecimalFigure{}},
      {"1e2", '.', F("1", 3)},
      {"1E+2", '.', F("1", 3)},
      {"2.5e-1", '.', F("25", 0)},
      {".5E1", '.', F("5", 1)},
      {"007", '.', F("7", 1)},
      {"12,5", ',', F("125", 2)},
      // The indexer always writes a point; the locale's separator is taken as well.
      {"12.5", ',', F("125", 2)},
      {"1e999", '.', F("1", 1000)},
      {"-1e999", '.', F("1", 1000, true)},
      {"1e-999", '.', F("1", -998)},
      {"0e99999", '.', DecimalFigure{}},
      {"1e99999999999999999999999", '.', F("1", 100'000'000'000'000'000)},
      {"1e-99999999999999999999999", '.', F("1", -99'999'999'999'999'999)},
      // Not numbers.
      {"", '.', std::nullopt},
      {"   ", '.', std::nullopt},
      {"12,5", '.', std::nullopt},
      {"1.2.3", '.', std::nullopt},
      {"1.2,3", ',', std::nullopt},
      {"1 2", '.', std::nullopt},
      {"\t12", '.', std::nullopt},
      {"12\r", '.', std::nullopt},
      {"+", '.', std::nullopt},
      {"-", '.', std::nullopt},
      {"+-1", '.', std::nullopt},
      {"1e", '.', std::nullopt},
      {"1e+", '.', std::nullopt},
      {"e5", '.', std::nullopt},
      {"1e5.0", '.', std::nullopt},
      {"inf", '.', std::nullopt},
      {"nan", '.', std::nullopt},
      {"0x10", '.', std::nullopt},
      {"12 files", '.', std::nullopt},
      {"\x82\x50\x82\x51", '.', std::nullopt},  // full-width digits
  };
  for (const Case& c : cases) {
    // Optionals are compared, so a text that should be refused fails the test if it yields any
    // figure at all.
    EXPECT_EQ(checker::ParseRateNumber(c.text, c.separator), c.value)
        << "'" << c.text << "' with '" << c.separator << "'";
  }
}

TEST(RateNumber, FiguresCompareByTheirValueBeyondTheRangeOfDouble) {
  // As a double this would round to 0, and the next one would become infinity.
  const std::string tiny = "0." + std::string(330, '0') + "1";    // 1e-331
  const std::string huge = "1" + std::string(400, '0') + "e-10";  // 1e390
  struct Case {
    std::string a, b;
    std::strong_ordering order;
  };
  // Digits alone do not settle the order: "2" sorts after "15" as text, but the exponents 1 and 2
  // make it the smaller. Below zero the order turns round, so -1 is greater than -2.
  const Case cases[] = {
      {"10", "10", std::strong_ordering::equal},
      {"10.000", "1e1", std::strong_ordering::equal},
      {"10.01", "10", std::strong_ordering::greater},
      {"9.999", "10", std::strong_ordering::less},
      {"15", "10", std::strong_ordering::greater},
      {"2", "15", std::strong_ordering::less},
      {tiny, "10", std::strong_ordering::less},
      {tiny, "0", std::strong_ordering::greater},
      {huge, "10", std::strong_ordering::greater},
      {"-" + huge, "10", std::strong_ordering::less},
      {"-1", "-2", std::strong_ordering::greater},
      {"-0", "0", std::strong_ordering::equal},
      {"-1", "0", std::strong_ordering::less},
      {"1e99999999999999999999999", "10", std::strong_ordering::greater},
      {"1e-99999999999999999999999", "10", std::strong_ordering::less},
  };
  for (const Case& c : cases) {
    // Both results are dereferenced unchecked, so each text in the table must be one that
    // ParseRateNumber accepts.
    EXPECT_EQ(
        checker::Compare(*checker::ParseRateNumber(c.a, '.'), *checker::ParseRateNumber(c.b, '.')),
        c.order)
        << c.a << " against " << c.b;
  }
}

}  // namespace
