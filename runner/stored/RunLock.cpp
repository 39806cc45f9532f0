/*
 * Keeps a second run out of an index folder by holding a lock file open in it. Take either returns
 * a lock that owns the held file or throws, and Release gives the file up.
 */
#include "runner/stored/RunLock.h"

#include <cstdio>

#include "platform/Error.h"

namespace runner {

namespace {

// "process 4242, started 2026-12-17 05:12:03": read by the user, never parsed.
std::string Holder(std::uint64_t id, const platform::LocalTime& t) {
  // The longest id has 20 digits, which makes 57 characters with a four-digit year.
  char text[96];
  std::snprintf(text, sizeof text, "process %llu, started %04d-%02d-%02d %02d:%02d:%02d",
                static_cast<unsigned long long>(id), t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

}  // namespace

RunLock RunLock::Take(platform::FileSystem& fs, const std::string& indexFolder, std::uint64_t id,
                      const platform::LocalTime& now) {
  const std::string path = indexFolder + std::string(kName);
  RunLock lock;
  try {
    lock.file_ = fs.Hold(path);
  } catch (const platform::Error& error) {
    // Only a file in use means another run; other errors go to the caller unchanged.
    if (error.kind() != platform::Error::Kind::kInUse) throw;
    std::string holder;
    try {
      holder = Trimmed(fs.ReadAll(path));
    } catch (const platform::Error&) {
      // held so tightly that it cannot even be read: say so without a name
    }
    throw Held{path, holder};
  }
  // Text already in the file comes from an earlier holder; an empty file leaves takenOver_ unset.
  if (!lock.file_->Before().empty()) lock.takenOver_ = Trimmed(lock.file_->Before());
  lock.file_->Write(Holder(id, now) + "\r\n");
  return lock;
}

void RunLock::Release() {
  if (file_) file_->Release();
  // With the pointer cleared, a second Release does nothing.
  file_.reset();
}

}  // namespace runner
