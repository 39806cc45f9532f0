#include <gtest/gtest.h>

#include "common/IndexFolder.h"

namespace {

// runplan tells the rounds of cm.bat by the names the merge writer gave its folders.
TEST(GroupFolder, ANameReadsBackAsItsRoundAndNoOtherNameHasOne) {
  struct Case {
    std::int64_t round, number;
    const char* name;
  };
  for (const Case& c : {Case{1, 7, "1_0007"}, Case{3, 12, "3_0012"}, Case{2, 12345, "2_12345"},
                        Case{999999, 1, "999999_0001"}}) {
    EXPECT_EQ(common::GroupFolderName(c.round, c.number), c.name);
    EXPECT_EQ(common::GroupFolderRound(c.name), c.round) << c.name;
  }
  for (const char* other :
       {"", "_0001", "2_", "2", "a_0001", "2_00x1", "2_0001.old1", "1234567_0001"})
    EXPECT_EQ(common::GroupFolderRound(other), 0) << other;
}

}  // namespace
