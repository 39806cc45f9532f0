#include "runner/Options.h"

namespace runner {

namespace {

unsigned JobCount(const std::string& text) {
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > kMostJobs) {
      value = 0;
      break;
    }
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (text.empty() || value < 1 || value > kMostJobs)
    throw UsageError("-j takes a number of jobs from 1 to " + std::to_string(kMostJobs) +
                     ", not '" + text + "'");
  return static_cast<unsigned>(value);
}

}  // namespace

Options ReadOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool jobsGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--resume") {
      options.resume = true;
    } else if (argument.rfind("-j", 0) == 0) {
      if (jobsGiven) throw UsageError("-j is given twice");
      jobsGiven = true;
      if (argument.size() > 2) {
        options.jobs = JobCount(argument.substr(2));
      } else if (i + 1 < arguments.size()) {
        options.jobs = JobCount(arguments[++i]);
      } else {
        throw UsageError("-j needs the number of jobs");
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option " + argument);
    } else if (!options.script.empty()) {
      throw UsageError("one script at a time, not also " + argument);
    } else if (argument.empty()) {
      throw UsageError("the script's name is empty");
    } else {
      options.script = argument;
    }
  }
  if (options.script.empty()) throw UsageError("no script given");
  return options;
}

}  // namespace runner
