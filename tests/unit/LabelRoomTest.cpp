/*
 * Checks how ui::MakeRoomForLabels shifts controls to the right when a label's text needs more
 * room. Each case lays out a form by hand, calls the function with a gap of 6 px, then compares
 * the left edges in their given order and the returned growth of the form.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/LabelRoom.h"

namespace {

using ui::LaidOut;

LaidOut Label(int left, int top, int textWidth) {
  return {{left, top, textWidth, 12}, true};
}
LaidOut Field(int left, int top, int width, int height = 20) {
  return {{left, top, width, height}, false};
}

std::vector<int> Lefts(const std::vector<LaidOut>& controls) {
  std::vector<int> lefts;
  for (const LaidOut& c : controls) lefts.push_back(c.rect.left);
  return lefts;
}

TEST(LabelRoom, AWiderLabelMovesWhatFollowsOnItsRowAndItsColumnAndTheFormGrowsIfItMust) {
  struct Case {
    const char* title;
    std::vector<LaidOut> controls;
    std::vector<int> lefts;
    int growth;
  };
  // A label's right edge plus 6 is the least left edge of its field. In the two-label row, 104 +
  // 120 + 6 = 230 moves everything after it by 22; the second label then ends at 406 + 192 = 598,
  // so its field goes to 604, 44 in all.
  const Case cases[] = {
      {"labels that fit move nothing, also 6 px before their field",
       {Label(104, 16, 138), Field(256, 16, 593), Field(857, 16, 75), Label(104, 40, 146),
        Field(256, 40, 593), Field(8, 96, 1049, 480)},
       {104, 256, 857, 104, 256, 8},
       0},
      {"a label 4 px into its field: the field and the button after it move, the column too",
       {Label(104, 16, 156), Field(256, 16, 593), Field(857, 16, 75), Label(104, 40, 141),
        Field(256, 40, 593), Field(857, 40, 75), Field(8, 96, 1049, 480)},
       {104, 266, 867, 104, 266, 867, 8},
       0},
      {"a row of two labels: the second moves with the first field, and pushes its own",
       {Label(104, 64, 120), Field(208, 64, 121), Label(384, 64, 192), Field(560, 64, 121)},
       {104, 230, 406, 604},
       44},
      {"fields that pass the list's right edge: the form grows by as much",
       {Field(8, 48, 833, 545), Label(104, 16, 170), Field(256, 16, 502), Field(766, 16, 75)},
       {8, 104, 280, 790},
       24},
      {"a control on another row is no control after the label",
       {Label(104, 16, 200), Field(256, 40, 100)},
       {104, 256},
       0},
  };
  // Taken by value because MakeRoomForLabels moves the controls in place.
  for (Case c : cases) {
    EXPECT_EQ(ui::MakeRoomForLabels(c.controls, 6), c.growth) << c.title;
    EXPECT_EQ(Lefts(c.controls), c.lefts) << c.title;
  }
}

}  // namespace
