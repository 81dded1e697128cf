/*
 * Defines the shared list of test trees and hands it out through RenameTrees. Each entry holds a
 * name, a builder that fills a given folder, the program arguments and a flag marking it
 * POSIX-only. Builders write tagged or plain files through the fixture helpers. Trees whose file
 * names hold tabs, line ends or bytes outside UTF-8 are left out on Windows-style platforms.
 */
#include "tests/renamer/rename_trees.h"

#include "platform/platform.h"
#include "tests/support/file_tree.h"
#include "tests/support/mpeg_fixtures.h"

namespace {

namespace fs = std::filesystem;
using fixtures::TaggedFileAt;
using fixtures::TextFileAt;

// An ID3v2 tag with an artist and a title in front of the audio; an ID3v1
// block behind it only when `v1Title` is given.
void Id3v2FileAt(const fs::path& file, const std::string& artist, const std::string& title,
                 const std::string& v1Title = "") {
  // The tag holds only the artist and title frames plus 512 bytes of padding, so the audio begins
  // after the padding.
  fixtures::Bytes bytes = fixtures::Id3v2Tag(
      {{"TPE1", fixtures::TextBody(3, artist)}, {"TIT2", fixtures::TextBody(3, title)}},
      {.padding = 512});
  // Eight audio frames with default header fields follow the tag, so the file has a stream behind
  // its tag.
  fixtures::Append(bytes, fixtures::Frames({}, 8));
  // An empty v1Title means no ID3v1 block at all, so this helper cannot write an ID3v1 block with
  // an empty title.
  if (!v1Title.empty()) fixtures::Append(bytes, fixtures::Id3v1(fixtures::Titled(v1Title, "V1")));
  fs::create_directories(file.parent_path());
  fixtures::WriteFile(file, bytes);
}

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
    {"ID3v2 tags, alone and beside ID3v1 blocks",
     [](const fs::path& d) {
       Id3v2FileAt(d / "a.mp3", "Band", "A title longer than the thirty of ID3v1");
       Id3v2FileAt(d / "b.mp3", "Band", "A title longer than the thirty of ID3v1", "Short");
       Id3v2FileAt(d / "c.mp3", "", "Only a title", "V1 title");
       // d.mp3 comes from the common tagged-file fixture and e.mp3 is plain text, so -2 meets
       // files built in four different ways.
       TaggedFileAt(d / "d.mp3", "Old", "Tag");
       TextFileAt(d / "e.mp3");
     },
     {"-2", "*.mp3"}},
    {"a new name that differs only in case",
     [](const fs::path& d) { TaggedFileAt(d / "band - song.mp3", "Band", "Song"); },
     {"*.mp3"}},
    {"names with tabs, line ends, backslashes and bytes outside UTF-8",
     [](const fs::path& d) {
       TaggedFileAt(d / "tab\there.mp3", "Line\nEnd", "Back\\slash");
       // Names like these cannot be made on Windows, so the trailing true marks the tree
       // POSIX-only.
       TaggedFileAt(d / "odd \xFF\r.mp3", "Tab\tArtist", "x");
       TaggedFileAt(d / "sub" / "new\nline.mp3", "", "\x01");
     },
     {"-S", "*.mp3"},
     true},
};

}  // namespace

// The filtering runs once, on the first call, into a function-local static whose initialisation
// C++ performs only once. The returned span therefore stays valid for the rest of the program.
std::span<const TRenameTree> RenameTrees() {
  static const std::vector<TRenameTree> trees = [] {
    std::vector<TRenameTree> held;
    for (const TRenameTree& tree : kTrees) {
      // On a Windows-style platform the tree marked POSIX-only is skipped; all others are kept in
      // their listed order.
      if (!tree.posixOnly || platform::kNativePathStyle == platform::PathStyle::Posix) {
        held.push_back(tree);
      }
    }
    return held;
  }();
  return trees;
}
