// With analysis workers the run must report and rename exactly as one file
// at a time. Each case builds the same tree once per worker count, runs
// Norvel on each copy and compares reports, exit codes and trees byte for
// byte with those of -J1.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/renamer/rename_trees.h"
#include "tests/support/file_tree.h"
#include "tests/support/mpeg_fixtures.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void Put(const fs::path& file, const fixtures::Bytes& bytes) {
  fs::create_directories(file.parent_path());
  fixtures::WriteFile(file, bytes);
}

fixtures::Bytes Song(const std::string& artist, const std::string& title, int track = 1) {
  fixtures::Tag tag = fixtures::Titled(title, artist);
  tag.track = track;
  return fixtures::TaggedFile(tag);
}

fixtures::Bytes Untagged() { return fixtures::Frames(fixtures::HeaderFields{}, 4); }

// Files the run cannot open. Windows has no such permission bits, and
// tests that run with rights to read anything read them all the same: the
// comparison holds either way.
void Unreadable(const fs::path& file) {
  Put(file, fixtures::Bytes(300, 'u'));
  if (platform::kNativePathStyle == platform::PathStyle::Posix) {
    fs::permissions(file, fs::perms::none);
  }
}

// Groups of seven files in three folders: a collision with the group's
// first, a name taken by a later file of the run, a file moved away and its
// name taken at once by the next, and the kinds that are no audio. Enough
// of them to wrap the workers' window many times.
void LargeTree(const fs::path& d, int files) {
  auto name = [](int i) { return "t" + std::to_string(1000 + i); };
  for (int i = 0; i < files; ++i) {
    const fs::path file = d / ("sub" + std::to_string(i / 7 % 3)) / (name(i) + ".mp3");
    switch (i % 7) {
      case 0:
        Put(file, Song("Band", "Same"));
        break;
      case 1:
        Put(file, Song("", name(i + 3)));
        break;
      case 2:
        Put(file, Untagged());
        break;
      case 3:
        Put(file, fixtures::Bytes(static_cast<std::size_t>(i % 11), 'x'));
        break;
      case 4:
        Put(file, Song("Artist " + std::to_string(i), "Title"));
        break;
      case 5:
        Put(file, Song("", name(i - 1)));
        break;
      case 6:
        fs::create_directories(file);
        break;
    }
  }
}

const TRenameTree kCases[] = {
    {"files of the run want the same name",
     [](const fs::path& d) {
       Put(d / "a.mp3", Song("Band", "Song"));
       Put(d / "b.mp3", Song("Band", "Song"));
       Put(d / "c.mp3", Song("Band", "Song"));
     },
     {"*.mp3"}},
    {"a name an earlier move of the run has freed",
     [](const fs::path& d) {
       Put(d / "a.mp3", Song("", "z"));  // a.mp3 -> z.mp3
       Put(d / "b.mp3", Song("", "a"));  // b.mp3 -> a.mp3, free by then
       Put(d / "c.mp3", Song("", "d"));  // c.mp3 -> d.mp3, which d.mp3 leaves later
       Put(d / "d.mp3", Song("", "y"));
     },
     {"*.mp3"}},
    {"names already right",
     [](const fs::path& d) {
       Put(d / "BAND - Song.mp3", Song("Band", "Song"));
       Put(d / "Title.mp3", Song("", "Title"));
     },
     {"*.mp3"}},
    {"files that are not MPEG audio",
     [](const fs::path& d) {
       Put(d / "empty.mp3", {});
       Put(d / "tiny.mp3", fixtures::Bytes(5, 0xFF));
       Put(d / "text.mp3", fixtures::Bytes(500, 't'));
       Put(d / "untagged.mp3", Untagged());
       fs::create_directories(d / "folder.mp3");
       Put(d / "z.mp3", Song("Band", "Song"));
     },
     {"*.mp3"}},
    {"unreadable files and pipes",
     [](const fs::path& d) {
       Unreadable(d / "a.mp3");
       fixtures::MakeFifo(d / "b.mp3");
       Put(d / "c.mp3", Song("Band", "Song"));
       Unreadable(d / "d.mp3");
       fixtures::MakeFifo(d / "e.mp3");
     },
     {"*.mp3"}},
    {"nested folders with spaces removed and replaced",
     [](const fs::path& d) {
       Put(d / "one" / "a.mp3", Song("The Band", "First Song"));
       Put(d / "one" / "two" / "b.mp3", Song("The Band", "First Song"));
       Put(d / "one" / "two" / "c.mp3", Song("The Band", "First Song"));
       Put(d / "three" / "c.mp3", Song("Other  Band", "Song & Dance"));
       Put(d / "three" / "d.mp3", fixtures::Bytes(300, 'x'));
     },
     {"-S", "-R", "-U", "*.mp3"}},
    {"a naming macro",
     [](const fs::path& d) {
       Put(d / "a.mp3", Song("The Band", "Song", 7));
       Put(d / "b.mp3", Song("The Band", "Song", 8));
       Put(d / "c.mp3", Song("The Band", "Song", 7));
     },
     {"-M#TR,R,2,0# #A,T# - #T,T#.mp3", "*.mp3"}},
    {"a preview", [](const fs::path& d) { LargeTree(d, 60); }, {"-N", "-S", "*.mp3"}},
    {"a large tree", [](const fs::path& d) { LargeTree(d, 420); }, {"-S", "*.mp3"}},
};

TEST(Jobs, RunsWithWorkersReportAndRenameExactlyAsOneAtATime) {
  // Switch texts, and the names of the copies of the tree.
  const std::vector<std::string> kJobs = {"-J1", "-J2", "-J8", ""};
  for (const TRenameTree& c : kCases) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir temp;
    const fs::path root = fs::canonical(temp.path());
    std::string expectedOutput;
    int expectedExitCode = -1;
    std::map<std::string, std::string> expectedTree;
    for (const std::string& jobs : kJobs) {
      SCOPED_TRACE(jobs.empty() ? "default" : jobs);
      const fs::path tree = root / (jobs.empty() ? "default" : jobs.substr(1));
      c.build(tree);
      std::vector<std::string> arguments = c.arguments;
      if (!jobs.empty()) arguments.insert(arguments.begin(), jobs);
      const auto result = fixtures::RunProcess(NORVEL_EXECUTABLE, arguments, tree);
      // Each copy has its own folder; the reports name it alike.
      const std::string output = fixtures::ReplaceAll(result.output, tree.string(), "<tree>");
      if (jobs == kJobs.front()) {
        expectedOutput = output;
        expectedExitCode = result.exitCode;
        expectedTree = fixtures::Snapshot(tree);
        // The comparison means little unless the run did things.
        EXPECT_NE(output.find(" => "), std::string::npos) << output;
        continue;
      }
      EXPECT_EQ(output, expectedOutput);
      EXPECT_EQ(result.exitCode, expectedExitCode);
      EXPECT_EQ(fixtures::Snapshot(tree), expectedTree);
    }
  }
}

}  // namespace
