#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "planner/WalkSink.h"

namespace planner {

// A group of the packed plan: the targets of its list, in walk order, and what they hold.
struct PackedGroup {
  std::vector<std::string> targets;  // whole folders (with their trailing backslash) and files
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};

// Cuts the tree into groups packed to the limits while the walk goes. A folder that fits both
// limits stays whole, as one target; the folders and files of one that does not fit are cut
// apart: its subfolders each stay whole or are cut in turn, and its own files stay together
// where they fit, else go one by one. Those pieces are packed in walk order into groups of at
// most the limits. A piece of more than half a limit that does not fit into the open group makes
// a group of its own and leaves the open group open, so that the pieces of less than half a
// limit beside it still fill that one: so every group but the last is at least half full in
// files or in bytes. A file larger than the byte limit is a group alone. Every file the walk
// tells lies in exactly one group, but a file whose name no list line can carry (as the files
// of a folder left out of the walk, it is left to the final index run of cm.bat).
class GroupPacker : public WalkSink {
 public:
  // `keepTargets` false counts the groups alone, without holding any name.
  GroupPacker(std::int32_t fileLimit, std::int32_t sizeLimit, bool keepTargets = true);

  void EnterFolder(const std::string& path) override;
  void File(const platform::SearchEntry& entry) override;
  void LeaveFolder() override;

  // Closes the group still open once the walk is over.
  void Finish();
  // The groups in the order they were closed; after Finish, the last is the one that stayed open.
  std::vector<PackedGroup>& groups() { return groups_; }
  // The files that no list can name.
  std::int64_t unlisted() const { return unlisted_; }

 private:
  // A piece of the tree that stays in one group.
  struct Piece {
    std::vector<std::string> targets;  // none when only counting
    std::size_t count = 0;             // its targets, also when only counting
    std::int64_t files = 0;
    std::int64_t bytes = 0;
    void Add(Piece&& other);
  };
  struct OwnFile {
    std::string path;  // empty when only counting
    std::int64_t bytes = 0;
    bool listable = true;
  };
  struct Folder {
    std::string path;
    std::int64_t files = 0;  // below it so far
    std::int64_t bytes = 0;
    bool cut = false;             // it does not fit: its pieces went to the packing
    std::vector<Piece> children;  // its whole subfolders, while it may still fit
    std::vector<OwnFile> own;     // its own files, while they may stay together
    std::int64_t ownBytes = 0;
    bool ownLoose = false;  // its own files pass a limit: they go one by one
  };

  bool Fits(std::int64_t files, std::int64_t bytes) const;
  bool MoreThanHalf(const Piece& piece) const;
  bool AtLeastHalf(const Piece& piece) const;
  void CutDownTo(std::size_t depth);
  void Pack(Piece piece);
  void PackFile(OwnFile file);
  void Close(Piece& group);

  const std::int64_t fileLimit_;
  const std::int64_t sizeLimit_;
  const bool keepTargets_;
  std::vector<Folder> path_;  // the folders being walked, the source folder first
  Piece open_;
  std::vector<PackedGroup> groups_;
  std::int64_t unlisted_ = 0;
};

}  // namespace planner
