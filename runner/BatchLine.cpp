#include "runner/BatchLine.h"

#include "common/Cp932.h"
#include "platform/System.h"

namespace runner {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// In a batch file %% stands for one %. Other percent signs name variables or the script's
// arguments, which only the running interpreter knows; they are left as they are. A percent
// sign is never the second byte of a code page 932 character.
std::string WithPercentsRead(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    text += line[i];
    if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '%') ++i;
  }
  return text;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  BatchLine Read() {
    BatchLine line;
    std::string command;
    bool quoted = false;
    // The interpreter drops leading blanks and the @ that keeps a line from being echoed.
    while (i_ < text_.size() && (IsBlank(text_[i_]) || text_[i_] == '@')) ++i_;
    while (i_ < text_.size()) {
      const std::size_t length = common::cp932::CharLength(text_, i_);
      const char c = text_[i_];
      if (length > 1 || quoted) {
        if (c == '"' && length == 1) quoted = false;
        command.append(text_.substr(i_, length));
        i_ += length;
        continue;
      }
      if (c == '"') {
        quoted = true;
        command += c;
        ++i_;
      } else if (c == '^') {
        ++i_;
        if (i_ < text_.size()) {
          const std::size_t next = common::cp932::CharLength(text_, i_);
          command.append(text_.substr(i_, next));
          i_ += next;
        }
      } else if (c == '&' || c == '|') {
        line.compound = true;
        command += ' ';
        ++i_;
      } else if (c == '<' || c == '>') {
        line.redirections.push_back(ReadRedirection(command));
      } else {
        command += c;
        ++i_;
      }
    }
    line.words = platform::SplitCommandLine(command);
    return line;
  }

 private:
  // At a < or >. A single digit right before it, standing on its own, names the stream and
  // is taken back out of the command.
  Redirection ReadRedirection(std::string& command) {
    Redirection redirection;
    redirection.stream = text_[i_] == '<' ? 0 : 1;
    const std::size_t n = command.size();
    if (n > 0 && command[n - 1] >= '0' && command[n - 1] <= '9' &&
        (n == 1 || IsBlank(command[n - 2]))) {
      redirection.stream = command[n - 1] - '0';
      command.pop_back();
    }
    ++i_;
    if (i_ < text_.size() && text_[i_] == '>') ++i_;  // >> appends; the target is the same
    if (i_ + 1 < text_.size() && text_[i_] == '&') {  // 2>&1: onto another stream
      redirection.target = text_.substr(i_, 2);
      i_ += 2;
      command += ' ';
      return redirection;
    }
    while (i_ < text_.size() && IsBlank(text_[i_])) ++i_;
    bool quoted = false;
    while (i_ < text_.size()) {
      const std::size_t length = common::cp932::CharLength(text_, i_);
      const char c = text_[i_];
      if (length == 1 && c == '"') {
        quoted = !quoted;
        ++i_;
        continue;
      }
      if (length == 1 && !quoted && (IsBlank(c) || c == '<' || c == '>' || c == '&' || c == '|'))
        break;
      if (length == 1 && !quoted && c == '^' && i_ + 1 < text_.size()) ++i_;
      const std::size_t taken = common::cp932::CharLength(text_, i_);
      redirection.target.append(text_.substr(i_, taken));
      i_ += taken;
    }
    command += ' ';
    return redirection;
  }

  std::string_view text_;
  std::size_t i_ = 0;
};

}  // namespace

BatchLine ReadBatchLine(std::string_view line) {
  const std::string text = WithPercentsRead(line);
  return Reader(text).Read();
}

}  // namespace runner
