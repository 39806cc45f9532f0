#pragma once

namespace platform {

// A date and time on the user's local clock, as the programs stamp and compare it.
struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

}  // namespace platform
