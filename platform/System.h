#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalTime.h"

// What a program asks of its process and its user's settings, besides files.
namespace platform {

// The languages the programs speak.
enum class Language { kEnglish, kJapanese };

class System {
 public:
  virtual ~System() = default;
  // Arguments after the program name, code page 932. Throws platform::Error when code page 932
  // cannot hold one of them exactly.
  virtual std::vector<std::string> Arguments() = 0;
  // How many arguments there are, also when code page 932 cannot hold one of them.
  virtual std::size_t ArgumentCount() = 0;
  // Directory of the running program with its trailing backslash; platform::Error when code
  // page 932 cannot hold it exactly.
  virtual std::string ProgramDirectory() = 0;
  virtual LocalTime Now() = 0;
  // Decimal separator of the user's locale; '.' when the locale gives none.
  virtual char DecimalSeparator() = 0;
  // The language of the user's interface: Japanese when the user's settings say so, else
  // English.
  virtual Language UserLanguage() = 0;
  // Standard output and error, code page 932 (a Linux terminal gets it as UTF-8); each write
  // throws platform::Error on failure. A Windows program without a console of its own writes to
  // the console of the program that started it, unless that handed it other handles; started
  // from neither (from Explorer, say), it has no standard output or error, and writes nowhere.
  virtual void WriteOut(std::string_view bytes) = 0;
  virtual void WriteErr(std::string_view bytes) = 0;
  // Lets the time pass, for a file that another process holds for a moment.
  virtual void Pause(std::chrono::milliseconds time) = 0;
};

System& RealSystem();

// Hands the process's arguments to RealSystem(); Windows reads its own command line instead.
void CaptureArguments(int argc, char** argv);

// A code page 932 text in UTF-8.
std::string Utf8Text(std::string_view text);

// Splits a command line: blanks separate, double quotes group and are removed, and a
// backslash is an ordinary character (so "D:\idx\" keeps its trailing backslash).
std::vector<std::string> SplitCommandLine(std::string_view line);

// True when the first argument asks for the program's usage: "--help" or "/?".
bool AsksForUsage(const std::vector<std::string>& arguments);

}  // namespace platform
