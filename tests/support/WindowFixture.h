#pragma once

#include <memory>
#include <string>
#include <vector>

#include "merger/FuselorWindow.h"
#include "planner/ParcelorWindow.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/MemoryFileSystem.h"
#include "ui/RunProgram.h"
#include "ui/headless/Headless.h"

namespace testing_support {

// A program's window on the headless backend over an in-memory disk, made at first use, so a
// test can prepare the disk and the command line first.
template <class Window>
struct WindowFixture {
  MemoryFileSystem fs;
  FakeSystem system;
  ui::headless::HeadlessApplication app;
  std::unique_ptr<Window> window;

  // The program directory exists, as it does for a running program: the settings file is there.
  WindowFixture() { fs.AddFolder(system.programDirectory); }

  // As the program's start makes it: without a user when the command line asks for that.
  Window& Get() {
    if (!window) {
      ui::SetUnattendedWhenAsked<Window>(app, fs, system);
      window = std::make_unique<Window>(app, fs, system);
    }
    return *window;
  }
  ui::headless::HeadlessForm& Form() {
    return static_cast<ui::headless::HeadlessForm&>(Get().form());
  }
  std::string Text(const char* control) { return Form().ControlNamed(control).Text(); }
  void Type(const char* control, const std::string& text) {
    Form().ControlNamed(control).SetText(text);
  }
  std::vector<std::string> ListLines(const char* list) { return Form().ListNamed(list).Lines(); }
  // A new start of the program over the same disk.
  void Restart() { window.reset(); }
};

using ParcelorFixture = WindowFixture<planner::ParcelorWindow>;
using FuselorFixture = WindowFixture<merger::FuselorWindow>;

}  // namespace testing_support
