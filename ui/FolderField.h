#pragma once

#include <string>
#include <string_view>

#include "ui/Ui.h"

namespace ui {

// What the button beside a folder field does: the system's folder picker, titled with the
// field's name and opened at the folder the field names, puts the folder chosen into the field.
// Cancelled, the field keeps its text.
inline void BrowseForFolder(Application& app, Control& field, std::string_view name) {
  if (const auto folder = app.PickFolder(std::string(name), field.Text())) field.SetText(*folder);
}

}  // namespace ui
