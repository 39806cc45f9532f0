/*
 * Builds a small tree in a memory file system, takes its state with TakeState and checks what
 * Compare, StateText and ReadStateText make of it. The table test takes one state before and one
 * after a change; the others write a state as text and read it back, or narrow what is taken.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runner/stored/FolderState.h"
#include "tests/support/MemoryFileSystem.h"

namespace {

using testing_support::MemoryFileSystem;

const std::string kTop = "D:\\src\\a\\";

// Three files of 1 + 2 + 3 = 6 bytes, the totals the tests expect, and one folder that holds
// nothing.
void Tree(MemoryFileSystem& fs) {
  fs.AddFile(kTop + "one.txt", "1");
  fs.AddFile(kTop + "sub\\two.txt", "22");
  fs.AddFile(kTop + "sub\\\x95\x5C.txt", "333");  // 表: a second byte 0x5C
  fs.AddFolder(kTop + "empty");
}

// What changes a state, and what does not: a table of changes to the same tree.
TEST(FolderState, TellsEveryChangeOfFilesAndFolders) {
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> change;
    // A folder counts as an entry like a file, yet a new file in "sub" gives 1, 0, 0: its parent
    // is not also counted as changed.
    std::uint64_t added, removed, changed;
  };
  const Case cases[] = {
      {"nothing", [](MemoryFileSystem&) {}, 0, 0, 0},
      {"a file added", [](MemoryFileSystem& fs) { fs.AddFile(kTop + "sub\\new.txt", "n"); }, 1, 0,
       0},
      {"a file removed", [](MemoryFileSystem& fs) { fs.RemoveTree(kTop + "one.txt"); }, 0, 1, 0},
      {"a file resized", [](MemoryFileSystem& fs) { fs.AddFile(kTop + "one.txt", "11"); }, 0, 0, 1},
      {"a file written, same size",
       [](MemoryFileSystem& fs) {
         // The new text is one byte long like the old, so the size cannot tell the two apart; the
         // clock moves before the write.
         fs.clock.hour = 6;
         fs.AddFile(kTop + "one.txt", "9");
       },
       0, 0, 1},
      {"a folder added", [](MemoryFileSystem& fs) { fs.AddFolder(kTop + "more"); }, 1, 0, 0},
      {"an empty folder removed", [](MemoryFileSystem& fs) { fs.RemoveTree(kTop + "empty"); }, 0, 1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    Tree(fs);
    const auto before = runner::TakeState(fs, kTop);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->files, 3u);
    EXPECT_EQ(before->bytes, 6u);
    c.change(fs);
    const auto now = runner::TakeState(fs, kTop);
    ASSERT_TRUE(now);
    const runner::StateChanges changes = runner::Compare(*before, *now);
    EXPECT_EQ(changes.added, c.added);
    EXPECT_EQ(changes.removed, c.removed);
    EXPECT_EQ(changes.changed, c.changed);
    EXPECT_EQ(*before == *now, !changes.Any());
  }
}

TEST(FolderState, KeptAsTextAndReadBack) {
  MemoryFileSystem fs;
  Tree(fs);
  const auto state = runner::TakeState(fs, kTop);
  ASSERT_TRUE(state);
  const std::string text = runner::StateText(*state);
  const auto back = runner::ReadStateText(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *state);
  EXPECT_EQ(back->files, 3u) << "the file named with a 0x5C second byte is no folder";
  EXPECT_EQ(back->bytes, 6u);
  EXPECT_FALSE(runner::ReadStateText(text.substr(0, text.size() - 1))) << "cut short";
  EXPECT_FALSE(runner::ReadStateText("x\t1\tone.txt\n"));
}

TEST(FolderState, LeavesOutTheFoldersGivenAndHasNoneForAFolderGone) {
  MemoryFileSystem fs;
  Tree(fs);
  // The folder is given in another case and still matches, which leaves one.txt alone.
  const auto outside = runner::TakeState(fs, kTop, {"D:\\SRC\\a\\sub\\"});
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->files, 1u);
  EXPECT_FALSE(runner::TakeState(fs, "D:\\src\\gone\\"));
}

}  // namespace
