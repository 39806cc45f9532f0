/*
 * Reads and changes single keys of an INI text held in memory. Read and Write both start from
 * Locate, which splits the content into lines, parses them in order and stops at the first match.
 * Write then copies the bytes around that spot unchanged and replaces the line, adds one to the
 * section or appends a new section. StoredValue adds the quotes that Read takes off, so outer
 * spaces and quotes in a value come back.
 */
#include "common/IniFile.h"

#include <vector>

#include "platform/Cp932.h"

namespace common::ini {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1A';
}

// Works on bytes even from the back: second bytes of code page 932 start at 0x40, above every
// blank listed here, so no character is cut in half.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// ASCII letters fold; a double-byte character is compared as its two bytes.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    // Stepping by whole characters keeps a second byte in the range a to z from being folded,
    // which would make two different characters equal.
    const std::size_t length = platform::cp932::CharLength(a, i);
    if (length == 2) {
      if (a.substr(i, 2) != b.substr(i, 2)) return false;
    } else {
      auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
      if (fold(a[i]) != fold(b[i])) return false;
    }
    i += length;
  }
  return true;
}

// Position of the first "]" as a whole character, or npos.
std::size_t FindCloseBracket(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); i += platform::cp932::CharLength(text, i))
    if (text[i] == ']') return i;
  return std::string_view::npos;
}

struct Line {
  std::size_t begin = 0;  // offset of the line's text in the content
  std::size_t end = 0;    // offset just past the text, before the line break
  std::size_t next = 0;   // offset of the following line
};

std::vector<Line> SplitLines(std::string_view content) {
  std::vector<Line> lines;
  std::size_t i = 0;
  while (i < content.size()) {
    Line line;
    line.begin = i;
    while (i < content.size() && content[i] != '\r' && content[i] != '\n') ++i;
    line.end = i;
    // "\r\n", a lone "\r" and a lone "\n" each end one line, so "a\r\n\nb" gives three lines, the
    // middle one empty.
    if (i < content.size() && content[i] == '\r') ++i;
    if (i < content.size() && content[i] == '\n' && (i == line.end || content[i - 1] == '\r')) ++i;
    line.next = i;
    lines.push_back(line);
  }
  return lines;
}

enum class Kind { kOther, kSection, kKey };

// The views point into the parsed content, which must outlive this and the Location that holds it.
struct Parsed {
  Kind kind = Kind::kOther;
  std::string_view name;   // section or key name
  std::string_view value;  // keys: the value as it stands, trimmed
};

Parsed Parse(std::string_view text) {
  text = Trimmed(text);
  Parsed parsed;
  if (text.empty() || text.front() == ';') return parsed;
  if (text.front() == '[') {
    // The position counts from after the opening bracket: for "[ab]" it is 2, which is also the
    // length of the name. Text after the closing bracket is ignored.
    const std::size_t close = FindCloseBracket(text.substr(1));
    if (close != std::string_view::npos) {
      parsed.kind = Kind::kSection;
      parsed.name = text.substr(1, close);
      return parsed;
    }
  }
  // A "[" without a closing bracket ends up here too. A line without "=" is a key with an empty
  // value.
  parsed.kind = Kind::kKey;
  const std::size_t equals = text.find('=');  // "=" is never a second byte
  if (equals == std::string_view::npos) {
    parsed.name = text;
  } else {
    parsed.name = Trimmed(text.substr(0, equals));
    parsed.value = Trimmed(text.substr(equals + 1));
  }
  return parsed;
}

// The size test keeps a lone quote mark from counting as its own pair.
bool Quoted(std::string_view value) {
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
         value.back() == value.front();
}

// Where a section and a key stand in the content.
struct Location {
  bool sectionFound = false;
  std::size_t sectionEnd = 0;  // offset just past the section's last non-blank line
  bool keyFound = false;
  Line keyLine;
  Parsed key;
};

Location Locate(std::string_view content, std::string_view section, std::string_view key) {
  section = Trimmed(section);
  key = Trimmed(key);
  Location location;
  bool inSection = false;
  for (const Line& line : SplitLines(content)) {
    const Parsed parsed = Parse(content.substr(line.begin, line.end - line.begin));
    if (parsed.kind == Kind::kSection) {
      if (inSection) break;  // only the first section of the name counts
      inSection = SameName(parsed.name, section);
      if (inSection) {
        location.sectionFound = true;
        location.sectionEnd = line.next;
      }
      continue;
    }
    // Keys above the first section header belong to no section and are not found.
    if (!inSection) continue;
    // Blank lines do not move the end, so a new key goes right below the section's last entry or
    // remark and the gap before the next header stays.
    if (!Trimmed(content.substr(line.begin, line.end - line.begin)).empty())
      location.sectionEnd = line.next;
    if (parsed.kind == Kind::kKey && SameName(parsed.name, key)) {
      location.keyFound = true;
      location.keyLine = line;
      location.key = parsed;
      break;
    }
  }
  return location;
}

std::string StoredValue(std::string_view value) {
  const bool changesOnReading =
      Quoted(value) || (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())));
  if (!changesOnReading) return std::string(value);
  // Quotes inside need no escape, since reading removes just the outer pair: 'a' is stored as
  // "'a'" and read back as 'a'.
  return '"' + std::string(value) + '"';
}

}  // namespace

// Write does not make this test itself: a value with a line break would be read back as several
// lines.
bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

std::optional<std::string> Read(std::string_view content, std::string_view section,
                                std::string_view key) {
  const Location location = Locate(content, section, key);
  // No value means that the key is missing; a key that is there with nothing after "=" gives an
  // empty string.
  if (!location.keyFound) return std::nullopt;
  std::string_view value = location.key.value;
  if (Quoted(value)) value = value.substr(1, value.size() - 2);
  return std::string(value);
}

std::string Write(std::string_view content, std::string_view section, std::string_view key,
                  std::string_view value) {
  const Location location = Locate(content, section, key);
  std::string result;
  result.reserve(content.size() + section.size() + key.size() + value.size() + 8);
  if (location.keyFound) {
    // The key keeps the spelling it has in the content and the line keeps its own line break,
    // while blanks before the key and around "=" go.
    result.append(content.substr(0, location.keyLine.begin));
    result.append(location.key.name);
    result += '=';
    result += StoredValue(value);
    result.append(content.substr(location.keyLine.end));
    return result;
  }
  const std::string keyLine = std::string(Trimmed(key)) + "=" + StoredValue(value) + "\r\n";
  if (location.sectionFound) {
    std::string_view before = content.substr(0, location.sectionEnd);
    result.append(before);
    // The section's last line may be the file's last line, without a line break.
    if (!before.empty() && before.back() != '\n' && before.back() != '\r') result += "\r\n";
    result += keyLine;
    result.append(content.substr(location.sectionEnd));
    return result;
  }
  result.append(content);
  // Without this break the new header would join the last line and not be read as a section.
  if (!content.empty() && content.back() != '\n' && content.back() != '\r') result += "\r\n";
  result += '[';
  result.append(Trimmed(section));
  result += "]\r\n";
  result += keyLine;
  return result;
}

}  // namespace common::ini
