#include <windows.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

#include "platform/Error.h"
#include "platform/Processes.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/Encoding.h"
#include "platform/win32/ExtendedPath.h"
#include "platform/win32/Handle.h"

namespace platform {

namespace {

using win32::Handle;

[[noreturn]] void Fail(const std::string& what, DWORD code = GetLastError()) {
  throw Error(win32::SystemMessage(code), what);
}

// Set by the console's handler thread; the event wakes one wait.
std::atomic<bool> interrupted{false};
HANDLE interruptEvent = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD type) {
  interrupted = true;
  SetEvent(interruptEvent);
  if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT) return TRUE;
  // Closing the console, logging off, shutting down: the system ends the program as soon as
  // this returns, so hold on while the main thread stops the jobs and reports; its exit ends
  // this thread too.
  Sleep(INFINITE);
  return TRUE;
}

// PROC_THREAD_ATTRIBUTE_JOB_LIST, which Windows 10 and later know: the new process is in the
// job as it is created.
constexpr DWORD_PTR kJobListAttribute = ProcThreadAttributeValue(13, FALSE, TRUE, FALSE);

// An attribute list that puts a new process into a job as it is created; none where the system
// does not know the attribute.
class JobAttribute {
 public:
  explicit JobAttribute(HANDLE& job) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    if (!InitializeProcThreadAttributeList(List(), 1, 0, &size))
      Fail("InitializeProcThreadAttributeList");
    if (UpdateProcThreadAttribute(List(), 0, kJobListAttribute, &job, sizeof job, nullptr, nullptr))
      return;
    const DWORD code = GetLastError();
    DeleteProcThreadAttributeList(List());
    buffer_.clear();
    if (code != ERROR_NOT_SUPPORTED) Fail("UpdateProcThreadAttribute", code);
  }
  ~JobAttribute() {
    if (!buffer_.empty()) DeleteProcThreadAttributeList(List());
  }
  JobAttribute(const JobAttribute&) = delete;
  JobAttribute& operator=(const JobAttribute&) = delete;

  // Null where the system does not know the attribute.
  LPPROC_THREAD_ATTRIBUTE_LIST List() {
    return buffer_.empty() ? nullptr
                           : reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
  }

 private:
  std::vector<unsigned char> buffer_;
};

class Win32Processes : public Processes {
 public:
  Win32Processes() {
    interruptEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (interruptEvent == nullptr) Fail("CreateEventW");
  }

  std::string CommandInterpreter() override {
    wchar_t folder[MAX_PATH + 1];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) Fail("GetSystemDirectoryW");
    return win32::FromWide(std::wstring(folder, length) + L"\\cmd.exe");
  }

  Id Start(const std::vector<std::string>& arguments, const std::string& folder,
           const std::string& outputFile) override {
    if (arguments.empty()) throw Error("No program to start", folder);
    std::wstring commandLine;
    for (const std::string& argument : arguments) {
      if (!commandLine.empty()) commandLine += L' ';
      commandLine += win32::QuotedArgument(win32::ToWide(argument));
    }
    const std::wstring program = win32::ToWide(arguments[0]);
    const std::wstring where = win32::ToWide(folder);

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, 0, nullptr));
    if (!input.valid()) Fail("NUL");
    Handle output(CreateFileW(win32::ExtendedPath(outputFile).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!output.valid()) Fail(outputFile);

    // A job object holds the process and everything it starts: one call ends the whole tree,
    // and closing the job ends what is left of it.
    Handle job(CreateJobObjectW(nullptr, nullptr));
    if (!job.valid()) Fail("CreateJobObjectW");
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits))
      Fail("SetInformationJobObject");

    // Born inside the job, so that nothing it starts escapes, and so that no moment exists in
    // which the end of this program (killed, say) leaves the process outside the job that this
    // end closes. Windows 7 and 8 have no such start: there the process starts suspended and
    // runs once it is in the job; killed in between, it would stay suspended, its output open.
    HANDLE jobHandle = job.get();
    JobAttribute attribute(jobHandle);
    const bool bornInJob = attribute.List() != nullptr;
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = bornInJob ? sizeof startup : sizeof startup.StartupInfo;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.get();
    startup.StartupInfo.hStdOutput = output.get();
    startup.StartupInfo.hStdError = output.get();
    startup.lpAttributeList = attribute.List();
    // Its own process group, so that the console's Ctrl+C reaches only us.
    const DWORD flags =
        CREATE_NEW_PROCESS_GROUP | (bornInJob ? EXTENDED_STARTUPINFO_PRESENT : CREATE_SUSPENDED);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                        where.empty() ? nullptr : where.c_str(), &startup.StartupInfo, &process))
      Fail(arguments[0]);
    Handle thread(process.hThread);
    Handle handle(process.hProcess);
    if (!bornInJob) {
      if (!AssignProcessToJobObject(job.get(), handle.get())) {
        const DWORD code = GetLastError();
        TerminateProcess(handle.get(), kStoppedCode);
        Fail(arguments[0], code);
      }
      ResumeThread(thread.get());
    }
    const Id id = next_++;
    running_.emplace(id, Running{std::move(handle), std::move(job)});
    return id;
  }

  std::optional<Exit> WaitAny(const std::vector<Id>& running,
                              std::chrono::milliseconds limit) override {
    std::vector<HANDLE> handles;
    std::vector<Id> ids;
    for (Id id : running) {
      auto it = running_.find(id);
      if (it == running_.end()) continue;
      handles.push_back(it->second.process.get());
      ids.push_back(id);
    }
    // One wait takes at most 64 handles, the interrupt among them: more processes are looked at
    // in turns, with a short pause on the last turn.
    constexpr std::size_t kTurn = MAXIMUM_WAIT_OBJECTS - 1;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      const long long most = handles.size() > kTurn ? 50 : 60000;
      const auto pause = static_cast<DWORD>(std::clamp<long long>(left.count(), 0, most));
      for (std::size_t first = 0;; first += kTurn) {
        const std::size_t count = std::min(kTurn, handles.size() - first);
        std::vector<HANDLE> waited(handles.begin() + static_cast<std::ptrdiff_t>(first),
                                   handles.begin() + static_cast<std::ptrdiff_t>(first + count));
        waited.push_back(interruptEvent);
        const bool lastTurn = first + count >= handles.size();
        const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(waited.size()),
                                                    waited.data(), FALSE, lastTurn ? pause : 0);
        if (result == WAIT_FAILED) Fail("WaitForMultipleObjects");
        if (result == WAIT_OBJECT_0 + count) return std::nullopt;
        if (result < WAIT_OBJECT_0 + count) return Ended(ids[first + result - WAIT_OBJECT_0]);
        if (lastTurn) break;
      }
      if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    }
  }

  void Stop(Id id) override {
    auto it = running_.find(id);
    if (it == running_.end()) return;
    if (!TerminateJobObject(it->second.job.get(), kStoppedCode)) Fail("TerminateJobObject");
  }

  std::uint64_t CurrentId() override { return GetCurrentProcessId(); }

  bool IsRunning(std::uint64_t id) override {
    if (id == 0 || id > 0xFFFFFFFFu) return false;
    Handle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id)));
    // A process that this user may not even look at is someone else's, and alive.
    if (!process.valid()) return GetLastError() == ERROR_ACCESS_DENIED;
    return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
  }

  unsigned LogicalProcessors() override {
    const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return count > 0 ? count : 1u;
  }

  std::uint64_t PhysicalMemory() override {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
  }

  void CatchInterrupt() override {
    if (!SetConsoleCtrlHandler(OnConsoleEvent, TRUE)) Fail("SetConsoleCtrlHandler");
  }

  bool Interrupted() override { return interrupted; }

  // Without a console (output to a file or a pipe, no window) there is no title to set.
  void SetTitle(std::string_view title) override { SetConsoleTitleW(win32::ToWide(title).c_str()); }

  std::chrono::milliseconds SteadyTime() override {
    return std::chrono::milliseconds(GetTickCount64());
  }

 private:
  struct Running {
    Handle process;
    Handle job;
  };

  // Closing the job ends whatever the process left running.
  Exit Ended(Id id) {
    auto it = running_.find(id);
    DWORD code = 0;
    if (!GetExitCodeProcess(it->second.process.get(), &code)) Fail("GetExitCodeProcess");
    running_.erase(it);
    return Exit{id, code};
  }

  std::map<Id, Running> running_;
  Id next_ = 1;
};

}  // namespace

Processes& RealProcesses() {
  static Win32Processes processes;
  return processes;
}

}  // namespace platform
