#include "merger/FuselorLayout.h"

#include "common/Texts.h"

namespace merger {

ui::FormDesc FuselorLayout() {
  using K = ui::ControlKind;
  namespace t = common::texts;
  ui::FormDesc form;
  form.caption = std::string(t::kFuselorCaption);
  form.left = 323;
  form.top = 138;
  form.width = 868;
  form.height = 640;
  form.fontName = std::string(t::kFormFont);
  form.fontHeight = 12;
  form.controls = {
      {"folderList", K::kListBox, 8, 48, 833, 545, "", 0, 12},
      {"runButton", K::kButton, 16, 16, 75, 25, std::string(t::kCreateButton), 1, 0},
      // The design-time text; the window replaces it before it is shown. Narrower than the
      // list by its picker button, which ends where the list ends.
      {"indexFolderEdit", K::kEdit, 256, 16, 502, 20, "edestfolder", 2, 0},
      {"indexFolderLabel", K::kLabel, 104, 16, 141, 12, std::string(t::kIndexFolder), -1, 0},
      {"indexFolderBrowse", K::kButton, 766, 16, 75, 20, std::string(t::kBrowseButton), 3, 0},
  };
  return form;
}

}  // namespace merger
