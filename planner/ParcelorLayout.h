#pragma once

#include "ui/Ui.h"

namespace planner {

// The planner window as designed: places and sizes in pixels, texts, tab order.
ui::FormDesc ParcelorLayout();

}  // namespace planner
