#pragma once

#include <string>
#include <string_view>
#include <vector>

// One line of a batch file as the command interpreter reads it, reduced to what the script
// readers need to tell the lines of a script apart. Never used to run anything: the interpreter
// runs the lines itself.
namespace common {

struct Redirection {
  int stream = 1;      // 0 input, 1 output, 2 error
  std::string target;  // the file, quotes removed; "&1" for a handle
};

struct BatchLine {
  // The command and its arguments as a called program receives them: in a batch file %% is
  // read as %, a caret outside quotes takes the next character as it is, the redirections are
  // the interpreter's; then, as the C runtime splits a command line, blanks separate, double
  // quotes group and are removed, and 2n backslashes before a quote are n.
  std::vector<std::string> words;
  std::vector<Redirection> redirections;
  // More than one command on the line (& or | outside quotes).
  bool compound = false;
};

// `line` is code page 932 without its line end.
BatchLine ReadBatchLine(std::string_view line);

// True when the last name of `word` is `program`, with or without ".exe", in any case of the
// letters A to Z: how a script may name cmd, mknmz or the checker.
bool NamesProgram(std::string_view word, std::string_view program);

}  // namespace common
