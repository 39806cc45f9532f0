/*
 * Records what a folder tree holds from directory listings alone, counts how two such records
 * differ, and turns one into text and back. TakeState lets Walk collect entries in listing order,
 * then sorts them by path; Compare steps through two lists side by side and needs both in that
 * order. ReadStateText keeps the order of the lines and does not sort, so a state stays comparable
 * only if it was sorted when StateText wrote it.
 */
#include "runner/stored/FolderState.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "platform/Error.h"
#include "platform/PathText.h"

namespace runner {

namespace {

// Depth first with an explicit stack: a tree of any depth takes no more than its open folders.
void Walk(platform::FileSystem& fs, const std::string& top, const std::set<std::string>& skipped,
          FolderState& state) {
  std::vector<std::string> pending = {std::string()};  // paths from the top, "\"-ended
  while (!pending.empty()) {
    const std::string relative = std::move(pending.back());
    pending.pop_back();
    std::unique_ptr<platform::FolderSearch> search;
    try {
      search = fs.ListFolder(top + relative);
    } catch (const platform::Error&) {
      // An empty path is the top folder itself: its failure goes up to TakeState, which decides
      // between gone and unreadable.
      if (relative.empty()) throw;
      continue;  // a folder removed or closed since it was listed counts as empty
    }
    platform::SearchEntry entry;
    while (search && search->Next(entry)) {
      if (entry.name == "." || entry.name == "..") continue;
      // A link or junction fails this test and is recorded below as a file, so the walk cannot
      // loop through one.
      const bool folder = (entry.attributes & platform::kDirectory) != 0 &&
                          (entry.attributes & platform::kReparsePoint) == 0;
      if (folder) {
        const std::string path = relative + entry.name + "\\";
        // Skipping here leaves out the folder's own entry as well as all below it.
        if (skipped.count(platform::path::FolderIdentity(top + path)) > 0) continue;
        // Size and time stay 0, so a folder can count as added or removed but not as changed when
        // something inside it is written.
        state.entries.push_back({path, 0, 0});
        pending.push_back(path);
        continue;
      }
      state.entries.push_back({relative + entry.name, entry.size, entry.writeTime});
      ++state.files;
      state.bytes += entry.size;
    }
  }
}

// Gone: its parent folder lists without it, or is gone itself. Whatever else keeps a folder from
// being listed (no access, a share or drive offline) may pass, and must not take its documents
// out of the index.
bool IsGone(platform::FileSystem& fs, const std::string& folder) {
  namespace path = platform::path;
  const std::string key = path::FolderKey(folder);
  const std::string parent = path::FolderOf(key);
  // At a root there is no parent to ask, so the folder does not count as gone.
  if (parent.empty() || path::SameFolder(parent, key)) return false;
  std::vector<std::string> names;
  try {
    names = fs.EntryNames(parent);
  } catch (const platform::Error&) {
    // The parent cannot be listed either, so the question moves up one level; each step shortens
    // the path until a parent answers or the root ends it.
    return IsGone(fs, parent);
  }
  const std::string identity = path::FolderIdentity(key);
  for (const std::string& name : names)
    if (path::FolderIdentity(path::WithTrailingBackslash(parent) + name) == identity) return false;
  return true;
}

bool ByPath(const FolderState::Entry& a, const FolderState::Entry& b) {
  return a.path < b.path;
}

}  // namespace

std::optional<FolderState> TakeState(platform::FileSystem& fs, const std::string& folder,
                                     const std::vector<std::string>& skipped) {
  std::set<std::string> identities;
  for (const std::string& skip : skipped) identities.insert(platform::path::FolderIdentity(skip));
  FolderState state;
  try {
    Walk(fs, platform::path::WithTrailingBackslash(folder), identities, state);
  } catch (const platform::Error&) {
    if (IsGone(fs, folder)) return std::nullopt;
    // Passes on the error that listing the top folder raised.
    throw;
  }
  std::sort(state.entries.begin(), state.entries.end(), ByPath);
  return state;
}

StateChanges Compare(const FolderState& before, const FolderState& now) {
  StateChanges changes;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < before.entries.size() || j < now.entries.size()) {
    // With a, b before and b, c now: a is smaller and counts as removed, b matches, c is left over
    // and counts as added. A renamed file is therefore one removed and one added.
    if (j == now.entries.size() ||
        (i < before.entries.size() && before.entries[i].path < now.entries[j].path)) {
      ++changes.removed, ++i;
    } else if (i == before.entries.size() || now.entries[j].path < before.entries[i].path) {
      ++changes.added, ++j;
    } else {
      // The paths are equal here, so a difference lies in size or time.
      if (!(before.entries[i] == now.entries[j])) ++changes.changed;
      ++i, ++j;
    }
  }
  return changes;
}

std::string StateText(const FolderState& state) {
  std::string text;
  for (const FolderState::Entry& entry : state.entries)
    text += std::to_string(entry.size) + "\t" + std::to_string(entry.writeTime) + "\t" +
            entry.path + "\n";
  return text;
}

// An empty text gives an empty state, not nothing.
std::optional<FolderState> ReadStateText(std::string_view text) {
  FolderState state;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::size_t first = line.find('\t');
    // A missing first tab carries over as npos, so the one check below covers both tabs.
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    FolderState::Entry entry;
    const auto size = std::from_chars(line.data(), line.data() + first, entry.size);
    const auto time =
        std::from_chars(line.data() + first + 1, line.data() + second, entry.writeTime);
    if (size.ec != std::errc() || time.ec != std::errc()) return std::nullopt;
    entry.path = std::string(line.substr(second + 1));
    // The text holds no totals; they are rebuilt from the entries. "12<TAB>99<TAB>a.txt" adds one
    // file and 12 bytes, while a folder's path ends with a backslash and adds neither.
    if (!platform::path::EndsWithBackslash(entry.path)) {
      ++state.files;
      state.bytes += entry.size;
    }
    state.entries.push_back(std::move(entry));
  }
  return state;
}

}  // namespace runner
