/*
 * Returns a planner form as plain data: caption, position, size, font and one row for each
 * control, with no window created here.
 */
#include "planner/Form1Layout.h"

#include "common/Texts.h"

namespace planner {

ui::FormDesc Form1Layout() {
  using common::texts::kCreateButton;
  using K = ui::ControlKind;
  namespace t = common::texts;
  ui::FormDesc form;
  form.caption = std::string(t::kParcelorCaption);
  form.left = 194;
  form.top = 148;
  form.width = 1084;
  form.height = 640;
  form.fontName = std::string(t::kFormFont);
  form.fontHeight = 12;
  // A row gives name, kind, left, top, width, height, text and tab position. Labels have -1; the
  // button, the list and the four edits run from 0 to 5. The list ends at 96 + 497 = 593, inside
  // the height of 640.
  form.controls = {
      {"Button1", K::kButton, 16, 16, 75, 25, std::string(kCreateButton), 0, 0},
      {"ListBox1", K::kListBox, 8, 96, 1049, 497, "", 1, 12},
      {"esrcfolder", K::kEdit, 256, 16, 593, 20, "", 2, 0},
      {"Label1", K::kLabel, 104, 16, 138, 12, std::string(t::kTargetSourceFolder), -1, 0},
      {"Label2", K::kLabel, 104, 40, 141, 12, std::string(t::kIndexFolder), -1, 0},
      {"edestfolder", K::kEdit, 256, 40, 593, 20, "", 3, 0},
      {"Label3", K::kLabel, 104, 64, 87, 12, std::string(t::kLimitFileCount), -1, 0},
      {"elimitfilenum", K::kEdit, 208, 64, 121, 20, "", 4, 0},
      {"Label4", K::kLabel, 384, 64, 161, 12, std::string(t::kLimitFolderSizeLabel), -1, 0},
      {"elimitfilesiz", K::kEdit, 560, 64, 121, 20, "", 5, 0},
  };
  return form;
}

}  // namespace planner
