/*
 * Tests the steps that turn an artist and a title into a file name: DefaultName, then the space
 * options, then ReplaceForbiddenChars. It also tests TerminalSafe, which prepares a path for
 * display on a terminal.
 */
#include "renamer/new_name.h"

#include <gtest/gtest.h>

namespace {

// Runs the steps in order; for example, "The Band" and "Song" with removeSpaces give "THE BAND -
// Song.mp3" and then "THEBAND-Song.mp3".
std::string Name(std::string_view artist, std::string_view title, bool removeSpaces = false,
                 bool spaceToUnderscore = false) {
  std::string name = DefaultName(artist, title);
  ApplySpaceOptions(name, removeSpaces, spaceToUnderscore);
  ReplaceForbiddenChars(name);
  return name;
}

TEST(NewName, DefaultNameAndSpaceOptions) {
  struct Case {
    const char* artist;
    const char* title;
    bool removeSpaces, spaceToUnderscore;
    const char* expected;
  };
  // When both options are set, removal wins, because no spaces are left to replace. An empty part
  // drops its separator, so a title alone gives "Title.mp3".
  const Case cases[] = {
      {"The Band", "Song", false, false, "THE BAND - Song.mp3"},
      {"The Band", "Song", false, true, "THE_BAND_-_Song.mp3"},
      {"The Band", "Song", true, false, "THEBAND-Song.mp3"},
      {"The Band", "Song", true, true, "THEBAND-Song.mp3"},
      {"Artist", "", false, false, "ARTIST.mp3"},
      {"", "Title", false, false, "Title.mp3"},
      {"", "", false, false, ".mp3"},
      {"a  b", "c", true, false, "AB-c.mp3"},
      {"caf\xE9", "x", false, false, "CAF\xE9 - x.mp3"},  // only ASCII letters change
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Name(c.artist, c.title, c.removeSpaces, c.spaceToUnderscore), c.expected)
        << c.artist << "|" << c.title;
  }
}

TEST(NewName, ForbiddenAndControlCharactersBecomeHashAndNothingElseChanges) {
  std::string name = "Rock & Roll \"*/:<>?\\| \t\x7F\xE9! x\033]0;t\007y\nz\x01\x1F\x20~";
  // The NUL is appended separately because a string literal would end at it; it too must become
  // '#'.
  name += '\0';
  ReplaceForbiddenChars(name);
  // The ampersand and all nine punctuation marks become '#', and so does every byte below space
  // and DEL. Spaces, letters, '!', '~' and the byte above 0x7F are left as they are.
  EXPECT_EQ(name, "Rock # Roll ######### ##\xE9! x#]0;t#y#z## ~#");
}

TEST(NewName, TerminalShowsControlCharactersAsQuestionMarks) {
  // Here '/' stays, because a whole path is shown, and each control byte becomes '?' rather than
  // '#'. The two bytes at or above 0x80 pass through.
  EXPECT_EQ(TerminalSafe("/m\033[31m/a\tb\x7F\xC3\xA9\n.mp3"), "/m?[31m/a?b?\xC3\xA9?.mp3");
}

}  // namespace
