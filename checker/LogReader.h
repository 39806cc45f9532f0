#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace checker {

// What the checker needs of the indexer's log: its last line and its last rate line.
struct LogLines {
  // " " when the log holds no line at all, which is not an empty line.
  std::string lastLine = " ";
  // The last line holding `marker`; empty when none does.
  std::string rateLine;
};

// 64 KiB measured fastest on a 2 GiB log: the block stays in cache between read and search.
inline constexpr std::size_t kLogBlockSize = std::size_t{1} << 16;

// Reads the log once from start to end. A line ends at a line feed; every carriage return is
// dropped; a line feed at the very end starts no further line; the last line needs no line
// feed. Memory stays bounded by the longest line, whatever the size of the log.
// `marker` must hold neither a carriage return nor a line feed.
LogLines ReadLogLines(platform::InputFile& log, std::string_view marker,
                      std::size_t blockSize = kLogBlockSize);

// The same over bytes in memory, read in blocks of `blockSize`.
LogLines ReadLogLines(std::string_view bytes, std::string_view marker,
                      std::size_t blockSize = kLogBlockSize);

}  // namespace checker
