#pragma once

#include <string>

#include "common/DayCount.h"
#include "platform/LocalTime.h"

namespace checker {

// The value in 23 characters: sign place (a space or "-"), 15 significant digits with the point
// after the first, "E", the exponent's sign and four exponent digits: " 4.63711831380208E+0004".
std::string FormatTimeStamp(double days);

inline std::string TimeStamp(const platform::LocalTime& time) {
  return FormatTimeStamp(common::DayCount(time));
}

}  // namespace checker
