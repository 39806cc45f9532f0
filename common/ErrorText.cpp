/*
 * Picks the wording of a failure: the exception's own what(), or the programs' Japanese text for
 * one kind of platform error.
 */
#include "common/ErrorText.h"

#include "common/Texts.h"
#include "platform/Error.h"

namespace common {

std::string ErrorText(const std::exception& error, platform::Language language) {
  // Null for other exception types, which keep their what().
  const auto* platformError = dynamic_cast<const platform::Error*>(&error);
  if (platformError == nullptr || language != platform::Language::kJapanese ||
      platformError->kind() != platform::Error::Kind::kTextNotHeld)
    return error.what();
  std::string text(texts::kTextNotHeld);
  if (!platformError->path().empty()) text += ": " + platformError->path();
  return text;
}

}  // namespace common
