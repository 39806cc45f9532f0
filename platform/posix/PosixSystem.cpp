/*
 * Gives the programs their arguments, folder, clock, language and output on a POSIX system,
 * turning UTF-8 from the system into code page 932 and back for a terminal. One static PosixSystem
 * serves both CaptureArguments and RealSystem. CaptureArguments has to run first, or the argument
 * list is empty.
 */
#include <unistd.h>

#include <sys/time.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/Error.h"

#include "platform/System.h"
#include "platform/posix/Encoding.h"
#include "platform/posix/LocalClock.h"

namespace platform {

namespace {

// Throws instead of passing on a text with replaced characters, since a changed argument or path
// would name something else.
std::string Exact(std::string_view utf8) {
  Cp932Text text = posix::ToCp932(utf8);
  if (!text.exact) throw TextNotHeld(text.text);
  return std::move(text.text);
}

void WriteAll(int fd, std::string_view bytes, const char* name) {
  while (!bytes.empty()) {
    // A write may take only part: if 4 of 10 bytes went out, the loop goes on with the other 6.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(std::strerror(errno), name);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A terminal shows UTF-8; a file or a pipe gets the programs' own code page 932 unchanged, as
// a script or a test reading it expects.
void WriteText(int fd, std::string_view bytes, const char* name) {
  if (isatty(fd))
    WriteAll(fd, posix::Cp932ToUtf8(bytes), name);
  else
    WriteAll(fd, bytes, name);
}

class PosixSystem : public System {
 public:
  void SetArguments(int argc, char** argv) {
    // Skips the program name, and stays in range when argc is 0. The raw bytes are kept, so
    // ArgumentCount works even when Arguments would throw.
    arguments_.assign(argv + std::min(argc, 1), argv + argc);
  }

  std::vector<std::string> Arguments() override {
    std::vector<std::string> arguments;
    for (const std::string& argument : arguments_) arguments.push_back(Exact(argument));
    return arguments;
  }

  std::size_t ArgumentCount() override { return arguments_.size(); }

  std::string ProgramDirectory() override {
    char buffer[4096];
    // readlink adds no terminator, so the text is bounded by n.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) throw Error(std::strerror(errno), "/proc/self/exe");
    std::string path = Exact(std::string_view(buffer, static_cast<std::size_t>(n)));
    // The programs speak Windows paths: '/' separators become backslashes.
    for (char& c : path)
      if (c == '/') c = '\\';
    return path.substr(0, path.rfind('\\') + 1);
  }

  LocalTime Now() override {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return posix::LocalTimeOf(tv.tv_sec, tv.tv_usec * 1000L);
  }

  // As gettext picks the language of messages: the first of these that is set.
  Language UserLanguage() override {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(name);
      if (value == nullptr || *value == '\0') continue;
      // Only the start of the value counts: "ja_JP.UTF-8" gives Japanese, "en:ja" English.
      return std::string_view(value).rfind("ja", 0) == 0 ? Language::kJapanese : Language::kEnglish;
    }
    return Language::kEnglish;
  }

  char DecimalSeparator() override {
    std::setlocale(LC_NUMERIC, "");
    const char* point = std::localeconv()->decimal_point;
    // The character is copied before the locale goes back to "C", which may overwrite what
    // localeconv returned. A separator of more than one byte becomes '.'.
    char separator = (point != nullptr && point[0] != '\0' && point[1] == '\0') ? point[0] : '.';
    std::setlocale(LC_NUMERIC, "C");
    return separator;
  }

  void WriteOut(std::string_view bytes) override { WriteText(1, bytes, "standard output"); }
  void WriteErr(std::string_view bytes) override { WriteText(2, bytes, "standard error"); }
  void Pause(std::chrono::milliseconds time) override { std::this_thread::sleep_for(time); }

 private:
  std::vector<std::string> arguments_;
};

PosixSystem& Instance() {
  static PosixSystem system;
  return system;
}

}  // namespace

System& RealSystem() {
  return Instance();
}

std::string Utf8Text(std::string_view text) {
  return posix::Cp932ToUtf8(text);
}

void CaptureArguments(int argc, char** argv) {
  Instance().SetArguments(argc, argv);
}

}  // namespace platform
