#include "ui/UnattendedOutput.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "platform/Error.h"

namespace ui {

namespace {

// Enough lines for one write to cost little beside them, few enough to show soon.
constexpr std::size_t kBlock = 16 * 1024;

std::string Stamp(const platform::LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// The arguments as they would be typed again: one with a blank, or an empty one, in quotes.
std::string CommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    const bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    line += quoted ? " \"" + argument + "\"" : " " + argument;
  }
  return line;
}

}  // namespace

UnattendedOutput::UnattendedOutput(platform::FileSystem& fs, platform::System& system,
                                   std::string title, std::string logName)
    : fs_(fs), system_(system), title_(std::move(title)), logName_(std::move(logName)) {}

void UnattendedOutput::Line(std::string_view line) {
  queued_.append(line);
  queued_ += "\r\n";
  if (queued_.size() >= kBlock) Flush();
}

void UnattendedOutput::Flush() {
  if (queued_.empty()) return;
  // Taken first: lines that standard output refused are not offered to it again.
  const std::string block = std::move(queued_);
  queued_.clear();
  system_.WriteOut(block);
}

void UnattendedOutput::Report(const std::string& text) noexcept {
  std::string report = text;
  try {
    Flush();
  } catch (const std::exception& e) {
    report += "\r\n" + std::string(e.what());
  }
  try {
    system_.WriteErr(title_ + ": " + report + "\r\n");
  } catch (const std::exception&) {
    // Standard error is gone; the log and the exit code still tell.
  }
  try {
    AppendToLog(report);
  } catch (const std::exception& e) {
    try {
      system_.WriteErr(title_ + ": " + e.what() + "\r\n");
    } catch (const std::exception&) {
    }
  }
}

void UnattendedOutput::AppendToLog(const std::string& text) {
  std::string entry = Stamp(system_.Now()) + " " + title_;
  try {
    entry += CommandLine(system_.Arguments());
  } catch (const platform::Error&) {
    // An argument that code page 932 cannot hold: the report itself is about it.
  }
  const auto log = fs_.Append(system_.ProgramDirectory() + logName_);
  log->Write(entry + "\r\n" + text + "\r\n");
  log->Close();
}

}  // namespace ui
