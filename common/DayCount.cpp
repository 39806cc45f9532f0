/*
 * Turns a local time into a day number with a fraction.
 */
#include "common/DayCount.h"

#include <chrono>

namespace common {

double DayCount(const platform::LocalTime& time) {
  using namespace std::chrono;
  const sys_days date = year{time.year} / month{static_cast<unsigned>(time.month)} /
                        day{static_cast<unsigned>(time.day)};
  const sys_days epoch = year{1899} / December / 30;
  // Noon is 43200000 of a day's 86400000 milliseconds, so 31 December 1899, 12:00, gives 1.5.
  const long long milliseconds =
      ((time.hour * 60LL + time.minute) * 60LL + time.second) * 1000LL + time.millisecond;
  return static_cast<double>((date - epoch).count()) +
         static_cast<double>(milliseconds) / 86400000.0;
}

}  // namespace common
