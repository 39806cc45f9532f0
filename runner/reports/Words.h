#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/Format.h"
#include "platform/System.h"
#include "runner/reports/Texts.h"

namespace runner {

// runplan's texts in the user's language: Japanese when the user's interface is Japanese,
// English otherwise.
class Words {
 public:
  explicit Words(platform::Language language = platform::Language::kEnglish)
      : language_(language) {}

  std::string_view operator()(const texts::Said& said) const {
    return language_ == platform::Language::kJapanese ? said.ja : said.en;
  }
  std::string operator()(const texts::Said& said,
                         std::initializer_list<std::string_view> values) const {
    return common::Format((*this)(said), values);
  }
  platform::Language language() const { return language_; }

 private:
  platform::Language language_;
};

}  // namespace runner
