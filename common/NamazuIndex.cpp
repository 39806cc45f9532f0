/*
 * Inspects Namazu index folders through the given file system: which index files are there, how
 * many documents they hold and under which names, and what a run's log or lock file says. NMZ.t
 * and the listing of names are read in blocks, and whatever a block's end cuts is carried into the
 * next block, so large indexes need little memory there. Counting compares two independent
 * sources, the entries of NMZ.t and the lines of NMZ.r. Apart from the removal of leftovers, the
 * functions only read.
 */
#include "common/NamazuIndex.h"

#include <initializer_list>
#include <optional>

#include "common/Texts.h"
#include "platform/PathText.h"

namespace common::namazu {

namespace {

std::string In(const std::string& folder, std::string_view name) {
  return platform::path::FolderKey(folder) + "\\" + std::string(name);
}

// Counts the four-byte entries of NMZ.t: the result is those not all ones, `marked` those that
// are. `whole` turns false if the size is no multiple of four; 10 bytes give two entries and a
// remainder of 2.
std::uint64_t DatedDocuments(platform::FileSystem& fs, const std::string& path, bool& whole,
                             std::uint64_t& marked) {
  auto file = fs.OpenRead(path);
  std::uint64_t count = 0;
  marked = 0;
  std::uint64_t bytes = 0;
  unsigned char buffer[65536];
  std::size_t kept = 0;  // bytes of an entry cut by the block's end
  for (std::size_t n;
       (n = file->Read(reinterpret_cast<char*>(buffer) + kept, sizeof buffer - kept)) > 0;) {
    // Adds only the bytes just read. The kept ones were added with their own block, and adding
    // them again would spoil the test for whole entries.
    bytes += n;
    const std::size_t filled = kept + n;
    std::size_t i = 0;
    for (; i + 4 <= filled; i += 4)
      if (buffer[i] == 0xFF && buffer[i + 1] == 0xFF && buffer[i + 2] == 0xFF &&
          buffer[i + 3] == 0xFF)
        ++marked;
      else
        ++count;
    kept = filled - i;
    // Moves the one to three bytes left over to the front, where the next read continues behind
    // them. After a read of 6 bytes, one entry is counted and 2 bytes wait for the other half of
    // theirs.
    for (std::size_t k = 0; k < kept; ++k) buffer[k] = buffer[i + k];
  }
  file->Close();
  whole = bytes % 4 == 0;
  return count;
}

// A deleted document has two lines, its name and the marked repeat, so subtracting the marks
// leaves the living ones. The lines a, b, c and "# a" give 3 - 1 = 2.
std::uint64_t RegisteredDocuments(const std::string& text) {
  std::uint64_t names = 0;
  std::uint64_t deleted = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    // The carriage return counts as blank here, or an empty line with a Windows line end would
    // pass for a name.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    if (line.rfind("##", 0) == 0) continue;  // a remark of the indexer's
    if (line.front() == '#')
      ++deleted;
    else
      ++names;
  }
  // The figures are unsigned: with more marks than names, the difference would wrap to a huge
  // number, so it is held at 0.
  return names >= deleted ? names - deleted : 0;
}

}  // namespace

std::vector<std::string> MissingIndexFiles(platform::FileSystem& fs, const std::string& folder) {
  std::vector<std::string> missing;
  for (std::string_view name : kWholeIndexFiles)
    if (!fs.FileExists(In(folder, name))) missing.emplace_back(name);
  return missing;
}

bool HoldsWholeIndex(platform::FileSystem& fs, const std::string& folder) {
  return MissingIndexFiles(fs, folder).empty();
}

bool RegisteredNoDocument(platform::FileSystem& fs, const std::string& folder) {
  const std::string status = In(folder, "NMZ.status");
  // Either index file rules the case out before the status file is read, whatever that file says.
  if (!fs.FileExists(status) || fs.FileExists(In(folder, "NMZ.r")) ||
      fs.FileExists(In(folder, "NMZ.i")))
    return false;
  const std::string text = fs.ReadAll(status);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // The comparison below is with the whole line, so a carriage return left at its end would make
    // it fail.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == "files 0") return true;
    start = end + 1;
  }
  return false;
}

std::optional<Documents> CountDocuments(platform::FileSystem& fs, const std::string& folder) {
  const std::string dates = In(folder, "NMZ.t");
  const std::string names = In(folder, "NMZ.r");
  if (!fs.FileExists(dates) || !fs.FileExists(names)) return std::nullopt;
  bool whole = true;
  Documents documents;
  documents.dated = DatedDocuments(fs, dates, whole, documents.marked);
  // Entries cut short make the count meaningless, so nothing is returned and NMZ.r is not read at
  // all.
  if (!whole) return std::nullopt;
  documents.registered = RegisteredDocuments(fs.ReadAll(names));
  return documents;
}

// The name passed to `each` is a view into the read buffer or into `pending`, both of which are
// reused. A callback that keeps a name must copy it.
void ForEachDocumentName(platform::FileSystem& fs, const std::string& folder,
                         const std::function<void(std::string_view name, bool deleted)>& each) {
  auto file = fs.OpenRead(In(folder, "NMZ.r"));
  auto line = [&](std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.find_first_not_of(" \t") == std::string_view::npos) return;
    if (text.rfind("##", 0) == 0) return;  // a remark of the indexer's
    if (text.front() == '#') {
      // Drops the mark and at most one blank after it: "# a" and "#a" both give "a", while a
      // second blank stays as part of the name.
      text.remove_prefix(text.size() > 1 && text[1] == ' ' ? 2 : 1);
      each(text, true);
    } else {
      each(text, false);
    }
  };
  std::string pending;  // a line cut by the block's end
  char buffer[65536];
  for (std::size_t n; (n = file->Read(buffer, sizeof buffer)) > 0;) {
    std::string_view block(buffer, n);
    for (std::size_t end; (end = block.find('\n')) != std::string_view::npos;) {
      if (pending.empty()) {
        line(block.substr(0, end));
      } else {
        // Completes a line begun in an earlier block: "cd" at one block's end and "ef\n" at the
        // start of the next are reported once, as "cdef".
        pending.append(block.substr(0, end));
        line(pending);
        pending.clear();
      }
      block.remove_prefix(end + 1);
    }
    pending.append(block);
  }
  file->Close();
  // The last line may lack a line end; without this call its name would be lost.
  if (!pending.empty()) line(pending);
}

namespace {

// The figure right after the last of the labels: blanks, then digits with the indexer's
// thousands commas; it ends at the first other byte, so a figure never runs on into the next.
std::optional<std::uint64_t> FigureAfter(const std::string& text,
                                         std::initializer_list<std::string_view> labels) {
  std::size_t at = std::string::npos;
  std::size_t length = 0;
  for (std::string_view label : labels) {
    const std::size_t found = text.rfind(label);
    // Takes whichever label stands last in the text, in either language, so that figures of
    // earlier runs in the same log are passed over.
    if (found != std::string::npos && (at == std::string::npos || found > at))
      at = found, length = label.size();
  }
  if (at == std::string::npos) return std::nullopt;
  std::size_t i = at + length;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::uint64_t figure = 0;
  bool digits = false;
  // Commas are skipped only after a first digit: "1,234 5" gives 1234 and stops at the blank,
  // while ",5" gives nothing.
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      figure = figure * 10 + static_cast<std::uint64_t>(text[i] - '0');
      digits = true;
    } else if (text[i] != ',' || !digits) {
      break;
    }
  }
  return digits ? std::optional<std::uint64_t>(figure) : std::nullopt;
}

}  // namespace

RunFigures FiguresOfRun(platform::FileSystem& fs, const std::string& logFile) {
  // Only the last 65536 bytes are searched, since the closing figures stand near the log's end. A
  // label further up is not seen, and its figure is then 0.
  const std::string text = fs.ReadTail(logFile, 65536);
  RunFigures figures;
  figures.added =
      FigureAfter(text, {texts::kAddedDocuments, texts::kAddedDocumentsEnglish}).value_or(0);
  figures.deleted =
      FigureAfter(text, {texts::kDeletedDocuments, texts::kDeletedDocumentsEnglish}).value_or(0);
  return figures;
}

// Reads the leading digits only. A lock file that does not start with a digit gives 0, which
// differs from the empty result for no lock file.
std::optional<std::uint64_t> IndexerLockHolder(platform::FileSystem& fs,
                                               const std::string& folder) {
  const std::string lock = In(folder, "NMZ.lock2");
  if (!fs.FileExists(lock)) return std::nullopt;
  std::uint64_t id = 0;
  for (char c : fs.ReadAll(lock)) {
    if (c < '0' || c > '9') break;
    id = id * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return id;
}

std::vector<std::string> RemoveIndexerLeftovers(platform::FileSystem& fs,
                                                const std::string& folder) {
  // Names are gathered first and removed after the listing has ended, so that removals do not
  // disturb the search.
  std::vector<std::string> names;
  if (!fs.FolderExists(folder)) return names;
  if (auto search = fs.ListFolder(folder)) {
    platform::SearchEntry entry;
    while (search->Next(entry)) {
      const std::string& name = entry.name;
      // More than 8 characters means that something stands between "NMZ." and ".tmp". The bare
      // name "NMZ.tmp" fits both tests by overlapping, yet is left alone.
      const bool tmp = name.rfind("NMZ.", 0) == 0 && name.size() > 8 &&
                       name.compare(name.size() - 4, 4, ".tmp") == 0;
      if (tmp || name == "NMZ.lock" || name == "NMZ.lock2") names.push_back(name);
    }
  }
  // A stopped indexer may still be clearing its own files.
  std::vector<std::string> removed;
  for (const std::string& name : names)
    if (fs.RemoveIfThere(In(folder, name))) removed.push_back(name);
  return removed;
}

}  // namespace common::namazu
