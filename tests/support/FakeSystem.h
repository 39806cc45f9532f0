#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/System.h"

namespace testing_support {

// A process with arguments, clock and locale fixed by the test; output is captured.
class FakeSystem : public platform::System {
 public:
  std::vector<std::string> arguments;
  std::string programDirectory = "C:\\tools\\";
  platform::LocalTime now{2026, 12, 15, 4, 23, 43, 125};
  char decimalSeparator = '.';
  std::string out;
  std::string err;
  int failOutAfter = -1;                // the n-th write to standard output fails (1: the first)
  std::chrono::milliseconds paused{0};  // time let pass, without waiting for it
  std::function<void()> onPause;        // lets a test change the disk while the program waits

  bool argumentsNotHeld = false;  // Arguments() fails as for a character code page 932 lacks

  std::vector<std::string> Arguments() override;
  std::size_t ArgumentCount() override { return arguments.size(); }
  std::string ProgramDirectory() override { return programDirectory; }
  platform::LocalTime Now() override { return now; }
  char DecimalSeparator() override { return decimalSeparator; }
  platform::Language language = platform::Language::kEnglish;
  platform::Language UserLanguage() override { return language; }
  void WriteOut(std::string_view bytes) override;
  void WriteErr(std::string_view bytes) override { err.append(bytes); }
  int OutWrites() const { return outWrites_; }
  void Pause(std::chrono::milliseconds time) override {
    paused += time;
    if (onPause) onPause();
  }

 private:
  int outWrites_ = 0;
};

}  // namespace testing_support
