#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "platform/System.h"
#include "runner/RunPlan.h"

int main(int argc, char** argv) {
  platform::CaptureArguments(argc, argv);
  try {
    return runner::RunPlan(platform::RealFileSystem(), platform::RealSystem(),
                           platform::RealProcesses());
  } catch (const platform::Error&) {
    return 1;  // standard output or error itself failed, so the report had nowhere to go
  }
}
