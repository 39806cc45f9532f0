/*
 * Converts target lists of Windows paths in code page 932 into lists of Unix paths, kept in one
 * folder under the temp path. Each list has two files there with a common name: .txt with the
 * converted lines and .source with the path of the original. ConvertTargetList makes them for a
 * list given as an argument. ConvertTargetListsOf starts from the .txt names recorded in an
 * index's NMZ.status, finds the originals through .source and converts them anew.
 */
#include "TargetList.h"

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "WineFiles.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

constexpr UINT kCodePage = 932;
constexpr std::string_view kUnsupportedTarget =
    "\x96\xa2\x91\xce\x89\x9e\x82\xcc\x91\xce\x8f\xdb: ";

fs::path ListFolder() {
  return fs::temp_directory_path() / L"namazu-standin-lists";
}

// FNV-1a: a stable name for a list, the same in every run.
std::string NameOf(const std::wstring& windowsList) {
  // The hash covers the path of the list, not its content, so an edited list overwrites its
  // earlier conversion.
  std::uint64_t hash = 14695981039346656037ull;
  for (char byte : Utf8(windowsList)) {
    hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name(16, '0');
  // Fills from the right, four bits a digit, so the name has 16 digits with leading zeros kept.
  for (int i = 15; i >= 0; --i, hash >>= 4) name[static_cast<std::size_t>(i)] = kDigits[hash & 15];
  return name;
}

// The Windows mknmz's util::win32_yen_to_slash: `\` becomes `/` except as a second byte.
std::string YenToSlash(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    // The second byte of a pair can itself be 0x5c. In 95 5c 5c the first two bytes are copied as
    // one character and only the last becomes a slash.
    const bool lead = (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xef);
    if (lead && i + 1 < line.size()) {
      out += line.substr(i, 2);
      ++i;
    } else {
      out += byte == '\\' ? '/' : line[i];
    }
  }
  return out;
}

bool FromCodePage932(std::string_view bytes, std::wstring& text) {
  const int size = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                       static_cast<int>(bytes.size()), nullptr, 0);
  // The first call only measures. Bytes that are invalid in the code page end here, and so would
  // an empty text, which is why ConvertedList does not pass empty lines.
  if (size <= 0) return false;
  text.assign(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                      text.data(), size);
  return true;
}

// The lines as mknmz's load_target_list takes them: split after each LF, every CR dropped.
std::vector<std::string> Lines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    // A last line without LF still counts, and a final LF adds no empty line: "a\r\nb" and
    // "a\r\nb\r\n" both give a and b.
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    std::erase(line, '\r');
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string ConvertedList(const std::string& content, std::string& complaints) {
  std::string converted;
  for (const auto& line : Lines(content)) {
    std::wstring target;
    // An empty line skips the conversion and stays an empty line in the result.
    if (!line.empty()) {
      try {
        if (!FromCodePage932(line, target)) throw Failure("not code page 932");
        converted += UnixPath(target);
      } catch (const Failure&) {
        complaints += kUnsupportedTarget;
        complaints += YenToSlash(line);
        // Goes past the line end below, so a rejected target leaves no blank line behind.
        continue;
      }
    }
    converted += '\n';
  }
  return converted;
}

void ConvertInto(const fs::path& windowsList, const std::string& name, std::string& complaints) {
  const fs::path folder = ListFolder();
  fs::create_directories(folder);
  ReplaceFile(folder / (name + ".source"), Utf8(windowsList.wstring()));
  ReplaceFile(folder / (name + ".txt"), ConvertedList(ReadFile(windowsList), complaints));
}

// The values of the target-list options among arguments separated by tabs (NMZ.status's argv).
std::vector<std::string> ListsNamed(const std::string& argv) {
  std::vector<std::string> arguments;
  // The "<=" lets an empty argument after a final tab be kept; after the last argument start is
  // size + 1 and the loop ends.
  for (std::size_t start = 0; start <= argv.size();) {
    std::size_t end = argv.find('\t', start);
    if (end == std::string::npos) end = argv.size();
    arguments.push_back(argv.substr(start, end - start));
    start = end + 1;
  }
  constexpr std::string_view kLong = "--target-list";
  std::vector<std::string> lists;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Three spellings name a list: "--target-list=x", "--target-list" followed by x, and a short
    // option or bundle ending in F, such as "-UF", followed by x.
    if (argument.starts_with(kLong) && argument.size() > kLong.size() &&
        argument[kLong.size()] == '=') {
      lists.push_back(argument.substr(kLong.size() + 1));
    } else if ((argument == kLong || (argument.size() > 1 && argument[0] == '-' &&
                                      argument[1] != '-' && argument.back() == 'F')) &&
               i + 1 < arguments.size()) {
      // Steps over the value, so it is not examined as an option itself.
      lists.push_back(arguments[++i]);
    }
  }
  return lists;
}

}  // namespace

std::string ConvertTargetList(const std::wstring& list, std::string& complaints) {
  const fs::path windowsList = fs::absolute(fs::path(list));
  std::error_code error;
  // Without such a file nothing is converted, and the tool gets the translated path as it was
  // given.
  if (!fs::is_regular_file(windowsList, error)) return UnixPath(list);
  // Named by the absolute path, so the same relative name used in two folders gives two separate
  // conversions.
  const std::string name = NameOf(windowsList.wstring());
  ConvertInto(windowsList, name, complaints);
  return UnixPath((ListFolder() / (name + ".txt")).wstring());
}

void ConvertTargetListsOf(const std::wstring& index, std::string& complaints) {
  const std::string status = ReadFile(fs::path(index) / L"NMZ.status");
  constexpr std::string_view kArgv = "argv ";
  // The key counts only at the start of a line; a match after a line break points at the break,
  // which is stepped over below.
  std::size_t start = status.starts_with(kArgv) ? 0 : status.find("\nargv ");
  if (start == std::string::npos) return;
  if (start != 0) ++start;
  start += kArgv.size();
  std::size_t end = status.find('\n', start);
  const std::string argv = status.substr(start, end == std::string::npos ? end : end - start);

  // The closing slash keeps out a folder whose name merely begins the same way.
  const std::string ours = UnixPath(ListFolder().wstring()) + "/";
  for (const auto& list : ListsNamed(argv)) {
    if (!list.starts_with(ours) || !list.ends_with(".txt")) continue;
    // The 4 is the length of ".txt"; what remains is the name shared with the .source file.
    const std::string name = list.substr(ours.size(), list.size() - ours.size() - 4);
    const fs::path source = ListFolder() / (name + ".source");
    std::error_code error;
    if (!fs::is_regular_file(source, error)) continue;
    const fs::path windowsList(Wide(ReadFile(source)));
    if (fs::is_regular_file(windowsList, error)) {
      // Keeping the old name matters: the index's recorded arguments point at this very .txt.
      ConvertInto(windowsList, name, complaints);
    } else {
      // The original is gone, so its conversion goes too; otherwise an update would still read the
      // old targets.
      fs::remove(ListFolder() / (name + ".txt"), error);
    }
  }
}

}  // namespace standin
