#pragma once

#include <string>

#include "runner/jobs/Job.h"
#include "runner/jobs/Verdict.h"
#include "runner/reports/Words.h"

namespace runner {

// A verdict's reason alone, the run status in words with its number beside it: "indexed
// (status 0)", "did not end normally (status 3)", "not run". A row of the closing table.
std::string RowOf(const Verdict& verdict, const Words& words);

// What a job's verdict says: "indexed (status 0)", "merged", "FAILED: no whole index".
std::string SaidOf(const Job& job, const Verdict& verdict, const Words& words);

}  // namespace runner
