#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one failure type of the programs: the platform's own message and the path it concerns.
class Error : public std::runtime_error {
 public:
  // kInUse: another process holds the file in a way that excludes this use (a sharing
  // violation on Windows); it may succeed once the other lets go.
  enum class Kind { kOther, kInUse };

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
  // コードページ932で表せない文字があります (表せない文字は ? で表示)
  return Error(
      "\x83R\x81[\x83h\x83y\x81["
      "\x83W932\x82\xC5\x95\x5C\x82\xB9\x82\xC8\x82\xA2\x95\xB6\x8E\x9A\x82\xAA\x82\xA0\x82\xE8\x82"
      "\xDC\x82\xB7 (\x95\x5C\x82\xB9\x82\xC8\x82\xA2\x95\xB6\x8E\x9A\x82\xCD ? "
      "\x82\xC5\x95\x5C\x8E\xA6)",
      shown);
}

}  // namespace platform
