#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one failure type of the programs: the platform's own message and the path it concerns.
class Error : public std::runtime_error {
 public:
  // kInUse: another process holds the file in a way that excludes this use (a sharing
  // violation on Windows); it may succeed once the other lets go. kTextNotHeld: see TextNotHeld.
  enum class Kind { kOther, kInUse, kTextNotHeld };

  Error(const std::string& message, const std::string& path, Kind kind = Kind::kOther)
      : std::runtime_error(path.empty() ? message : message + ": " + path),
        message_(message),
        path_(path),
        kind_(kind) {}

  const std::string& message() const { return message_; }
  const std::string& path() const { return path_; }
  Kind kind() const { return kind_; }

 private:
  std::string message_;
  std::string path_;
  Kind kind_;
};

// A text from the user or the system in which code page 932 cannot hold every character
// exactly; `shown` has '?' in the place of each character that it cannot hold.
inline Error TextNotHeld(const std::string& shown) {
  // The programs say it in the user's words (common/ErrorText.h).
  return Error("code page 932 cannot hold every character of this text (? shows each one)", shown,
               Error::Kind::kTextNotHeld);
}

}  // namespace platform
