/*
 * Unit tests for the model of batch scripts and log lines: one line is split into words and
 * redirections, index and merge scripts are written from plans and read back, and ReadJobs turns
 * script text into jobs arranged in stages. Some tests are round trips that compare what a reader
 * returns with what the writer was given; others feed hand-edited scripts, so reading must not
 * depend on the writer's exact form. Expected job indexes and line numbers follow the order of the
 * sample lines, so a sample line added in the middle shifts the numbers after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/BatchLine.h"
#include "common/IndexScript.h"
#include "common/MergeScript.h"
#include "common/SummaryLine.h"
#include "merger/PlanMerge.h"
#include "runner/jobs/ReadJobs.h"
#include "tests/support/MergerFixture.h"

namespace {

using runner::BatchKind;
using runner::Job;
using Lines = std::vector<std::string>;
using Stages = std::vector<std::vector<std::size_t>>;

// Ends the last line with CR LF too, so an empty list gives an empty text rather than one blank
// line.
std::string Text(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(BatchLine, ReadAsTheInterpreterAndTheCalledProgramRead) {
  struct Case {
    std::string line;
    Lines words;
    // The defaults let a row stop after its words when it expects no redirection and no joined
    // commands.
    std::vector<std::pair<int, std::string>> redirections = {};
    bool compound = false;
  };
  const Case cases[] = {
      // 2n backslashes before a closing quote reach the program as n, as the C runtime reads
      {R"(cmd /c mknmz -U -O "D:\a b\1_0001" "D:\s (x)\\" 1>"D:\a b\1_0001.log" 2>D:\e.err)",
       {"cmd", "/c", "mknmz", "-U", "-O", R"(D:\a b\1_0001)", R"(D:\s (x)\)"},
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
    const common::BatchLine line = common::ReadBatchLine(c.line);
    EXPECT_EQ(line.words, c.words);
    // Copied into pairs so that one comparison covers stream, target and order. A bare > counts as
    // stream 1 and < as stream 0. A digit is a stream number only when it stands alone: "a2>x"
    // keeps the word a2 and redirects stream 1.
    std::vector<std::pair<int, std::string>> redirections;
    for (const auto& r : line.redirections) redirections.push_back({r.stream, r.target});
    EXPECT_EQ(redirections, c.redirections);
    // Words from both sides of & or | land in one list, as "echo a & echo b" shows, so this flag
    // is the only sign in these results that the line holds more than one command.
    EXPECT_EQ(line.compound, c.compound);
  }
  // The folder, the letter case and the .exe ending do not count, but the rest of the name must
  // match in full: mknmz2 is not mknmz.
  EXPECT_TRUE(common::NamesProgram("C:\\Program Files\\t\\VERDICTOR.EXE", "verdictor"));
  EXPECT_TRUE(common::NamesProgram("mknmz", "mknmz"));
  EXPECT_FALSE(common::NamesProgram("mknmz2", "mknmz"));
}

TEST(IndexScript, ThePlannersLinesPassEachPathAsOneArgument) {
  // Quotes appear only around a path that needs them: D:\idx\1_0001 stays bare while D:\my
  // idx\1_0002 is quoted. The output folder is written without a closing backslash, and a
  // redirection's digit and > stay outside the quotes.
  EXPECT_EQ(common::IndexScriptLines(
                {common::PlannedGroup("D:\\idx\\", 1, "C:\\docs\\a\\x\\", "C:\\tools\\"),
                 common::PlannedGroup("D:\\my idx\\", 2, "C:\\a\\", "C:\\Program Files\\x\\")}),
            (Lines{"mkdir D:\\idx\\1_0001",
                   "cmd /c mknmz -U -O D:\\idx\\1_0001 C:\\docs\\a\\x\\ 1>D:\\idx\\1_0001.log "
                   "2>D:\\idx\\1_0001.err",
                   "C:\\tools\\verdictor D:\\idx\\1_0001.log D:\\idx\\1_0001.err all.log",
                   "mkdir \"D:\\my idx\\1_0002\"",
                   "cmd /c mknmz -U -O \"D:\\my idx\\1_0002\" C:\\a\\ 1>\"D:\\my idx\\1_0002.log\" "
                   "2>\"D:\\my idx\\1_0002.err\"",
                   "\"C:\\Program Files\\x\\verdictor\" \"D:\\my idx\\1_0002.log\" "
                   "\"D:\\my idx\\1_0002.err\" all.log"}));
}

// What the planner writes, runplan reads back as the same groups, whatever the paths hold.
TEST(IndexScript, ReadsBackTheGroupsItWrote) {
  // The three index folders cover a space with parentheses, a percent sign that the script must
  // double, and a double-byte character whose second byte equals a backslash and stands right
  // before the real one.
  for (const std::string index : {"D:\\idx\\", "D:\\i dx(2)\\", "D:\\100% \x95\x5C\\"}) {
    SCOPED_TRACE(index);
    // Number 12345 has more than the four digits that padding gives, and the second source folder
    // holds an ampersand and ends in two backslashes, which must come back unchanged.
    const std::vector<common::IndexGroup> groups = {
        common::PlannedGroup(index, 1, "C:\\s\\a b\\", "C:\\my tools\\"),
        common::PlannedGroup(index, 2, "C:\\s\\&x\\\\", "C:\\tools\\"),
        common::PlannedGroup(index, 12345, "C:\\s\\\x83\x5C\\", "C:\\tools\\")};
    const Lines lines = common::IndexScriptLines(groups);
    const common::IndexScript read = common::ReadIndexScript(Text(lines), index);
    // Fatal on a mismatch, because the loop below indexes read.parts by the position in groups.
    ASSERT_EQ(read.parts.size(), 3u);
    for (std::size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(read.parts[i].group, groups[i]);
      EXPECT_EQ(read.parts[i].firstLine, 3 * i + 1);
      EXPECT_EQ(read.parts[i].lines, (Lines{lines[3 * i], lines[3 * i + 1], lines[3 * i + 2]}));
    }
  }
}

// The groups' folders, or "lines@N" for a job of lines of no group, stage by stage.
std::vector<Lines> Shape(const runner::JobList& list) {
  std::vector<Lines> stages;
  for (const auto& stage : list.stages) {
    stages.emplace_back();
    // A stage holds indexes into list.jobs, not jobs.
    for (std::size_t job : stage) {
      const Job& j = list.jobs[job];
      // The final job of a merge script is shown by its first line as well, hence the "lines@1"
      // expected further down.
      stages.back().push_back(j.kind == Job::Kind::kLines || j.kind == Job::Kind::kFinal
                                  ? "lines@" + std::to_string(j.firstLine)
                                  : j.OutputFolder());
    }
  }
  return stages;
}

TEST(IndexScript, GroupsWhateverAUserLeftOfThem) {
  const std::string index = "D:\\i dx\\";
  const Lines lines = {
      "echo start",
      "",
      // quoted, with a percent sign and trailing backslashes doubled inside the quotes
      R"(mkdir "D:\i dx\1_0001\\")",
      R"(cmd /c mknmz -U -O "D:\i dx\1_0001\\" "D:\100%% s\\" 1>"D:\i dx\1_0001.log" 2>"D:\i dx\1_0001.err")",
      R"("C:\t\verdictor" "D:\i dx\1_0001.log" "D:\i dx\1_0001.err" all.log)",
      // its mkdir line removed, "/" as the separator, and a checkpoint option added
      R"(cmd /c mknmz -U -s -O "D:/i dx/1_0003" D:\s\b\ 1>"D:\i dx\1_0003.log" 2>"D:\i dx\1_0003.err")",
      R"(C:\t\verdictor "D:\i dx\1_0003.log" "D:\i dx\1_0003.err" all.log)",
      "rem a remark does nothing",
      // its checker line removed
      R"(mkdir "D:\i dx\1_0010")",
      R"(cmd /c mknmz -U -O "D:\i dx\1_0010" D:\s\c\ 1>"D:\i dx\1_0010.log" 2>"D:\i dx\1_0010.err")",
      // its mknmz line removed: what is left belongs to no group
      R"(mkdir "D:\i dx\1_0011")",
      R"(C:\t\verdictor "D:\i dx\1_0011.log" "D:\i dx\1_0011.err" all.log)",
      // relative, from the script's folder
      R"(mkdir 1_0012)",
      R"(cmd /c mknmz -U -O 1_0012 D:\s\d\ 1>1_0012.log 2>1_0012.err)",
      // an index folder named like mknmz's update option is no group folder
      R"(cmd /c mknmz -U -O -s D:\s\e\ 1>-s.log 2>-s.err)",
  };
  const runner::JobList list = runner::ReadJobs(Text(lines), index, "ci.bat");
  ASSERT_EQ(list.kind, BatchKind::kIndex);
  EXPECT_EQ(Shape(list),
            (std::vector<Lines>{{R"(D:\i dx\1_0001\)", R"(D:/i dx/1_0003)", R"(D:\i dx\1_0010)"},
                                {"lines@11"},
                                {R"(D:\i dx\1_0012)"},
                                {"lines@15"}}));
  // The lines before the first group run first in every job.
  for (const Job& job : list.jobs) EXPECT_EQ(job.prelude, Lines{"echo start"});
  const common::IndexGroup& quoted = *list.jobs[0].group;
  EXPECT_EQ(list.jobs[0].lines, Lines(lines.begin() + 2, lines.begin() + 5));
  // Both escapes are undone: %% becomes % and the doubled backslash before the closing quote
  // becomes one.
  EXPECT_EQ(quoted.sourceFolder, R"(D:\100% s\)");
  EXPECT_EQ(quoted.checker->logFile, R"(D:\i dx\1_0001.log)");
  EXPECT_EQ(quoted.checker->summaryLog, "all.log");
  const common::IndexGroup& checkpoint = *list.jobs[1].group;
  // The -s before -O sets this; in the script's last line the same text follows -O and is read as
  // the folder instead.
  EXPECT_TRUE(checkpoint.update);
  EXPECT_FALSE(checkpoint.makesFolder);
  // Two lines, mknmz and checker: the remark that follows them is not taken into the group.
  EXPECT_EQ(list.jobs[1].lines.size(), 2u);
  EXPECT_EQ(list.jobs[2].lines.size(), 2u);
  EXPECT_FALSE(list.jobs[2].group->checker);
  // The mkdir and checker lines left without their mknmz line stay together, in script order, as
  // one job.
  EXPECT_EQ(list.jobs[3].lines, Lines(lines.begin() + 10, lines.begin() + 12));
  // Redirection targets are resolved against the index folder just as the output folder is.
  EXPECT_EQ(list.jobs[4].group->logFile, R"(D:\i dx\1_0012.log)");
}

TEST(MergeScript, ReadsBackThePlanItWrote) {
  // An odd count, a single pair, a lone group and no group at all. Even with no group, the script
  // must still hold the closing mknmz run that is asserted below.
  for (int groups : {5, 2, 1, 0}) {
    SCOPED_TRACE(groups);
    testing_support::MergerFixture f;
    f.AddGroups("C:\\i dx", groups, {3});
    f.record.groupCount = groups;
    f.record.sourceFolder = "D:\\docs\\";
    const common::MergePlan plan = merger::PlanMerge(f.fs, "C:\\i dx\\", f.record);
    const common::MergeScript read =
        common::ReadMergeScript(Text(common::MergeScriptLines(plan)), "C:\\i dx\\");
    // The plan nests its steps in rounds while the script reader returns one flat list, so the
    // rounds are flattened in order before comparing.
    std::vector<common::MergeStep> written;
    for (const common::MergeRound& round : plan.rounds)
      for (const common::MergeStep& step : round.steps) written.push_back(step);
    std::vector<common::MergeStep> steps;
    for (const common::MergeScript::Step& step : read.steps) steps.push_back(step.step);
    EXPECT_EQ(steps, written);
    EXPECT_EQ(read.rest.copied, plan.lastResult);
    // Checked fatally before run is dereferenced.
    ASSERT_TRUE(read.rest.run);
    EXPECT_EQ(read.rest.run->sourceFolder, "D:\\docs\\");
    EXPECT_EQ(read.rest.run->logFile, "C:\\i dx\\99mknmz.log");
  }
}

TEST(MergeScript, JobsKnowTheirRoundAndInputs) {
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
  const runner::JobList list = runner::ReadJobs(Text(lines), "C:\\i dx\\", "ci.bat");
  ASSERT_EQ(list.kind, BatchKind::kMerge);
  // The two steps of round 2 share a stage; the step that reads both their results waits for the
  // next one, and the final job comes last.
  ASSERT_EQ(list.stages, (Stages{{0, 1}, {2}, {3}}));
  // The round follows the number that opens the output folder's name, not the remark above the
  // step: 2_0001 stands under "rem 3" and is still round 2.
  EXPECT_EQ(list.jobs[0].round, 2);
  EXPECT_EQ(list.jobs[0].step->inputs, (Lines{R"(C:\i dx\1_0001)", R"(C:\i dx\1_0002)"}));
  EXPECT_EQ(list.jobs[0].firstLine, 3u);
  EXPECT_EQ(list.jobs[1].lines, Lines{lines[4]});
  EXPECT_EQ(list.jobs[1].step->inputs, Lines{R"(C:\i dx\1_0003)"});
  EXPECT_EQ(list.jobs[2].round, 3);
  // The final job gathers what no step claimed, in script order, including remarks from the top of
  // the script. The copy at index 9 belongs here because its target is the index folder itself.
  EXPECT_EQ(list.jobs[3].lines,
            (Lines{"rem", "rem 3", "rem 2", "rem 1", lines[9], "rem 1", lines[11], lines[12]}));
  EXPECT_EQ(list.jobs[3].rest->copied, R"(C:\i dx\3_0001)");
}

// An index folder named like a round folder ("2024_1217", a date) is still the index folder:
// the copy into it is the final copy, not a merge step of round 2024.
TEST(MergeScript, AnIndexFolderNamedLikeARoundFolderIsTheIndexFolder) {
  testing_support::MergerFixture f;
  f.AddGroups("D:\\namazu\\2024_1217", 3);
  f.record = {3, "D:\\docs\\", "D:\\namazu\\2024_1217\\"};
  const common::MergePlan plan = merger::PlanMerge(f.fs, "D:\\namazu\\2024_1217\\", f.record);
  const runner::JobList list =
      runner::ReadJobs(Text(common::MergeScriptLines(plan)), "D:\\namazu\\2024_1217\\", "ci.bat");
  // Three groups give two folders in round 2 and one in round 3. With the index folder taken for a
  // round folder, the last copy would show up as a further step instead of "lines@1".
  EXPECT_EQ(Shape(list),
            (std::vector<Lines>{{"D:\\namazu\\2024_1217\\2_0001", "D:\\namazu\\2024_1217\\2_0002"},
                                {"D:\\namazu\\2024_1217\\3_0001"},
                                {"lines@1"}}));
  EXPECT_EQ(list.jobs.back().rest->copied, "D:\\namazu\\2024_1217\\3_0001");
}

TEST(ReadJobs, RefusesAScriptOfNeitherKindOrOfBoth) {
  // The last element is a script of two lines: with no comma between them, the literals join. The
  // mkdir line alone shows that making a group's folder does not yet mark an index script.
  const std::string scripts[] = {
      "echo hello\r\nrem nothing more\r\n",
      "mkdir D:\\idx\\1_0001\r\n",
      "C:\\t\\verdictor D:\\idx\\1_0001.log D:\\idx\\1_0001.err all.log\r\n"
      "cmd /c nmzmerge D:\\idx\\2_0001 D:\\idx\\1_0001 D:\\idx\\1_0002\r\n",
  };
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    EXPECT_THROW(runner::ReadJobs(script, "D:\\idx\\", "ci.bat"), runner::ScriptError);
  }
  // An empty plan writes an empty ci.bat: a script with nothing to run, and no fault.
  for (const std::string script : {"", "rem\r\n\r\n"})
    EXPECT_TRUE(runner::ReadJobs(script, "D:\\idx\\", "ci.bat").jobs.empty());
}

TEST(SummaryLine, WrittenAndReadBack) {
  struct Case {
    std::string line;
    std::optional<std::string> log;
    int status = 0;
  };
  // A log name may itself contain commas: "D:\a,b\1_0001.log,13, ..." must give the whole path and
  // status 13. The space before the stamp may be absent, but text after the stamp makes the line
  // unreadable.
  const Case cases[] = {
      {"D:\\idx\\1_0001.log,0, 4.63711831380208E+0004", "D:\\idx\\1_0001.log", 0},
      {"D:\\a,b\\1_0001.log,13, 4.63711831380208E+0004", "D:\\a,b\\1_0001.log", 13},
      {"1.log,10,4.6E+0004", "1.log", 10},
      {"1.log,5, 4.6E+0004", std::nullopt},  // no run status of the checker's
      {"1.log,x, 4.63711831380208E+0004", std::nullopt},
      {"1.log,, 4.63711831380208E+0004", std::nullopt},
      {"1.log,0,", std::nullopt},
      {"1.log,0, 4.6E+0004 and more", std::nullopt},
      {"1.log 0 4.6", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto read = common::ReadSummaryLine(c.line);
    // Fatal, so past the check below both optionals hold a value and c.log can be dereferenced.
    ASSERT_EQ(read.has_value(), c.log.has_value());
    if (!read) continue;
    EXPECT_EQ(read->logFile, *c.log);
    EXPECT_EQ(read->status.Number(), c.status);
  }
  using Outcome = common::RunStatus::Outcome;
  const common::SummaryLine line{"D:\\a,b\\1.log", {Outcome::kMessages, true}, 46371.1831380208};
  // The writer puts a space before the stamp, gives the exponent four digits and ends the line
  // with CR LF; the reader is given the same line without that ending.
  EXPECT_EQ(common::SummaryLineText(line), "D:\\a,b\\1.log,12, 4.63711831380208E+0004\r\n");
  const auto read = common::ReadSummaryLine("D:\\a,b\\1.log,12, 4.63711831380208E+0004");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, line.status);
  // Stamps are compared as formatted text, to the precision the line carries, so the test does not
  // rest on two doubles being equal to the last bit.
  EXPECT_EQ(common::FormatTimeStamp(read->stamp), common::FormatTimeStamp(line.stamp));
}

}  // namespace
