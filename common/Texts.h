#pragma once

#include <string_view>

// The fixed texts of the programs as code page 932 bytes; the comment shows each readably.
// Nothing else spells them.
namespace common::texts {

// バッファオーバー (a walk table is full)
inline constexpr std::string_view kBufferOverflow =
    "\x83\x6F\x83\x62\x83\x74\x83\x40\x83\x49\x81\x5B\x83\x6F\x81\x5B";
// 終了しました (shown after a run from the button)
inline constexpr std::string_view kFinished = "\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// namazuリスト作成
inline constexpr std::string_view kParcelorTitle = "namazu\x83\x8A\x83\x58\x83\x67\x8D\xEC\x90\xAC";
// namazu用インデックス作成バッチファイルの作成
inline constexpr std::string_view kParcelorCaption =
    "namazu\x97\x70\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4E\x83\x58\x8D\xEC\x90\xAC\x83\x6F\x83\x62"
    "\x83\x60\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x8D\xEC\x90\xAC";
// namazuマージ処理
inline constexpr std::string_view kFuselorTitle = "namazu\x83\x7D\x81\x5B\x83\x57\x8F\x88\x97\x9D";
// 作成されたインデックスをすべてくっつけるバッチファイルを作成する
inline constexpr std::string_view kFuselorCaption =
    "\x8D\xEC\x90\xAC\x82\xB3\x82\xEA\x82\xBD\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4E\x83\x58\x82"
    "\xF0\x82\xB7\x82\xD7\x82\xC4\x82\xAD\x82\xC1\x82\xC2\x82\xAF\x82\xE9\x83\x6F\x83\x62\x83\x60"
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8D\xEC\x90\xAC\x82\xB7\x82\xE9";
// 作　成 (full-width space between the two characters)
inline constexpr std::string_view kCreateButton = "\x8D\xEC\x81\x40\x90\xAC";
// ターゲットソースフォルダー (label and settings key)
inline constexpr std::string_view kTargetSourceFolder =
    "\x83\x5E\x81\x5B\x83\x51\x83\x62\x83\x67\x83\x5C\x81\x5B\x83\x58\x83\x74\x83\x48\x83\x8B\x83"
    "\x5F\x81\x5B";
// 作成インデックスフォルダー (label and settings key)
inline constexpr std::string_view kIndexFolder =
    "\x8D\xEC\x90\xAC\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4E\x83\x58\x83\x74\x83\x48\x83\x8B\x83"
    "\x5F\x81\x5B";
// リミットファイル数 (label and settings key)
inline constexpr std::string_view kLimitFileCount =
    "\x83\x8A\x83\x7E\x83\x62\x83\x67\x83\x74\x83\x40\x83\x43\x83\x8B\x90\x94";
// リミットフォルダーサイズ (settings key)
inline constexpr std::string_view kLimitFolderSize =
    "\x83\x8A\x83\x7E\x83\x62\x83\x67\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B\x83\x54\x83\x43\x83"
    "\x59";
// リミットフォルダーサイズ(バイト) (label)
inline constexpr std::string_view kLimitFolderSizeLabel =
    "\x83\x8A\x83\x7E\x83\x62\x83\x67\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B\x83\x54\x83\x43\x83"
    "\x59(\x83\x6F\x83\x43\x83\x67)";
// ファイル名 (settings section)
inline constexpr std::string_view kSectionFileNames = "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC";
// 制限 (settings section)
inline constexpr std::string_view kSectionLimits = "\x90\xA7\x8C\xC0";
// 結果 (settings section)
inline constexpr std::string_view kSectionResult = "\x8C\x8B\x89\xCA";
// フォルダー数 (settings key)
inline constexpr std::string_view kFolderCount = "\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B\x90\x94";
// ＭＳ Ｐゴシック (window font)
inline constexpr std::string_view kFormFont =
    "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
// verdictor ログファイル名 エラーログファイル名　処理ログファイル名 (full-width space before 処理)
inline constexpr std::string_view kUsageLine1 =
    "verdictor \x83\x8D\x83\x4F\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC "
    "\x83\x47\x83\x89\x81\x5B\x83\x8D\x83\x4F\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x81\x40\x8F"
    "\x88\x97\x9D\x83\x8D\x83\x4F\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC";
//          エラーログを削除するプログラム (nine spaces first)
inline constexpr std::string_view kUsageLine2 =
    "         "
    "\x83\x47\x83\x89\x81\x5B\x83\x8D\x83\x4F\x82\xF0\x8D\xED\x8F\x9C\x82\xB7\x82\xE9\x83\x76\x83"
    "\x8D\x83\x4F\x83\x89\x83\x80";
// エラーメッセージがあります。 (followed by the error file name)
inline constexpr std::string_view kErrorMessagesPresent =
    "\x83\x47\x83\x89\x81\x5B\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xAA\x82\xA0\x82\xE8\x82"
    "\xDC\x82\xB7\x81\x42";
// インデックスすべきファイルはありません (indexer's last line when nothing was indexed)
inline constexpr std::string_view kNoFilesToIndex =
    "\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4E\x83\x58\x82\xB7\x82\xD7\x82\xAB\x83\x74\x83\x40\x83"
    "\x43\x83\x8B\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// データなし
inline constexpr std::string_view kNoData = "\x83\x66\x81\x5B\x83\x5E\x82\xC8\x82\xB5";
// 正常に終了できていません。 (followed by the log file name)
inline constexpr std::string_view kNotEndedNormally =
    "\x90\xB3\x8F\xED\x82\xC9\x8F\x49\x97\xB9\x82\xC5\x82\xAB\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82"
    "\xF1\x81\x42";
// 削除された文書の数: (indexer's line of the documents an update deleted; English: "Deleted
// Documents:")
inline constexpr std::string_view kDeletedDocuments =
    "\x8D\xED\x8F\x9C\x82\xB3\x82\xEA\x82\xBD\x95\xB6\x8F\x91\x82\xCC\x90\x94:";
inline constexpr std::string_view kDeletedDocumentsEnglish = "Deleted Documents:";
// ファイル/秒: (indexer's files-per-second line)
inline constexpr std::string_view kRateMarker = "\x83\x74\x83\x40\x83\x43\x83\x8B/\x95\x62:";

// フォルダーが指定されていません (no folder given; followed by the field's name)
inline constexpr std::string_view kFolderNotGiven =
    "\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B\x82\xAA\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82"
    "\xA2\x82\xDC\x82\xB9\x82\xF1";

// スクリプトに書けない文字がパスにあります (a path holds a double quote, a control character or two
// percent signs)
inline constexpr std::string_view kUnscriptablePath =
    "\x83\x58\x83\x4E\x83\x8A\x83\x76\x83\x67\x82\xC9\x8F\x91\x82\xAF\x82\xC8\x82\xA2\x95\xB6\x8E"
    "\x9A\x82\xAA\x83\x70\x83\x58\x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB7";

// 名前をコードページ932で表せないため除外 (a folder not walked: its name cannot be held)
inline constexpr std::string_view kLeftOutNameNotHeld =
    "\x96\xBC\x91\x4F\x82\xF0\x83\x52\x81\x5B\x83\x68\x83\x79\x81\x5B\x83\x57"
    "932\x82\xC5\x95\x5C\x82\xB9\x82\xC8\x82\xA2\x82\xBD\x82\xDF\x8F\x9C\x8A\x4F";

// スクリプトに書けない文字があるため除外 (a group not written: the script cannot carry its path)
inline constexpr std::string_view kLeftOutNotScriptable =
    "\x83\x58\x83\x4E\x83\x8A\x83\x76\x83\x67\x82\xC9\x8F\x91\x82\xAF\x82\xC8\x82\xA2\x95\xB6\x8E"
    "\x9A\x82\xAA\x82\xA0\x82\xE9\x82\xBD\x82\xDF\x8F\x9C\x8A\x4F";

// 除外したフォルダー数: (followed by the number of folders left out)
inline constexpr std::string_view kLeftOutCount =
    "\x8F\x9C\x8A\x4F\x82\xB5\x82\xBD\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B\x90\x94: ";

// The usage of each program, its answer to --help and /?:
// 使い方:
//   Parcelor
//       ウィンドウを開きます。
//   Parcelor ソースフォルダー インデックスフォルダー リミットファイル数 リミットフォルダーサイズ
//       ウィンドウの「作　成」と同じ処理を自動で行い、ci.bat を作成して終了します。
//   終了コード: 0 成功、1 失敗
//
// Usage:
//   Parcelor
//       opens the window.
//   Parcelor SOURCE-FOLDER INDEX-FOLDER FILE-LIMIT SIZE-LIMIT
//       plans as the window's button does, without a user, writes ci.bat and ends.
//   Exit code: 0 success, 1 failure
inline constexpr std::string_view kParcelorUsage =
    "\x8E\x67\x82\xA2\x95\xFB:\r\n"
    "  Parcelor\r\n"
    "      "
    "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xF0\x8A\x4A\x82\xAB\x82\xDC\x82\xB7\x81\x42\r\n"
    "  Parcelor \x83\x5C\x81\x5B\x83\x58\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B "
    "\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4E\x83\x58\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B "
    "\x83\x8A\x83\x7E\x83\x62\x83\x67\x83\x74\x83\x40\x83\x43\x83\x8B\x90\x94 "
    "\x83\x8A\x83\x7E\x83\x62\x83\x67\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B\x83\x54\x83\x43\x83"
    "\x59\r\n"
    "      "
    "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xCC\x81\x75\x8D\xEC\x81\x40\x90\xAC\x81\x76\x82"
    "\xC6\x93\xAF\x82\xB6\x8F\x88\x97\x9D\x82\xF0\x8E\xA9\x93\xAE\x82\xC5\x8D\x73\x82\xA2\x81\x41"
    "ci.bat "
    "\x82\xF0\x8D\xEC\x90\xAC\x82\xB5\x82\xC4\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81\x42\r\n"
    "  \x8F\x49\x97\xB9\x83\x52\x81\x5B\x83\x68: 0 \x90\xAC\x8C\xF7\x81\x41"
    "1 \x8E\xB8\x94\x73\r\n"
    "\r\n"
    "Usage:\r\n"
    "  Parcelor\r\n"
    "      opens the window.\r\n"
    "  Parcelor SOURCE-FOLDER INDEX-FOLDER FILE-LIMIT SIZE-LIMIT\r\n"
    "      plans as the window's button does, without a user, writes ci.bat and ends.\r\n"
    "  Exit code: 0 success, 1 failure";
// 使い方:
//   Fuselor
//       ウィンドウを開きます。
//   Fuselor インデックスフォルダー
//       同じフォルダーの Parcelor の作成結果 (namazu.ini) から cm.bat を自動で作成して終了します。
//   終了コード: 0 成功、1 失敗 (作成結果がないときも)
//
// Usage:
//   Fuselor
//       opens the window.
//   Fuselor INDEX-FOLDER
//       writes cm.bat from the run that Parcelor beside it recorded in namazu.ini, and ends.
//   Exit code: 0 success, 1 failure (also when no run is recorded)
inline constexpr std::string_view kFuselorUsage =
    "\x8E\x67\x82\xA2\x95\xFB:\r\n"
    "  Fuselor\r\n"
    "      "
    "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xF0\x8A\x4A\x82\xAB\x82\xDC\x82\xB7\x81\x42\r\n"
    "  Fuselor "
    "\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4E\x83\x58\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B\r\n"
    "      \x93\xAF\x82\xB6\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B\x82\xCC Parcelor "
    "\x82\xCC\x8D\xEC\x90\xAC\x8C\x8B\x89\xCA (namazu.ini) \x82\xA9\x82\xE7 cm.bat "
    "\x82\xF0\x8E\xA9\x93\xAE\x82\xC5\x8D\xEC\x90\xAC\x82\xB5\x82\xC4\x8F\x49\x97\xB9\x82\xB5\x82"
    "\xDC\x82\xB7\x81\x42\r\n"
    "  \x8F\x49\x97\xB9\x83\x52\x81\x5B\x83\x68: 0 \x90\xAC\x8C\xF7\x81\x41"
    "1 \x8E\xB8\x94\x73 "
    "(\x8D\xEC\x90\xAC\x8C\x8B\x89\xCA\x82\xAA\x82\xC8\x82\xA2\x82\xC6\x82\xAB\x82\xE0)\r\n"
    "\r\n"
    "Usage:\r\n"
    "  Fuselor\r\n"
    "      opens the window.\r\n"
    "  Fuselor INDEX-FOLDER\r\n"
    "      writes cm.bat from the run that Parcelor beside it recorded in namazu.ini, and ends.\r\n"
    "  Exit code: 0 success, 1 failure (also when no run is recorded)";
// 使い方:
//   verdictor ログファイル名 エラーログファイル名 処理ログファイル名
//       mknmz の 1 回の実行を判定し、処理ログ (all.log) に 1 行追記します。ci.bat が呼び出します。
//   終了コード: 0 判定済み (判定の結果によらず)、1 失敗
//
// Usage:
//   verdictor LOG-FILE ERROR-FILE SUMMARY-LOG
//       judges one mknmz run and appends its line to the summary log (all.log); ci.bat calls it.
//   Exit code: 0 judged (whatever the verdict), 1 failure
inline constexpr std::string_view kVerdictorUsage =
    "\x8E\x67\x82\xA2\x95\xFB:\r\n"
    "  verdictor \x83\x8D\x83\x4F\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC "
    "\x83\x47\x83\x89\x81\x5B\x83\x8D\x83\x4F\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC "
    "\x8F\x88\x97\x9D\x83\x8D\x83\x4F\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\r\n"
    "      mknmz \x82\xCC 1 "
    "\x89\xF1\x82\xCC\x8E\xC0\x8D\x73\x82\xF0\x94\xBB\x92\xE8\x82\xB5\x81\x41\x8F\x88\x97\x9D\x83"
    "\x8D\x83\x4F (all.log) \x82\xC9 1 \x8D\x73\x92\xC7\x8B\x4C\x82\xB5\x82\xDC\x82\xB7\x81\x42"
    "ci.bat \x82\xAA\x8C\xC4\x82\xD1\x8F\x6F\x82\xB5\x82\xDC\x82\xB7\x81\x42\r\n"
    "  \x8F\x49\x97\xB9\x83\x52\x81\x5B\x83\x68: 0 \x94\xBB\x92\xE8\x8D\xCF\x82\xDD "
    "(\x94\xBB\x92\xE8\x82\xCC\x8C\x8B\x89\xCA\x82\xC9\x82\xE6\x82\xE7\x82\xB8)\x81\x41"
    "1 \x8E\xB8\x94\x73\r\n"
    "\r\n"
    "Usage:\r\n"
    "  verdictor LOG-FILE ERROR-FILE SUMMARY-LOG\r\n"
    "      judges one mknmz run and appends its line to the summary log (all.log); ci.bat calls "
    "it.\r\n"
    "  Exit code: 0 judged (whatever the verdict), 1 failure";

// namazu.ini に作成結果がありません。先に同じフォルダーの Parcelor で ci.bat を作成して実行し、
// Fuselor を起動し直してください。 (Fuselor without a run record; the settings file follows)
inline constexpr std::string_view kNoRunRecord =
    "namazu.ini "
    "\x82\xC9\x8D\xEC\x90\xAC\x8C\x8B\x89\xCA\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "\x42\x90\xE6\x82\xC9\x93\xAF\x82\xB6\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B\x82\xCC Parcelor "
    "\x82\xC5 ci.bat \x82\xF0\x8D\xEC\x90\xAC\x82\xB5\x82\xC4\x8E\xC0\x8D\x73\x82\xB5\x81\x41"
    "Fuselor "
    "\x82\xF0\x8B\x4E\x93\xAE\x82\xB5\x92\xBC\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "\x42";

//  は整数ではありません。次の値を使います:  (after a limit's name and its text in quotes; the value
// used instead follows)
inline constexpr std::string_view kNotAnIntegerUsing =
    " \x82\xCD\x90\xAE\x90\x94\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\x8E"
    "\x9F\x82\xCC\x92\x6C\x82\xF0\x8E\x67\x82\xA2\x82\xDC\x82\xB7: ";

}  // namespace common::texts

// runplan's own words, with {0}, {1}, ... where the values go (common/Format.h).
namespace common::texts::runplan {

inline constexpr std::string_view kProgress = "[{0}/{1}] {2} {3} in {4}, {5} so far";
inline constexpr std::string_view kTimeLeft = ", about {0} left";
inline constexpr std::string_view kWithReason = "{0} ({1})";
inline constexpr std::string_view kReasonAndDetail = "{0}, {1}";

inline constexpr std::string_view kLineJob = "line {0}";
inline constexpr std::string_view kStepJob = "round {0} {1}";
inline constexpr std::string_view kFinalJob = "final lines";

inline constexpr std::string_view kDone = "done";
inline constexpr std::string_view kFailed = "FAILED";
inline constexpr std::string_view kStopped = "stopped";
inline constexpr std::string_view kRan = "ran";
inline constexpr std::string_view kNotRun = "not run";

inline constexpr std::string_view kStatus = "status {0}";
inline constexpr std::string_view kExitCode = "exit code {0}";
inline constexpr std::string_view kNotStarted = "not started";
inline constexpr std::string_view kDoneBefore = "done before";
inline constexpr std::string_view kNoWholeIndex = "no whole index";
inline constexpr std::string_view kLogNotRead = "log not read";
inline constexpr std::string_view kUnchanged = "unchanged";
inline constexpr std::string_view kGone = "folder gone";
inline constexpr std::string_view kNotAdding = "documents do not add up";
inline constexpr std::string_view kEmptied = "index emptied";
inline constexpr std::string_view kLostDocuments = "documents lost";

inline constexpr std::string_view kKeptAside = "runplan: kept {0} as {1}";
inline constexpr std::string_view kDidNotStart = "runplan: {0} did not start: {1}";
inline constexpr std::string_view kError = "runplan: {0}";
inline constexpr std::string_view kInterruptedResumable =
    "runplan: interrupted: no further job started, the running ones were stopped; --resume goes "
    "on from here";
inline constexpr std::string_view kInterrupted =
    "runplan: interrupted: no further job started, the running ones were stopped";
inline constexpr std::string_view kMergesHalted =
    "runplan: a merge failed, so no further round started";
inline constexpr std::string_view kMergeOf = "the merge into {0} of {1} and {2}";
inline constexpr std::string_view kCopyOf = "the copy of {0} into {1}";
inline constexpr std::string_view kLeftNoWholeIndex =
    "runplan: {0} (line {1}) left no whole index: {2} missing";
inline constexpr std::string_view kInputLacks = "; {0} lacks {1}";

inline constexpr std::string_view kTookOverLock =
    "runplan: took over the lock of a run that is gone ({0})";
inline constexpr std::string_view kRemovedLeftovers =
    "runplan: removed what a stopped run left in {0}: {1}";
inline constexpr std::string_view kIndexerRuns =
    "runplan: {0} holds the lock of an indexer that still runs (process {1}); its run will fail "
    "until that one ends";
inline constexpr std::string_view kMissingInput = "; {0} is missing";
inline constexpr std::string_view kMergeNotAdding =
    "runplan: {0} (line {1}) holds {2} documents where its inputs hold {3} together";
inline constexpr std::string_view kFinalEmptied =
    "runplan: the final run emptied the index: {0} documents before, none after; see {1} and {2}";
inline constexpr std::string_view kFinalLost =
    "runplan: the final run lost documents: {0} before, {1} after, {2} deleted by its log; see {3} "
    "and {4}";

inline constexpr std::string_view kAllGone =
    "runplan: every group's folder is gone: is the source folder (or its share) reachable? "
    "Nothing was changed";
inline constexpr std::string_view kRefreshedGroups =
    "runplan: refresh: {0} groups run again, {1} unchanged, {2} never done before, {3} gone";
inline constexpr std::string_view kGrown =
    "runplan: groups now more than twice over the plan's limits: {0}; when these grow, plan "
    "anew with Parcelor";
inline constexpr std::string_view kGrownGroup = "{0} ({1} files, {2} bytes)";
inline constexpr std::string_view kRefreshedMerges =
    "runplan: refresh: {0} merges run, {1} skipped; the final run {2}";
inline constexpr std::string_view kFinalRan = "ran";
inline constexpr std::string_view kFinalSkipped = "was not needed";
inline constexpr std::string_view kOutside =
    "runplan: {0} files ({1} bytes) lie outside every group: only the final run indexes them; "
    "when these grow, plan anew with Parcelor";

inline constexpr std::string_view kGroupsSummary =
    "runplan: {0} groups: {1} done, {2} failed, {3} stopped or not run";
inline constexpr std::string_view kFailedGroups = "failed groups, with their log and error files:";
inline constexpr std::string_view kMergesSummary =
    "runplan: {0} merges and copies: {1} done, {2} failed, {3} stopped, {4} not run";
inline constexpr std::string_view kJobSummary = "runplan: {0}: {1}";

inline constexpr std::string_view kCannotReadScript = "runplan: cannot read the script: {0}";
inline constexpr std::string_view kNeitherScript =
    "runplan: {0} is neither a ci.bat nor a cm.bat: {1}";
inline constexpr std::string_view kBothKinds =
    "it holds the lines of both: the group runs of a ci.bat and the merges of a cm.bat";
inline constexpr std::string_view kNoKind =
    "it holds no line that runs mknmz, nmzmerge, xcopy or the checker";
inline constexpr std::string_view kResumeIsForIndex =
    "runplan: --resume and --restart go with a ci.bat; a cm.bat runs all its merges again";
inline constexpr std::string_view kShareWithoutDrive =
    "runplan: {0} lies on a network share named by its server, where the command interpreter "
    "cannot run the jobs: map a drive letter to the share (net use X: \\\\server\\share) and "
    "run the script from that drive";
inline constexpr std::string_view kLockHeld =
    "runplan: another run works in this index folder ({0}); {1} is its lock";
inline constexpr std::string_view kRanBefore =
    "runplan: {0} groups ran before into this index folder ({1}): runplan {2} --resume goes on "
    "with the groups not done, runplan {2} --restart indexes every group again (the earlier "
    "folders are kept aside)";
inline constexpr std::string_view kSummaryLogNotWritable =
    "runplan: the checkers could not add their lines to the summary log: {0}";
inline constexpr std::string_view kNoInterpreter =
    "runplan: this system has no command interpreter for batch files: ci.bat and cm.bat run "
    "with runplan.exe on Windows";

inline constexpr std::string_view kJobsOutOfRange =
    "-j takes a number of jobs from 1 to {0}, not '{1}'";
inline constexpr std::string_view kJobsTwice = "-j is given twice";
inline constexpr std::string_view kJobsMissing = "-j needs the number of jobs";
inline constexpr std::string_view kUnknownOption = "unknown option {0}";
inline constexpr std::string_view kOneScript = "one script at a time, not also {0}";
inline constexpr std::string_view kEmptyScriptName = "the script's name is empty";
inline constexpr std::string_view kNoScript = "no script given";
inline constexpr std::string_view kOneStart = "--resume, --restart and --refresh go alone";

inline constexpr std::string_view kUsage =
    "usage: runplan SCRIPT [-j N] [--resume | --restart | --refresh]\r\n"
    "  SCRIPT     a ci.bat written by Parcelor or a cm.bat written by Fuselor\r\n"
    "  -j N       run N jobs at once (default: one per logical processor; each mknmz\r\n"
    "             holds its own memory)\r\n"
    "  --resume   ci.bat only: skip the groups already done, run the others again\r\n"
    "  --restart  ci.bat only: run every group again, its earlier attempt kept aside\r\n"
    "  --refresh  run again only what changed since it was last done: the groups whose\r\n"
    "             folders changed, the merges on their path, the final run\r\n"
    "exit code: 0 every job done; 1 a job failed or was stopped; 2 bad input or a run\r\n"
    "           refused, nothing run; 3 every job done, some error files hold messages\r\n";

}  // namespace common::texts::runplan
