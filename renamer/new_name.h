// Building a tagged file's new name.
#pragma once

#include <string>
#include <string_view>

// "ARTIST - Title.mp3": the artist upper-cased (ASCII only), the separator
// only when both parts are there.
std::string DefaultName(std::string_view artist, std::string_view title);

// /R removes every space; /U then turns every remaining space into '_'.
void ApplySpaceOptions(std::string& name, bool removeSpaces, bool spaceToUnderscore);

// Every character a file name cannot hold becomes '#', so the name never
// holds a directory separator or a drive colon. '&' is replaced as well,
// and so are control characters: a tab, a line end or an escape sequence
// in a tag must reach neither the file system nor a terminal.
void ReplaceForbiddenChars(std::string& name);

// A name as a terminal shows it: control characters become '?', as ls
// shows them, so that no name written in the report can steer the
// terminal.
std::string TerminalSafe(std::string_view name);
