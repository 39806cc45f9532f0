#pragma once
// mknmz's target lists (-F LIST, --target-list=LIST) across Wine. A Windows mknmz reads the
// list as it is: code page 932, CR dropped, `\` turned into `/` outside double-byte
// characters. Debian's mknmz gets the same targets as a UTF-8 list of the Linux paths Wine
// maps them to, spelled as command-line paths are (WineFiles.h).
//
// mknmz keeps the list's path in NMZ.status and reads the list again on `--update=INDEX`, so the
// converted list must outlive the run: it lives in the stand-ins' folder of lists in the
// Windows temporary folder, named after the Windows list's full path, and an update converts it
// again from the Windows list first.

#include <string>

namespace standin {

// Converts the Windows list LIST and returns the converted list's Linux path (or LIST's own
// Linux path when LIST cannot be read, for mknmz to report). An empty line stays empty (mknmz
// warns "target contains empty line" and skips it, on Windows too). A line that is not code
// page 932 or that Wine cannot map (a drive it does not know) is left out and added to
// COMPLAINTS as a Windows mknmz reports a target that does not exist: "未対応の対象: " (mknmz's
// Japanese "unsupported target: ") and the line with `/` for `\`, in code page 932, without a
// line end.
std::string ConvertTargetList(const std::wstring& list, std::string& complaints);

// Before `mknmz --update=INDEX`: converts again every list that INDEX's NMZ.status names, from
// its Windows list as that is now; a list whose Windows list is gone is removed, so that
// mknmz fails on it as on Windows.
void ConvertTargetListsOf(const std::wstring& index, std::string& complaints);

}  // namespace standin
