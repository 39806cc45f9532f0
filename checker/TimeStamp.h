#pragma once

#include <string>

#include "platform/System.h"

namespace checker {

// Days since 30 December 1899 plus the time of day as a fraction of a day.
double DayCount(const platform::LocalTime& time);

// The value in 23 characters: sign place (a space or "-"), 15 significant digits with the point
// after the first, "E", the exponent's sign and four exponent digits: " 4.63711831380208E+0004".
std::string FormatTimeStamp(double days);

inline std::string TimeStamp(const platform::LocalTime& time) {
  return FormatTimeStamp(DayCount(time));
}

}  // namespace checker
