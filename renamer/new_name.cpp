/*
 * Builds and cleans a tagged file's new name: the default artist and title form, the space
 * options, the replacement of characters a file name cannot hold, and a copy fit for a terminal.
 * ReplaceForbiddenChars edits the name in place, while TerminalSafe answers a copy.
 */
#include "renamer/new_name.h"

#include <algorithm>
#include <string_view>

#include "renamer/command_line.h"

std::string DefaultName(std::string_view artist, std::string_view title) {
  std::string name = UpperCaseAscii(artist);
  // With one part missing, e.g. an empty artist and the title "Song", the name is "Song.mp3"; with
  // both empty it is ".mp3".
  if (!artist.empty() && !title.empty()) name += " - ";
  name += title;
  name += ".mp3";
  return name;
}

void ApplySpaceOptions(std::string& name, bool removeSpaces, bool spaceToUnderscore) {
  // With both options set, removal runs first, so no space is left for the underscore step.
  if (removeSpaces) name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  if (spaceToUnderscore) std::replace(name.begin(), name.end(), ' ', '_');
}

namespace {

// 0x00..0x1F and 0x7F. NUL cannot come from a tag, but would end the name
// early in every system call.
bool IsControlChar(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

}  // namespace

void ReplaceForbiddenChars(std::string& name) {
  constexpr std::string_view kForbiddenChars = "\"&*/:<>?\\|";
  for (char& c : name) {
    // Bytes from 0x80 up are neither forbidden nor control characters, so multibyte UTF-8
    // characters stay whole.
    if (kForbiddenChars.find(c) != std::string_view::npos || IsControlChar(c)) c = '#';
  }
}

std::string TerminalSafe(std::string_view name) {
  std::string shown(name);
  // Unlike ReplaceForbiddenChars, this leaves separators and colons alone and touches only control
  // characters.
  std::replace_if(shown.begin(), shown.end(), IsControlChar, '?');
  return shown;
}
