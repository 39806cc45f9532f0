#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

// A Namazu index as our programs read it from its folder: Namazu's files as bytes.
namespace common::namazu {

// The files of a whole index, as mknmz and nmzmerge both write them (a merge writes no
// NMZ.head or NMZ.body). nmzmerge fails silently: an input without NMZ.t gives no output at all.
inline constexpr std::array<std::string_view, 8> kWholeIndexFiles = {
    "NMZ.i", "NMZ.ii", "NMZ.r", "NMZ.t", "NMZ.w", "NMZ.wi", "NMZ.p", "NMZ.pi"};

// The files of a whole index that `folder` lacks; empty when it holds them all.
std::vector<std::string> MissingIndexFiles(platform::FileSystem& fs, const std::string& folder);

// Whether `folder` holds a whole index: the one test of "holds an index" for every program, since
// nmzmerge makes nothing of a folder with less and says nothing.
bool HoldsWholeIndex(platform::FileSystem& fs, const std::string& folder);

// Whether the indexer's run into `folder` registered no document: it ends normally without an
// index (every file of no type it indexes, or past its size limits) and leaves only its status
// file, which says "files 0".
bool RegisteredNoDocument(platform::FileSystem& fs, const std::string& folder);

// The documents an index holds, counted twice: NMZ.t has four bytes a document, all ones for
// one deleted or replaced by an update; NMZ.r lists each document's name, and a deleted one
// again after "# ". In a sound index both counts agree.
struct Documents {
  std::uint64_t dated = 0;       // NMZ.t's entries not marked deleted
  std::uint64_t registered = 0;  // NMZ.r's names not marked deleted
  std::uint64_t marked = 0;      // NMZ.t's entries marked deleted, which gcnmz drops
  bool Agree() const { return dated == registered; }
  // The share of NMZ.t's entries marked deleted, in percent, rounded down.
  std::uint64_t MarkedPercent() const {
    return dated + marked == 0 ? 0 : marked * 100 / (dated + marked);
  }
};

// Nothing when the folder lacks NMZ.t or NMZ.r, or NMZ.t is not four bytes a document.
std::optional<Documents> CountDocuments(platform::FileSystem& fs, const std::string& folder);

// Calls `each` with every document name of NMZ.r in `folder`, in its order, read in blocks: a
// name, or with `deleted` a name that an update marked deleted ("# " before it). The indexer's
// remarks ("## ...") and blank lines are no names. Throws platform::Error when NMZ.r cannot be
// read.
void ForEachDocumentName(platform::FileSystem& fs, const std::string& folder,
                         const std::function<void(std::string_view name, bool deleted)>& each);

// What an indexer run's log says of the documents, from the closing figures of its last run
// ("Added Documents:", "Deleted Documents:", in Japanese or English); 0 where it says nothing.
struct RunFigures {
  std::uint64_t added = 0;
  std::uint64_t deleted = 0;
};
// Throws platform::Error when the log cannot be read.
RunFigures FiguresOfRun(platform::FileSystem& fs, const std::string& logFile);

// The process number that the indexer wrote into its lock file NMZ.lock2 in `folder`, when
// there is one.
std::optional<std::uint64_t> IndexerLockHolder(platform::FileSystem& fs, const std::string& folder);

// Removes what a stopped indexer leaves in its output folder and removes itself when it stops
// on an error: NMZ.lock, NMZ.lock2 and NMZ.*.tmp. Returns the names removed.
std::vector<std::string> RemoveIndexerLeftovers(platform::FileSystem& fs,
                                                const std::string& folder);

}  // namespace common::namazu
