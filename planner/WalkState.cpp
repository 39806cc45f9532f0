#include "planner/WalkState.h"

#include <algorithm>
#include <array>

namespace planner {

std::int32_t WalkState::EntryLevel(std::int32_t entry) const {
  if (entry < 1 || entry > entrycount) return 0;
  return folders[static_cast<std::size_t>(entryFolder[static_cast<std::size_t>(entry - 1)])].level;
}

std::string_view WalkState::Row(std::int32_t entry, std::int32_t row) const {
  if (entry < 1 || entry > entrycount || row < 1) return {};
  if (row == 1) return sourceRow;
  std::int32_t folder = entryFolder[static_cast<std::size_t>(entry - 1)];
  const Folder* f = &folders[static_cast<std::size_t>(folder)];
  if (row > f->level) return {};
  while (f->level > row) f = &folders[static_cast<std::size_t>(f->parent)];
  return f->name;
}

std::string WalkState::PathOf(std::int32_t entry, std::int32_t rows) const {
  std::string path(Row(entry, 1));
  for (std::int32_t row = 2; row <= rows; ++row) {
    path += Row(entry, row);
    path += '\\';
  }
  return path;
}

void CheckEntryNumber(std::int32_t entry) {
  if (entry >= WalkState::kEntryLimit) throw WalkLimitReached{};
}

namespace {

// An entry's folders by level (index 2 up to its level); rows beyond it stay null.
using Column = std::array<const WalkState::Folder*, WalkState::kLevelLimit + 1>;

std::int32_t FillColumn(const WalkState& state, std::int32_t entry, Column& column) {
  column.fill(nullptr);
  if (entry < 1 || entry > state.entrycount) return 0;
  std::int32_t index = state.entryFolder[static_cast<std::size_t>(entry - 1)];
  const std::int32_t level = state.folders[static_cast<std::size_t>(index)].level;
  while (index >= 0) {
    const WalkState::Folder& f = state.folders[static_cast<std::size_t>(index)];
    column[static_cast<std::size_t>(f.level)] = &f;
    index = f.parent;
  }
  return level;
}

bool SameRow(const WalkState::Folder* a, const WalkState::Folder* b) {
  if (a == b) return true;
  return a != nullptr && b != nullptr && a->name == b->name;
}

}  // namespace

std::int32_t MatchLevel(const WalkState& state, std::int32_t a) {
  CheckEntryNumber(a);
  Column column;
  const std::int32_t level = FillColumn(state, a, column);
  if (level == 0) return 0;
  // Row 1 is the source folder text for every entry of the run; rows past the entry's level
  // are empty and never equal a folder name.
  const std::int32_t top = std::min(level, state.curlevel + 1);
  std::int32_t m = 1;
  while (m < top) {
    const std::size_t row = static_cast<std::size_t>(m + 1);
    const WalkState::Folder& current = state.folders[static_cast<std::size_t>(state.curpath[row])];
    if (!SameRow(column[row], &current)) break;
    ++m;
  }
  return m;
}

bool SamePrefix(const WalkState& state, std::int32_t a, std::int32_t b, std::int32_t n) {
  if (n <= 0) return true;
  CheckEntryNumber(a);
  CheckEntryNumber(b);
  Column columnA, columnB;
  const std::int32_t levelA = FillColumn(state, a, columnA);
  const std::int32_t levelB = FillColumn(state, b, columnB);
  // Row 1 is empty past entrycount and the source folder text otherwise.
  if ((levelA == 0) != (levelB == 0)) return false;
  if (levelA == 0) return true;
  const std::int32_t top = std::min(n, WalkState::kLevelLimit);
  for (std::int32_t row = 2; row <= top; ++row) {
    const std::size_t r = static_cast<std::size_t>(row);
    if (columnA[r] == nullptr && columnB[r] == nullptr) return true;  // empty rows from here on
    if (!SameRow(columnA[r], columnB[r])) return false;
  }
  return true;
}

}  // namespace planner
