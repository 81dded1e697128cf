// Taking a run back: the moves of a rename log, undone last first.
#pragma once

#include <string>
#include <vector>

#include "renamer/command_line.h"

// Undoes the log that -Z names, or with -N foresees the undo, and reports
// every record; -L logs the moves back in turn. Answers the exit code; the
// report's final empty line is the caller's.
int RunUndo(TRunSettings settings, const std::vector<std::string>& arguments);
