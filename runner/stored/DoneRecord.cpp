/*
 * Keeps a text file that grows by one line per entry, and in memory the latest entry for each pair
 * of kind and key. Read fills the map from the file, Add writes to the file first and then updates
 * the map, and Compact rewrites the file from the map. Read must therefore come before Compact,
 * which would drop whatever the map does not hold.
 */
#include "runner/stored/DoneRecord.h"

#include <optional>

#include "platform/Error.h"

namespace runner {

namespace {

constexpr std::string_view kHead = "runplan record 1";

// After this a tab or line end in the file can only be a separator, so reading may split first and
// unescape later. The backslash is doubled so that C:\new does not come back with a line feed in
// it.
std::string Escaped(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (char c : field) {
    switch (c) {
      case '\\':
        text += "\\\\";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\n':
        text += "\\n";
        break;
      default:
        text += c;
    }
  }
  return text;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string field;
  field.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      field += text[i];
      continue;
    }
    // A backslash at the very end has no letter after it. That, or an unknown letter, makes the
    // whole line unreadable rather than guessed at.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        field += '\\';
        break;
      case 't':
        field += '\t';
        break;
      case 'r':
        field += '\r';
        break;
      case 'n':
        field += '\n';
        break;
      default:
        return std::nullopt;
    }
  }
  return field;
}

}  // namespace

const std::string& DoneRecord::Entry::Field(std::size_t i) const {
  // A static string, so the reference returned for a field the entry lacks stays valid.
  static const std::string kNone;
  return i < fields.size() ? fields[i] : kNone;
}

std::string EntryLine(const DoneRecord::Entry& entry) {
  std::string line = Escaped(entry.kind) + "\t" + Escaped(entry.key);
  for (const std::string& field : entry.fields) line += "\t" + Escaped(field);
  return line;
}

std::optional<DoneRecord::Entry> ReadEntryLine(std::string_view line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    const std::optional<std::string> part =
        Unescaped(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (!part) return std::nullopt;
    parts.push_back(*part);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  // Kind and key must not be empty, or an entry that was written is passed over here. Empty fields
  // after them are kept: two tabs in a row give one.
  if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) return std::nullopt;
  DoneRecord::Entry entry{parts[0], parts[1], {}};
  entry.fields.assign(parts.begin() + 2, parts.end());
  return entry;
}

// Path puts the record's name directly behind indexFolder, which must therefore end with its
// separator.
DoneRecord::DoneRecord(platform::FileSystem& fs, std::string indexFolder)
    : fs_(fs), indexFolder_(std::move(indexFolder)) {}

void DoneRecord::Read() {
  latest_.clear();
  lines_ = 0;
  lineEnded_ = true;
  if (!fs_.FileExists(Path())) return;
  const std::string text = fs_.ReadAll(Path());
  lineEnded_ = text.empty() || text.back() == '\n';
  std::size_t start = 0;
  // Only text up to a line feed is taken, which leaves out a last line that was cut short.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == kHead) continue;
    std::optional<Entry> entry = ReadEntryLine(line);
    if (!entry) continue;
    ++lines_;
    std::pair<std::string, std::string> key{entry->kind, entry->key};
    // Later lines replace earlier ones: three entries of one job leave lines_ at 3 and one entry
    // in the map.
    latest_[std::move(key)] = *std::move(entry);
  }
}

// The pointer leads into the map: a later Add for the same job changes the entry behind it, and
// Read makes it invalid.
const DoneRecord::Entry* DoneRecord::Find(std::string_view kind, std::string_view key) const {
  auto it = latest_.find({std::string(kind), std::string(key)});
  return it == latest_.end() ? nullptr : &it->second;
}

void DoneRecord::Add(const Entry& entry) {
  const bool fresh = !fs_.FileExists(Path());
  std::string text = fresh ? std::string(kHead) + "\r\n" : std::string();
  // A line that a killed run cut short must not take the new entry into it.
  if (!fresh && !lineEnded_) {
    // A false lineEnded_ means only that the end is not known to be good, so the file's last byte
    // decides.
    const std::string last = fs_.ReadTail(Path(), 1);
    if (!last.empty() && last != "\n") text = "\r\n";
  }
  auto file = fs_.Append(Path());
  // If writing throws, this stays false and the next Add looks at the file again; the map and the
  // count are not touched.
  lineEnded_ = false;  // until the whole line is out
  file->Write(text + EntryLine(entry) + "\r\n");
  file->Close();
  lineEnded_ = true;
  ++lines_;
  latest_[{entry.kind, entry.key}] = entry;
}

void DoneRecord::Compact() {
  // With 10 jobs the file is rewritten from 37 entries on; the 16 keeps small records from being
  // rewritten often.
  if (lines_ <= 2 * latest_.size() + 16) return;
  std::string text = std::string(kHead) + "\r\n";
  for (const auto& [key, entry] : latest_) text += EntryLine(entry) + "\r\n";
  const std::string temporary = Path() + ".tmp";
  try {
    auto file = fs_.Create(temporary);
    file->Write(text);
    file->Flush();
    file->Close();
    // The old record stays in place until this step, so a failure before it loses no entry.
    fs_.Replace(temporary, Path());
  } catch (const platform::Error&) {
    try {
      fs_.RemoveIfThere(temporary);
    } catch (const platform::Error&) {
      // the failure to report is the one that stopped the compaction
    }
    // Throws the first error again, not one from removing the temporary file. The count is
    // unchanged, so a later call tries anew.
    throw;
  }
  lines_ = latest_.size();
}

}  // namespace runner
