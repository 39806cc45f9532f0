#include "common/TargetList.h"

#include "common/IndexScript.h"

namespace common {

std::string TargetListPath(std::string_view groupFolder) {
  return std::string(groupFolder) + ".targets";
}

std::string TargetListText(const std::vector<std::string>& targets) {
  std::string text;
  for (const std::string& target : targets) text += target + "\r\n";
  return text;
}

std::vector<std::string> ReadTargetList(std::string_view bytes) {
  std::vector<std::string> targets = ScriptLines(bytes);
  std::erase_if(targets, [](const std::string& line) { return line.empty(); });
  return targets;
}

bool IsListable(std::string_view target) {
  // Code page 932 trail bytes start at 0x40: a byte below 0x20 is a control character.
  for (char c : target)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return !target.empty();
}

}  // namespace common
