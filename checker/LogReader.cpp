#include "checker/LogReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace checker {

namespace {

std::string WithoutCarriageReturns(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  for (std::size_t cr; (cr = line.find('\r')) != std::string_view::npos;) {
    text.append(line.substr(0, cr));
    line.remove_prefix(cr + 1);
  }
  text.append(line);
  return text;
}

// Finds the marker in whole lines without copying them. The search runs memchr over one byte
// of the marker, the anchor, and compares the rest around each hit, stepping over carriage
// returns, since a line holds the marker once they are dropped.
//
// Which byte is rare depends on the log: '/' and ':' stand in every path and counter, kanji
// lead bytes in Japanese names. So the anchor is the byte with the fewest hits per byte seen;
// the others' counts fade, so that a byte frequent in one stretch of the log is tried again.
class MarkerSearch {
 public:
  explicit MarkerSearch(std::string_view marker) : marker_(marker) {
    for (char c : marker_)
      if (std::none_of(anchors_.begin(), anchors_.end(),
                       [c](const Anchor& a) { return a.byte == c; }))
        anchors_.push_back({c, 0.0});
  }

  // Position of an anchor byte of the last marker in `text`; npos when there is none.
  std::size_t FindLast(std::string_view text) {
    Anchor& anchor =
        *std::min_element(anchors_.begin(), anchors_.end(),
                          [](const Anchor& a, const Anchor& b) { return a.hitRate < b.hitRate; });
    for (Anchor& other : anchors_) other.hitRate *= kFading;
    std::size_t last = std::string_view::npos;
    std::size_t hits = 0;
    for (std::size_t hit = text.find(anchor.byte); hit != std::string_view::npos;
         hit = text.find(anchor.byte, hit + 1)) {
      ++hits;
      for (std::size_t k = 0; k < marker_.size(); ++k)
        if (marker_[k] == anchor.byte && MatchesAround(text, hit, k)) {
          last = hit;
          break;
        }
    }
    anchor.hitRate = static_cast<double>(hits) / static_cast<double>(text.size() + 1);
    return last;
  }

 private:
  // True when marker_[k] at text[hit] is part of a whole marker.
  bool MatchesAround(std::string_view text, std::size_t hit, std::size_t k) const {
    std::size_t p = hit;
    for (std::size_t j = k; j-- > 0;) {
      do {
        if (p == 0) return false;
        --p;
      } while (text[p] == '\r');
      if (text[p] != marker_[j]) return false;
    }
    p = hit;
    for (std::size_t j = k + 1; j < marker_.size(); ++j) {
      do {
        if (++p >= text.size()) return false;
      } while (text[p] == '\r');
      if (text[p] != marker_[j]) return false;
    }
    return true;
  }

  struct Anchor {
    char byte;
    double hitRate;  // hits per byte when last used, fading while unused
  };
  static constexpr double kFading = 0.99;

  std::string_view marker_;
  std::vector<Anchor> anchors_;
};

// Takes what `lines` tells: whole lines each ended by a line feed, or the unended tail of the
// log. Returns the last of them.
std::string_view TakeLines(std::string_view lines, MarkerSearch& search, std::string& rateLine) {
  const std::size_t hit = search.FindLast(lines);
  if (hit != std::string_view::npos) {
    const std::size_t begin = lines.rfind('\n', hit) + 1;  // npos + 1 is the start
    const std::size_t end = std::min(lines.find('\n', hit), lines.size());
    rateLine = WithoutCarriageReturns(lines.substr(begin, end - begin));
  }
  if (!lines.empty() && lines.back() == '\n') lines.remove_suffix(1);
  return lines.substr(lines.rfind('\n') + 1);
}

class BytesInput : public platform::InputFile {
 public:
  explicit BytesInput(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  bool SeekTo(std::uint64_t offset) override {
    if (offset > bytes_.size()) return false;
    position_ = static_cast<std::size_t>(offset);
    return true;
  }
  void Close() override {}

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

}  // namespace

LogLines ReadLogLines(platform::InputFile& log, std::string_view marker, std::size_t blockSize) {
  MarkerSearch search(marker);
  LogLines result;
  bool anyLineEnded = false;
  std::string lastEnded;  // the buffer moves on, so the last whole line is kept apart

  // The buffer holds the line not yet ended, followed by the block just read.
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;
  std::size_t filled = 0;
  while (true) {
    if (capacity - filled < blockSize) {
      // Room for a block and a usual unended line: the buffer then never grows for ordinary
      // logs, and stays small enough for the heap (a fresh mapping was seen to slow reads).
      const std::size_t grown = std::max(capacity * 2, filled + blockSize + blockSize / 16);
      auto larger = std::make_unique_for_overwrite<char[]>(grown);
      if (filled > 0) std::memcpy(larger.get(), buffer.get(), filled);
      buffer = std::move(larger);
      capacity = grown;
    }
    const std::size_t n = log.Read(buffer.get() + filled, blockSize);
    if (n == 0) break;
    const std::string_view fresh(buffer.get() + filled, n);
    filled += n;
    const std::size_t lastFeed = fresh.rfind('\n');
    if (lastFeed == std::string_view::npos) continue;  // the line goes on
    const std::size_t ended = filled - n + lastFeed + 1;
    lastEnded = WithoutCarriageReturns(
        TakeLines(std::string_view(buffer.get(), ended), search, result.rateLine));
    anyLineEnded = true;
    filled -= ended;
    std::memmove(buffer.get(), buffer.get() + ended, filled);
  }
  if (filled > 0) {
    result.lastLine = WithoutCarriageReturns(
        TakeLines(std::string_view(buffer.get(), filled), search, result.rateLine));
  } else if (anyLineEnded) {
    result.lastLine = std::move(lastEnded);
  }
  return result;
}

LogLines ReadLogLines(std::string_view bytes, std::string_view marker, std::size_t blockSize) {
  BytesInput input(bytes);
  return ReadLogLines(input, marker, blockSize);
}

}  // namespace checker
