#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checker/LogReader.h"
#include "common/Texts.h"

namespace {

// The reading rules in their plainest form: split at line feeds, drop every carriage return.
checker::LogLines PlainRead(std::string_view bytes, std::string_view marker) {
  checker::LogLines lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line;
    for (char c : bytes.substr(at, end - at))
      if (c != '\r') line += c;
    if (line.find(marker) != std::string::npos) lines.rateLine = line;
    lines.lastLine = std::move(line);
    at = end + 1;
  }
  return lines;
}

}  // namespace

// The block-wise reader, with its adaptive marker search, agrees with the plain rules for any
// log and any block size. The first byte picks the block size; the rest is the log.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t blockSize = 1 + data[0] % 32;
  const std::string_view log(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view marker = common::texts::kRateMarker;
  const checker::LogLines expected = PlainRead(log, marker);
  for (std::size_t block : {blockSize, checker::kLogBlockSize}) {
    const checker::LogLines got = checker::ReadLogLines(log, marker, block);
    if (got.lastLine != expected.lastLine || got.rateLine != expected.rateLine) __builtin_trap();
  }
  return 0;
}
