/*
 * Runs the built Parcelor and Fuselor as real processes and checks the settings file and the
 * script they leave on disk. The two programs share only namazu.ini, which lies beside them: a
 * Parcelor run records its folders and group count there, and a Fuselor run builds cm.bat from
 * that record. A test therefore runs Parcelor first unless it is about the record being absent.
 * The indexer itself is never run, so its results are put in place by hand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/NamazuIndex.h"
#include "common/Texts.h"
#include "tests/system/SystemTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
namespace t = common::texts;

// The texts are string views, which operator+ does not join to a std::string.
std::string S(std::string_view text) {
  return std::string(text);
}

// Both windowed programs in a folder of their own, so the settings file is the test's.
struct ProgramFolder {
  testing_support::TempFolder temp;
  // Initialised from temp, so it has to stay declared after it.
  fs::path bin = temp.path() / "bin";
  ProgramFolder() {
    fs::create_directories(bin);
    fs::copy_file(PARCELOR_EXE, bin / "Parcelor");
    fs::copy_file(FUSELOR_EXE, bin / "Fuselor");
  }
  int Parcelor(const std::string& arguments) {
    // Standard error is discarded here; a test that needs the message builds its own command line.
    return RunCommand((bin / "Parcelor").string() + " " + arguments + " 2>/dev/null");
  }
  int Fuselor(const std::string& arguments) {
    return RunCommand((bin / "Fuselor").string() + " " + arguments + " 2>/dev/null");
  }
  std::string Settings() { return Read(bin / "namazu.ini"); }
};

TEST(FuselorProgram, MergesTheRunThatThePlannerBesideItRecorded) {
  ProgramFolder p;
  const fs::path src = p.temp.path() / "src";
  // Three files against the limit of 2 given below make A and B a group each, hence the recorded
  // folder count of 2.
  MakeFiles(src / "A", 3);
  MakeFiles(src / "B", 3);
  const fs::path idx = p.temp.path() / "idx";
  ASSERT_EQ(p.Parcelor(Quoted(src) + " " + Quoted(idx) + " 2 100000000"), 0);

  // The texts as typed, then the record with the folders as the programs write them: both
  // folders exceed the limit of two files.
  const std::string s = src.string(), d = idx.string();
  const std::string recordedSource = ProgramPath(src), recordedIndex = ProgramPath(idx);
  EXPECT_EQ(p.Settings(), "[" + S(t::kSectionFileNames) + "]\r\n" + S(t::kTargetSourceFolder) +
                              "=" + s + "\r\n" + S(t::kIndexFolder) + "=" + d + "\r\n" + "[" +
                              S(t::kSectionLimits) + "]\r\n" + S(t::kLimitFileCount) + "=2\r\n" +
                              S(t::kLimitFolderSize) + "=100000000\r\n" + "[" +
                              S(t::kSectionResult) + "]\r\n" + S(t::kFolderCount) + "=2\r\n" +
                              S(t::kTargetSourceFolder) + "=" + recordedSource + "\\\r\n" +
                              S(t::kIndexFolder) + "=" + recordedIndex + "\\\r\n");

  // The indexer's runs leave their index files; the merge program reads the record.
  for (const char* group : {"1_0001", "1_0002"}) {
    // ci.bat would make the group folders when run; here the test makes them.
    fs::create_directories(idx / group);
    for (std::string_view file : common::namazu::kWholeIndexFiles)
      std::ofstream(idx / group / file) << "r";
  }
  ASSERT_EQ(p.Fuselor(Quoted(idx) + " ignored"), 0);
  const std::string D = recordedIndex + "\\";
  // Groups 1_0001 and 1_0002 merge into 2_0001, which is copied up to the index folder. The source
  // folder in the last command was not on Fuselor's command line, so it can only come from the
  // record.
  EXPECT_EQ(Read(idx / "cm.bat"), "rem\r\nrem 2\r\nmkdir " + D + "2_0001\r\ncmd /c nmzmerge " + D +
                                      "2_0001 " + D + "1_0001 " + D +
                                      "1_0002\r\nrem 1\r\nxcopy /Y /C " + D + "2_0001 " + D +
                                      "\r\nrem 1\r\ncd /d " + D + "\r\ncmd /c mknmz -U -s -O " + D +
                                      " " + recordedSource + "\\ 1>99mknmz.log 2>99mknmz.err\r\n");
}

TEST(FuselorProgram, ASecondPlannerRunReplacesTheValuesAndKeepsOtherContent) {
  ProgramFolder p;
  const fs::path src = p.temp.path() / "src";
  MakeFiles(src / "A", 1);
  const fs::path idx = p.temp.path() / "idx";
  ASSERT_EQ(p.Parcelor(Quoted(src) + " " + Quoted(idx) + " 2 100000000"), 0);
  // The temporary stream closes at the end of this statement, so the added section is on disk
  // before the next run.
  std::ofstream(p.bin / "namazu.ini", std::ios::app) << "[mine]\r\nkept=yes\r\n";
  // A limit that is no number still gives exit code 0 and is stored as typed.
  ASSERT_EQ(p.Parcelor(Quoted(src) + " " + Quoted(idx) + " lots 100000000"), 0);
  const std::string ini = p.Settings();
  EXPECT_NE(ini.find(S(t::kLimitFileCount) + "=lots\r\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find(S(t::kLimitFileCount) + "=2"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[mine]\r\nkept=yes\r\n"), std::string::npos) << ini;
}

TEST(FuselorProgram, WithoutARecordItRefusesAndWritesNothing) {
  ProgramFolder p;
  const fs::path idx = p.temp.path() / "idx";
  fs::create_directories(idx / "1_0001");
  // A group folder is present, so the refusal comes from the absent record and not from an empty
  // index folder.
  std::ofstream(idx / "1_0001" / "NMZ.r") << "r";
  const fs::path err = p.temp.path() / "err.txt";
  EXPECT_EQ(RunCommand((p.bin / "Fuselor").string() + " " + Quoted(idx) + " 2>" + Quoted(err)), 1);
  EXPECT_FALSE(fs::exists(idx / "cm.bat"));
  EXPECT_FALSE(fs::exists(p.bin / "namazu.ini"));
  EXPECT_NE(Read(err).find(S(t::kNoRunRecord)), std::string::npos) << Read(err);
}

TEST(FuselorProgram, FailsWithExitCodeOneWhenTheScriptCannotBeWritten) {
  ProgramFolder p;
  const fs::path src = p.temp.path() / "src";
  MakeFiles(src / "A", 1);
  // Leaves a valid record, since a missing one would also give exit code 1.
  ASSERT_EQ(p.Parcelor(Quoted(src) + " " + Quoted(p.temp.path() / "idx") + " 2 100000000"), 0);
  EXPECT_EQ(p.Fuselor(Quoted(p.temp.path() / "missing")), 1);
  EXPECT_FALSE(fs::exists(p.temp.path() / "missing"));
}

TEST(FuselorProgram, WithoutAnArgumentSaysTheWindowComesWithWindows) {
  EXPECT_NE(RunCommand(std::string(FUSELOR_EXE) + " 2>/dev/null"), 0);
}

}  // namespace
