#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"

namespace runner {

// runplan's own record of what is done in an index folder, in the manner of ninja's log: each
// job that ends adds an entry at the end, and the latest entry of a job counts. A resume and a
// refresh trust it rather than the stamps of the summary log. Its text: a head line, then one
// entry per line, its fields separated by tabs, each field's backslash, tab, CR and LF written
// as \\, \t, \r and \n (byte by byte, so code page 932 passes as it is). A line cut short by a
// run that was killed has no line end and is not read; the next entry starts on a line of its
// own. Compaction writes the whole record beside it, flushed, and puts it in its place.
class DoneRecord {
 public:
  static constexpr std::string_view kName = "runplan.record";

  struct Entry {
    std::string kind;  // "group", "step", "final", ...
    std::string key;   // the folder the job writes into
    std::vector<std::string> fields;

    const std::string& Field(std::size_t i) const;
    bool operator==(const Entry&) const = default;
  };

  DoneRecord(platform::FileSystem& fs, std::string indexFolder);

  // Reads the record as it stands; a missing one is empty. Throws platform::Error when it
  // cannot be read.
  void Read();

  // The latest entry of a job; null when it has none.
  const Entry* Find(std::string_view kind, std::string_view key) const;

  // Records an entry, at once. Throws platform::Error when it cannot be written.
  void Add(const Entry& entry);

  // Writes the latest entries anew when old ones have piled up, so the record grows with the
  // jobs, not with the runs. Throws platform::Error when it cannot be written.
  void Compact();

  std::string Path() const { return indexFolder_ + std::string(kName); }

 private:
  platform::FileSystem& fs_;
  std::string indexFolder_;
  std::map<std::pair<std::string, std::string>, Entry> latest_;
  std::size_t lines_ = 0;   // entries in the file, old ones included
  bool lineEnded_ = false;  // the file ends with a line end, as far as this run knows
};

// An entry as one line of the record, without its line end, and back.
std::string EntryLine(const DoneRecord::Entry& entry);
std::optional<DoneRecord::Entry> ReadEntryLine(std::string_view line);

}  // namespace runner
