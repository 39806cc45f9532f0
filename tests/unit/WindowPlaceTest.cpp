/*
 * Checks how a window rectangle is moved into a work area, using a table that compares the whole
 * returned rectangle for each case. The cases cover windows that already fit, windows pushed in
 * from one or two edges, and windows too large to fit.
 */
#include "ui/WindowPlace.h"

#include <gtest/gtest.h>

namespace {

using ui::PlaceInWorkArea;
using ui::ScreenRect;

TEST(PlaceInWorkArea, KeepsTheSizeAndMovesAWindowThatFitsOnlyAsFarAsItMust) {
  const ScreenRect parcelor{194, 148, 1084, 640};
  struct Case {
    const char* title;
    ScreenRect window;
    ScreenRect workArea;
    ScreenRect expected;
  };
  // Rectangles are left, top, width and height: 194 + 1084 passes a right edge at 1152, so left
  // becomes 1152 - 1084 = 68. For an oversized window 1024 - 1084 = -60 would lie outside, and the
  // work area's left edge, 0, wins.
  const Case cases[] = {
      {"inside: the designed place", parcelor, {0, 0, 1400, 900}, parcelor},
      {"touching the right and bottom edges",
       {316, 260, 1084, 640},
       {0, 0, 1400, 900},
       {316, 260, 1084, 640}},
      {"past the right edge", parcelor, {0, 0, 1152, 864}, {68, 148, 1084, 640}},
      {"past the bottom edge", parcelor, {0, 0, 1400, 760}, {194, 120, 1084, 640}},
      {"past both", {323, 138, 868, 640}, {0, 0, 1024, 768}, {156, 128, 868, 640}},
      {"before a task bar on the left and top",
       parcelor,
       {200, 160, 1400, 900},
       {200, 160, 1084, 640}},
      {"on a monitor left of the main one",
       {-300, 100, 868, 640},
       {-1280, 0, 1280, 1024},
       {-868, 100, 868, 640}},
      {"wider than the work area: the top-left corner",
       parcelor,
       {0, 0, 1024, 768},
       {0, 0, 1084, 640}},
      {"taller than the work area: the top-left corner",
       parcelor,
       {0, 40, 1400, 600},
       {0, 40, 1084, 640}},
      {"larger both ways: the top-left corner", parcelor, {0, 30, 800, 570}, {0, 30, 1084, 640}},
      {"exactly the work area's size", {50, 50, 800, 600}, {0, 0, 800, 600}, {0, 0, 800, 600}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceInWorkArea(c.window, c.workArea), c.expected) << c.title;
}

}  // namespace
