#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/ScriptText.h"
#include "platform/Cp932.h"
#include "platform/Error.h"
#include "platform/PathText.h"

// The code page 932 helpers and the script argument writer on any bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string withSlash = platform::path::WithTrailingBackslash(text);
  // A text cut after a lead byte pairs that byte with the appended backslash; nothing whole
  // can follow it, so only complete texts must end in a backslash afterwards.
  bool dangling = false;
  for (std::size_t i = 0; i < text.size(); i += platform::cp932::CharLength(text, i))
    dangling =
        platform::cp932::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 == text.size();
  if (!dangling && !platform::path::EndsWithBackslash(withSlash)) __builtin_trap();
  if (withSlash.compare(0, text.size(), text) != 0) __builtin_trap();
  std::string argument;
  try {
    argument = common::ScriptArgument(text);
  } catch (const platform::Error&) {
    int percents = 0;
    for (char c : text) {
      if (c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return 0;
      percents += c == '%';
    }
    if (percents > 1) return 0;  // a pair that "cmd /c" would expand
    __builtin_trap();            // refused without a reason
  }
  // What the batch file's own %% leaves is at most one %, which cannot make a variable.
  if (std::count(argument.begin(), argument.end(), '%') > 2) __builtin_trap();
  // A quoted argument is one whole argument: quotes only at both ends, none inside.
  const auto quotes = std::count(argument.begin(), argument.end(), '"');
  if (quotes != 0 && (quotes != 2 || argument.front() != '"' || argument.back() != '"'))
    __builtin_trap();
  // Before the closing quote, an even run of whole backslashes: the program gets half of them,
  // and the quote still closes the argument.
  if (quotes == 2) {
    const std::string_view body(argument.data() + 1, argument.size() - 2);
    std::size_t trailing = 0;
    for (std::size_t i = 0, length; i < body.size(); i += length) {
      length = platform::cp932::CharLength(body, i);
      trailing = length == 1 && body[i] == '\\' ? trailing + 1 : 0;
    }
    if (trailing % 2 != 0) __builtin_trap();
  }
  return 0;
}
