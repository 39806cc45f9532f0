#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/IniFile.h"

namespace {

// Names as the programs use them: ASCII, letters of either case, blanks inside, and code page
// 932 names whose second bytes are "]", "=" or "\" look-alikes.
const std::string_view kNames[] = {
    "a",
    "A",
    "s p",
    "\x8C\x8B\x89\xCA",
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC",
    "\x83\x5D",
    "\x81\x5D\x81\x81",
    "k.1",
    "\x95\x5C",
    "x;y",
};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

}  // namespace

// Writing a value and reading it back gives the value, and every other key of the file reads
// as before. Input: two bytes pick the section and key to write and two more the key to watch;
// the value runs to the first zero byte; the rest is the file as it stood.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::string_view section = kNames[data[0] % kNameCount];
  const std::string_view key = kNames[data[1] % kNameCount];
  const std::string_view otherSection = kNames[data[2] % kNameCount];
  const std::string_view otherKey = kNames[data[3] % kNameCount];
  const std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::size_t zero = rest.find('\0');
  std::string value(rest.substr(0, zero));
  const std::string_view content =
      zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
  if (common::ini::HoldsLineBreak(value)) return 0;  // refused before the file is touched

  const auto otherBefore = common::ini::Read(content, otherSection, otherKey);
  const std::string written = common::ini::Write(content, section, key, value);
  if (common::ini::Read(written, section, key) != value) __builtin_trap();
  // Names match regardless of ASCII case.
  const bool sameSection =
      common::ini::Read("[" + std::string(section) + "]\nk=1", otherSection, "k").has_value();
  const bool sameKey =
      common::ini::Read("[s]\n" + std::string(key) + "=1", "s", otherKey).has_value();
  if (!(sameSection && sameKey) &&
      common::ini::Read(written, otherSection, otherKey) != otherBefore)
    __builtin_trap();
  return 0;
}
