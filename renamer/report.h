// The report on standard output, written as the run goes.
#pragma once

#include <string_view>

// One line with this build's line end.
void WriteLine(std::string_view text = {});

// A file's name stays on screen while the file is analysed. Where nobody
// watches (a file, a pipe) the flush would only cost a write per file.
void WriteProgress(std::string_view text);

// The new name goes out before the move is tried and " (ERROR)" right after
// it fails, so that the report tells what happened whatever ends the run.
void WriteNow(std::string_view text);
