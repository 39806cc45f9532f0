#pragma once

#include "platform/LocalTime.h"

namespace common {

// Days since 30 December 1899 plus the time of day as a fraction of a day: how the checker
// stamps its summary lines, and how a stamp is compared with a file's time.
double DayCount(const platform::LocalTime& time);

}  // namespace common
