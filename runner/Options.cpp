/*
 * Turns the command line into Options in one pass from left to right, throwing UsageError with a
 * text in the user's language at the first argument that does not fit. Rules that depend on
 * several options wait until the pass is over, so options and script may come in any order.
 */
#include "runner/Options.h"

#include "runner/reports/Texts.h"

namespace runner {

namespace {

unsigned JobCount(const std::string& text, const Words& words) {
  // The bound is tested before each further digit, so value stays below 10250 and cannot overflow:
  // "99999" stops at its fifth digit with 9999. Zero stands for a bad text and is refused below
  // with the rest.
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > kMostJobs) {
      value = 0;
      break;
    }
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (text.empty() || value < 1 || value > kMostJobs)
    throw UsageError(words(texts::kJobsOutOfRange, {std::to_string(kMostJobs), text}));
  return static_cast<unsigned>(value);
}

}  // namespace

Options ReadOptions(const std::vector<std::string>& arguments, const Words& words) {
  namespace t = texts;
  Options options;
  bool jobsGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--check") {
      // kFirst doubles as "no start option yet", so even the same option given twice is refused.
      if (options.start != Options::Start::kFirst || options.check)
        throw UsageError(std::string(words(t::kOneStart)));
      options.check = true;
    } else if (argument == "--resume" || argument == "--restart" || argument == "--refresh" ||
               argument == "--rebuild") {
      if (options.start != Options::Start::kFirst || options.check)
        throw UsageError(std::string(words(t::kOneStart)));
      options.start = argument == "--resume"    ? Options::Start::kResume
                      : argument == "--restart" ? Options::Start::kRestart
                      : argument == "--refresh" ? Options::Start::kRefresh
                                                : Options::Start::kRebuild;
    } else if (argument == "--compact") {
      options.compact = true;
    } else if (argument.rfind("-j", 0) == 0) {
      if (jobsGiven) throw UsageError(std::string(words(t::kJobsTwice)));
      jobsGiven = true;
      if (argument.size() > 2) {
        options.jobs = JobCount(argument.substr(2), words);
      } else if (i + 1 < arguments.size()) {
        // Stepping i here keeps the number from being read as the script's name.
        options.jobs = JobCount(arguments[++i], words);
      } else {
        throw UsageError(std::string(words(t::kJobsMissing)));
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError(words(t::kUnknownOption, {argument}));
    } else if (!options.script.empty()) {
      throw UsageError(words(t::kOneScript, {argument}));
    } else if (argument.empty()) {
      throw UsageError(std::string(words(t::kEmptyScriptName)));
    } else {
      options.script = argument;
    }
  }
  if (options.script.empty()) throw UsageError(std::string(words(t::kNoScript)));
  // Compacting goes only with a plain run or a refresh: "--compact --rebuild" is refused, in
  // either order.
  if (options.compact && (options.check || (options.start != Options::Start::kFirst &&
                                            options.start != Options::Start::kRefresh)))
    throw UsageError(std::string(words(t::kCompactAlone)));
  return options;
}

}  // namespace runner
