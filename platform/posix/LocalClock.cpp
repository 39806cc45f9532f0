/*
 * Breaks a time stamp down in the local time zone and cuts the nanoseconds to whole milliseconds.
 */
#include "platform/posix/LocalClock.h"

namespace platform::posix {

LocalTime LocalTimeOf(std::time_t seconds, long nanoseconds) {
  std::tm tm{};
  localtime_r(&seconds, &tm);
  // `tm` counts years from 1900 and months from 0. 1999999 nanoseconds give 1 millisecond.
  return LocalTime{tm.tm_year + 1900,
                   tm.tm_mon + 1,
                   tm.tm_mday,
                   tm.tm_hour,
                   tm.tm_min,
                   tm.tm_sec,
                   static_cast<int>(nanoseconds / 1000000)};
}

}  // namespace platform::posix
