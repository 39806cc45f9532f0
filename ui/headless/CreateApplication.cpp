#include <iostream>

#include "platform/System.h"
#include "ui/headless/Headless.h"

namespace ui {

std::unique_ptr<Application> CreateApplication() {
  return std::make_unique<headless::HeadlessApplication>(
      [](const std::string& title, const std::string& text) {
        if (!title.empty()) std::cerr << platform::DisplayText(title) << ": ";
        std::cerr << platform::DisplayText(text) << '\n';
      });
}

}  // namespace ui
