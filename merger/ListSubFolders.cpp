#include "merger/TForm1.h"
#include "platform/Error.h"

namespace merger {

void TForm1::ListSubFolders(const std::string& folder) {
  std::unique_ptr<platform::FolderSearch> search;
  try {
    search = fs_.FindFirst(folder + "*.*");
  } catch (const platform::Error&) {
    return;  // a folder that cannot be searched lists nothing; the script is still written
  }
  if (!search) return;
  platform::SearchEntry entry;
  while (search->Next(entry)) {
    if ((entry.attributes & platform::kDirectory) == 0) continue;
    if (entry.name == "." || entry.name == "..") continue;
    ListBox1.Add(folder + entry.name + "\\");
  }
}

}  // namespace merger
