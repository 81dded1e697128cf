// A preview must print exactly the report of the real run and change
// nothing. Each case builds the same tree twice, previews one copy, renames
// the other, and compares.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/mpeg_fixtures.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;

// Writes a tagged fixture file, creating its parent folders first so that a case can nest files at
// any depth.
void Tagged(const fs::path& file, const std::string& artist, const std::string& title,
            int track = 1) {
  fixtures::Tag tag;
  tag.artist = artist;
  tag.title = title;
  tag.track = track;
  fs::create_directories(file.parent_path());
  fixtures::WriteFile(file, fixtures::TaggedFile(tag));
}

// Writes 300 bytes of 'x' under an .mp3 name: a file carrying no tag to name it from.
void Text(const fs::path& file) {
  fs::create_directories(file.parent_path());
  fixtures::WriteFile(file, fixtures::Bytes(300, 'x'));
}

// Each case holds a name for traces, a builder that fills whichever root it is given, and the
// arguments passed to the program after any -N.
const fixtures::TreeCase kCases[] = {
    {"two files want the same name",
     [](const fs::path& d) {
       Tagged(d / "a.mp3", "Band", "Song");
       Tagged(d / "b.mp3", "Band", "Song");
       Text(d / "c.mp3");
     },
     {"*.mp3"}},
    {"target exists already",
     [](const fs::path& d) {
       Text(d / "BAND - Song.mp3");
       Tagged(d / "x.mp3", "Band", "Song");
     },
     {"*.mp3"}},
    {"a file takes the name another has just left",
     [](const fs::path& d) {
       Tagged(d / "a.mp3", "", "z");  // a.mp3 -> z.mp3
       Tagged(d / "b.mp3", "", "a");  // b.mp3 -> a.mp3, free by then
       Tagged(d / "c.mp3", "", "d");  // c.mp3 -> d.mp3, which d.mp3 leaves later
       Tagged(d / "d.mp3", "", "y");
     },
     {"*.mp3"}},
    {"files already carry their names",
     [](const fs::path& d) {
       Tagged(d / "BAND - Song.mp3", "Band", "Song");
       Tagged(d / "Title.mp3", "", "Title");
     },
     {"*.mp3"}},
    {"a macro that expands to nothing",
     [](const fs::path& d) { Tagged(d / "a.mp3", "Band", "Song"); },
     {"-M#SOFTNEWLINE#", "*.mp3"}},
    {"a name longer than the file system allows",
     [](const fs::path& d) { Tagged(d / "a.mp3", "Band", "Song"); },
     {"-M#T,L,300,X#.mp3", "*.mp3"}},
    {"a directory the process may not write into",
     [](const fs::path& d) {
       Tagged(d / "locked" / "a.mp3", "Band", "Song");
       // Dropping owner write keeps the folder readable and searchable, so -S still lists a.mp3,
       // but a rename inside it needs write permission the owner no longer has.
       fs::permissions(d / "locked", fs::perms::owner_read | fs::perms::owner_exec);
     },
     {"-S", "*.mp3"}},
    {"nested folders with spaces removed and replaced",
     [](const fs::path& d) {
       Tagged(d / "one" / "a.mp3", "The Band", "First Song");
       Tagged(d / "one" / "two" / "b.mp3", "The Band", "First Song");
       Tagged(d / "three" / "c.mp3", "Other  Band", "Song & Dance");
       Text(d / "three" / "d.mp3");
     },
     {"-S", "-R", "-U", "*.mp3"}},
    {"a naming macro",
     [](const fs::path& d) {
       Tagged(d / "a.mp3", "The Band", "Song", 7);
       Tagged(d / "b.mp3", "The Band", "Song", 8);
       Tagged(d / "c.mp3", "The Band", "Song", 7);
     },
     {"-M#TR,R,2,0# #A,T# - #T,T#.mp3", "*.mp3"}},
};

TEST(Preview, ReportsExactlyWhatTheRealRunDoesAndChangesNothing) {
  for (const fixtures::TreeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir temp;
    // The temporary path is resolved through any links, so that the folder paths swapped in the
    // output below are spelled the way the program, run inside those folders, prints them.
    const fs::path root = fs::canonical(temp.path());
    const fs::path previewed = root / "previewed";
    const fs::path renamed = root / "renamed";
    // Both copies come from the same builder, so any difference in their output or their tree
    // comes from -N alone.
    c.build(previewed);
    c.build(renamed);
    // Taken before the preview runs, so that every name, kind, content and mode can be compared
    // afterwards.
    const auto before = fixtures::SnapshotTree(previewed);

    std::vector<std::string> previewArguments = c.arguments;
    // The -N switch goes first, ahead of the case's own switches and file pattern.
    previewArguments.insert(previewArguments.begin(), "-N");
    const auto preview = fixtures::RunProcess(NORVEL_EXECUTABLE, previewArguments, previewed);
    const auto real = fixtures::RunProcess(NORVEL_EXECUTABLE, c.arguments, renamed);

    // The preview adds exactly one announcement line, ending in the platform line end. Removing
    // that line and swapping the previewed folder's path for the renamed one must leave the real
    // run's report byte for byte.
    const std::string previewLine =
        "Preview on: nothing is renamed" + std::string(platform::kLineEnd);
    ASSERT_NE(preview.output.find(previewLine), std::string::npos) << preview.output;
    EXPECT_EQ(fixtures::ReplaceAll(fixtures::ReplaceAll(preview.output, previewLine, ""),
                                  previewed.string(), renamed.string()),
              real.output);
    // Exit codes must match as well, so failures such as the locked folder or the over-long name
    // are reported the same way in both runs.
    EXPECT_EQ(preview.exitCode, real.exitCode);
    // Everything a preview must leave alone: names, kinds, contents, modes.
    EXPECT_EQ(fixtures::SnapshotTree(previewed), before);
    // The real run must have done something for the comparison to mean much.
    EXPECT_NE(real.output.find(" => "), std::string::npos);
  }
}

}  // namespace
