#pragma once

#include <windows.h>

#include <utility>

namespace platform::win32 {

// Owns a kernel handle: closed when it goes, unless Close took it first. Null and
// INVALID_HANDLE_VALUE both mean none, as the functions that return handles use either.
class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  // Hands the handle over; this no longer closes it.
  HANDLE Release() { return std::exchange(handle_, nullptr); }
  // Closes it now; false, with the last error set, when the close fails.
  bool Close() { return CloseHandle(std::exchange(handle_, nullptr)) != 0; }

 private:
  HANDLE handle_;
};

}  // namespace platform::win32
