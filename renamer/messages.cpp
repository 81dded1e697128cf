/*
 * Builds the fixed texts the program prints: a three-line banner, the help block and a one-line
 * version string. Each text is assembled from string pieces, and JoinLines ends every line with
 * the caller's line end, so one text serves either line-end convention. HelpText takes the switch
 * character and the case of the program name from the path style, and every switch line is built
 * with that character.
 */
#include "renamer/messages.h"

#include <array>
#include <span>

#include "mpegaudio/builtins/value_functions.h"
#include "renamer/norvel_version.h"

namespace {

// Every line ends in the line end, the last one too.
std::string JoinLines(std::span<const std::string> lines, std::string_view lineEnd) {
  // Nothing but lineEnd goes between lines, so an empty string in the array gives a bare line end.
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += lineEnd;
  }
  return text;
}

}  // namespace

std::string BannerText(std::string_view lineEnd) {
  // The array size must match the initializers: with fewer, the remaining elements are empty
  // strings and each adds an empty line to the text.
  const std::array<std::string, 3> lines = {
      "Norvel " + std::string(kNorvelVersion) + " - renames MPEG audio files by their ID3v1 tags",
      "Free software, provided as is without warranty: keep a backup of your files.",
      "Project home: https://norvel.example.org/",
  };
  return JoinLines(lines, lineEnd);
}

std::string HelpText(platform::PathStyle style, std::string_view lineEnd) {
  // Any style other than Posix gets the '/' switches and the upper-case name.
  const bool posix = style == platform::PathStyle::Posix;
  // The prefix glued before each switch letter, e.g. "-S" on POSIX and "/S" otherwise.
  const std::string s = posix ? "-" : "/";
  // Twenty-one lines, counted with the empty ones; removing a line without lowering the count
  // leaves an empty line at the end.
  const std::array<std::string, 21> lines = {
      // Only the Windows build is a "Windows95/NT application".
      posix ? "This program renames MPEG Audio files according to the"
            : "This Windows95/NT application renames MPEG Audio files according to the",
      "tag contents. You may set renaming rules.",
      "",
      "Syntax: " + std::string(posix ? "norvel" : "NORVEL") + " <filename> [" + s + "S] [" + s +
          "U] [" + s + "R] [" + s + "2] [" + s + "N] [" + s + "J<n>] [" + s + "L<file>] [" + s +
          "Z<file>] [" + s + "M<macro>] [" + s + "?] [" + s + "H]",
      "",
      " <filename> Path and filename that should be renamed. DOS wildcards allowed.",
      " " + s + "S         Also search all subdirectories for matching filenames",
      " " + s + "U         Replace every space to underscore in new file name",
      " " + s + "R         Remove spaces from new file name",
      " " + s + "2         Read ID3v2 tags (2.2, 2.3, 2.4), ID3v1 where a field is missing",
      " " + s + "N         Preview the new names without renaming anything",
      " " + s + "J<n>      Analyse files ahead on n threads (1 to 256; " + s + "J alone: automatic)",
      " " + s + "L<file>   Log every rename to <file>, so that " + s + "Z can take the run back",
      " " + s + "Z<file>   Undo the renames logged in <file>, last first (no <filename>)",
      " " + s + "M<macro>  Use macro to create output file name (see zentrax.txt)",
      " " + s + "? or " + s + "H   This help",
      "Characters which are not allowed in file names will be always replaced",
      "with '#' (hash) in output file name. Be careful about using macros.",
      "You may create lot of mess.",
      "",
      "Norvel uses Corvane, the library for MPEG audio file support. ",
  };
  // The help block is the last output of its kind, so its final line also ends in lineEnd.
  return JoinLines(lines, lineEnd);
}

std::string VersionText(std::string_view lineEnd) {
  // The second version string goes in parentheses, and the line end follows directly.
  return "norvel " + std::string(kNorvelVersion) + " (" + std::string(kProgramVersion) +
         ")" + std::string(lineEnd);
}
