// The report on standard output, written as the run goes.
#pragma once

#include <string>
#include <string_view>

// One line with this build's line end.
void WriteLine(std::string_view text = {});

// Names come from the disk and from tags: on a terminal their control
// characters would be taken as commands, so they show as '?'. A file or a
// pipe gets them as they are.
std::string Shown(std::string_view name);

// A file's name stays on screen while the file is analysed. Where nobody
// watches (a file, a pipe) the flush would only cost a write per file.
// Shown as by Shown.
void WriteProgress(std::string_view text);

// The new name goes out before the move is tried and " (ERROR)" right after
// it fails, so that the report tells what happened whatever ends the run.
void WriteNow(std::string_view text);
