// A Windows mknmz.exe or nmzmerge.exe for the Wine test path: runs Debian's tool of the same
// name on the Linux side and behaves like the Windows tool towards cmd: same arguments (paths
// as Windows paths), code page 932 output on its own standard output and error, the tool's exit
// code. Test equipment only; the build names the tool with NC_TOOL.
//
// Wine cannot wait for a Linux process nor give it a pipe, so the Linux half (the embedded
// bridge script) writes its results into a work folder and this program polls for them.

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BridgeScript.h"
#include "platform/win32/CommandLine.h"

namespace {

namespace fs = std::filesystem;
using platform::win32::QuotedArgument;

constexpr char kTool[] = NC_TOOL;
// The stand-in itself could not run the tool (as env(1) and timeout(1) report it).
constexpr UINT kStandInFailed = 125;
// How long the bridge script may take to start before the run counts as failed.
constexpr auto kStartLimit = std::chrono::seconds(60);
constexpr auto kPollPause = std::chrono::milliseconds(20);

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

template <typename Function>
Function WineFunction(const char* name) {
  FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
  if (found == nullptr) throw Failure(std::string("not under Wine: no ") + name);
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// A Windows path as the Linux path Wine maps it to; relative paths count from the current
// folder. No trailing slash, so a folder is spelled the same in every run (mknmz compares
// the file names of an existing index with the ones it finds).
std::string UnixPath(const std::wstring& windowsPath) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  static const auto toUnix = WineFunction<ToUnix>("wine_get_unix_file_name");
  char* mapped = toUnix(windowsPath.c_str());
  if (mapped == nullptr) {
    // Wine maps only paths whose parent exists. A missing folder goes to the tool all the
    // same, which then reports it as a Windows tool would.
    const fs::path missing(windowsPath);
    if (!missing.has_relative_path() || missing.parent_path() == missing) {
      throw Failure("no Linux path for " + Utf8(windowsPath));
    }
    std::string path = UnixPath(missing.parent_path().wstring());
    if (missing.has_filename()) path.append("/").append(Utf8(missing.filename().wstring()));
    return path;
  }
  std::string path(mapped);
  HeapFree(GetProcessHeap(), 0, mapped);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::wstring DosPath(const std::string& unixPath) {
  using ToDos = WCHAR*(CDECL*)(const char*);
  static const auto toDos = WineFunction<ToDos>("wine_get_dos_file_name");
  WCHAR* mapped = toDos(unixPath.c_str());
  if (mapped == nullptr) throw Failure("no Windows path for " + unixPath);
  std::wstring path(mapped);
  HeapFree(GetProcessHeap(), 0, mapped);
  return path;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

std::vector<std::wstring> Arguments() {
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (list == nullptr) throw Failure("cannot read the command line");
  std::vector<std::wstring> arguments(list + 1, list + count);
  LocalFree(list);
  return arguments;
}

// Options pass as they are; every other argument is a file or folder.
std::string ToolArguments(const std::vector<std::wstring>& arguments) {
  std::string joined;
  for (const auto& argument : arguments) {
    joined += argument.starts_with(L"-") ? Utf8(argument) : UnixPath(argument);
    joined += '\0';
  }
  return joined;
}

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  if (!out.flush()) throw Failure("cannot write " + Utf8(path.wstring()));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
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
  const std::string arguments = ToolArguments(Arguments());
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
  WriteHandle(STD_ERROR_HANDLE, ReadFile(work / "err"));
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
