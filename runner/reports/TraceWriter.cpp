/*
 * Collects one bar per finished job and, when the run ends, writes them all as a single JSON text.
 * JobStarted opens a bar in running_, JobEnded completes it and moves it to bars_, and Text prints
 * bars_ alone, so a job still running does not appear. RunStarted must come first: it sets the
 * zero time and the job list, which is kept by pointer and must stay alive until the text is made.
 */
#include "runner/reports/TraceWriter.h"

#include <cstdio>

#include "platform/Error.h"
#include "platform/System.h"
#include "runner/jobs/Job.h"
#include "runner/reports/VerdictWords.h"

namespace runner {

namespace {

// A code page 932 text as a JSON string, in UTF-8.
std::string Json(std::string_view text) {
  // Converting comes before escaping, because the second byte of a code page 932 character can
  // equal a backslash. In UTF-8 such a byte is always a character of its own.
  const std::string utf8 = platform::Utf8Text(text);
  std::string json = "\"";
  for (const char c : utf8) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// Trace times are microseconds.
std::string Micro(std::chrono::milliseconds time) {
  return std::to_string(time.count() * 1000);
}

std::string_view Category(const Job& job) {
  switch (job.kind) {
    case Job::Kind::kGroup:
      return "group";
    case Job::Kind::kStep:
      // A kStep job must have its step set, as it is read here without a test.
      return job.step->inputs.size() == 1 ? "copy" : "merge";
    case Job::Kind::kFinal:
      return "final";
    case Job::Kind::kCompact:
      return "compact";
    case Job::Kind::kLines:
      break;
  }
  return "lines";
}

}  // namespace

TraceWriter::TraceWriter(platform::FileSystem& fs, std::string path, std::string scriptName,
                         Words words, Observer& teller)
    : fs_(fs),
      path_(std::move(path)),
      scriptName_(std::move(scriptName)),
      words_(words),
      teller_(teller) {}

void TraceWriter::RunStarted(const JobList& jobs, std::size_t, std::chrono::milliseconds at) {
  jobs_ = &jobs;
  begun_ = at;
}

void TraceWriter::JobStarted(std::size_t job, unsigned lane, std::chrono::milliseconds at) {
  // Times count from the run's start: with begun_ at 5000 ms, a job started at 7000 ms gets 2000
  // ms, printed as 2000000.
  running_[job] = Bar{job, lane, at - begun_, at - begun_, {}, jobs_->jobs[job].bytes};
  lanes_ = std::max(lanes_, lane + 1);
}

void TraceWriter::JobEnded(std::size_t job, const Verdict& verdict, const std::string&,
                           std::chrono::milliseconds at) {
  auto it = running_.find(job);
  // A job that ends without having started still gets a bar, of zero length on the first lane.
  Bar bar = it != running_.end() ? it->second : Bar{job, 0, at - begun_, at - begun_, {}, 0};
  if (it != running_.end()) running_.erase(it);
  bar.end = at - begun_;
  bar.verdict = SaidOf(jobs_->jobs[job], verdict, words_);
  // Text picks the label "documents" or "bytes" by this same test on step, so the two must change
  // together.
  if (jobs_->jobs[job].step) bar.size = verdict.documentsAfter;
  bars_.push_back(std::move(bar));
}

std::string TraceWriter::Text() const {
  std::string text = "{\"traceEvents\":[\n";
  // This event is always there, so each later one can begin with a comma.
  text += "{\"name\":\"process_name\",\"ph\":\"M\",\"pid\":1,\"tid\":0,\"args\":{\"name\":" +
          Json("runplan " + scriptName_) + "}}";
  for (unsigned lane = 0; lane < lanes_; ++lane)
    text +=
        ",\n{\"name\":\"thread_name\",\"ph\":\"M\",\"pid\":1,\"tid\":" + std::to_string(lane + 1) +
        ",\"args\":{\"name\":\"lane " + std::to_string(lane + 1) + "\"}}";
  for (const Bar& bar : bars_) {
    const Job& job = jobs_->jobs[bar.job];
    text +=
        ",\n{\"name\":" + Json(JobName(job, words_)) + ",\"cat\":\"" + std::string(Category(job)) +
        "\",\"ph\":\"X\",\"ts\":" + Micro(bar.start) + ",\"dur\":" + Micro(bar.end - bar.start) +
        ",\"pid\":1,\"tid\":" + std::to_string(bar.lane + 1) +
        ",\"args\":{\"verdict\":" + Json(bar.verdict) + ",\"" + (job.step ? "documents" : "bytes") +
        "\":" + std::to_string(bar.size) + ",\"output\":" + Json(job.outputFile) + "}}";
  }
  return text + "\n],\"displayTimeUnit\":\"ms\"}\n";
}

// A trace that cannot be written is said, and changes nothing of the run's outcome.
void TraceWriter::RunEnded(const std::vector<Verdict>&) {
  try {
    // Closing is inside the try too, so the trace is reported as written only once the file has
    // closed.
    auto file = fs_.Create(path_);
    file->Write(Text());
    file->Close();
    teller_.Say(said::Traced{path_});
  } catch (const platform::Error& error) {
    teller_.Say(said::TraceNotWritten{error.what()});
  }
}

}  // namespace runner
