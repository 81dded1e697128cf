// The rename log and the undo, run end to end: a run logged with -L and then
// undone with -Z must leave the tree as it was, and nothing may be lost where
// the tree changed in between or the log cannot be trusted.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "renamer/rename_log.h"
#include "tests/renamer/rename_trees.h"
#include "tests/support/file_tree.h"
#include "tests/support/mpeg_fixtures.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ReplaceAll;
using fixtures::Snapshot;
using fixtures::TaggedFileAt;
using fixtures::TextFileAt;

// Chosen at compile time; it decides the path separator in expectations and which system counts as
// foreign for a log.
constexpr bool kWindows = platform::kNativePathStyle == platform::PathStyle::Windows;

// Every run prints this first, so each full-output expectation begins with it.
const std::string kBanner =
    "Norvel 1.0 - renames MPEG audio files by their ID3v1 tags\n"
    "Free software, provided as is without warranty: keep a backup of your files.\n"
    "Project home: https://norvel.example.org/\n";

// The expectations are written with '\n' and '/'.
std::string Lines(const std::string& text) {
  // Norvel writes the platform's line end, so expectations with '\n' must be converted before they
  // are compared.
  return ReplaceAll(text, "\n", std::string(platform::kLineEnd));
}
// Paths passed as arguments or matched in output use '\' on Windows only.
std::string P(const std::string& path) { return kWindows ? ReplaceAll(path, "/", "\\") : path; }

// Relative masks and log names in `arguments` resolve against `directory`, the working directory
// of the child process.
fixtures::ProcessResult Norvel(const std::vector<std::string>& arguments,
                               const fs::path& directory) {
  return fixtures::RunProcess(NORVEL_EXECUTABLE, arguments, directory);
}

// For each tree, the test builds it, runs the masked rename with a log, previews the undo, undoes
// it while logging the undo, then replays that log. The tree must return to its first state and
// then to its renamed state.
TEST(Undo, RunLoggedThenUndoneLeavesTheTreeAsItWas) {
  int treesChanged = 0;
  for (const TRenameTree& c : RenameTrees()) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir temp;
    // The canonical form has no links or relative parts, so paths built from it can be compared
    // with what Norvel reports.
    const fs::path root = fs::canonical(temp.path());
    const fs::path tree = root / "tree";
    c.build(tree);
    const auto before = Snapshot(tree);
    // Both logs live beside the tree, not in it, so they never enter a snapshot or match a mask.
    const std::string log = (root / "run.log").string();
    const std::string redoLog = (root / "redo.log").string();

    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), "-L" + log);
    const auto run = Norvel(arguments, tree);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto renamed = Snapshot(tree);
    // Only trees the run actually changed count toward the minimum checked after the loop.
    if (renamed != before) ++treesChanged;

    // The preview of the undo foresees it exactly and changes nothing.
    const auto preview = Norvel({"-N", "-Z" + log}, tree);
    EXPECT_EQ(Snapshot(tree), renamed);
    const auto undo = Norvel({"-Z" + log, "-L" + redoLog}, tree);
    EXPECT_EQ(undo.exitCode, 0);
    // Any record that could not be undone would be marked with " (ERROR)".
    EXPECT_EQ(undo.output.find(" (ERROR)"), std::string::npos) << undo.output;
    EXPECT_EQ(Snapshot(tree), before);
    const std::string previewLine =
        "Preview on: nothing is renamed" + std::string(platform::kLineEnd);
    const std::string redoLine = "Rename Log: " + redoLog + std::string(platform::kLineEnd);
    // The preview and the undo differ only in the preview notice and the redo log line. Once both
    // lines are removed, the reports must match exactly.
    EXPECT_EQ(ReplaceAll(preview.output, previewLine, ""), ReplaceAll(undo.output, redoLine, ""));

    // The undo logged its own moves, so it can be taken back in turn.
    const auto redo = Norvel({"-Z" + redoLog}, tree);
    EXPECT_EQ(redo.exitCode, 0);
    // Replaying the undo's log repeats the original moves, so the tree must equal its renamed
    // state.
    EXPECT_EQ(Snapshot(tree), renamed);
  }
  // Some trees hold no move that can succeed; the others must have moved
  // files for the comparison to mean much.
  EXPECT_GE(treesChanged, 5);
}

// Each test gets its own temporary folder as Norvel's working directory.
class UndoTest : public testing::Test {
 protected:
  fs::path dir() const { return fs::canonical(temp_.path()); }
  // The folder with a trailing separator, the prefix of every path Norvel reports.
  std::string D() const { return dir().string() + P("/"); }
  fixtures::ProcessResult Run(const std::vector<std::string>& arguments) const {
    return Norvel(arguments, dir());
  }
  // Tests pass the relative name run.log, but Norvel reports it by this absolute path.
  std::string Log() const { return (dir() / "run.log").string(); }

  // The system's words for why differ; what Norvel says around them does not.
  void ExpectLogRefused(const std::string& log) const {
    // The caller must have created a.mp3. The refusal must come before that file is renamed, and
    // must leave no log behind.
    const auto result = Run({"-L" + log, "*.mp3"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.output.ends_with(Lines(". No file was touched.\n"))) << result.output;
    // Only the text up to the system's reason is fixed, so it is looked for rather than compared
    // whole.
    EXPECT_NE(result.output.find(
                  Lines("Rename Log: " + D() + log + "\n\nThe rename log cannot be created: ")),
              std::string::npos)
        << result.output;
    EXPECT_TRUE(fs::exists(dir() / "a.mp3"));
    EXPECT_FALSE(fs::exists(dir() / log));
  }

 private:
  fixtures::TempDir temp_;
};

// The undo walks the log last record first. C - Three.mp3 goes back. B - Two.mp3 fails because it
// was removed. A - One.mp3 fails because a new a.mp3 holds its old name, and that file is kept,
// not overwritten.
TEST_F(UndoTest, ReportsEachRecordLastFirstAndFailsOnlyWhereTheTreeChanged) {
  TaggedFileAt(dir() / "a.mp3", "A", "One");
  TaggedFileAt(dir() / "b.mp3", "B", "Two");
  TaggedFileAt(dir() / "c.mp3", "C", "Three");
  const auto run = Run({"-Lrun.log", "*.mp3"});
  EXPECT_EQ(run.output,
            Lines(kBanner + "Loading File Mask: " + D() + "*.mp3\nRename Log: " + Log() + "\n\n" +
                  D() + "a.mp3\n => " + D() + "A - One.mp3\n" + D() + "b.mp3\n => " + D() +
                  "B - Two.mp3\n" + D() + "c.mp3\n => " + D() + "C - Three.mp3\n\n"));

  // One renamed file is gone, another one's old name taken by a new file.
  fs::remove(dir() / "B - Two.mp3");
  // A new file now holds a.mp3, the old name of A - One.mp3.
  fixtures::WriteFile(dir() / "a.mp3", "a new file");
  // The records appear in reverse of the run's order, each failed move on its own marked line.
  const std::string report = D() + "C - Three.mp3\n => " + D() + "c.mp3\n" + D() +
                             "B - Two.mp3\n => " + D() + "b.mp3 (ERROR)\n" + D() +
                             "A - One.mp3\n => " + D() + "a.mp3 (ERROR)\n\n";
  const auto preview = Run({"-N", "-Zrun.log"});
  EXPECT_EQ(preview.output, Lines(kBanner + "Preview on: nothing is renamed\nUndo Log: " + Log() +
                                  "\n\n" + report));
  const auto undo = Run({"-Zrun.log"});
  EXPECT_EQ(undo.output, Lines(kBanner + "Undo Log: " + Log() + "\n\n" + report));
  // Moves that failed for a changed tree still leave the exit code at 0.
  EXPECT_EQ(undo.exitCode, 0);

  EXPECT_EQ(fixtures::ReadWholeFile(dir() / "a.mp3"), "a new file");
  EXPECT_TRUE(fs::exists(dir() / "A - One.mp3"));
  EXPECT_TRUE(fs::exists(dir() / "c.mp3"));
  EXPECT_FALSE(fs::exists(dir() / "C - Three.mp3"));
  EXPECT_FALSE(fs::exists(dir() / "b.mp3"));
}

// With -N the log's name is still shown, after the preview notice and before the macro, but no log
// file is made. The macro is echoed with its extension in capitals.
TEST_F(UndoTest, PreviewWritesNoLogAndShowsItsNameBetweenThePreviewAndTheMacro) {
  TaggedFileAt(dir() / "a.mp3", "Band", "Song");
  const auto result = Run({"-M#A,T#.mp3", "-Lrun.log", "-N", "*.mp3"});
  EXPECT_EQ(result.output,
            Lines(kBanner + "Loading File Mask: " + D() +
                  "*.mp3\nPreview on: nothing is renamed\n" + "Rename Log: " + Log() +
                  "\nRename Macro: #A,T#.MP3\n\n" + D() + "a.mp3\n => " + D() + "Band.MP3\n\n"));
  EXPECT_FALSE(fs::exists(Log()));
  EXPECT_TRUE(fs::exists(dir() / "a.mp3"));
}

// The log's name is already taken, so the run stops before renaming and leaves the older file's
// contents alone. A preview gives the same refusal, with its notice placed before the log line.
TEST_F(UndoTest, ExistingLogNameIsRefusedBeforeAnyFileIsTouched) {
  TaggedFileAt(dir() / "a.mp3", "Band", "Song");
  fixtures::WriteFile(Log(), "an older log");
  const std::string expected = "Loading File Mask: " + D() + "*.mp3\nRename Log: " + Log() +
                               "\n\nThe rename log cannot be created: a file of that name "
                               "exists. No file was touched.\n";
  const auto result = Run({"-Lrun.log", "*.mp3"});
  EXPECT_EQ(result.output, Lines(kBanner + expected));
  EXPECT_EQ(result.exitCode, 1);
  // The preview foresees the refusal.
  const auto preview = Run({"-N", "-Lrun.log", "*.mp3"});
  EXPECT_EQ(preview.output,
            Lines(kBanner + ReplaceAll(expected, "Rename Log",
                                       "Preview on: nothing is renamed\nRename Log")));
  EXPECT_EQ(preview.exitCode, 1);
  EXPECT_EQ(fixtures::ReadWholeFile(Log()), "an older log");
  EXPECT_TRUE(fs::exists(dir() / "a.mp3"));
}

TEST_F(UndoTest, LogInAMissingFolderIsRefused) {
  TaggedFileAt(dir() / "a.mp3", "Band", "Song");
  ExpectLogRefused(P("missing/run.log"));
}

// The folder is left readable and searchable but not writable. A probe write shows whether the
// rights bind this process, and the test is skipped if they do not.
TEST_F(UndoTest, LogInAFolderWithoutWriteRightsIsRefused) {
  TaggedFileAt(dir() / "a.mp3", "Band", "Song");
  fs::create_directory(dir() / "locked");
  fs::permissions(dir() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // Folder rights bind neither root nor, on Windows, the read-only bit.
  std::ofstream(dir() / "locked" / "probe").put('x');
  if (fs::exists(dir() / "locked" / "probe")) {
    GTEST_SKIP() << "folder rights do not stop this process from writing";
  }
  ExpectLogRefused(P("locked/run.log"));
}

// Each case writes an untrustworthy log over run.log and expects the undo to stop with that
// message, exit 1 and leave A - One.mp3 in place.
TEST_F(UndoTest, LogThatCannotBeTrustedIsRefusedBeforeAnyFileIsTouched) {
  TaggedFileAt(dir() / "A - One.mp3", "A", "One");
  TLogHeader header;
  header.Time = "2025-03-01 14:05:09";
  const std::string good = LogHeaderLine(header);
  TLogHeader foreign = header;
  // The other path style from this system's.
  foreign.System = kWindows ? platform::PathStyle::Posix : platform::PathStyle::Windows;
  // A well-formed record, reused in each case that needs one.
  const std::string record = LogRecordLine(1, D() + "a.mp3", D() + "A - One.mp3");
  struct Case {
    std::string log, message;
  };
  // The cases are: no header, an unknown format version, a second line that is not a full record,
  // a third line that is not an accepted end mark, and a header from the other system.
  const Case kCases[] = {
      {"ID3 not a log", "This is not a Norvel rename log"},
      {"norvel rename log\t3\tposix\n" + record,
       "The log is of format version 3; this Norvel reads version 1 only"},
      {good + "1\t" + D() + "a.mp3\n" + record, "The log is damaged at line 2"},
      {good + record + "end\t7\n", "The log is damaged at line 3"},
      {LogHeaderLine(foreign) + record,
       kWindows
           ? "The log was written on a POSIX system, and only Norvel on a POSIX system can undo it"
           : "The log was written on Windows, and only Norvel on Windows can undo it"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    fixtures::WriteFile(Log(), c.log);
    const auto result = Run({"-Zrun.log"});
    EXPECT_EQ(result.output, Lines(kBanner + "Undo Log: " + Log() + "\n\n" + c.message +
                                   ". No file was touched.\n"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(fs::exists(dir() / "A - One.mp3"));
  }
  // A log that does not exist is reported with the system's reason, so only the fixed prefix is
  // looked for.
  const auto missing = Run({"-Znone.log"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("The undo log cannot be read: "), std::string::npos);
}

// The third record has no line end and a cut destination. The undo reports that record without
// moving its file, then undoes the two complete records in reverse and exits 0.
TEST_F(UndoTest, LogCutInsideARecordIsUndoneUpToItsLastCompleteRecord) {
  TaggedFileAt(dir() / "A - One.mp3", "A", "One");
  TaggedFileAt(dir() / "B - Two.mp3", "B", "Two");
  TLogHeader header;
  fixtures::WriteFile(Log(),
                      LogHeaderLine(header) + LogRecordLine(1, D() + "a.mp3", D() + "A - One.mp3") +
                          LogRecordLine(2, D() + "b.mp3", D() + "B - Two.mp3") + "3\t" +
                          EscapeLogField(D() + "c.mp3") + "\t" + EscapeLogField(D() + "C - Th"));
  const auto result = Run({"-Zrun.log"});
  EXPECT_EQ(result.output, Lines(kBanner + "Undo Log: " + Log() + "\n\n" +
                                 "The log ends inside its last record, whose move is not undone: " +
                                 D() + "c.mp3 => " + D() + "C - Th\n" + D() + "B - Two.mp3\n => " +
                                 D() + "b.mp3\n" + D() + "A - One.mp3\n => " + D() + "a.mp3\n\n"));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(fs::exists(dir() / "a.mp3"));
  EXPECT_TRUE(fs::exists(dir() / "b.mp3"));
}

// A run of 1500 files is killed while it is stalled. Its log must still parse, lack an end mark
// and hold between 100 and 1499 records, and the undo must restore the whole corpus.
TEST_F(UndoTest, RunKilledPartWayIsUndoneCompletelyFromItsLog) {
  constexpr int kFiles = 1500;
  fs::create_directory(dir() / "corpus");
  for (int i = 0; i < kFiles; ++i) {
    // For example, i = 7 gives "10007", which becomes "0007", so every name has four digits and
    // they sort in order.
    const std::string number = std::to_string(10000 + i).substr(1);
    fixtures::Tag tag = fixtures::Titled("Song " + number, "The Band");
    fixtures::WriteFile(dir() / "corpus" / ("track" + number + ".mp3"),
                        fixtures::TaggedFile(tag, 3));
  }
  const auto before = Snapshot(dir() / "corpus");
  {
    // Nobody reads its report: once the pipe is full the run waits in a
    // write, a few hundred files in, until it is killed there.
    fixtures::StalledProcess run(NORVEL_EXECUTABLE, {"-Lrun.log", P("corpus/*.mp3")}, dir());
    std::uintmax_t size = 0;
    int unchangedPolls = 0;
    // Polling every 100 ms stops after 60 seconds at most, or once the log has kept the same
    // non-zero size for 20 polls in a row, about 2 seconds.
    for (int poll = 0; poll < 600 && unchangedPolls < 20; ++poll) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::error_code ignored;
      const std::uintmax_t now = fs::file_size(Log(), ignored);
      // A log that changed size or is still empty resets the count.
      unchangedPolls = now == size && now > 0 ? unchangedPolls + 1 : 0;
      size = now;
    }
    run.Kill();
  }
  const TRenameLog log = ReadRenameLog(fixtures::ReadWholeFile(Log()));
  ASSERT_EQ(log.Problem, TLogProblem::None);
  EXPECT_FALSE(log.Finished);
  EXPECT_GE(log.Records.size(), 100u);
  // Fewer records than files shows the run was stopped before it finished.
  EXPECT_LT(log.Records.size(), static_cast<std::size_t>(kFiles));

  const auto undo = Run({"-Zrun.log"});
  EXPECT_EQ(undo.exitCode, 0);
  EXPECT_EQ(undo.output.find(" (ERROR)"), std::string::npos);
  // The undo names the missing end mark but still undoes every record.
  EXPECT_NE(undo.output.find("The log has no end mark"), std::string::npos);
  EXPECT_EQ(Snapshot(dir() / "corpus"), before);
}

// A file size limit makes a log write fail part way. The run must stop with exit 2 right after the
// move whose record could not be written, and explain this on the error stream.
TEST_F(UndoTest, LogWriteFailureStopsTheRunAndNamesTheUnloggedMove) {
  if (kWindows) GTEST_SKIP() << "the file size limit that makes the write fail is a POSIX one";
  for (int i = 0; i < 20; ++i) {
    const std::string number = std::to_string(100 + i).substr(1);
    TaggedFileAt(dir() / ("track" + number + ".mp3"), "The Band", "Song " + number);
  }
  // A file size limit makes the log's writes fail after a few records; the
  // signal that would kill the program for it is ignored.
  const auto result =
      fixtures::RunProcess("/bin/sh",
                           {"-c", "ulimit -f 1 && trap '' XFSZ && exec \"$0\" \"$@\" 2>err.txt",
                            NORVEL_EXECUTABLE, "-Lrun.log", "*.mp3"},
                           dir());
  EXPECT_EQ(result.exitCode, 2);
  const TRenameLog log = ReadRenameLog(fixtures::ReadWholeFile(Log()));
  ASSERT_EQ(log.Problem, TLogProblem::None);
  EXPECT_FALSE(log.Finished);
  ASSERT_GE(log.Records.size(), 1u);
  // At most 18 records leaves room for files that were never reached.
  ASSERT_LT(log.Records.size(), 19u);

  // Every file up to the unlogged one was moved, none after it.
  const std::size_t moved = log.Records.size() + 1;
  const std::string unlogged = std::to_string(100 + moved - 1).substr(1);
  for (std::size_t i = 0; i < 20; ++i) {
    const std::string number = std::to_string(100 + i).substr(1);
    // Targets carry the artist in capitals, and only the first `moved` tracks may have them.
    EXPECT_EQ(fs::exists(dir() / ("THE BAND - Song " + number + ".mp3")), i < moved) << number;
  }
  EXPECT_EQ(fixtures::ReadWholeFile(dir() / "err.txt"),
            "norvel: cannot write to the rename log " + Log() + ": File too large. " + D() +
                "track" + unlogged + ".mp3 was moved to " + D() + "THE BAND - Song " + unlogged +
                ".mp3, but the log does not say so. The run stops here.\n");
  // The report ends with that move: no later file is even analysed.
  EXPECT_TRUE(result.output.ends_with(" => " + D() + "THE BAND - Song " + unlogged + ".mp3\n"))
      << result.output;

  const auto undo = Run({"-Zrun.log"});
  EXPECT_EQ(undo.exitCode, 0);
  EXPECT_EQ(undo.output.find(" (ERROR)"), std::string::npos);
  // The unlogged move is absent from the log, so its file stays renamed. Only the logged ones are
  // checked.
  for (std::size_t i = 0; i + 1 < moved; ++i) {
    EXPECT_TRUE(fs::exists(dir() / ("track" + std::to_string(100 + i).substr(1) + ".mp3")));
  }
}

}  // namespace
