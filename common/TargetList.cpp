#include "common/TargetList.h"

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
  std::vector<std::string> targets;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) end = bytes.size();
    std::string line;
    for (char c : bytes.substr(0, end))
      if (c != '\r') line += c;
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    if (!line.empty()) targets.push_back(std::move(line));
  }
  return targets;
}

bool IsListable(std::string_view target) {
  // Code page 932 trail bytes start at 0x40: a byte below 0x20 is a control character.
  for (char c : target)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return !target.empty();
}

}  // namespace common
