/*
 * Checks how runner::SplitScript cuts a batch script into jobs and arranges the jobs in stages.
 * Two tests let the planner or the merger write a script into an in-memory file system and split
 * what they find there; the others split hand-written lines that imitate a script edited by a
 * user. The splitter gets the text alone and no index folder, so folders and log files are
 * expected back as the script spells them. Jobs are named by their position, counted over the
 * stages in script order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planner/WriteIndexBatch.h"
#include "runner/BatchLine.h"
#include "runner/Script.h"
#include "tests/support/MergerFixture.h"

namespace {

using runner::Job;
using runner::ScriptKind;
using Lines = std::vector<std::string>;
using Stages = std::vector<std::vector<std::size_t>>;

// Puts a line break after the last line as well, so element i is line i + 1 of the script.
std::string Text(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(BatchLine, ReadAsTheInterpreterAndTheCalledProgramRead) {
  // Rows that leave out the last two members expect no redirection and a single command.
  struct Case {
    std::string line;
    Lines words;
    std::vector<std::pair<int, std::string>> redirections = {};
    bool compound = false;
  };
  // Quotes are removed but backslashes are left alone: "D:\s (x)\\" comes back with both of its
  // closing backslashes. Redirections are taken out of the words, with stream 1 assumed for a bare
  // ">" and 0 for "<". For "echo a & echo b" the words of both commands are listed together, and
  // compound is what shows that there were two.
  const Case cases[] = {
      {R"(cmd /c mknmz -U -O "D:\a b\1_0001" "D:\s (x)\\" 1>"D:\a b\1_0001.log" 2>D:\e.err)",
       {"cmd", "/c", "mknmz", "-U", "-O", R"(D:\a b\1_0001)", R"(D:\s (x)\\)"},
       {{1, R"(D:\a b\1_0001.log)"}, {2, R"(D:\e.err)"}}},
      // %% is one % for the called program, inside quotes too; a lone % stays.
      {R"(C:\t\verdictor "D:\100%% x\1.log" D:\5%%.err all.log 50%)",
       {R"(C:\t\verdictor)", R"(D:\100% x\1.log)", R"(D:\5%.err)", "all.log", "50%"}},
      // The caret escapes outside quotes only.
      {R"(echo a^&b "c^&d" ^"e)", {"echo", "a&b", "c^&d", "e"}},
      {"echo a & echo b", {"echo", "a", "echo", "b"}, {}, true},
      {"echo a | more", {"echo", "a", "more"}, {}, true},
      {"@mkdir   x", {"mkdir", "x"}},
      {"prog >>out.txt 2>&1 <in.txt", {"prog"}, {{1, "out.txt"}, {2, "&1"}, {0, "in.txt"}}},
      {"prog a2>x", {"prog", "a2"}, {{1, "x"}}},
      // Second bytes 0x5C (表), 0x7C (ポ) and 0x5E (タ) are no backslash, pipe or caret.
      {"mkdir D:\\\x95\x5C\\\x83\x7C\x83\x5E", {"mkdir", "D:\\\x95\x5C\\\x83\x7C\x83\x5E"}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const runner::BatchLine line = runner::ReadBatchLine(c.line);
    EXPECT_EQ(line.words, c.words);
    // Reduced to stream and target in the order found, so one comparison covers the whole list.
    std::vector<std::pair<int, std::string>> redirections;
    for (const auto& r : line.redirections) redirections.push_back({r.stream, r.target});
    EXPECT_EQ(redirections, c.redirections);
    EXPECT_EQ(line.compound, c.compound);
  }
}

// The groups' folders, or "lines" for a job of lines of no group, stage by stage.
std::vector<Lines> Shape(const runner::Script& script) {
  std::vector<Lines> stages;
  for (const auto& stage : script.stages) {
    // Added first, so that a stage without jobs would still be visible in the result.
    stages.emplace_back();
    for (std::size_t job : stage) {
      const Job& j = script.jobs[job];
      // The line number tells jobs without a folder apart, and also shows where in the script they
      // begin.
      stages.back().push_back(j.kind == Job::Kind::kLines ? "lines@" + std::to_string(j.firstLine)
                                                          : j.folder);
    }
  }
  return stages;
}

TEST(SplitScript, IndexBatchAsThePlannerWritesIt) {
  testing_support::MemoryFileSystem fs;
  // The folder has to be there for ci.bat to be written into it.
  fs.AddFolder("D:\\idx");
  planner::Plan plan;
  plan.indexFolder = "D:\\idx\\";
  plan.programDirectory = "C:\\my tools\\";
  // The middle entry is covered by another and has no number. It must leave no lines in the
  // script, which the first line of the second group shows below.
  plan.entries = {{"D:\\src\\a\\", planner::PlanEntry::Kind::kGroup, 1},
                  {"D:\\src\\", planner::PlanEntry::Kind::kCoveredByPrevious, 0},
                  {"D:\\src\\b c\\", planner::PlanEntry::Kind::kGroup, 2}};
  planner::WriteIndexBatch(fs, plan);
  const runner::Script script = runner::SplitScript(fs.Content("D:\\idx\\ci.bat"));
  ASSERT_EQ(script.kind, ScriptKind::kIndex);
  EXPECT_EQ(Shape(script), (std::vector<Lines>{{"D:\\idx\\1_0001", "D:\\idx\\1_0002"}}));
  // Taken because its source path holds a space and because its line numbers depend on what was
  // written before it.
  const Job& second = script.jobs[1];
  EXPECT_EQ(second.lines.size(), 3u);
  EXPECT_EQ(second.firstLine, 4u);
  // These two come from the redirections of the mknmz line, and checkedLog and checkedErrors from
  // the arguments of the checker line. Both pairs must name the same files, or the checker would
  // look at another run's output.
  EXPECT_EQ(second.logRedirect, "D:\\idx\\1_0002.log");
  EXPECT_EQ(second.errorRedirect, "D:\\idx\\1_0002.err");
  EXPECT_EQ(second.checkedLog, "D:\\idx\\1_0002.log");
  EXPECT_EQ(second.checkedErrors, "D:\\idx\\1_0002.err");
  EXPECT_EQ(second.summaryLog, "all.log");
}

TEST(SplitScript, IndexBatchGroupsWhateverAUserLeftOfThem) {
  const Lines lines = {
      "echo start",
      "",
      // quoted, with a percent sign and trailing backslashes doubled inside the quotes
      R"(mkdir "D:\i dx\1_0001\\")",
      R"(cmd /c mknmz -U -O "D:\i dx\1_0001\\" "D:\100%% s\\" 1>"D:\i dx\1_0001.log" 2>"D:\i dx\1_0001.err")",
      R"("C:\t\verdictor" "D:\i dx\1_0001.log" "D:\i dx\1_0001.err" all.log)",
      // its mkdir line removed
      R"(cmd /c mknmz -U -O D:\idx\1_0003 D:\s\b\ 1>D:\idx\1_0003.log 2>D:\idx\1_0003.err)",
      R"(C:\t\verdictor D:\idx\1_0003.log D:\idx\1_0003.err all.log)",
      "rem a remark does nothing",
      // its checker line removed
      R"(mkdir D:\idx\1_0010)",
      R"(cmd /c mknmz -U -O D:\idx\1_0010 D:\s\c\ 1>D:\idx\1_0010.log 2>D:\idx\1_0010.err)",
      // its mknmz line removed: what is left belongs to no group
      R"(mkdir D:\idx\1_0011)",
      R"(C:\t\verdictor D:\idx\1_0011.log D:\idx\1_0011.err all.log)",
      R"(mkdir D:\idx\1_0012)",
      R"(cmd /c mknmz -U -O D:\idx\1_0012 D:\s\d\ 1>D:\idx\1_0012.log 2>D:\idx\1_0012.err)",
      R"(C:\t\verdictor D:\idx\1_0012.log D:\idx\1_0012.err all.log)",
      // a relative index folder named like mknmz's update option
      R"(cmd /c mknmz -U -O -s D:\s\e\ 1>-s.log 2>-s.err)",
  };
  const runner::Script script = runner::SplitScript(Text(lines));
  ASSERT_EQ(script.kind, ScriptKind::kIndex);
  EXPECT_EQ(Shape(script),
            (std::vector<Lines>{{"lines@1"},
                                {R"(D:\i dx\1_0001\\)", R"(D:\idx\1_0003)", R"(D:\idx\1_0010)"},
                                {"lines@11"},
                                {R"(D:\idx\1_0012)", "-s"}}));
  const Job& quoted = script.jobs[1];
  // Elements 2 to 4, the three lines of the group; the end of the range is not included.
  EXPECT_EQ(quoted.lines, Lines(lines.begin() + 2, lines.begin() + 5));
  EXPECT_EQ(quoted.checkedLog, R"(D:\i dx\1_0001.log)");
  // Job 2 lacks its mkdir line and job 3 its checker line, and both are still groups because their
  // mknmz line is there.
  EXPECT_EQ(script.jobs[2].lines.size(), 2u);
  EXPECT_EQ(script.jobs[3].lines.size(), 2u);
  // With no checker line there is no summary log to name, and the text is empty.
  EXPECT_TRUE(script.jobs[3].summaryLog.empty());
  // The mkdir and checker lines of 1_0011 stay together in one job, in their order.
  EXPECT_EQ(script.jobs[4].lines, Lines(lines.begin() + 10, lines.begin() + 12));
}

TEST(SplitScript, MergeBatchAsTheMergerWritesIt) {
  struct Case {
    int groups;
    std::vector<Lines> shape;
  };
  // Five groups are paired off to three folders, then two, then one, each round in a stage of its
  // own because it reads the folders of the round before. The last stage holds the lines of no
  // step.
  const Case cases[] = {
      {5,
       {{"C:\\idx\\2_0001", "C:\\idx\\2_0002", "C:\\idx\\2_0003"},
        {"C:\\idx\\3_0001", "C:\\idx\\3_0002"},
        {"C:\\idx\\4_0001"},
        {"lines@1"}}},
      {1, {{"lines@1"}}},  // one group: no round, its folder is copied at the end
      {0, {{"lines@1"}}},  // nothing to merge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    testing_support::MergerFixture f;
    f.AddGroups("C:\\idx", c.groups);
    f.record.groupCount = c.groups;
    f.record.sourceFolder = "D:\\docs\\";
    // Writes cm.bat into the index folder, from the groups added and the record filled in above.
    f.Write("C:\\idx");
    const std::string text = f.fs.Content("C:\\idx\\cm.bat");
    const runner::Script script = runner::SplitScript(text);
    // Holds for one group and for none as well, so a script without a single merge step must still
    // be recognised.
    ASSERT_EQ(script.kind, ScriptKind::kMerge);
    EXPECT_EQ(Shape(script), c.shape);
    // Every line of the script runs, each in one job.
    std::size_t lines = 0;
    // Compared with the line count of the whole script, so a line that was dropped would show up
    // as a difference.
    for (const Job& job : script.jobs) lines += job.lines.size();
    EXPECT_EQ(lines, runner::ScriptLines(text).size());
  }
}

TEST(SplitScript, MergeJobsKnowTheirRoundAndInputs) {
  const Lines lines = {
      "rem",
      "rem 3",
      R"(mkdir "C:\i dx\2_0001")",
      R"(cmd /c nmzmerge "C:\i dx\2_0001" "C:\i dx\1_0001" "C:\i dx\1_0002")",
      // its mkdir line removed
      R"(xcopy /Y /C "C:\i dx\1_0003" "C:\i dx\2_0002")",
      "rem 2",
      R"(mkdir "C:\i dx\3_0001")",
      R"(cmd /c nmzmerge "C:\i dx\3_0001" "C:\i dx\2_0001" "C:\i dx\2_0002")",
      "rem 1",
      R"(xcopy /Y /C "C:\i dx\3_0001" "C:\i dx\\")",
      "rem 1",
      R"(cd /d "C:\i dx\\")",
      R"(cmd /c mknmz -U -s -O "C:\i dx\\" D:\docs\ 1>99mknmz.log 2>99mknmz.err)",
  };
  const runner::Script script = runner::SplitScript(Text(lines));
  ASSERT_EQ(script.kind, ScriptKind::kMerge);
  // Two steps make the folders of round 2, the third merges them and the last job finishes up.
  ASSERT_EQ(script.stages, (Stages{{0, 1}, {2}, {3}}));
  // Taken from the target folder 2_0001; the remark above it says 3.
  EXPECT_EQ(script.jobs[0].round, 2);
  EXPECT_EQ(script.jobs[0].inputs, (Lines{R"(C:\i dx\1_0001)", R"(C:\i dx\1_0002)"}));
  // The two remarks before it are counted although they belong to another job.
  EXPECT_EQ(script.jobs[0].firstLine, 3u);
  // Copying a single folder is a step of its own and needs no mkdir line to be recognised.
  EXPECT_EQ(script.jobs[1].lines, Lines{lines[4]});
  EXPECT_EQ(script.jobs[1].inputs, Lines{R"(C:\i dx\1_0003)"});
  EXPECT_EQ(script.jobs[2].round, 3);
  // Remarks and closing commands are collected from all over the script and keep their order. The
  // xcopy here goes to the index folder itself, so it is not a step like the one into 2_0002.
  EXPECT_EQ(script.jobs[3].lines,
            (Lines{"rem", "rem 3", "rem 2", "rem 1", lines[9], "rem 1", lines[11], lines[12]}));
}

TEST(SplitScript, RefusesAScriptOfNeitherKindOrOfBoth) {
  // An empty script is refused too, as nothing in it tells its kind. A mkdir line alone is not
  // enough either, and the last script has a line of each kind.
  const std::string scripts[] = {
      "",
      "echo hello\r\nrem nothing more\r\n",
      "mkdir D:\\idx\\1_0001\r\n",
      "C:\\t\\verdictor D:\\idx\\1_0001.log D:\\idx\\1_0001.err all.log\r\n"
      "cmd /c nmzmerge D:\\idx\\2_0001 D:\\idx\\1_0001 D:\\idx\\1_0002\r\n",
  };
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    EXPECT_THROW(runner::SplitScript(script), runner::ScriptError);
  }
}

}  // namespace
