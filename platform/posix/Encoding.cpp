#include "platform/posix/Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace platform::posix {

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::string operator()(std::string_view text) {
    if (IsAscii(text) || cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    std::lock_guard lock(mutex_);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 3 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
      return std::string(text);
    }
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
  std::mutex mutex_;
};

}  // namespace

std::string Cp932ToUtf8(std::string_view text) {
  static Converter converter("UTF-8", "CP932");
  return converter(text);
}

std::string Utf8ToCp932(std::string_view text) {
  static Converter converter("CP932", "UTF-8");
  return converter(text);
}

std::string ToNativePath(std::string_view path) {
  // Convert first: a code page 932 second byte of 0x5C is part of a character, no separator.
  std::string native = Cp932ToUtf8(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

}  // namespace platform::posix
