#include "common/BatchLine.h"

#include "platform/Cp932.h"
#include "platform/PathText.h"

namespace common {

namespace {

using platform::cp932::CharLength;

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

// Blanks separate, double quotes group and are removed; backslashes are ordinary except right
// before a quote, where 2n of them are n (and 2n + 1 are n and a quote that is kept). A second
// byte of code page 932 is never a blank, a quote or a backslash that counts here, since the
// command text keeps whole characters and only single-byte ones are tested.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::string word;
    bool quoted = false;
    while (i < text.size() && (quoted || !IsBlank(text[i]))) {
      const std::size_t length = CharLength(text, i);
      if (length > 1) {
        word.append(text.substr(i, length));
        i += length;
        continue;
      }
      if (text[i] == '\\') {
        std::size_t backslashes = 0;
        while (i < text.size() && text[i] == '\\') ++backslashes, ++i;
        if (i < text.size() && text[i] == '"') {
          word.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            word += '"';
            ++i;
          }
        } else {
          word.append(backslashes, '\\');
        }
        continue;
      }
      if (text[i] == '"')
        quoted = !quoted;
      else
        word += text[i];
      ++i;
    }
    words.push_back(std::move(word));
  }
  return words;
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
      const std::size_t length = CharLength(text_, i_);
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
          const std::size_t next = CharLength(text_, i_);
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
    line.words = SplitWords(command);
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
      const std::size_t length = CharLength(text_, i_);
      const char c = text_[i_];
      if (length == 1 && c == '"') {
        quoted = !quoted;
        ++i_;
        continue;
      }
      if (length == 1 && !quoted && (IsBlank(c) || c == '<' || c == '>' || c == '&' || c == '|'))
        break;
      if (length == 1 && !quoted && c == '^' && i_ + 1 < text_.size()) ++i_;
      const std::size_t taken = CharLength(text_, i_);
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

bool NamesProgram(std::string_view word, std::string_view program) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  auto same = [&](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (lower(a[i]) != lower(b[i])) return false;
    return true;
  };
  const std::string name = platform::path::NameOf(word);
  return same(name, program) || same(name, std::string(program) + ".exe");
}

}  // namespace common
