// The log that -L asks for, as a rename run and an undo both keep it: made
// before the first move, ended after the last, every failure reported.
#pragma once

#include <string>
#include <vector>

#include "renamer/file_mover.h"
#include "renamer/rename_log.h"

// Makes the log `fullName` for a run with these arguments; a preview only
// looks whether it could. A refusal is reported, and the answer is false.
bool OpenRunLog(const std::string& fullName, bool preview,
                const std::vector<std::string>& arguments, TRenameLogWriter& log);

// Ends the log after the run's last move, or after the move whose record
// could not be written, and reports that on standard error. Answers the
// run's exit code.
int CloseRunLog(const std::string& fullName, TRenameLogWriter& log, const TLoggingMover& mover);
