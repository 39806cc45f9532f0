#include "platform/posix/Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>

namespace platform::posix {

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Strict: a byte sequence that the target cannot hold, or that is not valid in the source,
// gives nothing.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> operator()(std::string_view text) {
    if (IsAscii(text)) return std::string(text);
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::lock_guard lock(mutex_);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 3 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
  std::mutex mutex_;
};

std::optional<std::string> StrictCp932ToUtf8(std::string_view text) {
  static Converter converter("UTF-8", "CP932");
  return converter(text);
}

std::optional<std::string> StrictUtf8ToCp932(std::string_view text) {
  static Converter converter("CP932", "UTF-8");
  return converter(text);
}

// Held exactly: converted there and back it is the same text.
std::optional<std::string> Exact(std::string_view utf8) {
  std::optional<std::string> cp932 = StrictUtf8ToCp932(utf8);
  if (!cp932) return std::nullopt;
  const std::optional<std::string> back = StrictCp932ToUtf8(*cp932);
  if (!back || *back != utf8) return std::nullopt;
  return cp932;
}

// Length of the UTF-8 sequence that starts with `lead`; 1 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  return 1;
}

}  // namespace

Cp932Text ToCp932(std::string_view utf8, bool backslashHeld) {
  const bool backslash = !backslashHeld && utf8.find('\\') != std::string_view::npos;
  if (!backslash) {
    if (std::optional<std::string> whole = Exact(utf8)) return {*std::move(whole), true};
  }
  // Character by character, to show which ones are not held.
  Cp932Text result{"", false};
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length =
        std::min(SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    const std::string_view character = utf8.substr(i, length);
    const std::optional<std::string> held =
        character == "\\" && !backslashHeld ? std::nullopt : Exact(character);
    result.text += held ? *held : "?";
    i += length;
  }
  return result;
}

bool IsUtf8(std::string_view text) {
  static Converter converter("UTF-8", "UTF-8");
  return converter(text).has_value();
}

std::string Cp932ToUtf8(std::string_view text) {
  return StrictCp932ToUtf8(text).value_or(std::string(text));
}

std::string ToNativePath(std::string_view path) {
  // Convert first: a code page 932 second byte of 0x5C is part of a character, no separator.
  std::string native = Cp932ToUtf8(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

}  // namespace platform::posix
