#include "tests/renamer/rename_trees.h"

#include "platform/platform.h"
#include "tests/support/file_tree.h"

namespace {

namespace fs = std::filesystem;
using fixtures::TaggedFileAt;
using fixtures::TextFileAt;

const TRenameTree kTrees[] = {
    {"two files want the same name",
     [](const fs::path& d) {
       TaggedFileAt(d / "a.mp3", "Band", "Song");
       TaggedFileAt(d / "b.mp3", "Band", "Song");
       TextFileAt(d / "c.mp3");
     },
     {"*.mp3"}},
    {"target exists already",
     [](const fs::path& d) {
       TextFileAt(d / "BAND - Song.mp3");
       TaggedFileAt(d / "x.mp3", "Band", "Song");
     },
     {"*.mp3"}},
    {"a file takes the name another has just left",
     [](const fs::path& d) {
       TaggedFileAt(d / "a.mp3", "", "z");  // a.mp3 -> z.mp3
       TaggedFileAt(d / "b.mp3", "", "a");  // b.mp3 -> a.mp3, free by then
       TaggedFileAt(d / "c.mp3", "", "d");  // c.mp3 -> d.mp3, which d.mp3 leaves later
       TaggedFileAt(d / "d.mp3", "", "y");
     },
     {"*.mp3"}},
    {"files already carry their names",
     [](const fs::path& d) {
       TaggedFileAt(d / "BAND - Song.mp3", "Band", "Song");
       TaggedFileAt(d / "Title.mp3", "", "Title");
     },
     {"*.mp3"}},
    {"a macro that expands to nothing",
     [](const fs::path& d) { TaggedFileAt(d / "a.mp3", "Band", "Song"); },
     {"-M#SOFTNEWLINE#", "*.mp3"}},
    {"a name longer than the file system allows",
     [](const fs::path& d) { TaggedFileAt(d / "a.mp3", "Band", "Song"); },
     {"-M#T,L,300,X#.mp3", "*.mp3"}},
    {"a directory the process may not write into",
     [](const fs::path& d) {
       TaggedFileAt(d / "locked" / "a.mp3", "Band", "Song");
       fs::permissions(d / "locked", fs::perms::owner_read | fs::perms::owner_exec);
     },
     {"-S", "*.mp3"}},
    {"nested folders with spaces removed and replaced",
     [](const fs::path& d) {
       TaggedFileAt(d / "one" / "a.mp3", "The Band", "First Song");
       TaggedFileAt(d / "one" / "two" / "b.mp3", "The Band", "First Song");
       TaggedFileAt(d / "three" / "c.mp3", "Other  Band", "Song & Dance");
       TextFileAt(d / "three" / "d.mp3");
     },
     {"-S", "-R", "-U", "*.mp3"}},
    {"a naming macro",
     [](const fs::path& d) {
       TaggedFileAt(d / "a.mp3", "The Band", "Song", 7);
       TaggedFileAt(d / "b.mp3", "The Band", "Song", 8);
       TaggedFileAt(d / "c.mp3", "The Band", "Song", 7);
     },
     {"-M#TR,R,2,0# #A,T# - #T,T#.mp3", "*.mp3"}},
    {"a new name that differs only in case",
     [](const fs::path& d) { TaggedFileAt(d / "band - song.mp3", "Band", "Song"); },
     {"*.mp3"}},
    {"names with tabs, line ends, backslashes and bytes outside UTF-8",
     [](const fs::path& d) {
       TaggedFileAt(d / "tab\there.mp3", "Line\nEnd", "Back\\slash");
       TaggedFileAt(d / "odd \xFF\r.mp3", "Tab\tArtist", "x");
       TaggedFileAt(d / "sub" / "new\nline.mp3", "", "\x01");
     },
     {"-S", "*.mp3"},
     true},
};

}  // namespace

std::span<const TRenameTree> RenameTrees() {
  static const std::vector<TRenameTree> trees = [] {
    std::vector<TRenameTree> held;
    for (const TRenameTree& tree : kTrees) {
      if (!tree.posixOnly || platform::kNativePathStyle == platform::PathStyle::Posix) {
        held.push_back(tree);
      }
    }
    return held;
  }();
  return trees;
}
