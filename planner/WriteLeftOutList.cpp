/*
 * Joins the left-out folders and the closing share line into one UTF-8 text, and creates the file
 * only once that text is complete.
 */
#include "planner/WriteLeftOutList.h"

#include "common/Texts.h"
#include "planner/GroupShare.h"
#include "platform/System.h"

namespace planner {

std::string LeftOutListPath(const Plan& plan) {
  return plan.indexFolder + std::string(kLeftOutListName);
}

void WriteLeftOutList(platform::FileSystem& fs, const Plan& plan) {
  namespace t = common::texts;
  // Both reasons are converted on the first call and kept, in the same encoding as the folder
  // names they precede.
  static const std::string kNameNotHeld = platform::Utf8Text(t::kLeftOutNameNotHeld);
  static const std::string kNotScriptable = platform::Utf8Text(t::kLeftOutNotScriptable);
  std::string text;
  for (const LeftOutFolder& folder : plan.leftOut) {
    text += folder.reason == LeftOutFolder::Reason::kNameNotHeld ? kNameNotHeld : kNotScriptable;
    text += ": " + folder.utf8Folder + "\r\n";
  }
  text += GroupShareLineUtf8(plan) + "\r\n";
  auto file = fs.Create(LeftOutListPath(plan));
  file->Write(text);
  file->Close();
}

}  // namespace planner
