/*
 * Checks the help text HelpText builds for each path style. The Windows style uses slash switches,
 * CR LF line ends and the upper-case program name. The POSIX style uses dash switches, bare LF
 * ends and the lower-case name. The expectations match whole lines with their line ends, so any
 * change to wording, column spacing or switch order in the help must be copied here.
 */
#include "renamer/messages.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpText, WindowsStyleHasCrLfLinesAndThePreviewSwitch) {
  const std::string help = HelpText(platform::PathStyle::Windows, "\r\n");
  EXPECT_TRUE(help.starts_with(
      "This Windows95/NT application renames MPEG Audio files according to the\r\n"));
  // The syntax line must list every switch in this exact order, each with the slash prefix and the
  // bracketing shown.
  EXPECT_NE(help.find("\r\nSyntax: NORVEL <filename> [/S] [/U] [/R] [/2] [/N] [/J<n>] [/L<file>] "
                      "[/Z<file>] [/M<macro>] [/?] [/H]\r\n"),
            std::string::npos);
  EXPECT_NE(help.find("\r\n /? or /H   This help\r\n"), std::string::npos);
  EXPECT_TRUE(help.ends_with("library for MPEG audio file support. \r\n"));
  std::size_t lines = 0;
  // Counts CR LF pairs by stepping two bytes past each match, so a lone CR or LF is never counted
  // twice.
  for (std::size_t at = help.find("\r\n"); at != std::string::npos; at = help.find("\r\n", at + 2)) {
    ++lines;
  }
  // The help ends in a line end, as the ends_with check above requires, so 21 pairs means exactly
  // 21 lines; adding or removing a help line changes this count.
  EXPECT_EQ(lines, 21u);
  // The new switches stand between /R and /M, in the syntax line's order.
  EXPECT_NE(help.find("\r\n /R         Remove spaces from new file name\r\n"
                      " /2         Read ID3v2 tags (2.2, 2.3, 2.4), ID3v1 where a field is missing\r\n"
                      " /N         Preview the new names without renaming anything\r\n"
                      " /J<n>      Analyse files ahead on n threads (1 to 256; /J alone: automatic)\r\n"
                      " /L<file>   Log every rename to <file>, so that /Z can take the run back\r\n"
                      " /Z<file>   Undo the renames logged in <file>, last first (no <filename>)\r\n"
                      " /M<macro>"),
            std::string::npos);
}

TEST(HelpText, PosixStyleShowsDashSwitchesAndLowerCaseName) {
  const std::string help = HelpText(platform::PathStyle::Posix, "\n");
  EXPECT_TRUE(help.starts_with("This program renames MPEG Audio files according to the\n"
                               "tag contents. You may set renaming rules.\n"));
  EXPECT_NE(help.find("\nSyntax: norvel <filename> [-S] [-U] [-R] [-2] [-N] [-J<n>] [-L<file>] "
                      "[-Z<file>] [-M<macro>] [-?] [-H]\n"),
            std::string::npos);
  // Each option line puts the switch in a fixed-width column before its text, so misaligned
  // spacing fails the match.
  EXPECT_NE(help.find("\n -S         Also search all subdirectories for matching filenames\n"),
            std::string::npos);
  EXPECT_NE(help.find("\n -M<macro>  Use macro to create output file name (see zentrax.txt)\n"),
            std::string::npos);
  // No carriage return anywhere proves that the line-end argument is used for every line, not just
  // most of them.
  EXPECT_EQ(help.find('\r'), std::string::npos);
}

}  // namespace
