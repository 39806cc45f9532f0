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

}  // namespace platform
