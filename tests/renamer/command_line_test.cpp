/*
 * Checks how ReadArguments turns an argument list into TRunSettings and a TArgumentResult holding
 * an error kind and the argument that caused it. Switches are upper-cased and must match whole, so
 * unknown ones are passed over without error, while a bad value for a known switch is an error.
 * Settings fill in as arguments are read, and the first error stops the result. The path style
 * decides whether a leading slash starts a switch or a file mask.
 */
#include "renamer/command_line.h"

#include <gtest/gtest.h>

namespace {

using platform::PathStyle;

// Defaults to Posix style, where only a dash starts a switch.
TArgumentResult Read(std::vector<std::string> arguments, TRunSettings& settings,
                     PathStyle style = PathStyle::Posix) {
  return ReadArguments(arguments, settings, style);
}

TEST(ReadArguments, SwitchesAreUpperCasedAndComparedWhole) {
  TRunSettings settings;
  // -SU, -X and -HELP match no switch whole and are passed over. -HELP does not set ShowHelp.
  EXPECT_EQ(Read({"-s", "-U", "-r", "-SU", "-X", "-HELP", "song.mp3"}, settings).Error,
            TArgumentError::None);
  EXPECT_TRUE(settings.SearchSubdirs);
  EXPECT_TRUE(settings.SpaceToUnderscore);
  EXPECT_TRUE(settings.RemoveSpaces);
  EXPECT_FALSE(settings.ShowHelp);
  EXPECT_EQ(settings.FileMask, "song.mp3");
}

TEST(ReadArguments, PreviewIsAPlainOnSwitch) {
  TRunSettings settings;
  // -NX and -NO are unknown, so only -n turns Preview on.
  Read({"-n", "-NX", "-NO"}, settings);
  EXPECT_TRUE(settings.Preview);
  TRunSettings unknownOnly;
  Read({"-NX", "-NO"}, unknownOnly);
  EXPECT_FALSE(unknownOnly.Preview);
}

TEST(ReadArguments, Id3v2IsAPlainOnSwitch) {
  TRunSettings settings;
  // -22 and -2X are not -2, so they leave ReadId3v2 off.
  Read({"-22", "-2X"}, settings);
  EXPECT_FALSE(settings.ReadId3v2);
  Read({"-2"}, settings);
  EXPECT_TRUE(settings.ReadId3v2);
}

TEST(ReadArguments, JobsTakeAWholeNumberFromOneTo256) {
  struct Case {
    const char* argument;
    bool accepted;
    int jobs;
  };
  // A bare -J is accepted and leaves Jobs at 0. Zero, 257, non-digits, a sign, trailing text and a
  // value too big for the number all give WrongParameter, naming the whole argument.
  constexpr Case kCases[] = {
      {"-J", true, 0},     {"-j4", true, 4},     {"-J1", true, 1},   {"-J256", true, 256},
      {"-J0", false, 0},   {"-J257", false, 0},  {"-Jx", false, 0},  {"-J-1", false, 0},
      {"-J4x", false, 0},  {"-J99999999999", false, 0},
  };
  for (const Case& c : kCases) {
    TRunSettings settings;
    const TArgumentResult result = Read({c.argument, "a.mp3"}, settings);
    EXPECT_EQ(result.Error == TArgumentError::None, c.accepted) << c.argument;
    if (c.accepted) {
      EXPECT_EQ(settings.Jobs, c.jobs) << c.argument;
    } else {
      EXPECT_EQ(result.Error, TArgumentError::WrongParameter) << c.argument;
      EXPECT_EQ(result.Argument, c.argument);
    }
  }
}

TEST(ReadArguments, LogNamesKeepTheirCase) {
  TRunSettings settings;
  // Text after -L and -Z is kept as given, unlike the upper-cased macro.
  EXPECT_EQ(Read({"-lRuns/Log.txt", "-zOld.Log"}, settings).Error, TArgumentError::None);
  EXPECT_EQ(settings.RenameLog, "Runs/Log.txt");
  EXPECT_EQ(settings.UndoLog, "Old.Log");

  // An empty log name, or a second log switch of the same kind, is WrongParameter.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"-L"}, {"-Z"}, {"-La", "-Lb"}, {"-Za", "-Zb"}}) {
    TRunSettings twice;
    EXPECT_EQ(Read(bad, twice).Error, TArgumentError::WrongParameter) << bad.back();
  }
}

TEST(ReadArguments, UndoTakesNoFileMask) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-Zrun.log", "*.mp3"}, {"*.mp3", "-Zrun.log"}}) {
    TRunSettings settings;
    const TArgumentResult result = Read(arguments, settings);
    EXPECT_EQ(result.Error, TArgumentError::UnexpectedParameter);
    EXPECT_EQ(result.Argument, "*.mp3");
  }
}

TEST(ReadArguments, HelpByEitherLetter) {
  for (const char* help : {"-h", "-?", "-H", "--help"}) {
    TRunSettings settings;
    Read({help}, settings);
    EXPECT_TRUE(settings.ShowHelp) << help;
  }
  TRunSettings version;
  // --version sets only ShowVersion.
  Read({"--version"}, version);
  EXPECT_TRUE(version.ShowVersion);
  EXPECT_FALSE(version.ShowHelp);
}

TEST(ReadArguments, MacroIsUpperCasedAndOnlyOneIsAccepted) {
  TRunSettings settings;
  EXPECT_EQ(Read({"-m#x#.mp3"}, settings).Error, TArgumentError::None);
  // The macro text is upper-cased along with the switch.
  EXPECT_EQ(settings.RenameMacro, "#X#.MP3");

  TRunSettings twice;
  const TArgumentResult result = Read({"-Mabc", "-M"}, twice);
  // Once a macro is set, a second -M, even an empty one, is TooManyMacros.
  EXPECT_EQ(result.Error, TArgumentError::TooManyMacros);

  // "M" alone sets nothing, so a later macro is still taken.
  TRunSettings empty;
  EXPECT_EQ(Read({"-M", "-Mxyz"}, empty).Error, TArgumentError::None);
  EXPECT_EQ(empty.RenameMacro, "XYZ");
}

TEST(ReadArguments, FileNameThatBeginsWithDashIsASwitch) {
  TRunSettings ignored;
  // Upper-cased, this is an unknown switch, so it is passed over and is not taken as a file mask.
  Read({"-song.mp3"}, ignored);
  EXPECT_FALSE(ignored.FileNameSeen);
  EXPECT_TRUE(ignored.RenameMacro.empty());

  TRunSettings macro;
  // A leading M makes the rest the macro, so "-mix.mp3" gives "IX.MP3".
  Read({"-mix.mp3"}, macro);
  EXPECT_EQ(macro.RenameMacro, "IX.MP3");
}

TEST(ReadArguments, FirstErrorDecides) {
  struct Case {
    std::vector<std::string> arguments;
    TArgumentError error;
    std::string argument;
  };
  // A second file mask fails before the later -? is read. A bare dash is WrongParameter wherever
  // it stands.
  const Case cases[] = {
      {{"a.mp3", "b.mp3", "-?"}, TArgumentError::UnexpectedParameter, "b.mp3"},
      {{"-", "a.mp3"}, TArgumentError::WrongParameter, "-"},
      {{"-Ma", "-Mb", "a", "b"}, TArgumentError::TooManyMacros, "-Mb"},
      {{"a", "-", "b"}, TArgumentError::WrongParameter, "-"},
  };
  for (const Case& c : cases) {
    TRunSettings settings;
    const TArgumentResult result = Read(c.arguments, settings);
    EXPECT_EQ(result.Error, c.error) << c.argument;
    EXPECT_EQ(result.Argument, c.argument);
  }
}

TEST(ReadArguments, SlashIsASwitchOnlyInWindowsStyle) {
  TRunSettings posix;
  Read({"/music/*.mp3"}, posix, PathStyle::Posix);
  EXPECT_EQ(posix.FileMask, "/music/*.mp3");

  TRunSettings windows;
  // In Windows style /S works like -S, and a dash still starts a switch.
  Read({"/S", "-u", "C:\\MUSIC\\*.*"}, windows, PathStyle::Windows);
  EXPECT_TRUE(windows.SearchSubdirs);
  EXPECT_TRUE(windows.SpaceToUnderscore);
  EXPECT_EQ(windows.FileMask, "C:\\MUSIC\\*.*");
}

}  // namespace
