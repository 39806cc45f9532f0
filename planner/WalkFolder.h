#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/RunObserver.h"
#include "planner/Plan.h"
#include "planner/WalkSink.h"
#include "planner/WalkState.h"
#include "platform/FileSystem.h"

namespace planner {

// The folder walk of one planning run: counts the files and bytes below every subfolder and
// decides where the tree is cut into groups. Each decision appends a folder to the plan list
// and reports one list line. A folder whose name code page 932 cannot hold is not walked: it is
// reported and left out, and its content counts for nothing.
class FolderWalk {
 public:
  FolderWalk(platform::FileSystem& fs, std::int32_t fileLimit, std::int32_t sizeLimit,
             common::RunObserver& observer)
      : fs_(fs), fileLimit_(fileLimit), sizeLimit_(sizeLimit), observer_(observer) {}

  // Tells `sink` every folder walked and every file counted, from the next walk on.
  void SetSink(WalkSink* sink) { sink_ = sink; }

  // Walks `path` (ending in a backslash), adding its files and bytes to the caller's counters.
  // Throws FolderTooDeep for a subfolder at the level limit.
  void WalkFolder(const std::string& path, std::int64_t& filenum, std::int64_t& filesiz);

  // The plan list: the folders decided on, with the files in each, in the order decided.
  std::vector<PlanEntry>& planlist() { return walk_.planlist; }
  // Every file counted, at any level.
  std::int64_t totalfilenum() const { return totalfilenum_; }
  // Every folder walked, the source folder included.
  std::int64_t foldersEntered() const { return foldersEntered_; }
  // The folders not walked, in the order they were met.
  const std::vector<LeftOutFolder>& leftOut() const { return leftOut_; }

 private:
  void FlushScan();
  void Mark(const std::string& parentPath, const std::string& subfolderPath,
            std::int32_t subfolderLevel, std::int64_t subfolderFiles, std::int64_t subfolderBytes,
            std::int64_t filenum);
  void SiblingTest(const std::string& subfolderPath, std::int32_t subfolderLevel,
                   std::int64_t subfolderFiles, std::int64_t subfolderBytes);
  void AppendPlan(const std::string& path, std::int64_t files, std::int64_t bytes);
  void LeaveOut(const std::string& path, const platform::SearchEntry& entry);

  platform::FileSystem& fs_;
  const std::int32_t fileLimit_;
  const std::int32_t sizeLimit_;
  common::RunObserver& observer_;
  WalkSink* sink_ = nullptr;
  WalkState walk_;
  std::int64_t totalfilenum_ = 0;
  std::int64_t foldersEntered_ = 0;
  std::vector<LeftOutFolder> leftOut_;
};

}  // namespace planner
