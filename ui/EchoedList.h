#pragma once

#include <string>
#include <vector>

#include "ui/Ui.h"
#include "ui/UnattendedOutput.h"

namespace ui {

// A list box whose lines also go to the unattended output, when there is one: in a run without
// a user, the plan a window lists is the plan the task's log shows.
class EchoedList : public ListBox {
 public:
  EchoedList(ListBox& list, UnattendedOutput* output) : list_(list), output_(output) {}

  void Add(const std::string& line) override {
    list_.Add(line);
    if (output_ != nullptr) output_->Line(line);
  }
  // A burst reaches standard output at once, as it reaches the list.
  void AddLines(const std::vector<std::string>& lines) override {
    list_.AddLines(lines);
    if (output_ == nullptr) return;
    for (const std::string& line : lines) output_->Line(line);
    output_->Flush();
  }
  void Clear() override { list_.Clear(); }
  std::size_t Count() const override { return list_.Count(); }
  std::string Line(std::size_t index) const override { return list_.Line(index); }

 private:
  ListBox& list_;
  UnattendedOutput* output_;
};

}  // namespace ui
