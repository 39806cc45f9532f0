/*
 * Sorts a walked tree into groups within a file and a byte limit, in a single pass. Each level of
 * path_ holds back its whole subfolders and own files until its totals pass a limit; CutDownTo
 * then releases the subfolders to Pack, which fills open_ and moves closed groups to groups_. The
 * calls must nest as the folders do, with File only inside an entered folder. Finish has to follow
 * the last call, or the group still open is missing from the result.
 */
#include "planner/PackGroups.h"

#include <optional>

#include "common/TargetList.h"

namespace planner {

void GroupPacker::Piece::Add(Piece&& other) {
  targets.insert(targets.end(), std::make_move_iterator(other.targets.begin()),
                 std::make_move_iterator(other.targets.end()));
  count += other.count;
  files += other.files;
  bytes += other.bytes;
}

GroupPacker::GroupPacker(std::int32_t fileLimit, std::int32_t sizeLimit, bool keepTargets)
    : fileLimit_(fileLimit), sizeLimit_(sizeLimit), keepTargets_(keepTargets) {}

// Both limits are inclusive: with a limit of 100 files, 100 fit and 101 do not.
bool GroupPacker::Fits(std::int64_t files, std::int64_t bytes) const {
  return files <= fileLimit_ && bytes <= sizeLimit_;
}

bool GroupPacker::MoreThanHalf(const Piece& piece) const {
  return piece.files * 2 > fileLimit_ || piece.bytes * 2 > sizeLimit_;
}

// Doubling the count avoids the rounding of a halved limit: with a limit of 5, 2 files are less
// than half (4 < 5), although 5 / 2 gives 2.
bool GroupPacker::AtLeastHalf(const Piece& piece) const {
  return piece.files * 2 >= fileLimit_ || piece.bytes * 2 >= sizeLimit_;
}

void GroupPacker::EnterFolder(const std::string& path) {
  Folder folder;
  folder.path = path;
  path_.push_back(std::move(folder));
}

void GroupPacker::File(const platform::SearchEntry& entry) {
  Folder& folder = path_.back();
  const auto bytes = static_cast<std::int64_t>(entry.size);
  ++folder.files;
  folder.bytes += bytes;
  OwnFile file;
  if (keepTargets_) file.path = folder.path + entry.name;
  file.bytes = bytes;
  // Only the names kept need a line of their own; counting takes every file as listable.
  file.listable = !keepTargets_ || (entry.nameExact && common::IsListable(entry.name));
  if (folder.ownLoose) {
    PackFile(std::move(file));
  } else {
    folder.own.push_back(std::move(file));
    folder.ownBytes += bytes;
    if (!Fits(static_cast<std::int64_t>(folder.own.size()), folder.ownBytes)) {
      folder.ownLoose = true;
      // Cutting first sends the subfolders held back here and higher up to the packing ahead of
      // these files.
      CutDownTo(path_.size() - 1);
      for (OwnFile& own : folder.own) PackFile(std::move(own));
      folder.own.clear();
    }
  }
  // Catches a folder whose own files fit together but not along with the subfolders already left.
  if (!folder.cut && !Fits(folder.files, folder.bytes)) CutDownTo(path_.size() - 1);
}

void GroupPacker::LeaveFolder() {
  Folder folder = std::move(path_.back());
  path_.pop_back();
  std::optional<Piece> whole;
  if (!folder.cut) {
    if (common::IsListable(folder.path)) {
      // An empty folder also becomes a piece, with one target and no files.
      whole.emplace();
      whole->count = 1;
      whole->files = folder.files;
      whole->bytes = folder.bytes;
      if (keepTargets_) whole->targets.push_back(folder.path);
    } else {
      unlisted_ += folder.files;
    }
  } else if (!folder.ownLoose && !folder.own.empty()) {
    // Its own files fit together: they stay in one group.
    Piece own;
    for (OwnFile& file : folder.own) {
      if (!file.listable) {
        ++unlisted_;
        continue;
      }
      if (keepTargets_) own.targets.push_back(std::move(file.path));
      ++own.count;
      ++own.files;
      own.bytes += file.bytes;
    }
    if (own.count > 0) Pack(std::move(own));
  }
  if (path_.empty()) {
    if (whole) Pack(std::move(*whole));
    return;
  }
  Folder& parent = path_.back();
  // The parent counts the files even when no list can name them, so its size is that of the real
  // tree.
  parent.files += folder.files;
  parent.bytes += folder.bytes;
  if (whole) {
    if (parent.cut)
      Pack(std::move(*whole));
    else
      parent.children.push_back(std::move(*whole));
  }
  // Checked after the child is held back, so that a cut releases it behind its siblings. With a
  // limit of 100 files, children of 60 and 50 bring the parent to 110 and go out as two pieces.
  if (!parent.cut && !Fits(parent.files, parent.bytes)) CutDownTo(path_.size() - 1);
}

// The folders from the source folder down to `depth` do not fit: the whole subfolders each
// held back go to the packing, in walk order, before anything met later.
void GroupPacker::CutDownTo(std::size_t depth) {
  // A folder that does not fit rules out each folder above it too. Going from the top down keeps
  // walk order, since what a higher level holds back was met before the deeper folder was entered.
  for (std::size_t i = 0; i <= depth; ++i) {
    Folder& folder = path_[i];
    if (folder.cut) continue;
    folder.cut = true;
    for (Piece& child : folder.children) Pack(std::move(child));
    folder.children.clear();
  }
}

void GroupPacker::PackFile(OwnFile file) {
  if (!file.listable) {
    ++unlisted_;
    return;
  }
  Piece piece;
  piece.count = 1;
  piece.files = 1;
  piece.bytes = file.bytes;
  if (keepTargets_) piece.targets.push_back(std::move(file.path));
  Pack(std::move(piece));
}

// With a limit of 100 files and bytes well within theirs, a piece of 80 meeting an open group of
// 30 is closed alone and the 30 stay open. Meeting an open group of 60, it closes that one and
// becomes the open group itself.
void GroupPacker::Pack(Piece piece) {
  if (Fits(open_.files + piece.files, open_.bytes + piece.bytes)) {
    open_.Add(std::move(piece));
    return;
  }
  // A piece of at most half the limits does not fit: the open group is more than half full.
  if (!MoreThanHalf(piece) || AtLeastHalf(open_)) {
    Close(open_);
    open_ = std::move(piece);
    return;
  }
  Close(piece);
}

void GroupPacker::Close(Piece& group) {
  // Tests the count rather than the targets, which stay empty when only counting.
  if (group.count == 0) return;
  PackedGroup closed;
  closed.targets = std::move(group.targets);
  closed.files = group.files;
  closed.bytes = group.bytes;
  groups_.push_back(std::move(closed));
  // The caller may pass open_, which must start again from zero.
  group = Piece();
}

void GroupPacker::Finish() {
  Close(open_);
}

}  // namespace planner
