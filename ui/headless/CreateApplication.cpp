/*
 * Builds the headless backend with the real system as its console.
 */
#include "platform/System.h"
#include "ui/headless/Headless.h"

namespace ui {

std::unique_ptr<Application> CreateApplication() {
  return std::make_unique<headless::HeadlessApplication>(&platform::RealSystem());
}

}  // namespace ui
