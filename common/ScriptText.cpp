#include "common/ScriptText.h"

#include "common/Texts.h"
#include "platform/Cp932.h"
#include "platform/Error.h"

namespace common {

namespace {

bool NeedsQuotes(char c) {
  static constexpr std::string_view kSpecial = " &()[]{}^=;!'+,`~";
  return kSpecial.find(c) != std::string_view::npos;
}

// The argument, or nothing when no script line can carry the path.
std::optional<std::string> Escaped(std::string_view path) {
  bool quote = false;
  int percents = 0;
  std::size_t trailingBackslashes = 0;  // whole characters at the end
  std::string escaped;
  escaped.reserve(path.size() + 4);
  for (std::size_t i = 0; i < path.size();) {
    std::size_t length = platform::cp932::CharLength(path, i);
    if (length == 1) {
      const auto byte = static_cast<unsigned char>(path[i]);
      if (byte == '"' || byte < 0x20 || byte == 0x7F) return std::nullopt;
      if (NeedsQuotes(path[i])) quote = true;
      if (path[i] == '%') {
        escaped += '%';
        // The batch file turns %% into %, but the child interpreter of a "cmd /c" line expands
        // %NAME% once more, and no escape survives both inside quotes.
        if (++percents == 2) return std::nullopt;
      }
    }
    trailingBackslashes = length == 1 && path[i] == '\\' ? trailingBackslashes + 1 : 0;
    escaped.append(path.substr(i, length));
    i += length;
  }
  if (!quote) return escaped;
  // Before a closing quote, 2n backslashes reach the called program as n: each is doubled, or
  // the last would escape the quote.
  escaped.append(trailingBackslashes, '\\');
  return '"' + escaped + '"';
}

}  // namespace

bool IsScriptable(std::string_view path) {
  return Escaped(path).has_value();
}

std::string ScriptArgument(std::string_view path) {
  std::optional<std::string> argument = Escaped(path);
  if (!argument) throw platform::Error(std::string(texts::kUnscriptablePath), std::string(path));
  return *std::move(argument);
}

std::string ScriptRedirect(int stream, std::string_view path) {
  return std::to_string(stream) + ">" + ScriptArgument(path);
}

}  // namespace common
