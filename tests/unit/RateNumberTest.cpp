#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "checker/RateNumber.h"

namespace {

TEST(RateNumber, ReadsTheFigureByTheLocaleSeparator) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    char separator;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"12.5", '.', 12.5},
      {"   12.5   ", '.', 12.5},
      {"10", '.', 10.0},
      {"10.01", '.', 10.01},
      {"+3", '.', 3.0},
      {"-3", '.', -3.0},
      {"5.", '.', 5.0},
      {".5", '.', 0.5},
      {".", '.', 0.0},  // a separator alone is enough
      {"-.", '.', 0.0},
      {"1e2", '.', 100.0},
      {"1E+2", '.', 100.0},
      {"2.5e-1", '.', 0.25},
      {".5E1", '.', 5.0},
      {"007", '.', 7.0},
      {"12,5", ',', 12.5},
      {"1e999", '.', kInf},
      {"-1e999", '.', -kInf},
      {"1e-999", '.', 0.0},
      {"0e99999", '.', 0.0},
      // Not numbers.
      {"", '.', std::nullopt},
      {"   ", '.', std::nullopt},
      {"12.5", ',', std::nullopt},
      {"12,5", '.', std::nullopt},
      {"1.2.3", '.', std::nullopt},
      {"1 2", '.', std::nullopt},
      {"\t12", '.', std::nullopt},
      {"12\r", '.', std::nullopt},
      {"+", '.', std::nullopt},
      {"-", '.', std::nullopt},
      {"+-1", '.', std::nullopt},
      {"1e", '.', std::nullopt},
      {"1e+", '.', std::nullopt},
      {"e5", '.', std::nullopt},
      {".e5", '.', 0.0},
      {"1e5.0", '.', std::nullopt},
      {"inf", '.', std::nullopt},
      {"nan", '.', std::nullopt},
      {"0x10", '.', std::nullopt},
      {"12 files", '.', std::nullopt},
      {"\x82\x50\x82\x51", '.', std::nullopt},  // full-width digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checker::ParseRateNumber(c.text, c.separator), c.value)
        << "'" << c.text << "' with '" << c.separator << "'";
  }
}

}  // namespace
