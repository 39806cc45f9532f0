/*
 * One verdict not done, even kNotRun, outranks any messages; skipped jobs count as done.
 */
#include "runner/policies/ExitCodes.h"

namespace runner {

int ExitCode(const std::vector<Verdict>& verdicts) {
  bool messages = false;
  for (const Verdict& verdict : verdicts) {
    if (!verdict.Done()) return kFailed;
    messages = messages || verdict.WithMessages();
  }
  return messages ? kDoneWithMessages : kAllDone;
}

}  // namespace runner
