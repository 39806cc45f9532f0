#pragma once

#include <ctime>

#include "platform/LocalTime.h"

namespace platform::posix {

// A moment of the system clock as the local clock showed it, with its milliseconds.
LocalTime LocalTimeOf(std::time_t seconds, long nanoseconds);

}  // namespace platform::posix
