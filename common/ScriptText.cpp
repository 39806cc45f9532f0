#include "common/ScriptText.h"

#include "common/Cp932.h"
#include "common/Texts.h"
#include "platform/Error.h"

namespace common {

namespace {

bool NeedsQuotes(char c) {
  static constexpr std::string_view kSpecial = " &()[]{}^=;!'+,`~";
  return kSpecial.find(c) != std::string_view::npos;
}

}  // namespace

std::string ScriptArgument(std::string_view path) {
  bool quote = false;
  int percents = 0;
  std::string escaped;
  escaped.reserve(path.size() + 4);
  for (std::size_t i = 0; i < path.size();) {
    std::size_t length = cp932::CharLength(path, i);
    if (length == 1) {
      const auto byte = static_cast<unsigned char>(path[i]);
      if (byte == '"' || byte < 0x20 || byte == 0x7F)
        throw platform::Error(std::string(texts::kUnscriptablePath), std::string(path));
      if (NeedsQuotes(path[i])) quote = true;
      if (path[i] == '%') {
        escaped += '%';
        // The batch file turns %% into %, but the child interpreter of a "cmd /c" line expands
        // %NAME% once more, and no escape survives both inside quotes.
        if (++percents == 2)
          throw platform::Error(std::string(texts::kUnscriptablePath), std::string(path));
      }
    }
    escaped.append(path.substr(i, length));
    i += length;
  }
  if (!quote) return escaped;
  // A backslash before the closing quote would escape it for the called program.
  if (cp932::EndsWithBackslash(path)) escaped += '\\';
  return '"' + escaped + '"';
}

std::string ScriptRedirect(int stream, std::string_view path) {
  return std::to_string(stream) + ">" + ScriptArgument(path);
}

}  // namespace common
