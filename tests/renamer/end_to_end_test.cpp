// Runs the built program over temporary folders and compares its exact
// report, exit code and the file names it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "mpegaudio/corvane_config.h"
#include "platform/platform.h"
#include "renamer/norvel_version.h"
#include "tests/support/mpeg_fixtures.h"
#include "tests/support/native_path.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Tag;
using fixtures::Utf8Path;

// The expectations are written with '\n', '/' and '-'; these give the
// native line end, directory separator and switch character.
constexpr bool kWindows = platform::kNativePathStyle == platform::PathStyle::Windows;

// Replaces each `from` with `to` and resumes the search just after the inserted text, so a
// replacement that itself contains `from` is never replaced again. For example, "a\nb" with
// "\r\n": the hit at 1 becomes "a\r\nb", and the next search starts at 1 + 2 = 3, past the new
// '\n'.
std::string Native(std::string text, char from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, 1, to);
  }
  return text;
}
// The report as this build writes it: its own line ends.
std::string Lines(const std::string& text) { return Native(text, '\n', platform::kLineEnd); }
// A path below the test folder with this build's separator.
std::string P(const std::string& path) { return Native(path, '/', kWindows ? "\\" : "/"); }
// A switch with this build's switch character ('-' works everywhere).
std::string Sw(const std::string& text) { return (kWindows ? "/" : "-") + text; }

// Every report starts with this banner, including help, version and command-line errors, so each
// expectation puts it first.
const std::string kBanner =
    "Norvel " + std::string(kNorvelVersion) + " - renames MPEG audio files by their ID3v1 tags\n"
    "Free software, provided as is without warranty: keep a backup of your files.\n"
    "Project home: https://norvel.example.org/\n";

// Help as the POSIX build prints it. Comparisons are byte for byte, so every blank, the trailing
// blank of the last line and the letter case must match the program exactly.
const std::string kHelp =
    "This program renames MPEG Audio files according to the\n"
    "tag contents. You may set renaming rules.\n"
    "\n"
    "Syntax: norvel <filename> [-S] [-U] [-R] [-2] [-N] [-J<n>] [-L<file>] [-Z<file>] [-M<macro>] [-?] [-H]\n"
    "\n"
    " <filename> Path and filename that should be renamed. DOS wildcards allowed.\n"
    " -S         Also search all subdirectories for matching filenames\n"
    " -U         Replace every space to underscore in new file name\n"
    " -R         Remove spaces from new file name\n"
    " -2         Read ID3v2 tags (2.2, 2.3, 2.4), ID3v1 where a field is missing\n"
    " -N         Preview the new names without renaming anything\n"
    " -J<n>      Analyse files ahead on n threads (1 to 256; -J alone: automatic)\n"
    " -L<file>   Log every rename to <file>, so that -Z can take the run back\n"
    " -Z<file>   Undo the renames logged in <file>, last first (no <filename>)\n"
    " -M<macro>  Use macro to create output file name (see zentrax.txt)\n"
    " -? or -H   This help\n"
    "Characters which are not allowed in file names will be always replaced\n"
    "with '#' (hash) in output file name. Be careful about using macros.\n"
    "You may create lot of mess.\n"
    "\n"
    "Norvel uses Corvane, the library for MPEG audio file support. \n";

// The Windows text also differs in its first line and in the upper-case program name, so it cannot
// be derived from kHelp with Sw() alone.
const std::string kWindowsHelp =
    "This Windows95/NT application renames MPEG Audio files according to the\n"
    "tag contents. You may set renaming rules.\n"
    "\n"
    "Syntax: NORVEL <filename> [/S] [/U] [/R] [/2] [/N] [/J<n>] [/L<file>] [/Z<file>] [/M<macro>] [/?] [/H]\n"
    "\n"
    " <filename> Path and filename that should be renamed. DOS wildcards allowed.\n"
    " /S         Also search all subdirectories for matching filenames\n"
    " /U         Replace every space to underscore in new file name\n"
    " /R         Remove spaces from new file name\n"
    " /2         Read ID3v2 tags (2.2, 2.3, 2.4), ID3v1 where a field is missing\n"
    " /N         Preview the new names without renaming anything\n"
    " /J<n>      Analyse files ahead on n threads (1 to 256; /J alone: automatic)\n"
    " /L<file>   Log every rename to <file>, so that /Z can take the run back\n"
    " /Z<file>   Undo the renames logged in <file>, last first (no <filename>)\n"
    " /M<macro>  Use macro to create output file name (see zentrax.txt)\n"
    " /? or /H   This help\n"
    "Characters which are not allowed in file names will be always replaced\n"
    "with '#' (hash) in output file name. Be careful about using macros.\n"
    "You may create lot of mess.\n"
    "\n"
    "Norvel uses Corvane, the library for MPEG audio file support. \n";

// Chooses by build, not at run time, because kWindows is a compile-time constant.
const std::string& Help() { return kWindows ? kWindowsHelp : kHelp; }

// Each test gets a fresh fixture and so an empty temporary folder. The program runs inside that
// folder, so relative masks and names resolve against it.
class EndToEnd : public testing::Test {
 protected:
  // The canonical form is used so that paths built from it match the full paths the program
  // prints, even when the temporary folder is reached through a link.
  fs::path dir() const { return fs::canonical(temp_.path()); }
  // The folder with a trailing native separator, the prefix of every full path the reports show.
  std::string D() const { return dir().string() + P("/"); }

  // Starts the built program with the test folder as its working directory and returns its output
  // and exit code. Callers pass the output through Lines() before comparing it.
  fixtures::ProcessResult Run(const std::vector<std::string>& arguments) const {
    return fixtures::RunProcess(NORVEL_EXECUTABLE, arguments, dir());
  }

  // Names are UTF-8 and relative to the folder, with '/' or the native separator.
  void Tagged(const std::string& name, const std::string& artist, const std::string& title) const {
    // Only artist and title are set; the other fields keep the defaults of Tag.
    Tag tag;
    tag.artist = artist;
    tag.title = title;
    fixtures::WriteFile(dir() / Utf8Path(name), fixtures::TaggedFile(tag));
  }
  // An ID3v2 tag of these frames in front of the audio, and an ID3v1 block
  // behind it when `v1` is given.
  void Id3v2Tagged(const std::string& name, const std::vector<fixtures::Id3v2Frame>& frames,
                   const Tag* v1 = nullptr, const fixtures::Id3v2Layout& layout = {}) const {
    // The order matters: the ID3v2 tag must come before the audio frames, and the ID3v1 block is
    // appended last because an ID3v1 tag sits at the very end of a file.
    fixtures::Bytes bytes = fixtures::Id3v2Tag(frames, layout);
    fixtures::Append(bytes, fixtures::Frames(fixtures::HeaderFields{}, 8));
    if (v1 != nullptr) fixtures::Append(bytes, fixtures::Id3v1(*v1));
    fixtures::WriteFile(dir() / Utf8Path(name), bytes);
  }
  // Audio frames with no tag at all. The expectations show the program reports such files as "NO
  // MPEG HEADER" and leaves them alone.
  void Untagged(const std::string& name) const {
    fixtures::WriteFile(dir() / Utf8Path(name), fixtures::Frames(fixtures::HeaderFields{}, 8));
  }
  // 200 bytes of 'x' hold no frame header, so the program reports the file as "NOT MPEG AUDIO".
  void Text(const std::string& name) const {
    fixtures::WriteFile(dir() / Utf8Path(name), fixtures::Bytes(200, 'x'));
  }
  bool Exists(const std::string& name) const { return fs::exists(dir() / Utf8Path(name)); }

  // Every file name below the folder, relative, sorted, in UTF-8.
  std::set<std::string> Names() const {
    // Holds folders as well as files, which is why expectations such as "case0" list folder names.
    // Paths use the native separator, hence P() in the expected sets, and the set makes the
    // comparison ignore listing order.
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir())) {
      names.insert(fixtures::Utf8Text(fs::relative(entry.path(), dir())));
    }
    return names;
  }

 private:
  fixtures::TempDir temp_;
};

// With no argument at all the run prints help followed by two blank lines and fails with exit code
// 1.
TEST_F(EndToEnd, NoArgumentShowsHelpAndFails) {
  const auto result = Run({});
  EXPECT_EQ(result.output, Lines(kBanner + Help() + "\n\n"));
  EXPECT_EQ(result.exitCode, 1);
}

TEST_F(EndToEnd, HelpSwitchShowsOnlyHelpAndRenamesNothing) {
  Tagged("a.mp3", "Artist", "Title");
  // --help is understood on every system, beside the classic switches.
  for (const std::string& help : {Sw("?"), Sw("h"), std::string("--help")}) {
    const auto result = Run({"*.mp3", help});
    EXPECT_EQ(result.output, Lines(kBanner + Help() + "\n\n\n")) << help;
    EXPECT_EQ(result.exitCode, 0) << help;
  }
  EXPECT_EQ(Names(), std::set<std::string>{"a.mp3"});
}

TEST_F(EndToEnd, VersionShowsBothVersionsAndRenamesNothing) {
  Tagged("a.mp3", "Artist", "Title");
  const std::string versionLine = "norvel " + std::string(kNorvelVersion) + " (Corvane " +
                                  std::string(kCorvaneVersion) + ")\n";
  // Covers both a lone --version and one given after a mask in upper case, so the long switch is
  // matched without regard to case.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, {"*.mp3", "--VERSION"}}) {
    const auto result = Run(arguments);
    EXPECT_EQ(result.output, Lines(kBanner + versionLine + "\n")) << arguments.back();
    EXPECT_EQ(result.exitCode, 0) << arguments.back();
  }
  EXPECT_EQ(Names(), std::set<std::string>{"a.mp3"});
  // Help wins when both are asked for, as it does over a file name.
  EXPECT_EQ(Run({"--version", "--help"}).output, Lines(kBanner + Help() + "\n\n\n"));
}

// Each case gives the exact text printed after the banner and the exit code. Cases run in the same
// folder, which stays empty, so none can rename anything.
TEST_F(EndToEnd, CommandLineErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
    int exitCode;
  };
  // Where '/' begins paths, the usual cause is a mask the shell expanded.
  const std::string hint =
      kWindows ? ""
               : "Hint: quote the file mask so that the shell does not expand it, e.g. norvel '*.mp3'\n";
  // The first case shows that a second file name is reported even when a help switch follows. The
  // last case leaves no file mask, and unlike the others it exits with 0.
  const Case cases[] = {
      {{"a.mp3", "b.mp3", Sw("?")}, "Unexpected parameter: b.mp3\n" + hint, 1},
      {{Sw(""), "a.mp3"}, "Wrong parameter: " + Sw("") + "\n", 1},
      {{Sw("Mx"), "-my", "a.mp3"}, "Too many macros!\n", 1},
      {{Sw("S"), "-song.mp3", Sw("X")}, "FileMask missing\n\n", 0},
  };
  for (const Case& c : cases) {
    const auto result = Run(c.arguments);
    EXPECT_EQ(result.output, Lines(kBanner + c.output)) << c.arguments[0];
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[0];
  }
}

// Each case gets its own folder, so an accepted case's rename cannot change what the next case
// finds. The switch comes before the mask to show that order does not matter.
TEST_F(EndToEnd, JobsSwitchTakesAWholeNumberFromOneTo256) {
  struct Case {
    std::string jobs;    // the switch text after the switch character
    bool accepted;       // else "Wrong parameter: " and exit code 1
  };
  const Case cases[] = {{"J", true}, {"J4", true}, {"J0", false}, {"J257", false}, {"Jx", false}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.jobs);
    // An absolute folder path with a trailing native separator, so the mask and every reported
    // path are absolute too.
    const std::string folder = D() + "case" + std::to_string(i) + P("/");
    fs::create_directory(folder);
    Tagged(folder + "a.mp3", "The Band", "Song");
    // "J" alone asks for the automatic count. "J0" and "J257" fall just outside 1 to 256, and "Jx"
    // is not a number.
    const auto result = Run({Sw(c.jobs), folder + "*.mp3"});
    if (c.accepted) {
      // No option line: the workers change nothing in the report.
      EXPECT_EQ(result.output, Lines(kBanner + "Loading File Mask: " + folder + "*.mp3\n\n" +
                                     folder + "a.mp3\n => " + folder + "THE BAND - Song.mp3\n\n"));
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_TRUE(fs::exists(folder + "THE BAND - Song.mp3"));
    } else {
      EXPECT_EQ(result.output, Lines(kBanner + "Wrong parameter: " + Sw(c.jobs) + "\n"));
      EXPECT_EQ(result.exitCode, 1);
      // A rejected switch stops the run before any file is touched.
      EXPECT_TRUE(fs::exists(folder + "a.mp3"));
    }
  }
}

// A relative mask is still shown in full, prefixed with the working folder. An empty match is not
// an error: the exit code is 0.
TEST_F(EndToEnd, NothingMatches) {
  Text("notes.txt");
  const auto result = Run({"*.mp3"});
  EXPECT_EQ(result.output,
            Lines(kBanner + "Loading File Mask: " + D() + "*.mp3\n\nFile not found.\n\n"));
  EXPECT_EQ(result.exitCode, 0);
}

// One file of each kind the report knows. The default name upper-cases the artist and keeps the
// title as tagged ("The Band" / "Song" gives "THE BAND - Song"). A folder whose name matches the
// mask is reported as not audio.
TEST_F(EndToEnd, ReportsTaggedUntaggedAndNonAudioFiles) {
  Tagged("a.mp3", "The Band", "Song");
  Untagged("b.mp3");
  Text("c.mp3");
  fs::create_directory(dir() / "d.mp3");
  const auto result = Run({D() + "*.mp3"});
  EXPECT_EQ(result.output, Lines(kBanner + "Loading File Mask: " + D() + "*.mp3\n\n" +
                                 D() + "a.mp3\n => " + D() + "THE BAND - Song.mp3\n" +
                                 D() + "b.mp3 ... NO MPEG HEADER\n" +
                                 D() + "c.mp3 ... NOT MPEG AUDIO\n" +
                                 D() + "d.mp3 ... NOT MPEG AUDIO\n\n"));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Names(), (std::set<std::string>{"THE BAND - Song.mp3", "b.mp3", "c.mp3", "d.mp3"}));
}

// The mask "*.mp3" also picks up "b.MP3", so matching ignores case. With -R the blanks around the
// dash are removed: "A - One" becomes "A-One".
TEST_F(EndToEnd, RelativeMaskIsShownInFullAndOrderIgnoresCase) {
  Tagged("b.MP3", "B", "Two");
  Tagged("A.mp3", "A", "One");
  const auto result = Run({"*.mp3", Sw("R")});
  EXPECT_EQ(result.output,
            Lines(kBanner + "Loading File Mask: " + D() + "*.mp3\nRemoveSpaces on\n\n" +
                  D() + "A.mp3\n => " + D() + "A-One.mp3\n" +
                  D() + "b.MP3\n => " + D() + "B-Two.mp3\n\n"));
}

// The expected order shows a folder's own files first, then each subfolder in full (B, then B/C)
// before the next one (D). Switches are accepted in lower case, and "-u" also works on Windows.
TEST_F(EndToEnd, SearchesSubdirectoriesDepthFirstButNotHiddenOnes) {
  fs::create_directories(dir() / "B" / "C");
  fs::create_directories(dir() / ".hidden");
  fs::create_directories(dir() / "D");
  Tagged("a1.mp3", "A", "One");
  Tagged("B/b1.mp3", "B", "Two");
  Tagged("B/C/c1.mp3", "C", "Three");
  Tagged("D/d1.mp3", "D", "Four");
  Tagged(".hidden/h.mp3", "H", "Hidden");
  // A dot does not hide a folder on Windows; the attribute does.
  fixtures::HideEntry(dir() / ".hidden");
  // -U turns each blank into an underscore, so "A - One" becomes "A_-_One".
  const auto result = Run({Sw("s"), "-u", D() + "*.mp3"});
  EXPECT_EQ(result.output,
            Lines(kBanner + "Loading File Mask: " + D() +
                  "*.mp3\nSearchSubdirs on\nSpaceToUnderscore on\n\n" +
                  D() + P("a1.mp3\n => ") + D() + "A_-_One.mp3\n" +
                  D() + P("B/b1.mp3\n => ") + D() + P("B/B_-_Two.mp3\n") +
                  D() + P("B/C/c1.mp3\n => ") + D() + P("B/C/C_-_Three.mp3\n") +
                  D() + P("D/d1.mp3\n => ") + D() + P("D/D_-_Four.mp3\n\n")));
  // The file inside the hidden folder is neither listed nor renamed.
  EXPECT_TRUE(fs::exists(dir() / ".hidden" / "h.mp3"));
}

// The mask names a folder and no file pattern. It matches nothing in the folder itself, but with
// -S it reaches every file in the subfolders, whatever its extension.
TEST_F(EndToEnd, MaskEndingInSeparatorListsWholeTreeOnlyWithSubdirectories) {
  // The blank needs quotes, and on Windows the quoted folder ends in "\"".
  fs::create_directories(dir() / "My Music" / "sub");
  Untagged("My Music/sub/x.bin");
  const std::string mask = D() + P("My Music/");
  EXPECT_EQ(Run({mask}).output,
            Lines(kBanner + "Loading File Mask: " + mask + "\n\nFile not found.\n\n"));
  EXPECT_EQ(Run({mask, Sw("S")}).output,
            Lines(kBanner + "Loading File Mask: " + mask + "\nSearchSubdirs on\n\n" + mask +
                  P("sub/x.bin") + " ... NO MPEG HEADER\n\n"));
}

// Each of / ? & : " * | and backslash becomes '#'. For example, "Rock & Roll:" becomes "Rock #
// Roll#", and the closing "*|\" becomes "###".
TEST_F(EndToEnd, ForbiddenCharactersBecomeHash) {
  Tagged("a.mp3", "AC/DC", "What? Rock & Roll: \"Live\" *|\\");
  const auto result = Run({"*.mp3"});
  EXPECT_NE(result.output.find(Lines(" => " + D() + "AC#DC - What# Rock # Roll# #Live# ###.mp3\n")),
            std::string::npos)
      << result.output;
}

// Both files want the same name. The first takes it, and the second is reported with "(ERROR)" and
// keeps its own name.
TEST_F(EndToEnd, ExistingTargetIsLeftUntouchedAndSecondRunIsQuiet) {
  Tagged("a.mp3", "Band", "Song");
  Tagged("b.mp3", "Band", "Song");
  auto result = Run({"*.mp3"});
  EXPECT_EQ(result.output, Lines(kBanner + "Loading File Mask: " + D() + "*.mp3\n\n" + D() +
                                 "a.mp3\n => " + D() + "BAND - Song.mp3\n" + D() +
                                 "b.mp3\n => " + D() + "BAND - Song.mp3 (ERROR)\n\n"));
  EXPECT_EQ(Names(), (std::set<std::string>{"BAND - Song.mp3", "b.mp3"}));

  // A file that already carries its name moves onto itself: no error.
  result = Run({"BAND*.mp3"});
  EXPECT_EQ(result.output, Lines(kBanner + "Loading File Mask: " + D() + "BAND*.mp3\n\n" + D() +
                                 "BAND - Song.mp3\n => " + D() + "BAND - Song.mp3\n\n"));
}

// Each case has its own folder, because two names that differ only in case could be one file on a
// case-insensitive system.
TEST_F(EndToEnd, NameDifferingOnlyInCaseIsRenamed) {
  // Where the file system takes both names for one, the target "exists" as
  // the file itself, and the move must still set the new case.
  struct Case {
    std::string name, artist, title, newName;
  };
  // The expected names show that upper-casing the artist changes only ASCII letters. Letters
  // written with several UTF-8 bytes stay exactly as tagged.
  const Case kCases[] = {
      {"band - song.mp3", "Band", "Song", "BAND - Song.mp3"},
      // Only the case of letters outside ASCII differs: "ÉTÉ" becomes "éTé".
      {"\xC3\x89T\xC3\x89 - Song.mp3", "\xC3\xA9t\xC3\xA9", "Song", "\xC3\xA9T\xC3\xA9 - Song.mp3"},
      {"bj\xC3\xB6rk - j\xC3\xB3ga.mp3", "Bj\xC3\xB6rk", "J\xC3\xB3ga",
       "BJ\xC3\xB6RK - J\xC3\xB3ga.mp3"},
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.name);
    // Written with '/'. Tagged() accepts it as is, and the mask passes it through P() because the
    // program echoes paths with the native separator.
    const std::string folder = "case" + std::to_string(i) + "/";
    fs::create_directory(dir() / folder);
    Tagged(folder + c.name, c.artist, c.title);
    const auto result = Run({P(folder + "*.mp3")});
    EXPECT_EQ(result.output, Lines(kBanner + "Loading File Mask: " + D() + P(folder) + "*.mp3\n\n" +
                                   D() + P(folder) + c.name + "\n => " + D() + P(folder) +
                                   c.newName + "\n\n"));
  }
  // The case folders appear because Names() also lists folders.
  EXPECT_EQ(Names(), (std::set<std::string>{"case0", P("case0/BAND - Song.mp3"), "case1",
                                            P("case1/") + kCases[1].newName, "case2",
                                            P("case2/") + kCases[2].newName}));
}

// Japanese, Cyrillic, Greek and an emoji (a surrogate pair in UTF-16): most
// of them outside any one ANSI code page.
TEST_F(EndToEnd, NamesInAnyScriptAreFoundAnalysedAndRenamedByUtf8Tags) {
  // These byte strings are UTF-8. Names pass through Utf8Path, so the files carry these characters
  // on every system.
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC";       // 日本
  const std::string night = "\xE5\xA4\x9C";                      // 夜
  const std::string moscow = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";  // Москва
  const std::string nightRu = "\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C";  // Ночь
  const std::string greece = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1";  // Ελλάδα
  const std::string omega = "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1";  // Ωμέγα
  const std::string note = "\xF0\x9F\x8E\xB5";                     // 🎵
  Tagged(greece + ".mp3", note + " band", "Song");
  Tagged(moscow + ".mp3", japanese, night);
  Tagged(japanese + ".mp3", moscow, nightRu);
  Tagged(note + " song.mp3", omega, greece);
  // Sorts just after japanese + ".mp3", because '.' has a lower code than 'x'.
  Text(japanese + "x.mp3");
  // Listed by name, in the order of the characters' codes on every system.
  const auto result = Run({"*.mp3"});
  // The report follows the byte order of the UTF-8 names, which is the order of their code points.
  // Non-ASCII artists keep their case, while the ASCII "band" after the emoji becomes "BAND".
  EXPECT_EQ(result.output,
            Lines(kBanner + "Loading File Mask: " + D() + "*.mp3\n\n" +
                  D() + greece + ".mp3\n => " + D() + note + " BAND - Song.mp3\n" +
                  D() + moscow + ".mp3\n => " + D() + japanese + " - " + night + ".mp3\n" +
                  D() + japanese + ".mp3\n => " + D() + moscow + " - " + nightRu + ".mp3\n" +
                  D() + japanese + "x.mp3 ... NOT MPEG AUDIO\n" +
                  D() + note + " song.mp3\n => " + D() + omega + " - " + greece + ".mp3\n\n"));
  EXPECT_EQ(Names(), (std::set<std::string>{note + " BAND - Song.mp3",
                                            japanese + " - " + night + ".mp3",
                                            moscow + " - " + nightRu + ".mp3", japanese + "x.mp3",
                                            omega + " - " + greece + ".mp3"}));
}

TEST_F(EndToEnd, ArgumentsKeepCharactersOutsideTheAnsiCodePage) {
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC";                         // 日本
  const std::string moscow = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";  // Москва
  const std::string star = "\xE2\x98\x85";                                         // ★
  fs::create_directory(dir() / Utf8Path(japanese));
  Tagged(japanese + "/" + moscow + ".mp3", "Band", "Song");
  Tagged(japanese + "/other.mp3", "Band", "Other");
  // A mask in Cyrillic below a Japanese folder, a macro with a star.
  const std::string mask = P(japanese + "/" + moscow.substr(0, 6) + "*.mp3");
  // The expected text shows the macro echoed with ".MP3" in upper case, and the new name ends the
  // same way.
  const auto result = Run({mask, Sw("M#A,T# ") + star + " #T,T#.mp3"});
  EXPECT_EQ(result.output,
            Lines(kBanner + "Loading File Mask: " + D() + mask + "\nRename Macro: #A,T# " + star +
                  " #T,T#.MP3\n\n" + D() + P(japanese + "/" + moscow + ".mp3") + "\n => " +
                  D() + P(japanese + "/Band ") + star + " Song.MP3\n\n"));
  EXPECT_TRUE(Exists(japanese + "/Band " + star + " Song.MP3"));
}

TEST_F(EndToEnd, TagBytesThatAreNotUtf8AreReadInTheTagCodePage) {
  // Windows-1252 on POSIX; on Windows the ANSI code page, as the ANSI file
  // functions always read tags. Only the cases of this system's code page run.
  struct Case {
    unsigned codePage;
    std::string artist, title, newName;
  };
  const Case kCases[] = {
      {1252, "caf\xE9", "Cr\xE8me", "CAF\xC3\xA9 - Cr\xC3\xA8me.mp3"},
      {1251, "\xCC\xEE\xF1\xEA\xE2\xE0", "\xCD\xEE\xF7\xFC",
       "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 - \xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C.mp3"},
      // Shift-JIS; the second byte of 本 is '{'.
      {932, "\x93\xFA\x96\x7B", "\x96\xE9", "\xE6\x97\xA5\xE6\x9C\xAC - \xE5\xA4\x9C.mp3"},
  };
  // Only the case whose code page equals the one the program uses for tags can run. Each case
  // writes a.mp3 again into the same folder, so at most one of them may run.
  const unsigned codePage = fixtures::TagCodePage();
  bool ran = false;
  for (const Case& c : kCases) {
    if (c.codePage != codePage) continue;
    ran = true;
    Tagged("a.mp3", c.artist, c.title);
    const auto result = Run({"*.mp3"});
    EXPECT_EQ(result.output, Lines(kBanner + "Loading File Mask: " + D() + "*.mp3\n\n" + D() +
                                   "a.mp3\n => " + D() + c.newName + "\n\n"));
    EXPECT_EQ(Names(), std::set<std::string>{c.newName});
  }
  // Skips the test instead of passing it silently when this system's code page has no case.
  if (!ran) GTEST_SKIP() << "no case for code page " << codePage;
}

TEST_F(EndToEnd, FileDeepInATreeIsAnalysedAndRenamed) {
  // Its full name passes 300 characters; MAX_PATH is 260 on Windows.
  std::string folder;
  // Each level adds its number, 60 'd' and a separator. For example, with a 20-character D() the
  // levels add 62 characters each (20, 82, 144, 206, 268), and the loop stops at 330 after five
  // levels.
  for (int level = 0; (D() + folder).size() <= 300; ++level) {
    folder += std::to_string(level) + std::string(60, 'd') + "/";
  }
  fs::create_directories(dir() / folder);
  Tagged(folder + "a.mp3", "Band", "Song");
  const auto result = Run({P(folder + "*.mp3")});
  EXPECT_EQ(result.output, Lines(kBanner + "Loading File Mask: " + D() + P(folder) + "*.mp3\n\n" +
                                 D() + P(folder) + "a.mp3\n => " + D() + P(folder) +
                                 "BAND - Song.mp3\n\n"));
  EXPECT_TRUE(Exists(folder + "BAND - Song.mp3"));
  // The original name must be gone, so the long path was really moved and not copied.
  EXPECT_FALSE(Exists(folder + "a.mp3"));
}

// Opening a FIFO for reading blocks until a writer appears, and none ever does here. The run must
// recognise the FIFO without waiting on it.
TEST_F(EndToEnd, FifoIsNotAudioAndDoesNotHang) {
  if (!fixtures::MakeFifo(dir() / "pipe.mp3")) GTEST_SKIP() << "no FIFOs on this system";
  const auto result = Run({"*.mp3"});
  // Lines() is not needed because FIFOs exist only where '\n' is the line end.
  EXPECT_EQ(result.output, kBanner + "Loading File Mask: " + D() + "*.mp3\n\n" + D() +
                               "pipe.mp3 ... NOT MPEG AUDIO\n\n");
}

TEST_F(EndToEnd, SymbolicLinkLoopIsNotFollowed) {
  // Making links on Windows needs a privilege; the platform tests cover them.
  if (kWindows) GTEST_SKIP() << "symbolic links are a POSIX case here";
  fs::create_directories(dir() / "sub");
  // The link points back at the test folder, so a search that followed it would reach
  // sub/loop/sub/loop and never end.
  fs::create_directory_symlink(dir(), dir() / "sub" / "loop");
  Untagged("sub/a.mp3");
  const auto result = Run({"-S", "*.mp3"});
  // a.mp3 appears once and the link adds no entry, so the loop was not entered.
  EXPECT_EQ(result.output, kBanner + "Loading File Mask: " + D() + "*.mp3\nSearchSubdirs on\n\n" +
                               D() + "sub/a.mp3 ... NO MPEG HEADER\n\n");
}

TEST_F(EndToEnd, MacroNamesEachTaggedFile) {
  struct Case {
    std::string macro;  // as typed after the switch
    std::string name;   // the file's new name
  };
  // The track is 7, so "#TR,R,2,0#" gives "07". Width 30 pads "The Band" (8 characters) with 22
  // blanks. In the fifth case, width 12 pads "THE BAND" with four dots, and the ".mp3" that
  // follows brings a fifth dot.
  const Case cases[] = {
      {"#A,T# - #T,T#.mp3", "The Band - Song.MP3"},
      {"#TR,R,2,0# #T,T#.mp3", "07 Song.MP3"},
      {"#XYZ#", "#XYZ#"},  // no such macro: the item as written
      {"#A#.mp3", "The Band" + std::string(22, ' ') + ".MP3"},  // default width 30
      {"#a,l,12,.,u#.mp3", "THE BAND.....MP3"},  // four fill dots, then ".MP3"
      {"#FC,R,5#", "#FC,R,5#"},                 // a list macro: never a list here
      {"#GAT,T#", "%GA,T% - %GT,T%"},           // templates hold '%' items
      {"#A,T#.mp3#", "The Band.MP3###ERROR!!! No end of item definition!###"},
  };
  // One tag for all cases, written straight with WriteFile, since Tagged() cannot set the track.
  Tag tag;
  tag.artist = "The Band";
  tag.title = "Song";
  tag.track = 7;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.macro);
    const std::string folder = "case" + std::to_string(i);
    fs::create_directory(dir() / folder);
    fixtures::WriteFile(dir() / folder / "a.mp3", fixtures::TaggedFile(tag));
    const auto result = Run({Sw("M") + c.macro, P(folder + "/*.mp3")});
    // Each expected name ends in ".MP3" where the macro has ".mp3", so the extension typed in a
    // macro is upper-cased.
    EXPECT_NE(result.output.find(Lines(" => " + D() + P(folder + "/") + c.name + "\n")),
              std::string::npos)
        << result.output;
    EXPECT_TRUE(fs::exists(dir() / folder / c.name));
  }
}

// With no items every file gets "ABC", the macro upper-cased. The second file collides with the
// first and is left as it was.
TEST_F(EndToEnd, MacroWithoutItemsNamesOnlyTheFirstFile) {
  Tagged("a.mp3", "A", "One");
  Tagged("b.mp3", "B", "Two");
  const auto result = Run({Sw("Mabc"), "*.mp3"});
  EXPECT_EQ(result.output, Lines(kBanner + "Loading File Mask: " + D() + "*.mp3\nRename Macro: ABC\n\n" +
                                 D() + "a.mp3\n => " + D() + "ABC\n" + D() + "b.mp3\n => " + D() +
                                 "ABC (ERROR)\n\n"));
  EXPECT_EQ(Names(), (std::set<std::string>{"ABC", "b.mp3"}));
}

// The switches are given in a scrambled order, yet the option lines follow a fixed order. The
// macro "#A,T#" keeps "Band" as tagged, unlike the default name, which upper-cases the artist.
TEST_F(EndToEnd, PreviewLineStandsBetweenTheSpaceOptionsAndTheMacro) {
  Tagged("a.mp3", "Band", "Song");
  const auto result = Run({Sw("m#A,T#.mp3"), Sw("n"), Sw("R"), Sw("U"), Sw("S"), "*.mp3"});
  EXPECT_EQ(result.output,
            Lines(kBanner + "Loading File Mask: " + D() + "*.mp3\nSearchSubdirs on\n" +
                  "SpaceToUnderscore on\nRemoveSpaces on\nPreview on: nothing is renamed\n" +
                  "Rename Macro: #A,T#.MP3\n\n" + D() + "a.mp3\n => " + D() + "Band.MP3\n\n"));
  EXPECT_EQ(result.exitCode, 0);
  // Under preview the report still shows the new name, but the file keeps its old one.
  EXPECT_EQ(Names(), std::set<std::string>{"a.mp3"});
}

// Encoding byte 3 is UTF-8 in the ID3v2 text frame format.
fixtures::Id3v2Frame Frame(const std::string& id, const std::string& text) {
  return {id, fixtures::TextBody(3, text)};
}

// With -R the default "BAND - Song" loses its blanks and becomes "BAND-Song".
TEST_F(EndToEnd, Id3v2LineStandsBetweenTheSpaceOptionsAndThePreview) {
  Tagged("a.mp3", "Band", "Song");
  const auto result = Run({Sw("2"), Sw("N"), Sw("R"), "*.mp3"});
  EXPECT_EQ(result.output,
            Lines(kBanner + "Loading File Mask: " + D() + "*.mp3\nRemoveSpaces on\nID3v2 tags on\n" +
                  "Preview on: nothing is renamed\n\n" + D() + "a.mp3\n => " + D() + "BAND-Song.mp3\n\n"));
}

TEST_F(EndToEnd, Id3v2ValuesNameFilesFieldByFieldBeforeId3v1) {
  const std::string longTitle = "Feeling Good (Remastered 2013 Single Version)";
  // The ID3v1 title field holds 30 bytes, so the tag keeps "Feeling Good (Remastered 2013 " with a
  // trailing blank. The name without -2 shows that blank trimmed.
  Tag v1 = fixtures::Titled("Feeling Good (Remastered 2013 Single Version)", "Nina Simone");
  v1.track = 4;
  v1.album = "V1 Album";
  // This file has no TPE1 frame, so with -2 the artist still comes from ID3v1 while the title
  // comes from the full ID3v2 frame.
  Id3v2Tagged("both.mp3", {Frame("TIT2", longTitle), Frame("TRCK", "12/14")}, &v1);
  Id3v2Tagged("v2only.mp3", {Frame("TPE1", "Ffmpeg Band"), Frame("TIT2", "Encoded")});
  Id3v2Tagged("emptyv2.mp3", {Frame("TSSE", "Lavf60.3.100")}, nullptr, {.padding = 100});
  Untagged("neither.mp3");

  // Without -2 only ID3v1 is read, so the two files that lack an ID3v1 block count as untagged.
  const auto without = Run({"*.mp3"});
  EXPECT_EQ(without.output,
            Lines(kBanner + "Loading File Mask: " + D() + "*.mp3\n\n" +
                  D() + "both.mp3\n => " + D() + "NINA SIMONE - Feeling Good (Remastered 2013.mp3\n" +
                  D() + "emptyv2.mp3 ... NO MPEG HEADER\n" + D() + "neither.mp3 ... NO MPEG HEADER\n" +
                  D() + "v2only.mp3 ... NO MPEG HEADER\n\n"));

  const auto with = Run({Sw("2"), "*.mp3"});
  // The renamed file sorts between "neither" and "v2only", so the listing ignores case. emptyv2
  // stays untagged because its only frame names neither artist nor title.
  EXPECT_EQ(with.output,
            Lines(kBanner + "Loading File Mask: " + D() + "*.mp3\nID3v2 tags on\n\n" +
                  D() + "emptyv2.mp3 ... NO MPEG HEADER\n" + D() + "neither.mp3 ... NO MPEG HEADER\n" +
                  D() + "NINA SIMONE - Feeling Good (Remastered 2013.mp3\n => " + D() +
                  "NINA SIMONE - " + longTitle + ".mp3\n" + D() + "v2only.mp3\n => " + D() + "FFMPEG BAND - Encoded.mp3\n\n"));
  EXPECT_EQ(Names(), (std::set<std::string>{"NINA SIMONE - " + longTitle + ".mp3", "emptyv2.mp3",
                                            "neither.mp3", "FFMPEG BAND - Encoded.mp3"}));
}

TEST_F(EndToEnd, Id3v2ValuesReachEveryTagMacro) {
  Tag v1 = fixtures::Titled("V1 Title", "V1 Artist");
  v1.comment = "v1 comment";
  v1.year = "1999";
  Id3v2Tagged("a.mp3",
              {Frame("TALB", "Album 2"), Frame("TDRC", "2013-05-01"), Frame("TCON", "(17)"),
               Frame("TRCK", "7/12"), {"COMM", fixtures::CommentBody(3, "", "Note 2")},
               Frame("TIT2", "Title 2")},
              &v1, {.version = 4, .padding = 64});
  // Every tag macro in one name, separated by underscores, checks each field against the one frame
  // that feeds it.
  const auto result =
      Run({Sw("2"), Sw("M#A,T#_#T,T#_#ALB,T#_#Y,T#_#CMNT,T#_#G,T#_#GNR,T#_#TR,R,2,0#_#GA,T#_#GT,T#"),
           "*.mp3"});
  // TDRC "2013-05-01" yields the year "2013" over ID3v1's 1999. TCON "(17)" gives "Rock" for #G
  // and the number for #GNR. TRCK "7/12" gives "07". The ID3v2 comment replaces the ID3v1 one, and
  // the artist falls back to ID3v1.
  const std::string name = "V1 Artist_Title 2_Album 2_2013_Note 2_Rock_17_07_V1 Artist_Title 2";
  EXPECT_NE(result.output.find(Lines(" => " + D() + name + "\n")), std::string::npos) << result.output;
  EXPECT_TRUE(fs::exists(dir() / name));
}

TEST_F(EndToEnd, ControlCharactersInTagsNeverReachANameOrTheReport) {
  // An escape sequence that sets a terminal's title, a bell, a line end.
  const std::string title = "x\033]0;pwned\007y\nz\tw";
  Tagged("v1.mp3", "Band", title);
  Id3v2Tagged("v2.mp3", {Frame("TPE1", "Other"), Frame("TIT2", title)});
  const std::string mended = "x#]0;pwned#y#z#w.mp3";
  auto result = Run({"*.mp3"});
  EXPECT_NE(result.output.find(Lines(" => " + D() + "BAND - " + mended + "\n")), std::string::npos)
      << result.output;
  result = Run({Sw("2"), "*.mp3"});
  EXPECT_NE(result.output.find(Lines(" => " + D() + "OTHER - " + mended + "\n")), std::string::npos)
      << result.output;
  // Each file kept only the mended name, and no name holds a raw control character.
  EXPECT_EQ(Names(), (std::set<std::string>{"BAND - " + mended, "OTHER - " + mended}));
}

// UTF-16 tag text of any script names files on Windows as well: the names
// reach the system whole, whatever its code page.
TEST_F(EndToEnd, Id3v2TextOfEveryScriptBecomesAUtf8Name) {
  const std::string cyrillic = "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE";
  const std::string cjk = "\xE6\x97\xA5\xE6\x9C\xAC";
  const std::string emoji = "\xF0\x9F\x8E\xB5";
  // Encodings 1 and 3 in one file and 0 and 2 in a version 3 tag. The expected names show every
  // encoding arriving as UTF-8.
  Id3v2Tagged("a.mp3", {{"TPE1", fixtures::TextBody(1, fixtures::Utf16(u"\u041A\u0438\u043D\u043E", false, true))},
                        {"TIT2", fixtures::TextBody(3, cjk + " " + emoji)}});
  Id3v2Tagged("b.mp3", {{"TPE1", fixtures::TextBody(0, "Caf\xE9")},
                        {"TIT2", fixtures::TextBody(2, fixtures::Utf16(u"\u65E5\u672C", true, false))}},
              nullptr, {.version = 3});
  const auto result = Run({Sw("2"), "*.mp3"});
  // The Latin-1 byte of the artist becomes a two-byte UTF-8 letter, while the ASCII letters are
  // upper-cased.
  EXPECT_EQ(Names(), (std::set<std::string>{cyrillic + " - " + cjk + " " + emoji + ".mp3",
                                            "CAF\xC3\xA9 - " + cjk + ".mp3"}))
      << result.output;
}

}  // namespace
