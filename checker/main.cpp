#include "checker/Verdictor.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/System.h"

int main(int argc, char** argv) {
  platform::CaptureArguments(argc, argv);
  try {
    return checker::RunVerdictor(platform::RealFileSystem(), platform::RealSystem());
  } catch (const platform::Error&) {
    return 1;  // standard error itself failed, so the report had nowhere to go
  }
}
