#include "checker/TimeStamp.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace checker {

std::string FormatTimeStamp(double days) {
  // printf rounds correctly to 15 significant digits; only its exponent width differs by
  // runtime ("E+04" or "E+004"), so the exponent is written anew.
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.14E", days);
  const std::string_view text(digits);
  const std::size_t e = text.find('E');
  const int exponent = std::atoi(digits + e + 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  std::string stamp;
  if (text.front() != '-') stamp += ' ';
  stamp.append(text.substr(0, e));
  stamp.append(tail);
  return stamp;
}

}  // namespace checker
