#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one failure type of the programs: the platform's own message and the path it concerns.
class Error : public std::runtime_error {
 public:
  Error(const std::string& message, const std::string& path)
      : std::runtime_error(path.empty() ? message : message + ": " + path),
        message_(message),
        path_(path) {}

  const std::string& message() const { return message_; }
  const std::string& path() const { return path_; }

 private:
  std::string message_;
  std::string path_;
};

// A text from the user or the system in which code page 932 cannot hold every character
// exactly; `shown` has '?' in the place of each character that it cannot hold.
inline Error TextNotHeld(const std::string& shown) {
  return Error("Characters that code page 932 cannot hold (shown as ?)", shown);
}

}  // namespace platform
