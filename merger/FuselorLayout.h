#pragma once

#include "ui/Ui.h"

namespace merger {

// The merge window as designed: places and sizes in pixels, texts, tab order.
ui::FormDesc FuselorLayout();

}  // namespace merger
