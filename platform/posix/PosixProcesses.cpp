/*
 * Starts programs on Linux, waits for them with a time limit and ends them together with what they
 * started. Start puts each program in a process group of its own and hands out an Id; WaitAny
 * polls those Ids and sleeps on a pipe that the signal handlers write to. Stop only kills and
 * marks: the process is reaped, and its Id forgotten, in a later WaitAny that names it. The pipe
 * and the interrupt flags are global because signal handlers cannot reach an object, so they serve
 * the whole process.
 */
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include "platform/Error.h"
#include "platform/Processes.h"
#include "platform/posix/Encoding.h"

extern char** environ;

namespace platform {

namespace {

// The second parameter serves calls such as posix_spawnp, which return their error instead of
// setting errno.
[[noreturn]] void Fail(const std::string& what, int error = errno) {
  throw Error(std::strerror(error), what);
}

// Signal handlers only set flags and write a byte into this pipe, which wakes a waiting poll.
int wakePipe[2] = {-1, -1};
// Stays set for good and answers Interrupted, while interruptPending is used up by the one WaitAny
// that returns for it.
std::atomic<bool> interrupted{false};
std::atomic<bool> interruptPending{false};

void Wake() {
  // A handler can run between a failed call and the test of its errno, so the value must be the
  // same afterwards.
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] ssize_t n = ::write(wakePipe[1], &byte, 1);  // full pipe: already awake
  errno = saved;
}

void OnChildEnded(int) {
  Wake();
}

void OnInterrupt(int) {
  interrupted = true;
  interruptPending = true;
  Wake();
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Even with SA_RESTART a signal breaks off poll with EINTR, which WaitAny allows for.
  // SA_NOCLDSTOP leaves out children that are merely paused.
  action.sa_flags = SA_RESTART | (signal == SIGCHLD ? SA_NOCLDSTOP : 0);
  if (sigaction(signal, &action, nullptr) != 0) Fail("sigaction");
}

void DrainWakePipe() {
  char buffer[64];
  // The read end does not block, so the loop ends once the pipe is empty. Bytes left behind would
  // make the next poll return at once.
  while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

class PosixProcesses : public Processes {
 public:
  std::string CommandInterpreter() override { return {}; }

  Id Start(const std::vector<std::string>& arguments, const std::string& folder,
           const std::string& outputFile) override {
    if (arguments.empty()) throw Error("No program to start", folder);
    WatchChildren();
    std::vector<std::string> native;
    // Only the program is known to be a path; in the other arguments a backslash may mean
    // something else and is kept.
    native.push_back(posix::ToNativePath(arguments[0]));
    for (std::size_t i = 1; i < arguments.size(); ++i)
      native.push_back(posix::Cp932ToUtf8(arguments[i]));
    std::vector<char*> argv;
    // argv points into the strings of `native`, so it is filled only after that vector is
    // complete, and `native` must live until the spawn.
    for (std::string& argument : native) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    const std::string output = posix::ToNativePath(outputFile);
    const std::string where = posix::ToNativePath(folder);
    // A child that reads its input gets the end of file instead of waiting at our terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0666);
    // Sharing the one open file, and so its position, keeps errors and output from overwriting
    // each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // After the output file, so that a relative output file counts from our own folder.
    if (!where.empty()) posix_spawn_file_actions_addchdir_np(&actions, where.c_str());
    // Its own process group: the terminal's Ctrl+C reaches only us, and Stop reaches the tree.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Caught signals fall back to their default in a new program anyway, but ignored ones would
    // stay ignored.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGPIPE}) sigaddset(&defaults, signal);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // 0 makes the child's own process number the group number; Stop and Ended rely on this when
    // they kill the negative number.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) Fail(arguments[0], error);
    // A count of our own, as the system may give a process number out again after the reaping.
    const Id id = next_++;
    running_[id] = pid;
    return id;
  }

  // Gives the first ended process in the order of `running`, or nothing on an interrupt or when
  // the time is up. Ended processes are looked for first, so a pending interrupt waits for the
  // next call, and a limit of 0 still makes one check.
  std::optional<Exit> WaitAny(const std::vector<Id>& running,
                              std::chrono::milliseconds limit) override {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
      for (Id id : running) {
        std::optional<std::uint32_t> code = Ended(id);
        if (code) return Exit{id, *code};
      }
      if (interruptPending.exchange(false)) return std::nullopt;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd wake{wakePipe[0], POLLIN, 0};
      // Keeps the value within int: 150000 ms are waited as 60000, 60000 and 30000.
      const int timeout = left.count() > 60000 ? 60000 : static_cast<int>(left.count());
      if (::poll(&wake, 1, timeout) < 0 && errno != EINTR) Fail("poll");
      // Drained before the children are checked again: one that ends after the drain writes a new
      // byte, so the next poll does not sleep through it.
      DrainWakePipe();
    }
  }

  void Stop(Id id) override {
    auto it = running_.find(id);
    if (it == running_.end()) return;
    // The mark makes Ended report kStoppedCode instead of the signal's number.
    stopped_.insert(id);
    // The group outlives its leader until the leader is reaped, so the number is still ours.
    if (::kill(-it->second, SIGKILL) != 0 && errno != ESRCH) Fail("kill");
  }

  std::uint64_t CurrentId() override { return static_cast<std::uint64_t>(::getpid()); }

  bool IsRunning(std::uint64_t id) override {
    // To kill, 0 means our own group, and a number too large for pid_t could turn negative and
    // mean another one.
    if (id == 0 || id > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) return false;
    // Signal 0 only tests. EPERM means the process exists but belongs to someone else.
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
  }

  unsigned LogicalProcessors() override {
    cpu_set_t set;
    // Counts the processors this process may run on, which can be fewer than the machine has.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
      return static_cast<unsigned>(CPU_COUNT(&set));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1u;
  }

  std::uint64_t PhysicalMemory() override {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size)
               : 0;
  }

  void CatchInterrupt() override {
    // The pipe must exist before OnInterrupt can write to it.
    WatchChildren();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) Handle(signal, OnInterrupt);
  }

  bool Interrupted() override { return interrupted; }

  void SetTitle(std::string_view title) override {
    // Keeps the escape sequence out of output that goes to a file or a pipe.
    if (!isatty(STDOUT_FILENO)) return;
    const std::string text = "\033]0;" + posix::Cp932ToUtf8(title) + "\007";
    [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
  }

  std::chrono::milliseconds SteadyTime() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }

 private:
  // The pipe and the handler are set up once, before the first child can end.
  void WatchChildren() {
    // An open pipe marks the setup as done. It does not block, so a handler never hangs on a full
    // pipe.
    if (wakePipe[0] >= 0) return;
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) Fail("pipe");
    Handle(SIGCHLD, OnChildEnded);
  }

  // The exit code once the process has ended. What it left running in its group is ended
  // with it before it is reaped, while its number cannot yet go to another process.
  std::optional<std::uint32_t> Ended(Id id) {
    auto it = running_.find(id);
    if (it == running_.end()) return std::nullopt;
    const pid_t pid = it->second;
    siginfo_t info{};
    // WNOWAIT leaves the ended process unreaped, which keeps its number taken for the group kill
    // below. With WNOHANG a process still running leaves si_pid at 0.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
      Fail("waitid");
    if (info.si_pid != pid) return std::nullopt;
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
      if (errno != EINTR) Fail("waitpid");
    running_.erase(it);
    const bool stopped = stopped_.erase(id) > 0;
    if (stopped) return kStoppedCode;
    if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
    // Ended by a signal, counted as shells do: signal 11 gives 139.
    return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  }

  std::map<Id, pid_t> running_;
  std::set<Id> stopped_;
  Id next_ = 1;
};

}  // namespace

Processes& RealProcesses() {
  static PosixProcesses processes;
  return processes;
}

}  // namespace platform
