// A Windows mknmz.exe, nmzmerge.exe or gcnmz.exe for the Wine test path: runs Debian's tool of
// the same name on the Linux side and behaves like the Windows tool towards cmd: same arguments
// (paths as Windows paths, mknmz's target lists as a Windows mknmz reads them), code page 932
// output on its own standard output and error, the tool's exit code. Test equipment only; the
// build names the tool with NC_TOOL.
//
// Wine cannot wait for a Linux process nor give it a pipe, so the Linux half (the embedded
// bridge script) writes its results into a work folder and this program polls for them.

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "BridgeScript.h"
#include "TargetList.h"
#include "WineFiles.h"
#include "platform/win32/CommandLine.h"

namespace {

namespace fs = std::filesystem;
using platform::win32::QuotedArgument;
using namespace standin;

constexpr char kTool[] = NC_TOOL;
constexpr bool kMknmz = std::string_view(kTool) == "mknmz";
// The stand-in itself could not run the tool (as env(1) and timeout(1) report it).
constexpr UINT kStandInFailed = 125;
// How long the bridge script may take to start before the run counts as failed.
constexpr auto kStartLimit = std::chrono::seconds(60);
constexpr auto kPollPause = std::chrono::milliseconds(20);

std::vector<std::wstring> Arguments() {
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (list == nullptr) throw Failure("cannot read the command line");
  std::vector<std::wstring> arguments(list + 1, list + count);
  LocalFree(list);
  return arguments;
}

// What the argument after an option is to mknmz: a path (-O, --update, most others), or a
// target list (-F, also at the end of a bundle such as -UF, and --target-list).
enum class Next { kPath, kList, kIndexToUpdate };

Next NextAfter(std::wstring_view option) {
  if (!kMknmz) return Next::kPath;
  if (option == L"--target-list") return Next::kList;
  if (option == L"--update") return Next::kIndexToUpdate;
  const bool bundle = option.size() > 1 && option[0] == L'-' && option[1] != L'-';
  return bundle && option.back() == L'F' ? Next::kList : Next::kPath;
}

// The Linux tool's arguments, NUL-separated: options pass as they are, every other argument is
// a file or folder; mknmz's target lists are converted (TargetList.h), and so are the values of
// its options written with `=`. COMPLAINTS gets what a Windows mknmz would say about targets
// that cannot exist.
std::string ToolArguments(const std::vector<std::wstring>& arguments, std::string& complaints) {
  constexpr std::wstring_view kListOption = L"--target-list=";
  constexpr std::wstring_view kPathOptions[] = {L"--update=", L"--output-dir="};
  std::string joined;
  const auto add = [&joined](const std::string& argument) {
    joined += argument;
    joined += '\0';
  };
  Next next = Next::kPath;
  for (const auto& argument : arguments) {
    const Next now = std::exchange(next, Next::kPath);
    if (now == Next::kList) {
      add(ConvertTargetList(argument, complaints));
      continue;
    }
    if (now == Next::kIndexToUpdate) ConvertTargetListsOf(argument, complaints);
    if (!argument.starts_with(L"-")) {
      add(UnixPath(argument));
      continue;
    }
    if (kMknmz && argument.starts_with(kListOption)) {
      add(Utf8(argument.substr(0, kListOption.size())) +
          ConvertTargetList(argument.substr(kListOption.size()), complaints));
      continue;
    }
    const auto* option = std::find_if(std::begin(kPathOptions), std::end(kPathOptions),
                                      [&](auto prefix) { return argument.starts_with(prefix); });
    if (kMknmz && option != std::end(kPathOptions)) {
      const std::wstring value = argument.substr(option->size());
      if (*option == kPathOptions[0]) ConvertTargetListsOf(value, complaints);
      add(Utf8(argument.substr(0, option->size())) + UnixPath(value));
      continue;
    }
    add(Utf8(argument));
    next = NextAfter(argument);
  }
  return joined;
}

fs::path MakeWorkFolder() {
  const fs::path base = fs::temp_directory_path();
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    fs::path folder = base / ("namazu-standin-" + std::to_string(GetCurrentProcessId()) + "-" +
                              std::to_string(attempt));
    if (fs::create_directory(folder)) return folder;
  }
  throw Failure("cannot make a work folder in " + Utf8(base.wstring()));
}

// Starts the bridge script and waits until it has written its status. A bridge that dies
// before (killed, or never started) is reported instead of waited for forever.
UINT RunBridge(const fs::path& work) {
  const std::string script = UnixPath((work / "bridge.sh").wstring());
  const std::string folder = UnixPath(work.wstring());
  const std::wstring bash = DosPath("/bin/bash");
  // Wine hands a Linux program the command line split by the Windows rules, in UTF-8.
  std::wstring commandLine = QuotedArgument(bash) + L" " + QuotedArgument(Wide(script)) + L" " +
                             QuotedArgument(Wide(folder));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(bash.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    throw Failure("cannot start the bridge script (error " + std::to_string(GetLastError()) + ")");
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  const fs::path status = work / "status";
  const fs::path pid = work / "pid";
  const auto started = std::chrono::steady_clock::now();
  std::wstring alive;  // the bridge's /proc folder, known once it wrote its process id
  for (;;) {
    if (fs::exists(status)) return static_cast<UINT>(std::stoul(ReadFile(status)));
    if (alive.empty() && fs::exists(pid)) {
      alive = DosPath("/proc/" + std::to_string(std::stoul(ReadFile(pid))));
    }
    if (alive.empty() && std::chrono::steady_clock::now() - started > kStartLimit) {
      throw Failure("the bridge script did not start");
    }
    if (!alive.empty() && !fs::exists(alive) && !fs::exists(status)) {
      throw Failure("the bridge script ended without a status: " + ReadFile(work / "bridge.err"));
    }
    std::this_thread::sleep_for(kPollPause);
  }
}

void WriteHandle(DWORD which, const std::string& bytes) {
  HANDLE handle = GetStdHandle(which);
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    if (!::WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0) return;
    done += written;
  }
}

UINT Run() {
  std::string complaints;
  const std::string arguments = ToolArguments(Arguments(), complaints);
  const fs::path work = MakeWorkFolder();
  struct Cleanup {
    fs::path folder;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } cleanup{work};
  WriteFile(work / "bridge.sh", kBridgeScript);
  WriteFile(work / "tool", std::string(kTool) + "\n");
  WriteFile(work / "args", arguments);
  WriteFile(work / "cwd", UnixPath(fs::current_path().wstring()) + '\0');
  const UINT code = RunBridge(work);
  WriteHandle(STD_OUTPUT_HANDLE, ReadFile(work / "out"));
  // A Windows mknmz says these while it looks for its targets, before anything else on
  // standard error.
  WriteHandle(STD_ERROR_HANDLE, complaints + ReadFile(work / "err"));
  if (code == kStandInFailed) {
    WriteHandle(STD_ERROR_HANDLE,
                std::string(kTool) + " (stand-in): " + ReadFile(work / "bridge.err") + "\r\n");
  }
  return code;
}

}  // namespace

int main() {
  try {
    ExitProcess(Run());
  } catch (const std::exception& error) {
    WriteHandle(STD_ERROR_HANDLE, std::string(kTool) + " (stand-in): " + error.what() + "\r\n");
    ExitProcess(kStandInFailed);
  }
}
