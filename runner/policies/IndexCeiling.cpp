/*
 * Fails the verdict when files pass the ceiling, and otherwise leaves it as it was.
 */
#include "runner/policies/IndexCeiling.h"

#include "common/IndexSet.h"
#include "platform/Error.h"

namespace runner {

bool PastIndexCeiling(platform::FileSystem& fs, const std::string& folder, std::int64_t ceiling,
                      Verdict& verdict) {
  std::vector<std::string> past;
  try {
    past = common::set::PastCeiling(common::set::ReachedFileSizes(fs, folder), ceiling);
  } catch (const platform::Error& error) {
    // The error's text becomes the only entry, so the list is not empty and the verdict fails
    // below.
    past = {error.what()};
  }
  if (past.empty()) return false;
  verdict.is = Verdict::Is::kFailed;
  verdict.why = Verdict::Why::kPastCeiling;
  verdict.missing = std::move(past);
  verdict.detail = std::to_string(ceiling);
  return true;
}

}  // namespace runner
