#include "merger/ListSubFolders.h"

#include "platform/Error.h"

namespace merger {

void ListSubFolders(platform::FileSystem& fs, const std::string& folder,
                    common::RunObserver& observer) {
  std::unique_ptr<platform::FolderSearch> search;
  try {
    search = fs.ListFolder(folder);
  } catch (const platform::Error&) {
    return;  // a folder that cannot be searched lists nothing; the script is still written
  }
  if (!search) return;
  platform::SearchEntry entry;
  while (search->Next(entry)) {
    if ((entry.attributes & platform::kDirectory) == 0) continue;
    if (entry.name == "." || entry.name == "..") continue;
    observer.ListLine(folder + entry.name + "\\");
  }
}

}  // namespace merger
