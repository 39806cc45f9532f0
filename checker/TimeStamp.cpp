#include "checker/TimeStamp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace checker {

double DayCount(const platform::LocalTime& time) {
  using namespace std::chrono;
  const sys_days date = year{time.year} / month{static_cast<unsigned>(time.month)} /
                        day{static_cast<unsigned>(time.day)};
  const sys_days epoch = year{1899} / December / 30;
  const long long milliseconds =
      ((time.hour * 60LL + time.minute) * 60LL + time.second) * 1000LL + time.millisecond;
  return static_cast<double>((date - epoch).count()) +
         static_cast<double>(milliseconds) / 86400000.0;
}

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
